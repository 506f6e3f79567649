#include "TitleLogoSlot.h"

#include <QDebug>

#include <cstring>

// Writable, externally visible and marked used: the linker keeps all of it
// in the data section (the marker makes it initialised data, not zero-fill),
// and no read of it can be folded to the built-in zeros.
extern "C" {
__attribute__((used, aligned(16))) std::uint8_t vt40TitleLogoArea[TitleLogoSlot::kAreaSize] = {
    'V', 'T', 'L', 'O', 'G', 'O',
};
}

namespace TitleLogoSlot {

const std::uint8_t kMarker[kMarkerSize] = {'V', 'T', 'L', 'O', 'G', 'O'};

std::uint8_t* area()
{
    std::uint8_t* p = vt40TitleLogoArea;
    // The optimiser sees nothing of where p points after this.
    asm volatile("" : "+r"(p) : : "memory");
    return p;
}

QImage decode(const std::uint8_t* slot, int size)
{
    if (!slot || size < kHeaderSize || std::memcmp(slot, kMarker, kMarkerSize) != 0)
        return QImage();
    const std::uint32_t count = std::uint32_t(slot[6]) | std::uint32_t(slot[7]) << 8
                                | std::uint32_t(slot[8]) << 16 | std::uint32_t(slot[9]) << 24;
    if (count == 0)
        return QImage();
    if (count > std::uint32_t(size - kHeaderSize)) {
        qDebug() << "title logo: byte count" << count << "exceeds the area of" << (size - kHeaderSize)
                 << "bytes; the built-in logo is used";
        return QImage();
    }
    QImage image = QImage::fromData(slot + kHeaderSize, int(count));
    if (image.isNull())
        qDebug() << "title logo: the" << count << "bytes of the area are no image";
    return image;
}

QImage image()
{
    return decode(area(), kAreaSize);
}

}  // namespace TitleLogoSlot
