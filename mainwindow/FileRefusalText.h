// The one sentence a window shows when a file request was refused or failed
// (a FUNC_FILE_REFUSED result): what was not done and why, in the current
// language.
#pragma once

#include <QObject>
#include <QString>

#include "DeviceRecords.h"

class FileRefusalText : public QObject {
    Q_OBJECT
public:
    static QString text(const FileRefusal& refusal);

    // "CH3 band 5 gain", "CH2 level", "tone gain": where a refused value is.
    static QString fieldText(const FileRefusal& refusal);
};
