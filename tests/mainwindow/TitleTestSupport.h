// Helpers of the title-bar tests: a recorder of what the title bar emits, an
// answerer for modal dialogs, and the title bar wired to the device side as
// the main window wires it, against a simulated VT40.
#pragma once

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QVector>
#include <QtTest>

#include <cstring>
#include <functional>
#include <memory>

#include "CommunicationManager.h"
#include "DeviceRecords.h"
#include "HidPlatform.h"
#include "SimulatedHidBackend.h"
#include "SimulatedVT40.h"
#include "StyleSheets.h"
#include "VirtualDeviceManager.h"
#include "WidgetTitle.h"

// What the title bar emitted, in order, as values.
struct TitleRecorder {
    struct Request {
        int dataType;
        int id;
        int cmd;
        QByteArray data;  // the first 16 bytes
    };
    struct System {
        int funcId;
        int category;
        bool isEmit;
    };

    QList<Request> requests;
    QList<System> systems;
    // "data:<id>", "system:<funcId>", "resetUI", "dsp:<value>", "language:<n>",
    // "export:<path>", "import:<path>", "save:<path>", "load:<path>"
    QStringList events;

    // Records every emission. With `own` the records are freed here; without,
    // they travel on to whoever else is connected (connected after this).
    void attach(WidgetTitle* title, bool own)
    {
        QObject::connect(title, &Widget::evt_dataChanged, title, [this, own](RequestData* d) {
            requests.append({d->dataType, d->id, d->cmd, QByteArray(reinterpret_cast<const char*>(d->data), 16)});
            events << QStringLiteral("data:%1").arg(d->id);
            if (own)
                delete d;
        });
        QObject::connect(title, &Widget::evt_systemFunc, title, [this, own](SystemData* d, bool isEmit) {
            systems.append({d->funcId, d->category, isEmit});
            events << QStringLiteral("system:%1").arg(d->funcId);
            if (own)
                delete d;
        });
        QObject::connect(title, &WidgetTitle::evt_resetUI, title, [this] { events << QStringLiteral("resetUI"); });
        QObject::connect(title, &WidgetTitle::evt_DSPSwitch, title,
                         [this](int v) { events << QStringLiteral("dsp:%1").arg(v); });
        QObject::connect(title, &WidgetTitle::evt_languageChanged, title,
                         [this](LANGUAGE_NUM n) { events << QStringLiteral("language:%1").arg(int(n)); });
        QObject::connect(title, &WidgetTitle::evt_allModeExport, title,
                         [this](const QString& p) { events << QStringLiteral("export:") + p; });
        QObject::connect(title, &WidgetTitle::evt_allModeImport, title,
                         [this](const QString& p) { events << QStringLiteral("import:") + p; });
        QObject::connect(title, &WidgetTitle::evt_saveModeFile, title,
                         [this](const QString& p) { events << QStringLiteral("save:") + p; });
        QObject::connect(title, &WidgetTitle::evt_loadModeFile, title,
                         [this](const QString& p) { events << QStringLiteral("load:") + p; });
    }

    void clear()
    {
        requests.clear();
        systems.clear();
        events.clear();
    }
};

// Runs `answer` on the modal dialog once it is up; a dialog still open after
// it is rejected, so a failed check never leaves a test hanging.
inline void whenModal(std::function<void(QDialog*)> answer)
{
    QTimer::singleShot(0, [answer] {
        QWidget* modal = nullptr;
        for (int i = 0; i < 1000 && !(modal = QApplication::activeModalWidget()); ++i)
            QTest::qWait(10);
        QPointer<QDialog> dialog = qobject_cast<QDialog*>(modal);
        if (!dialog) {
            if (modal)
                modal->close();
            QFAIL("no modal dialog came up");
        }
        answer(dialog);
        if (dialog && dialog->isVisible())
            dialog->reject();
    });
}

// Bytes of a float, as the device stores it.
inline QByteArray floatBytes(float v)
{
    return QByteArray(reinterpret_cast<const char*>(&v), 4);
}

inline float floatAt(const QByteArray& bytes, int offset)
{
    float v = 0;
    std::memcpy(&v, bytes.constData() + offset, 4);
    return v;
}

// The title bar in a 1200 x 700 window, its requests going to the device
// manager and the device's answers coming back to its setters as the main
// window hands them over; the device side wired as start-up wires it, with a
// simulated VT40 attached.
class TitleDeviceRig {
public:
    explicit TitleDeviceRig(SimulatedVT40::Variant variant = SimulatedVT40::VT40B)
        : device(new SimulatedVT40(variant))
    {
        previousBackend = HidPlatform::setBackend(&backend);
        device->attach(backend);

        comm = CommunicationManager::instance();
        comm->setCommunicationType(2);
        manager = VirtualDeviceManager::instance();
        manager->setHeartInterval(100);
        manager->setLimitInterval(20);
        QObject::connect(comm, &CommunicationManager::evt_recvMessage, manager, &VirtualDeviceManager::evt_recvMsg,
                         Qt::QueuedConnection);
        QObject::connect(manager, &VirtualDeviceManager::evt_sendMsg, comm, &CommunicationManager::evt_sendPacket,
                         Qt::QueuedConnection);

        host.reset(new QWidget);
        host->resize(1200, 700);
        title = new WidgetTitle(host.get());
        recorder.attach(title, false);
        QObject::connect(title, &Widget::evt_dataChanged, manager, &VirtualDeviceManager::evt_dataChanged,
                         Qt::QueuedConnection);
        QObject::connect(title, &Widget::evt_systemFunc, manager, &VirtualDeviceManager::evt_systemFunc,
                         Qt::QueuedConnection);
        QObject::connect(title, &WidgetTitle::evt_languageChanged, title, &WidgetTitle::updateLanguageText);
        QObject::connect(manager, &VirtualDeviceManager::evt_updateUi, title,
                         [this](RequestData* d) { applyAnswer(d); }, Qt::QueuedConnection);
        QObject::connect(manager, &VirtualDeviceManager::evt_systemResult, title,
                         [this](SystemData* d) { applyResult(d); }, Qt::QueuedConnection);
        host->show();
    }

