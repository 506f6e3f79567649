#include "EqBackgroundSlot.h"

#include <QDebug>

// In initialised data (the marker is not zero) and kept by the linker, so a
// tool can find the marker in the program file and fill the record.
__attribute__((used)) EqBackgroundSlotRecord EqBackgroundSlot = {{'V', 'T', 'E', 'Q', 'B', 'G'}, {0, 0, 0, 0}, {}};

QImage decodeEqBackground(const std::uint8_t* record, std::size_t size)
{
    if (!record || size < EQ_BACKGROUND_HEADER_SIZE)
        return QImage();
    const std::uint8_t* l = record + EQ_BACKGROUND_MARKER_SIZE;
    const std::uint32_t length = static_cast<std::uint32_t>(l[0]) | static_cast<std::uint32_t>(l[1]) << 8
                                 | static_cast<std::uint32_t>(l[2]) << 16 | static_cast<std::uint32_t>(l[3]) << 24;
    if (length == 0)
        return QImage();
    if (length > size - EQ_BACKGROUND_HEADER_SIZE) {
        qDebug() << "EQ background slot length" << length << "exceeds its room" << size - EQ_BACKGROUND_HEADER_SIZE;
        return QImage();
    }
    return QImage::fromData(record + EQ_BACKGROUND_HEADER_SIZE, static_cast<int>(length));
}
