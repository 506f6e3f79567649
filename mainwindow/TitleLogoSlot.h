// A logo that can be placed into the built program: a fixed area of its
// initialised data holding a six-byte marker, a 32-bit little-endian byte
// count and the bytes of an image file. As built the count is 0 and the
// area zero-filled, so the title bar shows the logo of the resources.
#pragma once

#include <QImage>

#include <cstdint>

namespace TitleLogoSlot {

constexpr int kMarkerSize = 6;
constexpr int kCountSize = 4;
constexpr int kHeaderSize = kMarkerSize + kCountSize;
constexpr int kAreaSize = 50000;
constexpr int kCapacity = kAreaSize - kHeaderSize;

// The marker that starts the area.
extern const std::uint8_t kMarker[kMarkerSize];

// The area itself. Read through this, the compiler cannot assume that the
// area still holds its built-in zeros.
std::uint8_t* area();

// The image an area of `size` bytes holds. A null image when the marker
// differs, the count is 0, the count exceeds the bytes the area has (logged
// and refused), or the bytes are no image.
QImage decode(const std::uint8_t* slot, int size);

// The image of the program's own area.
QImage image();

}  // namespace TitleLogoSlot
