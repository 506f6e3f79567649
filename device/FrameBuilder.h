// Host frame format: E0 A2, uint16 length (n + 4), command, module, address,
// n payload bytes, checksum.
#pragma once

#include <cstdint>

#include "DeviceRecords.h"

// Payload bytes that a record of this data type carries in its frame, or -1
// when the length the record names (DATA_TYPE_LEN, DATA_TYPE_UPLOAD_PIECE)
// is negative or would not fit a frame buffer.
int framePayloadLength(const RequestData* rd);

// Writes the frame of `rd` to dst (which must hold FRAME_BUFFER_SIZE bytes)
// and returns its length n + 8. Returns 0 and writes nothing when the record
// names a length that cannot be sent.
int buildFrame(unsigned char* dst, const RequestData* rd);

// Checksum of a frame: 0xE0 plus command, module, address and payload, mod 256.
std::uint8_t frameChecksum(std::uint8_t cmd, std::uint8_t module, std::uint8_t address,
                           const std::uint8_t* payload, int n);
