/*
 * Reads an upgrade file into memory and works out which byte ranges of it are to be sent. load()
 * replaces the held bytes and checks only the kind of file and its size, so a successful load says
 * nothing about the content. parse() then walks the package chain from front to back, checking
 * each header and payload against the total size before stepping past it. It changes no state and
 * hands back offsets, which fit only the bytes it was given.
 */
#include "FirmwareImage.h"

#include <QDebug>
#include <QFile>
#include <QtEndian>

#include "RegularFile.h"

namespace {

constexpr char kMagic[4] = {'J', 'X', 'B', 0x12};
constexpr int kFileHeader = 5;
constexpr int kPackageHeader = 5;
constexpr std::uint8_t kCodePackage = 2;
constexpr std::uint8_t kConstPackage = 4;

// The bytes are assembled with no alignment requirement, which matters because package fields
// start at odd offsets such as 6. Nothing is checked here: the caller must know that four bytes
// exist at the offset.
quint32 word(const QByteArray& bytes, qint64 offset)
{
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

void logKind(std::uint8_t type)
{
    switch (type) {
    case 1: qDebug() << "01 pkg"; break;
    case 2: qDebug() << "02 pkg"; break;
    case 3: qDebug() << "03 pkg"; break;
    case 4: qDebug() << "04 pkg"; break;
    default: qDebug() << "other pkg"; break;
    }
}

}  // namespace

FirmwareImage::LoadResult FirmwareImage::load(const QString& path)
{
    m_bytes.clear();
    // Only a regular file is read: opening a named pipe would wait for a
    // writer with the window frozen.
    QFile file;
    qint64 size = 0;
    const RegularFileResult opened = openRegularFile(path, &file, &size);
    if (opened == REGULAR_FILE_NOT_REGULAR)
        qDebug() << "not a regular file, not loaded:" << path;
    if (opened != REGULAR_FILE_OPEN)
        return LOAD_NOT_OPENED;
    if (size > kMaxSize) {
        qDebug() << "file error:file size > 8MB";
        return LOAD_TOO_LARGE;
    }
    qDebug("filesize=%d", int(size));
    QByteArray data = file.read(size);
    // The size was taken at opening, so a file that shrank since then, or a read error, ends here
    // with m_bytes still empty.
    if (data.size() != size)
        return LOAD_SHORT_READ;
    m_bytes = std::move(data);

    qDebug() << "Open File OK!";
    qDebug("File Size:0x%06XH", unsigned(size));
    if (size >= 4) {
        const auto* b = reinterpret_cast<const std::uint8_t*>(m_bytes.constData());
        qDebug("FileCrc:0x%02X%02XH", b[size - 3], b[size - 4]);
    }
    return LOAD_OK;
}

FirmwareImage::Layout FirmwareImage::parse(const QByteArray& bytes)
{
    Layout out;
    const qint64 size = bytes.size();
    if (size == 0) {
        qDebug() << "Please open code file";
        return out;
    }
    if (size < kFileHeader || !bytes.startsWith(QByteArray::fromRawData(kMagic, 4))) {
        qDebug() << "code file errror";
        return out;
    }

    // Results gather in a separate object, so each refusal below can return the untouched default,
    // with usable false and no half-filled fields.
    Layout found;
    const int count = std::uint8_t(bytes[4]);
    qint64 pos = kFileHeader;
    for (int i = 0; i < count; ++i) {
        if (size - pos < kPackageHeader) {
            qDebug("pkg %d: header past the end of the file", i);
            return out;
        }
        const std::uint8_t type = std::uint8_t(bytes[int(pos)]);
        const quint32 length = word(bytes, pos + 1);
        const qint64 payload = pos + kPackageHeader;
        logKind(type);
        // Comparing with the bytes left, in 64 bits, keeps a huge length from wrapping: 0xFFFFFFFF
        // stays 4294967295 and is refused.
        if (qint64(length) > size - payload) {
            qDebug("pkg %d: payload of %u bytes past the end of the file", i, length);
            return out;
        }
        // Both kinds start with a four-byte word, and length - 4 is unsigned, so a length of 3
        // would wrap to 4294967295.
        if ((type == kCodePackage || type == kConstPackage) && length < 4) {
            qDebug("pkg %d: length %u below 4", i, length);
            return out;
        }
        if (type == kCodePackage) {
            const qint64 image = payload + 4;
            found.codeLength = length - 4;
            found.flag = found.codeLength > quint32(kFlagOffset) ? std::uint8_t(bytes[int(image + kFlagOffset)]) : 0;
            if (found.codeLength >= quint32(kBootLengthOffset + 4)
                && word(bytes, image + kBootLengthOffset) == 0xFFFFFFFFu) {
                qDebug("boot_code_len error\n");
                return out;
            }
            // This may point past the end for a short image; the length check after the loop
            // decides whether it is used.
            found.codeOffset = image + kBootArea;
        } else if (type == kConstPackage) {
            found.constLength = length - 4;
            found.constWord = word(bytes, payload);
            found.constOffset = payload + 4;
        }
        pos = payload + length;
    }

    // Checked after the loop because a later code package replaces an earlier one. An image of
    // 65536 bytes is refused since nothing follows its boot area, while 65537 leaves one byte to
    // send.
    if (found.codeLength >= 1 && found.codeLength <= kBootArea) {
        qDebug("code_len %d\n", int(found.codeLength));
        return out;
    }
    found.codeSendLength = found.codeLength > kBootArea ? found.codeLength - kBootArea : 0;
    found.usable = true;
    return found;
}
