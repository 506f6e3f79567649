// Helpers of the title-bar tests: a recorder of what the title bar emits and
// views of what the simulated VT40 received; with the modal-dialog answers.
#pragma once

#include <QApplication>
#include <QByteArray>
#include <QStringList>
#include <QVector>
#include <QtTest>


#include "Bytes.h"
#include "DeviceRecords.h"
#include "ModalDialogs.h"
#include "SimFrame.h"
#include "SimulatedVT40.h"
#include "StyleSheets.h"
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

// Waits until the device has received nothing but status reads for 300 ms
// (a connect may bring more than one read-out).
inline bool settleDevice(const SimulatedVT40& device)
{
    auto busy = [&device] {
        int n = 0;
        for (const SimulatedVT40::Request& r : device.requests())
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

// (command, module, address) of every frame the device received.
inline QVector<int> frameTargets(const SimulatedVT40& device)
{
    QVector<int> out;
    for (const SimulatedVT40::Request& r : device.requests())
        if (r.parse == SimFrame::ParseStatus::Ok)
            out << (r.frame.command << 16 | r.frame.module << 8 | r.frame.address);
    return out;
}
