// Helpers of the tests that drive the title bar inside the real window.
#pragma once

#include <QAction>
#include <QtTest>

#include <memory>

#include "DialogNoise.h"
#include "MainWindowFixture.h"
#include "TitleTestSupport.h"
#include "WidgetSliderGroup.h"

// The real window, connected to the simulated VT40 through its connect button,
// and what its title bar emits. The heart-beat is slow enough that one
// connect brings one read-out.
struct TitleWindow {
    std::unique_ptr<MainWindowRig> rig;
    TitleRecorder rec;

    // Builds the window; the device may be prepared before connect().
    void build() { rig.reset(new MainWindowRig(SimulatedVT40::VT40B, true, 400, 20)); }

    // Connects, waits for a quiet device, then forgets what came so far.
    bool connect()
    {
        if (!rig->connectDevice() || !settleDevice(rig->device()))
            return false;
        quiet();
        rec.attach(title(), false);
        return true;
    }

    // Waits for a quiet device and forgets what it and the title bar did.
    void quiet()
    {
        (void)settleDevice(rig->device());
        rig->device().clearRequests();
        rec.clear();
    }

    WidgetTitle* title() { return rig->window().title(); }
    QAction* action(const char* name) { return title()->findChild<QAction*>(QLatin1String(name)); }
    template <typename T>
    T* find(const char* name)
    {
        T* w = rig->find<T>(QLatin1String(name));
        if (!w)
            qWarning() << "nothing named" << name;
        return w;
    }
    SimulatedVT40& device() { return rig->device(); }
    QList<QByteArray> systemWrites(int address) { return rig->payloadsTo(0, address); }
    int thresholdAnswers() { return rig->traffic().updates.value(System_Noise); }

    // Opens the noise dialog, presses its automatic setting (as the dialog's
    // button does) and closes it.
    void runNoiseAuto()
    {
        whenModal([](QDialog* dialog) {
            auto* noise = qobject_cast<DialogNoise*>(dialog);
            QVERIFY(noise);
            emit noise->evt_noiseAuto();
            dialog->reject();
        });
        action("actionNoiseGate")->trigger();
    }
};

// Types `text` into a slider group's field and commits it.
inline void typeValue(WidgetSliderGroup* group, const QString& text)
{
    group->field()->setFocus();
    group->field()->selectAll();
    QTest::keyClicks(group->field(), text);
    QTest::keyClick(group->field(), Qt::Key_Return);
}

constexpr int kPresetToneTail = 4125;  // tone blocks in a preset image
