#include "FrameBuilder.h"

#include <cstring>

#include <QDebug>

namespace {

// Fixed payload length per data type 0..31; -1 marks the two whose length
// comes from the record.
constexpr int kFixedPayload[32] = {
    0,  0, 1, 4,  8, 2, 4, -1,  // 0..7
    1,  0, 6, 14, 6, 6, 5, 4,   // 8..15
    3,  2, 4, 0,  0, -1, 0, 27, // 16..23
    2,  0, 4, 0,  0, 28, 6, 6,  // 24..31 (31 adds its count below)
};

}  // namespace

int framePayloadLength(const RequestData* rd)
{
    const int type = rd->dataType;
    if (type < 0 || type > 31)
        return 0;
    switch (type) {
    case DATA_TYPE_LEN:
        if (rd->len < 0 || rd->len > MAX_FRAME_PAYLOAD)
            return -1;
        return rd->len;
    case DATA_TYPE_UPLOAD_PIECE: {
        // Flag byte, then L file bytes; L sits behind the largest piece and
        // is not sent itself, so a piece never reaches it.
        const int pieceLen = getValue<int>(rd->data + UPLOAD_PIECE_LEN_OFFSET);
        if (pieceLen < 0 || pieceLen > UPLOAD_PIECE_SIZE)
            return -1;
        return 1 + pieceLen;
    }
    case DATA_TYPE_ARCHIVE_PIECE:
        return 6 + rd->data[2];
    default:
        return kFixedPayload[type];
    }
}

std::uint8_t frameChecksum(std::uint8_t cmd, std::uint8_t module, std::uint8_t address,
                           const std::uint8_t* payload, int n)
{
    unsigned sum = 0xE0u + cmd + module + address;
    for (int i = 0; i < n; ++i)
        sum += payload[i];
    return static_cast<std::uint8_t>(sum & 0xFFu);
}

int buildFrame(unsigned char* dst, const RequestData* rd)
{
    const int n = framePayloadLength(rd);
    if (n < 0) {
        qDebug() << "buildFrame refused: payload length out of range, dataType" << rd->dataType
                 << "id" << rd->id;
        return 0;
    }
    dst[0] = 0xE0;
    dst[1] = 0xA2;
    const int length = n + 4;
    dst[2] = static_cast<unsigned char>(length & 0xFF);
    dst[3] = static_cast<unsigned char>((length >> 8) & 0xFF);
    dst[4] = rd->cmd;
    dst[5] = rd->module;
    dst[6] = rd->address;
    if (n > 0)
        std::memcpy(dst + 7, rd->data, static_cast<size_t>(n));
    dst[7 + n] = frameChecksum(rd->cmd, rd->module, rd->address, rd->data, n);
    return n + FRAME_OVERHEAD;
}
