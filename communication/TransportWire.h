// What the serial, Bluetooth LE and TCP transports put on and take off their
// medium, as pure functions: the 20-byte pieces of a frame written to the
// data characteristic, and the device's 4-byte notice BE 70 22 00 that never
// answers a request.
#pragma once

#include <QBluetoothUuid>
#include <QByteArray>
#include <QList>

#include <cstdint>

// The device's Bluetooth LE data service and its data characteristic (host
// frames are written to it, answers arrive as its value changes).
inline constexpr char DATA_SERVICE_UUID[] = "0000ffe0-0000-1000-8000-00805f9b34fb";
inline constexpr char DATA_CHARACTERISTIC_UUID[] = "0000ffe1-0000-1000-8000-00805f9b34fb";

// Bytes of one characteristic write.
constexpr int BLE_PIECE_SIZE = 20;

// The notice the device sends on its own.
inline const QByteArray& deviceNotice()
{
    static const QByteArray notice("\xBE\x70\x22\x00", 4);
    return notice;
}

// Cuts `length` bytes of `frame` into consecutive pieces of `pieceSize`
// bytes, the last holding the rest. Nothing for an empty frame or a piece
// size below 1.
QList<QByteArray> splitFrame(const std::uint8_t* frame, int length, int pieceSize = BLE_PIECE_SIZE);

// Exactly the device's notice.
bool isDeviceNotice(const QByteArray& unit);

// A batch read from a byte stream without the notices it begins with; an
// answer that followed them in the same batch is kept whole.
QByteArray stripDeviceNotices(const QByteArray& batch);

// What a value change of a characteristic is to the worker.
enum class BleValueKind {
    Answer,               // the data characteristic's answer to the head
    OtherCharacteristic,  // ignored
    Notice,               // ignored
};
BleValueKind classifyBleValue(const QBluetoothUuid& characteristic, const QByteArray& value);
