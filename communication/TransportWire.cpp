/*
 * Cuts outgoing frames and filters incoming data. A single unit counts as a notice only when it
 * matches entirely, whereas a stream batch is stripped at its front alone.
 */
#include "TransportWire.h"

#include <algorithm>

QList<QByteArray> splitFrame(const std::uint8_t* frame, int length, int pieceSize)
{
    QList<QByteArray> pieces;
    if (!frame || length <= 0 || pieceSize < 1)
        return pieces;
    // Rounds up: 45 bytes in pieces of 20 give (45 + 19) / 20 = 3 pieces.
    pieces.reserve((length + pieceSize - 1) / pieceSize);
    for (int at = 0; at < length; at += pieceSize) {
        const int n = std::min(pieceSize, length - at);
        pieces << QByteArray(reinterpret_cast<const char*>(frame + at), n);
    }
    return pieces;
}

bool isDeviceNotice(const QByteArray& unit)
{
    return unit == deviceNotice();
}

QByteArray stripDeviceNotices(const QByteArray& batch)
{
    const QByteArray& notice = deviceNotice();
    int at = 0;
    // The size test keeps std::equal inside the batch; a partial notice at the end is kept.
    while (batch.size() - at >= notice.size()
           && std::equal(notice.begin(), notice.end(), batch.begin() + at))
        at += notice.size();
    return at == 0 ? batch : batch.mid(at);
}

BleValueKind classifyBleValue(const QBluetoothUuid& characteristic, const QByteArray& value)
{
    static const QBluetoothUuid data(QString::fromLatin1(DATA_CHARACTERISTIC_UUID));
    if (characteristic != data)
        return BleValueKind::OtherCharacteristic;
    if (isDeviceNotice(value))
        return BleValueKind::Notice;
    return BleValueKind::Answer;
}
