/*
 * Brings a Bluetooth LE link up as a chain of asynchronous steps, each started from the signal
 * that ends the one before: connect, find the service, read its details, write the descriptor. New
 * connection info starts the chain, and linkReady, set at its end, is what sending and the status
 * calls depend on. Frames leave through writeFrame and writePiece, while values come in through
 * on_recvData and valueChanged. Closing, stopping and new info all pass through dropController,
 * which takes everything back to the start.
 */
#include "CommunicationBleWorker.h"

#include <QDebug>
#include <QThread>

#include <memory>

namespace {

const QBluetoothUuid& dataServiceUuid()
{
    // The text is parsed once, on first use, and the reference stays valid until the program ends.
    static const QBluetoothUuid uuid(QString::fromLatin1(DATA_SERVICE_UUID));
    return uuid;
}

const QBluetoothUuid& dataCharacteristicUuid()
{
    static const QBluetoothUuid uuid(QString::fromLatin1(DATA_CHARACTERISTIC_UUID));
    return uuid;
}

// Values of a client characteristic configuration descriptor.
QByteArray enableNotification() { return QByteArray::fromHex("0100"); }
// The value is a 16-bit bit field sent low byte first: 01 00 is bit 0, notifications, and 02 00 is
// bit 1, indications.
QByteArray enableIndication() { return QByteArray::fromHex("0200"); }

}  // namespace

CommunicationBleWorker::CommunicationBleWorker(QObject* parent)
    : CommunicationTickedWorker(parent)
{
    qRegisterMetaType<QBluetoothUuid>("QBluetoothUuid");
    qRegisterMetaType<QLowEnergyService::ServiceState>("QLowEnergyService::ServiceState");
}

// This has to happen here: once this destructor is done, a virtual call from the base class no
// longer reaches this stopLink.
CommunicationBleWorker::~CommunicationBleWorker()
{
    stopLink();
}

bool CommunicationBleWorker::isConnected()
{
    // The flag is atomic because the executor asks from its caller's thread while the slots here
    // change it on the worker's.
    return linkReady;
}

int CommunicationBleWorker::getConnectStatus()
{
    return linkReady ? BLE_STATUS_READY : BLE_STATUS_IDLE;
}

// Sets only the flag. writePiece still checks the service and the characteristic itself, so a
// frame sent without them goes nowhere.
void CommunicationBleWorker::setLinkReady(bool ready)
{
    linkReady = ready;
}

void CommunicationBleWorker::on_startThread()
{
    // An existing sendTimer means the worker is already started; a second start order changes
    // nothing.
    if (stopped() || sendTimer)
        return;
    qDebug() << "******************************com thread = " << QThread::currentThreadId();
    startSendTimer(true);
}

void CommunicationBleWorker::on_changeCommunicationInfo(void* info)
{
    // Ownership is taken before the first check, so the device info is freed on each way out, also
    // after a stop.
    std::unique_ptr<QBluetoothDeviceInfo> device(static_cast<QBluetoothDeviceInfo*>(info));
    if (stopped())
        return;
    newConnectionInfo();
    // The old link goes before the new device is looked at, so a null or invalid device still ends
    // the present connection.
    dropController();
    if (!device || !device->isValid()) {
        qDebug() << "ble: no device to connect to";
        return;
    }
    qDebug() << "ble: connecting to" << device->name() << device->address().toString();
    // The controller gets no parent; dropController is what deletes it.
    controller = QLowEnergyController::createCentral(*device, nullptr);
    if (!controller) {
        qDebug() << "ble: no controller for" << device->address().toString();
        return;
    }
    connect(controller, &QLowEnergyController::connected, this, &CommunicationBleWorker::on_controllerConnected);
    connect(controller, &QLowEnergyController::disconnected, this,
            &CommunicationBleWorker::on_controllerDisconnected);
    // In this class error names both a getter and a signal, so the overload has to be picked by
    // its argument.
    connect(controller, QOverload<QLowEnergyController::Error>::of(&QLowEnergyController::error), this,
            &CommunicationBleWorker::on_controllerError);
    connect(controller, &QLowEnergyController::serviceDiscovered, this,
            &CommunicationBleWorker::on_serviceDiscovered);
    connect(controller, &QLowEnergyController::discoveryFinished, this,
            &CommunicationBleWorker::on_discoveryFinished);
    // Called last, when all the slots are connected, so that no signal of the attempt is missed.
    controller->connectToDevice();
}

void CommunicationBleWorker::on_controllerConnected()
{
    qDebug() << "ble: connected, discovering services";
    controller->discoverServices();
}

// Only the flag changes here. The controller must not be deleted inside its own signal, so it
// stays until the next dropController.
void CommunicationBleWorker::on_controllerDisconnected()
{
    qDebug() << "ble: disconnected";
    linkReady = false;
}

void CommunicationBleWorker::on_controllerError(QLowEnergyController::Error error)
{
    qDebug() << "ble: controller error" << error << (controller ? controller->errorString() : QString());
    linkReady = false;
}

