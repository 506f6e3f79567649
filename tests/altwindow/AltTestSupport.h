// Helpers of the alternate window's tests: channel masks; with the record
// sink and the modal-dialog answers.
#pragma once

#include <QByteArray>
#include <QtTest>

#include <initializer_list>

#include "DeviceRecords.h"
#include "ModalDialogs.h"
#include "RecordSink.h"

// A 14-byte channel mask from its seven 16-bit words, little-endian.
inline QByteArray maskBytes(std::initializer_list<int> words)
{
    QByteArray out;
    for (int w : words) {
        out.append(char(w & 0xFF));
        out.append(char((w >> 8) & 0xFF));
    }
    return out;
}
