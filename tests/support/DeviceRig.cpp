/*
 * Builds the two managers around a simulated VT40, takes them down again, and answers questions
 * from the requests the device recorded. startDeviceSide() installs the simulated backend, then
 * joins the managers in both directions by queued connections, so traffic moves only while events
 * are delivered. stopDeviceSide() and restoreBackend() undo this in that order, and both may be
 * called again without effect. The query methods read the simulated device alone and need no
 * managers.
 */
#include "DeviceRig.h"

#include <QCoreApplication>

#include "Bytes.h"
#include "CommunicationManager.h"
#include "DeviceRecords.h"
#include "HidPlatform.h"
#include "SimFrame.h"

DeviceRig::DeviceRig(SimulatedVT40::Variant variant, bool attached)
    : m_ownedBackend(std::make_unique<SimulatedHidBackend>())
    , m_backend(m_ownedBackend.get())
    , m_device(std::make_unique<SimulatedVT40>(variant))
{
    if (attached)
        m_device->attach(*m_backend);
}

DeviceRig::~DeviceRig()
{
    // Managers taken through useManagers() are left to their owner; after an explicit
    // stopDeviceSide() m_manager is null and nothing is deleted twice.
    if (m_ownsManagers && m_manager)
        stopDeviceSide();
    restoreBackend();
}

void DeviceRig::startDeviceSide()
{
    qRegisterMetaType<SystemRequest*>("SystemRequest*");
    // Set before the managers are fetched, so neither can reach the previous backend.
    m_previousBackend = HidPlatform::setBackend(m_backend);
    m_installed = true;

    m_comm = CommunicationManager::instance();
    m_comm->setCommunicationType(2);
    m_manager = VirtualDeviceManager::instance();
    m_ownsManagers = true;
    QObject::connect(m_comm, &CommunicationManager::evt_recvMessage, m_manager, &VirtualDeviceManager::evt_recvMsg,
                     Qt::QueuedConnection);
    QObject::connect(m_manager, &VirtualDeviceManager::evt_sendMsg, m_comm, &CommunicationManager::evt_sendPacket,
                     Qt::QueuedConnection);
}

void DeviceRig::stopDeviceSide(int passes)
{
    if (!m_manager)
        return;
    m_manager->shutdown();
    // Frames already on their way reach the transport, which owns them.
    for (int i = 0; i < passes; ++i)
        QCoreApplication::sendPostedEvents();
    delete m_comm;
    // Answers the transport handed back while it went (time-outs of requests
    // it still held) reach the manager, which frees them.
    QCoreApplication::sendPostedEvents();
    // Deleting a receiver discards events posted to it, though deleting a sender does not, so the
    // manager has to outlive that last delivery.
    delete m_manager;
    m_comm = nullptr;
    m_manager = nullptr;
}

void DeviceRig::restoreBackend()
{
    if (!m_installed)
        return;
    HidPlatform::setBackend(m_previousBackend);
    m_installed = false;
}

void DeviceRig::useManagers(CommunicationManager* comm, VirtualDeviceManager* manager)
{
    m_comm = comm;
    m_manager = manager;
    m_ownsManagers = false;
}

QList<SimulatedVT40::Request> DeviceRig::parameterWrites() const
{
    QList<SimulatedVT40::Request> out;
    for (const SimulatedVT40::Request& r : m_device->requests()) {
        if (r.parse != SimFrame::ParseStatus::Ok || r.frame.command != SimFrame::kCmdWrite)
            continue;
        if (r.frame.module == 0 && r.frame.address == System_Connect_Status)
            continue;
        out.append(r);
    }
    return out;
}

QList<QByteArray> DeviceRig::payloadsTo(int module, int address) const
{
    QList<QByteArray> out;
    for (const SimulatedVT40::Request& r : parameterWrites())
        if (r.frame.module == module && r.frame.address == address)
            out.append(r.frame.payload);
    return out;
}

QVector<int> DeviceRig::targets() const
{
    QVector<int> out;
    // Module 2, address 5 gives 0x205, or 517. Reads and connect commands are included, unlike in
    // parameterWrites().
    for (const SimulatedVT40::Request& r : m_device->requests())
        if (r.parse == SimFrame::ParseStatus::Ok)
            out << (r.frame.module << 8 | r.frame.address);
    return out;
}

float DeviceRig::blockFloat(int number, int offset) const
{
    return floatAt(m_device->block(number), offset);
}

int DeviceRig::blockByte(int number, int offset) const
{
    const QByteArray b = m_device->block(number);
    // The unsigned cast turns a byte 0xAA into 170 instead of a negative number, so -1 can only
    // mean an offset outside the block.
    return offset >= 0 && offset < b.size() ? static_cast<std::uint8_t>(b.at(offset)) : -1;
}

int DeviceRig::systemReads(int id) const
{
    int n = 0;
    for (const SimulatedVT40::Request& r : m_device->requests())
        n += r.parse == SimFrame::ParseStatus::Ok && r.frame.command == SimFrame::kCmdRead && r.frame.module == 0
          && r.frame.address == id;
    return n;
}

void DeviceRig::settle()
{
    // Handling one event may post another, hence several rounds. None of them waits, so an answer
    // the device thread has yet to post can still be outstanding afterwards.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}
