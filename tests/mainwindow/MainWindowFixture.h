// The tool as start-up builds it: the real main window joined to the real
// device manager, communication manager and HID transport, on a simulated HID
// backend with a simulated VT40 attached (see DeviceRig). Tests drive the
// window by object name and check what the simulated device holds.
//
//   MainWindowRig rig(SimulatedVT40::VT40C);
//   QVERIFY(rig.connectDevice());
//   auto* strip = rig.find<QWidget>("...");
//   QTRY_COMPARE(rig.blockFloat(1, 3), -6.5f);
#pragma once

#include <QAction>
#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QList>
#include <QMap>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <memory>

#include "CommunicationManager.h"
#include "DW510_MainWindow.h"
#include "DeviceRecords.h"
#include "DeviceRig.h"
#include "ModalDialogs.h"
#include "SimFrame.h"
#include "SimulatedHidBackend.h"
#include "SimulatedVT40.h"
#include "Startup.h"
#include "UIGlobalConfig.h"
#include "VirtualDeviceManager.h"

// A path of at least `bytes` UTF-8 bytes inside dir, in Chinese, through a
// sub-folder (one name may hold at most 255 bytes).
inline QString longChinesePath(const QString& dir, int bytes, const QString& suffix)
{
    const QString folder = dir + QStringLiteral("/") + QString(30, QChar(0x6A21));  // 模 x 30: 90 bytes
    QDir().mkpath(folder);
    QString name;
    while (folder.toUtf8().size() + 1 + name.toUtf8().size() + suffix.size() < bytes)
        name += QStringLiteral("式");
    return folder + QLatin1Char('/') + name + suffix;
}

class MainWindowRig : public DeviceRig {
public:
    // What the device side handed to the window, counted as it was emitted
    // (on the GUI thread, before the window's queued slots ran).
    struct Traffic {
        QMap<int, int> updates;        // by AttributeId
        QMap<int, int> blockUpdates;   // System_Read_Module answers by block number
        QList<QPair<int, int>> results;  // (funcId, data_int)
        QList<int> windowWrites;       // AttributeIds the window emitted
        QList<int> windowFunctions;    // funcIds the window emitted
    };

    explicit MainWindowRig(SimulatedVT40::Variant variant = SimulatedVT40::VT40B, bool attached = true,
                           int heartMs = 50, int limitMs = 20)
        : DeviceRig(variant, attached)
    {
        m_startup = std::make_unique<Startup>(handOverBackend());
        useManagers(m_startup->communicationManager(), m_startup->deviceManager());
        m_startup->deviceManager()->setHeartInterval(heartMs);
        m_startup->deviceManager()->setLimitInterval(limitMs);

        Traffic* t = &m_traffic;
        QObject::connect(m_startup->deviceManager(), &VirtualDeviceManager::evt_updateUi, &m_context,
                         [t](RequestData* data) {
                             if (!data)
                                 return;
                             t->updates[data->id] += 1;
                             if (data->id == System_Read_Module)
                                 t->blockUpdates[data->data[0]] += 1;
                         }, Qt::DirectConnection);
        QObject::connect(m_startup->deviceManager(), &VirtualDeviceManager::evt_systemResult, &m_context,
                         [t](SystemData* data) {
                             if (data)
                                 t->results.append({data->funcId, data->data_int});
                         }, Qt::DirectConnection);
        QObject::connect(&window(), &Widget::evt_dataChanged, &m_context, [t](RequestData* data) {
            if (data)
                t->windowWrites.append(data->id);
        }, Qt::DirectConnection);
        QObject::connect(&window(), &Widget::evt_systemFunc, &m_context, [t](SystemData* data, bool) {
            if (data)
                t->windowFunctions.append(data->funcId);
        }, Qt::DirectConnection);
        window().show();
        (void)QTest::qWaitForWindowExposed(&window(), 5000);
    }

    ~MainWindowRig()
    {
        // Dialogs left open by a failing test must not outlive the window.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != &window() && w->isVisible())
                w->close();
        m_startup.reset();
        QCoreApplication::sendPostedEvents();
        device().detach();
    }

    MainWindowRig(const MainWindowRig&) = delete;
    MainWindowRig& operator=(const MainWindowRig&) = delete;

    DW510_MainWindow& window() { return m_startup->window(); }
    Startup& startup() { return *m_startup; }
    Traffic& traffic() { return m_traffic; }

    // A child of the window by object name, or a top-level widget (dialogs
    // built without parent) of that name.
    template <typename T>
    T* find(const QString& name)
    {
        if (T* child = window().findChild<T*>(name))
            return child;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->objectName() == name)
                if (T* cast = qobject_cast<T*>(top))
                    return cast;
            if (T* child = top->findChild<T*>(name))
                return child;
        }
        return nullptr;
    }

    // Clicks the connect button and waits until the window is connected and
    // has applied the whole read-out (twelve blocks and the DSP switch).
    bool connectDevice(int timeoutMs = 30000)
    {
        auto* button = find<QPushButton>(QStringLiteral("pushButtonConnect"));
        if (!button || !button->isEnabled())
            return false;
        const int blocksBefore = blocksRead();
        const int dspBefore = m_traffic.updates.value(DW510_System_DSPEnable);
        QTest::mouseClick(button, Qt::LeftButton);
        if (!QTest::qWaitFor([&] { return window().isDeviceConnected(); }, timeoutMs))
            return false;
        if (!QTest::qWaitFor([&] {
                return blocksRead() >= blocksBefore + 12
                    && m_traffic.updates.value(DW510_System_DSPEnable) > dspBefore;
            }, timeoutMs))
            return false;
        settle();
        return true;
    }

    int blocksRead() const
    {
        int n = 0;
        for (int count : m_traffic.blockUpdates)
            n += count;
        return n;
    }

    // Asks the device for everything and waits until the window has
    // applied all twelve blocks.
    bool readAll(int timeoutMs)
    {
        const int before = blocksRead();
        emit window().evt_systemFunc(newSystemData(FUNC_READ_ALL_MODULES, CATEGORY_READ_ALL), false);
        if (!QTest::qWaitFor([&] { return blocksRead() >= before + 12; }, timeoutMs))
            return false;
        settle();
        return true;
    }

    // Sends a harmless read through the limiter and waits for it at the
    // device: whatever the window wrote before has arrived by then.
    bool drain(int timeoutMs) { return drainThrough(window(), timeoutMs); }

private:
    std::unique_ptr<Startup> m_startup;
    QObject m_context;
    Traffic m_traffic;
};

// A menu action of the window, by object name.
inline QAction* action(MainWindowRig& rig, const char* name)
{
    return rig.window().findChild<QAction*>(QLatin1String(name));
}

// Triggers a menu action of the window while every file dialog answers `path`.
inline void triggerWithFile(MainWindowRig& rig, const char* name, const QString& path)
{
    Answerer answer(path);
    action(rig, name)->trigger();
}