    ~TitleDeviceRig()
    {
        manager->shutdown();
        for (int i = 0; i < 4; ++i)
            QCoreApplication::sendPostedEvents();
        delete comm;
        // What the transport handed back reaches the device side, which frees it.
        QCoreApplication::sendPostedEvents();
        delete manager;
        QCoreApplication::sendPostedEvents();
        host.reset();
        device.reset();
        HidPlatform::setBackend(previousBackend);
    }

    // Connects and waits until the whole read-out has reached the title bar.
    bool connectDevice()
    {
        const int toneBefore = toneBlocks;
        SystemData* request = newSystemData(FUNC_CONNECT);
        request->data_int = 0;
        emit manager->evt_systemFunc(request, false);
        return QTest::qWaitFor([&] { return connected && toneBlocks > toneBefore; }, 10000);
    }

    // Waits until the device has received nothing but status reads for
    // 300 ms (a connect may bring more than one read-out).
    bool settle()
    {
        auto busy = [this] {
            int n = 0;
            for (const SimulatedVT40::Request& r : device->requests())
                n += !(r.parse == SimFrame::ParseStatus::Ok && r.frame.module == 0 && r.frame.address == 0x15);
            return n;
        };
        for (int tries = 0; tries < 100; ++tries) {
            const int before = busy();
            QTest::qWait(300);
            if (busy() == before)
                return true;
        }
        return false;
    }

    // Waits until another full read-out has reached the title bar.
    bool waitReadOut(int toneBefore)
    {
        return QTest::qWaitFor([&] { return toneBlocks > toneBefore; }, 10000);
    }

    // Frames the device received that write (module 0, address).
    QList<QByteArray> systemWrites(int address) const
    {
        QList<QByteArray> out;
        for (const SimulatedVT40::Request& r : device->requests())
            if (r.parse == SimFrame::ParseStatus::Ok && r.frame.command == SimFrame::kCmdWrite
                && r.frame.module == 0 && r.frame.address == address)
                out << r.frame.payload;
        return out;
    }

    // (command, module, address) of every frame the device received.
    QVector<int> frameTargets() const
    {
        QVector<int> out;
        for (const SimulatedVT40::Request& r : device->requests())
            if (r.parse == SimFrame::ParseStatus::Ok)
                out << (r.frame.command << 16 | r.frame.module << 8 | r.frame.address);
        return out;
    }

    SimulatedHidBackend backend;
    HidBackend* previousBackend = nullptr;
    std::unique_ptr<SimulatedVT40> device;
    CommunicationManager* comm = nullptr;
    VirtualDeviceManager* manager = nullptr;
    std::unique_ptr<QWidget> host;
    WidgetTitle* title = nullptr;
    TitleRecorder recorder;

    bool connected = false;
    int systemBlocks = 0;
    int toneBlocks = 0;
    int thresholdAnswers = 0;

private:
    // What the main window does with the answers that concern the title bar.
    void applyAnswer(RequestData* d)
    {
        switch (d->id) {
        case System_Read_Module: {
            const int block = d->data[0];
            const std::uint8_t* bytes = getPointer(d->data + 1);
            if (block == 0) {
                title->updateModuleInfo(bytes);
                title->setSourceIndexes(bytes[41], bytes[63]);
                title->setCurrentPreset(bytes[6]);
                ++systemBlocks;
            } else if (block >= 1 && block <= OUTPUT_CHANNEL_COUNT) {
                title->setRouteMask(block, bytes[0]);
            } else if (block == 0x20) {
                for (int band = 0; band < 3; ++band)
                    title->setToneCode(band, bytes[4 + 6 * band]);
            } else if (block == 0x23) {
                ++toneBlocks;
            }
            break;
        }
        case System_Noise:
            ++thresholdAnswers;
            title->on_action_11SetUIValue(getValue<float>(d->data));
            break;
        case System_Status:
            title->setSourceStatus(d->data);
            break;
        case DW510_System_DSPEnable:
            title->setDspSwitch(d->data[0]);
            break;
        default:
            break;
        }
        delete d;
    }

    void applyResult(SystemData* d)
    {
        if (d->funcId == FUNC_CONNECT)
            connected = d->data_int == CONNECT_RESULT_OK;
        else if (d->funcId == FUNC_VERSION) {
            const int len = d->len;  // packed: read by value
            title->setFirmwareVersion(QString::fromLatin1(reinterpret_cast<const char*>(d->data), qBound(0, len, 64)));
        }
        delete d;
    }
};
