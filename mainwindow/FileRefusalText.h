// The one sentence a window shows when a file request was refused or failed
// (a FUNC_FILE_REFUSED result): what was not done and why, in the current
// language; and the one it shows when a file was written with corrected
// values.
#pragma once

#include <QObject>
#include <QString>

#include "DeviceRecords.h"

class FileRefusalText : public QObject {
    Q_OBJECT
public:
    static QString text(const FileRefusal& refusal);

    // The sentence a window shows when a file was written with values put
    // right (a FUNC_FILE_CORRECTED result of that request).
    static QString correctedText(int request);

    // "CH3 band 5 gain", "CH2 level", "tone gain": where a refused value is.
    static QString fieldText(const FileRefusal& refusal);
};
