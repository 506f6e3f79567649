// A firmware upgrade file (".fw"), loaded whole, at most 8 MiB.
//
// Layout, little-endian:
//   0  magic 'J' 'X' 'B' 0x12
//   4  package count n
//   5  n packages {uint8 type, uint32 length L, L payload bytes}
// Type 2 is the code package: a word the host does not use, then the code
// image. Type 4 is the constant package: the constant word, then the constant
// data. Other types are skipped; of several packages of one type the last
// counts. The code image begins with a 64 KiB boot area that is never sent;
// its word at 0xE0 (boot-code length, 0xFFFFFFFF: unusable image) and its
// byte at 0xFF (flag, passed on in the header) are read from it.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

class FirmwareImage {
public:
    static constexpr qint64 kMaxSize = 8388608;
    static constexpr quint32 kBootArea = 65536;
    static constexpr int kBootLengthOffset = 0xE0;
    static constexpr int kFlagOffset = 0xFF;

    enum LoadResult { LOAD_OK, LOAD_NOT_OPENED, LOAD_TOO_LARGE, LOAD_SHORT_READ };

    // What a usable image sends: offsets are into the loaded bytes.
    struct Layout {
        bool usable = false;
        quint32 codeLength = 0;      // of the code image, boot area included; 0: no code package
        qint64 codeOffset = 0;       // first byte after the boot area
        quint32 codeSendLength = 0;  // codeLength - 64 KiB, or 0
        quint32 constLength = 0;     // 0: no constant package
        qint64 constOffset = 0;
        quint32 constWord = 0;
        std::uint8_t flag = 0;
    };

    // Loads the file whole, logging as it goes. Anything but a regular file
    // (a pipe, a device node, a folder) is refused as not opened, without
    // waiting on it. Any failure leaves the image empty, so an earlier image
    // is never sent in its place.
    LoadResult load(const QString& path);
    void clear() { m_bytes.clear(); }

    const QByteArray& bytes() const { return m_bytes; }
    // The loaded bytes, writable: the transfer lends single bytes of them to
    // the report id while it sends.
    std::uint8_t* data() { return reinterpret_cast<std::uint8_t*>(m_bytes.data()); }
    int length() const { return int(m_bytes.size()); }

    // Checks the loaded bytes and finds what to send. Every header, payload
    // and field is read only after checking that it lies inside the loaded
    // length. A refused image logs why and comes back not usable.
    Layout parse() const { return parse(m_bytes); }
    static Layout parse(const QByteArray& bytes);

private:
    QByteArray m_bytes;
};
