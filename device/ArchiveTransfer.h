// State of one archive export or import.
#pragma once

#include <cstdint>

#include "DeviceRecords.h"

struct ArchiveTransfer {
    // Export: the whole file (modes at 128 + 4199 (m - 1)).
    // Import: the file without its header (mode m at 4199 (m - 1)).
    std::uint8_t fileImage[ARCHIVE_IMAGE_SIZE];
    bool active;
    int total;
    int done;
    int modePos;
    int mode;
    std::uint8_t* modeImages[ARCHIVE_MODE_COUNT];
};

// A fresh transfer: inactive, mode 1, mode images laid out for an export.
inline ArchiveTransfer* newArchiveTransfer()
{
    auto* t = new ArchiveTransfer{};
    t->mode = 1;
    for (int m = 0; m < ARCHIVE_MODE_COUNT; ++m)
        t->modeImages[m] = t->fileImage + ARCHIVE_HEADER_SIZE + MODE_IMAGE_SIZE * m;
    return t;
}
