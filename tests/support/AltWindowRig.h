// The alternate window joined to the real device side (see DeviceRig) as the
// program's start-up joins its main window: evt_dataChanged and
// evt_systemFunc to the device manager, its answers to on_updateUi and its
// results to on_systemResult, all queued.
#pragma once

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <memory>

#include "DW530_MainWindow.h"
#include "DeviceRecords.h"
#include "DeviceRig.h"
#include "SimulatedVT40.h"
#include "StyleSheets.h"
#include "VirtualDeviceManager.h"
#include "WidgetTitle_2.h"
#include "WidgetTop.h"

class AltWindowRig : public DeviceRig {
public:
    explicit AltWindowRig(SimulatedVT40::Variant variant = SimulatedVT40::VT40B, int heartMs = 50, int limitMs = 20)
        : DeviceRig(variant)
    {
        loadStyleSheets();
        startDeviceSide();
        deviceManager()->setHeartInterval(heartMs);
        deviceManager()->setLimitInterval(limitMs);

        m_window = std::make_unique<DW530_MainWindow>(nullptr);
        DW530_MainWindow* w = m_window.get();
        joinWindow(w);
        QObject::connect(deviceManager(), &VirtualDeviceManager::evt_updateUi, &m_context, [this](RequestData* d) {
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
        stopDeviceSide();
        QCoreApplication::sendPostedEvents();
        m_window.reset();
        restoreBackend();
        device().detach();
    }

    AltWindowRig(const AltWindowRig&) = delete;
    AltWindowRig& operator=(const AltWindowRig&) = delete;

    DW530_MainWindow& window() { return *m_window; }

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
        // Stored first, then read back.
        if (!QTest::qWaitFor([&] { return !device().dspEnabled(); }, timeoutMs))
            return false;
        const int before = m_dspAnswers;
        emit m_window->evt_systemFunc(newSystemData(FUNC_READ_ALL_MODULES, CATEGORY_READ_ALL), false);
        if (!QTest::qWaitFor([&] { return m_dspAnswers > before; }, timeoutMs))
            return false;
        settle();
        return true;
    }

    // Whatever the window wrote before has arrived at the device. The read
    // is of an input gain, which this window neither writes nor shows.
    bool drain(int timeoutMs) { return drainThrough(window(), timeoutMs, System_Gain_High); }

    // Connected with the DSP on, whatever ran before.
    bool ensureConnected()
    {
        if (m_window->title()->connectButton()->status() != CONNECT_STATUS_CONNECT && !connectDevice())
            return false;
        if (device().dspEnabled() && !dspOnReadBack())
            return false;
        settle();
        return m_window->currentPage()->isEnabled();
    }

private:
    std::unique_ptr<DW530_MainWindow> m_window;
    QObject m_context;
    int m_dspAnswers = 0;
};
