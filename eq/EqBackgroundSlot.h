// Room in the program's initialised data for a picture that replaces the EQ
// graph's background: a six-character marker, a 32-bit little-endian length
// and the image bytes. Empty as built; filled only by patching the program
// file after the build.
#pragma once

#include <cstddef>
#include <cstdint>

#include <QImage>

constexpr std::size_t EQ_BACKGROUND_SLOT_SIZE = 100000;
constexpr std::size_t EQ_BACKGROUND_MARKER_SIZE = 6;
constexpr std::size_t EQ_BACKGROUND_HEADER_SIZE = EQ_BACKGROUND_MARKER_SIZE + 4;
// Largest image the record can hold (99990 bytes).
constexpr std::size_t EQ_BACKGROUND_ROOM = EQ_BACKGROUND_SLOT_SIZE - EQ_BACKGROUND_HEADER_SIZE;

struct EqBackgroundSlotRecord {
    char marker[EQ_BACKGROUND_MARKER_SIZE];
    std::uint8_t length[4];
    std::uint8_t data[EQ_BACKGROUND_ROOM];
};
static_assert(sizeof(EqBackgroundSlotRecord) == EQ_BACKGROUND_SLOT_SIZE, "EQ background slot is 100000 bytes");

// The program's slot.
extern EqBackgroundSlotRecord EqBackgroundSlot;

// The picture a record of size bytes holds: null when it is empty, when its
// stored length exceeds the room the record has, or when the bytes are no
// image the decoder recognises.
QImage decodeEqBackground(const std::uint8_t* record, std::size_t size);