void CommunicationBleWorker::on_serviceDiscovered(QBluetoothUuid uuid)
{
    // The first matching service is kept; later reports are ignored as long as it is set.
    if (!controller || service || uuid != dataServiceUuid())
        return;
    // With the controller as parent, the service is deleted together with it and needs no delete
    // of its own.
    service = controller->createServiceObject(uuid, controller);
    if (!service) {
        qDebug() << "ble: data service not available";
        return;
    }
    connect(service, &QLowEnergyService::stateChanged, this, &CommunicationBleWorker::on_serviceStateChanged);
    connect(service, &QLowEnergyService::descriptorWritten, this, &CommunicationBleWorker::on_descriptorWritten);
    connect(service, QOverload<QLowEnergyService::ServiceError>::of(&QLowEnergyService::error), this,
            &CommunicationBleWorker::on_serviceError);
    service->discoverDetails();
}

void CommunicationBleWorker::on_discoveryFinished()
{
    // The service is also null here when it was found but its object could not be created.
    if (!service)
        qDebug() << "ble: the device has no data service" << DATA_SERVICE_UUID;
}

void CommunicationBleWorker::on_serviceStateChanged(QLowEnergyService::ServiceState status)
{
    // The state signal also comes for other states, and only finished details make the
    // characteristic readable.
    if (status != QLowEnergyService::ServiceDiscovered || linkReady || !service)
        return;
    characteristic = service->characteristic(dataCharacteristicUuid());
    if (!characteristic.isValid()) {
        qDebug() << "ble: no data characteristic" << DATA_CHARACTERISTIC_UUID;
        return;
    }
    const QLowEnergyDescriptor configuration =
        characteristic.descriptor(QBluetoothUuid::ClientCharacteristicConfiguration);
    if (!configuration.isValid()) {
        qDebug() << "ble: the data characteristic cannot notify";
        return;
    }
    // Connected before the descriptor is written, so that the first value is not lost. The unique
    // connection keeps a repeated state change from delivering each value twice.
    connect(service, &QLowEnergyService::characteristicChanged, this, &CommunicationBleWorker::on_recvData,
            Qt::UniqueConnection);
    // Notifications are preferred when the characteristic offers both; indications are the
    // fallback.
    const bool notify = characteristic.properties() & QLowEnergyCharacteristic::Notify;
    service->writeDescriptor(configuration, notify ? enableNotification() : enableIndication());
}

void CommunicationBleWorker::on_descriptorWritten(const QLowEnergyDescriptor& descriptor, const QByteArray& value)
{
    if (descriptor.uuid() != QBluetoothUuid(QBluetoothUuid::ClientCharacteristicConfiguration))
        return;
    // Only a confirmed switch-on counts: a written 00 00 would turn values off and must not make
    // the link ready.
    if (value != enableNotification() && value != enableIndication())
        return;
    qDebug() << "ble: link ready";
    linkReady = true;
}

// Qt reports a failed descriptor write here and not through descriptorWritten, so linkReady then
// stays false and nothing is sent.
void CommunicationBleWorker::on_serviceError(QLowEnergyService::ServiceError error)
{
    qDebug() << "ble: service error" << error;
}

void CommunicationBleWorker::on_recvData(QLowEnergyCharacteristic lowEnergyCharacteristic, QByteArray data)
{
    valueChanged(lowEnergyCharacteristic.uuid(), data);
}

void CommunicationBleWorker::valueChanged(const QBluetoothUuid& characteristicUuid, const QByteArray& value)
{
    if (classifyBleValue(characteristicUuid, value) != BleValueKind::Answer)
        return;
    answerArrived(value);
}

bool CommunicationBleWorker::canSend() const
{
    return linkReady;
}

// Twenty bytes is what the default ATT MTU of 23 leaves after its three-byte header. The pieces go
// out in list order.
void CommunicationBleWorker::writeFrame(const std::uint8_t* frame, int length)
{
    const QList<QByteArray> pieces = splitFrame(frame, length, BLE_PIECE_SIZE);
    for (const QByteArray& piece : pieces)
        writePiece(piece);
}

void CommunicationBleWorker::writePiece(const QByteArray& piece)
{
    // A failed write is not noticed: the request is sent again.
    if (service && characteristic.isValid())
        service->writeCharacteristic(characteristic, piece, QLowEnergyService::WriteWithoutResponse);
}

void CommunicationBleWorker::closeLink()
{
    dropController();
}

void CommunicationBleWorker::stopLink()
{
    dropController();
}

// Can be called at any time, also twice or without a controller: the flag and the characteristic
// are reset in any case.
void CommunicationBleWorker::dropController()
{
    linkReady = false;
    characteristic = QLowEnergyCharacteristic();
    if (service)
        service->disconnect(this);
    service = nullptr;
    if (!controller)
        return;
    QLowEnergyController* old = controller;
    controller = nullptr;
    // Disconnected from the slots first, so that ending the connection below does not call back
    // into this object.
    old->disconnect(this);
    if (old->state() != QLowEnergyController::UnconnectedState)
        old->disconnectFromDevice();
    // Never called from inside one of the controller's own signals; its
    // service objects go with it.
    delete old;
}
