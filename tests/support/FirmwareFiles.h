// Firmware files built by hand for the upgrade tests: packages in the
// container the upgrade reads.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QtEndian>

#include <cstdint>

namespace FirmwareFiles {

constexpr int kBootArea = 65536;

// Bytes that differ from block to block and from report to report.
inline QByteArray pattern(int length, unsigned seed)
{
    QByteArray bytes(length, '\0');
    std::uint32_t x = seed * 2654435761u + 1;
    for (int i = 0; i < length; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        bytes[i] = char(x & 0xFF);
    }
    return bytes;
}

inline QByteArray le32(quint32 value)
{
    QByteArray b(4, '\0');
    qToLittleEndian<quint32>(value, b.data());
    return b;
}

struct Package {
    std::uint8_t type;
    QByteArray payload;
    qint64 claimedLength = -1;  // the length field when it should lie
};

inline QByteArray file(const QList<Package>& packages, int count = -1)
{
    QByteArray f("JXB\x12", 4);
    f.append(char(count < 0 ? packages.size() : count));
    for (const Package& p : packages) {
        f.append(char(p.type));
        f.append(le32(quint32(p.claimedLength < 0 ? p.payload.size() : p.claimedLength)));
        f.append(p.payload);
    }
    return f;
}

// The code image: a boot area with its length word and flag byte, then the
// part that is sent.
inline QByteArray codeImage(int codeLength, unsigned seed, quint32 bootWord = 0x00002000, std::uint8_t flag = 0x5A)
{
    QByteArray code = pattern(codeLength, seed);
    if (codeLength >= 0xE4)
        code.replace(0xE0, 4, le32(bootWord));
    if (codeLength > 0xFF)
        code[0xFF] = char(flag);
    return code;
}

inline Package codePackage(const QByteArray& image, quint32 unusedWord = 0xC0DEC0DE)
{
    return Package{2, le32(unusedWord) + image};
}

inline Package constPackage(quint32 word, const QByteArray& data)
{
    return Package{4, le32(word) + data};
}

// The part of a code image the bootloader gets.
inline QByteArray sentCode(const QByteArray& image)
{
    return image.mid(kBootArea);
}

// Data as the bootloader receives it: whole blocks, zero-padded.
inline QByteArray padded(const QByteArray& data)
{
    const int blocks = (data.size() + 4095) / 4096;
    return data + QByteArray(blocks * 4096 - data.size(), '\0');
}

inline bool write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

}  // namespace FirmwareFiles
