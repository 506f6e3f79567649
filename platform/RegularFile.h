// Opening a file that must be a regular one, for reading.
//
// A named pipe would hold the caller in open() until something writes to it,
// so the name is checked before the open, and what was opened is checked
// again (opened without blocking) in case the name changed in between.
#pragma once

#include <QFile>
#include <QString>

enum RegularFileResult : int {
    REGULAR_FILE_OPEN = 0,
    REGULAR_FILE_MISSING = 1,      // no such name, or it cannot be looked at
    REGULAR_FILE_NOT_REGULAR = 2,  // a folder, pipe, device node, ...
    REGULAR_FILE_NOT_OPENED = 3,   // the open failed
};

// Opens `path` read-only into `file` (reads block as usual once it is open);
// `size` gets the size of what was opened. The file is closed unless the
// result is REGULAR_FILE_OPEN.
RegularFileResult openRegularFile(const QString& path, QFile* file, qint64* size);
