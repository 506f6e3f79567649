/*
 * Feeds each written piece to a splitter, asks the shared device to answer every whole frame, and
 * posts the answers back to this object as queued value changes. The mutex guards only the list of
 * pieces, so that pieces() can be called from another thread.
 */
#include "BleLoopback.h"

#include <QBluetoothDeviceInfo>
#include <QMutexLocker>

QBluetoothUuid dataCharacteristic()
{
    return QBluetoothUuid(QString::fromLatin1(DATA_CHARACTERISTIC_UUID));
}

QBluetoothUuid otherCharacteristic()
{
    return QBluetoothUuid(QBluetoothUuid::BatteryLevel);
}

BleLoopbackWorker::BleLoopbackWorker(std::shared_ptr<StreamDevice> device, QObject* parent)
    : CommunicationBleWorker(parent)
    , m_device(std::move(device))
{
}

QList<QByteArray> BleLoopbackWorker::pieces() const
{
    QMutexLocker lock(&m_mutex);
    return m_pieces;
}

void BleLoopbackWorker::deliver(const QBluetoothUuid& characteristicUuid, const QByteArray& value)
{
    // Queued even for a caller on the worker's own thread, so valueChanged() doesn't run inside
    // writePiece(). The lambda keeps its own copies of both arguments until then.
    QMetaObject::invokeMethod(
        this, [this, characteristicUuid, value] { valueChanged(characteristicUuid, value); },
        Qt::QueuedConnection);
}

void BleLoopbackWorker::deliverLinkReady(bool ready)
{
    QMetaObject::invokeMethod(this, [this, ready] { setLinkReady(ready); }, Qt::QueuedConnection);
}

void BleLoopbackWorker::on_changeCommunicationInfo(void* info)
{
    // Freed before the check, so a stopped worker doesn't leak it.
    delete static_cast<QBluetoothDeviceInfo*>(info);
    if (stopped())
        return;
    newConnectionInfo();
    setLinkReady(true);
}

void BleLoopbackWorker::writePiece(const QByteArray& piece)
{
    {
        QMutexLocker lock(&m_mutex);
        m_pieces << piece;
    }
    for (const QByteArray& frame : m_splitter.take(piece)) {
        const QByteArray answer = m_device->answer(frame);
        if (answer.isEmpty())
            continue;
        if (m_noise) {
            deliver(dataCharacteristic(), deviceNotice());
            deliver(otherCharacteristic(), answer);
        }
        deliver(dataCharacteristic(), answer);
    }
}
