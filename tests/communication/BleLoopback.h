// The Bluetooth LE worker with its radio replaced: new connection info makes
// the link ready at once, and each piece written to the data characteristic
// reaches a StreamDevice, whose answers come back as value changes of the
// data characteristic, queued as a controller delivers them. Before each
// answer the peer may also send the device's notice and a value change of
// another characteristic, which the worker must ignore.
#pragma once

#include <QBluetoothUuid>
#include <QByteArray>
#include <QList>
#include <QMutex>

#include <memory>

#include "CommunicationBleWorker.h"
#include "StreamPeers.h"

class BleLoopbackWorker : public CommunicationBleWorker {
    Q_OBJECT
public:
    explicit BleLoopbackWorker(std::shared_ptr<StreamDevice> device, QObject* parent = nullptr);

    // Sends the notice and a foreign value change before every answer.
    void setNoise(bool on) { m_noise = on; }
    // Pieces written so far, in order.
    QList<QByteArray> pieces() const;
    // Delivers a value change as the controller would (any thread).
    void deliver(const QBluetoothUuid& characteristicUuid, const QByteArray& value);
    // Link readiness as the radio would report it (any thread).
    void deliverLinkReady(bool ready);

public slots:
    // Takes over a QBluetoothDeviceInfo*; the link is ready at once.
    void on_changeCommunicationInfo(void* info) override;

protected:
    void writePiece(const QByteArray& piece) override;

private:
    std::shared_ptr<StreamDevice> m_device;
    FrameSplitter m_splitter;
    bool m_noise = false;
    mutable QMutex m_mutex;
    QList<QByteArray> m_pieces;
};

QBluetoothUuid dataCharacteristic();
QBluetoothUuid otherCharacteristic();
