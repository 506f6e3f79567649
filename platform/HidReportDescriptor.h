// What the HID layer needs from a report descriptor: the report lengths (as
// the system reports them, the report id byte included) and the usage of the
// first top-level collection.
#pragma once

#include <QByteArray>

#include <cstdint>

struct HidReportSummary {
    bool valid = false;            // false: malformed or truncated descriptor
    std::uint16_t usagePage = 0;   // of the first top-level collection
    std::uint16_t usage = 0;
    int inputReportLength = 0;     // longest report + 1 for the id byte; 0 when none
    int outputReportLength = 0;
    int featureReportLength = 0;
};

// Never reads past `length` bytes; a descriptor that ends inside an item or
// nests too deeply is reported invalid, with what was read before it.
HidReportSummary parseHidReportDescriptor(const std::uint8_t* bytes, int length);
HidReportSummary parseHidReportDescriptor(const QByteArray& bytes);
