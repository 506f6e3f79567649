// The Bluetooth LE transport.
//
// Connects to the device, discovers its services, and in the data service
// (DATA_SERVICE_UUID) takes the data characteristic (DATA_CHARACTERISTIC_UUID)
// and switches its notifications on through its client characteristic
// configuration descriptor; the link is ready once that write is confirmed.
// Host frames are written to the characteristic in 20-byte pieces without
// response; each value change of the characteristic is one answer, except
// the device's notice BE 70 22 00. The connection info is a heap
// QBluetoothDeviceInfo; the worker takes it over and frees it.
#pragma once

#include <QBluetoothDeviceInfo>
#include <QBluetoothUuid>
#include <QByteArray>
#include <QLowEnergyCharacteristic>
#include <QLowEnergyController>
#include <QLowEnergyDescriptor>
#include <QLowEnergyService>

#include <atomic>
#include <cstdint>

#include "CommunicationTickedWorker.h"
#include "TransportWire.h"

class CommunicationBleWorker : public CommunicationTickedWorker {
    Q_OBJECT
public:
    enum LinkStatus : int {
        BLE_STATUS_IDLE = 0,   // no link ready
        BLE_STATUS_READY = 1,  // notifications on, frames can be written
    };

    explicit CommunicationBleWorker(QObject* parent = nullptr);
    ~CommunicationBleWorker() override;

    bool isConnected() override;
    int getConnectStatus() override;

public slots:
    void on_startThread() override;
    // Takes over a QBluetoothDeviceInfo*.
    void on_changeCommunicationInfo(void* info) override;
    void on_serviceDiscovered(QBluetoothUuid uuid);
    void on_serviceStateChanged(QLowEnergyService::ServiceState status);
    void on_recvData(QLowEnergyCharacteristic lowEnergyCharacteristic, QByteArray data);

protected:
    bool canSend() const override;
    bool announcesFirstSend() const override { return linkReady; }
    // Cuts the frame into pieces and writes each with writePiece.
    void writeFrame(const std::uint8_t* frame, int length) override;
    void closeLink() override;
    void stopLink() override;

    // One write without response to the data characteristic.
    virtual void writePiece(const QByteArray& piece);
    // A value change of a characteristic.
    void valueChanged(const QBluetoothUuid& characteristicUuid, const QByteArray& value);
    void setLinkReady(bool ready);

private:
    void dropController();
    void on_controllerConnected();
    void on_controllerDisconnected();
    void on_controllerError(QLowEnergyController::Error error);
    void on_discoveryFinished();
    void on_descriptorWritten(const QLowEnergyDescriptor& descriptor, const QByteArray& value);
    void on_serviceError(QLowEnergyService::ServiceError error);

    QLowEnergyController* controller = nullptr;
    QLowEnergyService* service = nullptr;  // child of the controller
    QLowEnergyCharacteristic characteristic;
    std::atomic_bool linkReady{false};
};
