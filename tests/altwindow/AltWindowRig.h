// The alternate window joined to the real device side as the program's
// start-up joins its main window: evt_dataChanged and evt_systemFunc to the
// device manager, its answers to on_updateUi and its results to
// on_systemResult, all queued; the HID transport on a simulated backend with
// a simulated VT40 attached.
#pragma once

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <cstring>
#include <memory>

#include "CommunicationManager.h"
#include "DW530_MainWindow.h"
#include "DeviceRecords.h"
#include "HidPlatform.h"
#include "SimulatedHidBackend.h"
#include "SimulatedVT40.h"
#include "StyleSheets.h"
#include "VirtualDeviceManager.h"
#include "WidgetTitle_2.h"
#include "WidgetTop.h"

class AltWindowRig {
public:
    explicit AltWindowRig(SimulatedVT40::Variant variant = SimulatedVT40::VT40B, int heartMs = 50, int limitMs = 20)
        : m_device(std::make_unique<SimulatedVT40>(variant))
    {
        loadStyleSheets();
        m_device->attach(m_backend);
        m_previous = HidPlatform::setBackend(&m_backend);
        qRegisterMetaType<SystemRequest*>("SystemRequest*");

        m_comm = CommunicationManager::instance();
        m_comm->setCommunicationType(2);
        m_manager = VirtualDeviceManager::instance();
        m_manager->setHeartInterval(heartMs);
        m_manager->setLimitInterval(limitMs);
        QObject::connect(m_comm, &CommunicationManager::evt_recvMessage, m_manager,
                         &VirtualDeviceManager::evt_recvMsg, Qt::QueuedConnection);
        QObject::connect(m_manager, &VirtualDeviceManager::evt_sendMsg, m_comm,
                         &CommunicationManager::evt_sendPacket, Qt::QueuedConnection);

        m_window = std::make_unique<DW530_MainWindow>(nullptr);
        DW530_MainWindow* w = m_window.get();
        QObject::connect(w, &DW530_MainWindow::evt_dataChanged, m_manager, &VirtualDeviceManager::evt_dataChanged,
                         Qt::QueuedConnection);
        QObject::connect(w, &DW530_MainWindow::evt_systemFunc, m_manager, &VirtualDeviceManager::evt_systemFunc,
                         Qt::QueuedConnection);
        QObject::connect(m_manager, &VirtualDeviceManager::evt_updateUi, w, &DW530_MainWindow::on_updateUi,
                         Qt::QueuedConnection);
        QObject::connect(m_manager, &VirtualDeviceManager::evt_systemResult, w, &DW530_MainWindow::on_systemResult,
                         Qt::QueuedConnection);
        QObject::connect(m_manager, &VirtualDeviceManager::evt_updateUi, &m_context, [this](RequestData* d) {
            if (d && d->id == DW510_System_DSPEnable)
                ++m_dspAnswers;
        }, Qt::DirectConnection);
        w->show();
        (void)QTest::qWaitForWindowExposed(w, 5000);
    }

    ~AltWindowRig()
    {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != m_window.get() && top->isVisible())
                top->close();
        // As the program's exit: the device side first, then the window.
        m_manager->shutdown();
        QCoreApplication::sendPostedEvents();
        delete m_comm;
        QCoreApplication::sendPostedEvents();
        delete m_manager;
        QCoreApplication::sendPostedEvents();
        m_window.reset();
        HidPlatform::setBackend(m_previous);
        m_device->detach();
    }

    AltWindowRig(const AltWindowRig&) = delete;
    AltWindowRig& operator=(const AltWindowRig&) = delete;

    DW530_MainWindow& window() { return *m_window; }
    SimulatedVT40& device() { return *m_device; }
    SimulatedHidBackend& backend() { return m_backend; }
    VirtualDeviceManager* manager() { return m_manager; }

    template <typename T>
    T* find(const QString& name)
    {
        return m_window->findChild<T*>(name);
    }
    template <typename T>
    T* find(const QString& parent, const QString& name)
    {
        QWidget* p = m_window->findChild<QWidget*>(parent);
        return p ? p->findChild<T*>(name) : nullptr;
    }

    // The connect button of the title bar, then the read-out to its end.
    bool connectDevice(int timeoutMs = 30000)
    {
        auto* button = find<QPushButton>(QStringLiteral("buttonConnect"));
        if (!button || !button->isEnabled())
            return false;
        const int dspBefore = m_dspAnswers;
        QTest::mouseClick(button, Qt::LeftButton);
        if (!QTest::qWaitFor([&] { return m_window->title()->connectButton()->status() == CONNECT_STATUS_CONNECT; },
                             timeoutMs))
            return false;
        if (!QTest::qWaitFor([&] { return m_dspAnswers > dspBefore; }, timeoutMs))
            return false;
        settle();
        return true;
    }

    // The sibling device reports 0 for a DSP that is on: store 0 in the
    // device and read everything back, as a user's device would answer.
    bool dspOnReadBack(int timeoutMs = 30000)
    {
        RequestData* write = newRequest(DATA_TYPE_U8, DW510_System_DSPEnable, CMD_WRITE);
        write->data[0] = 0;
        emit m_window->evt_dataChanged(write);
        // Stored first: a read of the same target behind it would take the
        // write's place in the send limiter.
        if (!QTest::qWaitFor([&] { return !m_device->dspEnabled(); }, timeoutMs))
            return false;
        const int before = m_dspAnswers;
        emit m_window->evt_systemFunc(newSystemData(FUNC_READ_ALL_MODULES, CATEGORY_READ_ALL), false);
        if (!QTest::qWaitFor([&] { return m_dspAnswers > before; }, timeoutMs))
            return false;
        settle();
        return true;
    }

    // Connected with the DSP on, whatever ran before.
    bool ensureConnected()
    {
        if (m_window->title()->connectButton()->status() != CONNECT_STATUS_CONNECT && !connectDevice())
            return false;
        if (m_device->dspEnabled() && !dspOnReadBack())
            return false;
        settle();
        return m_window->currentPage()->isEnabled();
    }

    static void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    // Payloads of the writes the device received for (module, address).
    QList<QByteArray> payloadsTo(int module, int address) const
    {
        QList<QByteArray> out;
        for (const SimulatedVT40::Request& r : m_device->requests())
            if (r.parse == SimFrame::ParseStatus::Ok && r.frame.command == SimFrame::kCmdWrite
                && r.frame.module == module && r.frame.address == address)
                out.append(r.frame.payload);
        return out;
    }
    float blockFloat(int number, int offset) const
    {
        const QByteArray b = m_device->block(number);
        float v = 0;
        if (offset >= 0 && offset + 4 <= b.size())
            std::memcpy(&v, b.constData() + offset, 4);
        return v;
    }
    int blockByte(int number, int offset) const
    {
        const QByteArray b = m_device->block(number);
        return offset >= 0 && offset < b.size() ? static_cast<std::uint8_t>(b.at(offset)) : -1;
    }

private:
    SimulatedHidBackend m_backend;
    std::unique_ptr<SimulatedVT40> m_device;
    HidBackend* m_previous = nullptr;
    CommunicationManager* m_comm = nullptr;
    VirtualDeviceManager* m_manager = nullptr;
    std::unique_ptr<DW530_MainWindow> m_window;
    QObject m_context;
    int m_dspAnswers = 0;
};
