// The title bar against the simulated VT40, wired as the main window wires
// it: factory reset, presets, tones, sources, the DSP switch and the
// automatic noise threshold, checked in what the device holds.
#include <QAction>
#include <QtTest>

#include "Combobox.h"
#include "Dialog.h"
#include "DialogNoise.h"
#include "PushButton.h"
#include "PushButtonSwitch.h"
#include "TitleTestSupport.h"
#include "WidgetSliderGroup.h"

namespace {

constexpr int kToneTail = 4125;  // tone blocks in a preset image

// Types `text` into a slider group's field and commits it.
void typeValue(WidgetSliderGroup* group, const QString& text)
{
    group->field()->setFocus();
    group->field()->selectAll();
    QTest::keyClicks(group->field(), text);
    QTest::keyClick(group->field(), Qt::Key_Return);
}

}  // namespace

class tst_title_device : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TitleDeviceRig> rig;

    QAction* action(const char* name) const { return rig->title->findChild<QAction*>(QLatin1String(name)); }

    // Opens the noise dialog and presses its automatic setting (as the
    // dialog's button does), then closes it.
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

private slots:
    void initTestCase()
    {
        loadStyleSheets();
    }

    void init()
    {
        rig.reset(new TitleDeviceRig);
        QVERIFY(rig->connectDevice());
        QVERIFY(rig->settle());
        rig->device->clearRequests();
        rig->recorder.clear();
    }

    void cleanup()
    {
        rig.reset();
    }

    // What the connect read-out brings to the title bar.
    void showsTheDeviceAfterConnect()
    {
        // A fresh device side (the managers are single): the old one goes first.
        rig.reset();
        rig.reset(new TitleDeviceRig);
        QByteArray system = rig->device->block(0);
        system[41] = 1;   // high priority: U disk
        system[63] = 2;   // low priority: USB
        rig->device->setActiveSource(0, 1);  // the status agrees: U disk playing
        system[6] = 3;    // last recalled preset
        system.replace(42, 4, floatBytes(-6.5f));
        system.replace(54, 4, floatBytes(-52.0f));
        system[77] = 0;
        QVERIFY(rig->device->setBlock(0, system));
        QByteArray tone = rig->device->block(0x20);
        tone[4] = char(150);
        tone[16] = char(90);
        QVERIFY(rig->device->setBlock(0x20, tone));
        QByteArray ch2 = rig->device->block(2);
        ch2[0] = 0x0C;
        QVERIFY(rig->device->setBlock(2, ch2));

        QVERIFY(rig->connectDevice());
        QVERIFY(rig->settle());
        WidgetTitle* t = rig->title;
        QCOMPARE(t->findChild<Combobox*>("comboHighSource")->currentIndex(), 1);
        QCOMPARE(t->findChild<Combobox*>("comboLowSource")->currentIndex(), 2);
        QVERIFY(!t->lowSourceActive());
        QCOMPARE(action("actionRecall3")->text(), QStringLiteral("  3 √"));
        QCOMPARE(t->inputGainHigh(), -6.5f);
        QCOMPARE(t->noiseThreshold(), -52.0f);
        QCOMPARE(t->noiseGate(), 0);
        QCOMPARE(t->toneCode(0), 150);
        QCOMPARE(t->toneCode(1), 120);
        QCOMPARE(t->toneCode(2), 90);
        QCOMPARE(t->routeMask(2), std::uint8_t(0x0C));
        QVERIFY(t->firmwareVersion().startsWith(QLatin1String("R950-A-VT40B")));
        QCOMPARE(t->findChild<QLabel*>("labelFirmwareVersion")->text(), t->firmwareVersion());
        // Showing the device wrote nothing to it.
        for (const SimulatedVT40::Request& r : rig->device->requests())
            QVERIFY2(r.frame.command != SimFrame::kCmdWrite || (r.frame.module == 0 && r.frame.address == 3),
                     qPrintable(QStringLiteral("write to %1/%2").arg(r.frame.module).arg(r.frame.address)));
    }

    // Confirmed: the reset write, then the read-all; the window is reset after
    // both; the device ends at its factory values and is read back.
    void factoryReset()
    {
        const SimulatedVT40 factory;
        // Move the device away from its factory state.
        QByteArray tone = rig->device->block(0x21);
        tone[4] = char(200);
        QVERIFY(rig->device->setBlock(0x21, tone));
        QByteArray system = rig->device->block(0);
        system[63] = 1;
        QVERIFY(rig->device->setBlock(0, system));
        QByteArray preset = rig->device->preset(2);
        preset[kToneTail + 4] = char(30);
        QVERIFY(rig->device->setPreset(2, preset));
        QTest::mouseClick(rig->title->findChild<QWidget*>("switchDsp"), Qt::LeftButton);
        QTRY_VERIFY(!rig->device->dspEnabled());
        rig->device->clearRequests();
        rig->recorder.clear();
        const int readOuts = rig->toneBlocks;

        bool asked = false;
        whenModal([&](QDialog* dialog) {
            auto* reset = qobject_cast<DialogReset*>(dialog);
            QVERIFY(reset);
            asked = true;
            QList<PushButtonSystem*> buttons =
                dialog->findChildren<PushButtonSystem*>(QString(), Qt::FindDirectChildrenOnly);
            QCOMPARE(buttons.size(), 2);
            QCOMPARE(buttons[0]->text(), QStringLiteral("确认"));
            buttons[0]->click();
        });
        action("actionFactoryReset")->trigger();
        QVERIFY(asked);
        QCOMPARE(rig->recorder.events, QStringList({"data:1", "system:7", "resetUI"}));

        QVERIFY(rig->waitReadOut(readOuts));
        const QVector<int> targets = rig->frameTargets();
        const int resetAt = targets.indexOf(SimFrame::kCmdWrite << 16 | 0x01);
        QVERIFY(resetAt >= 0);
        QVERIFY(targets.indexOf(SimFrame::kCmdRead << 16 | 0x04) > resetAt);
        QCOMPARE(rig->systemWrites(0x01), QList<QByteArray>({QByteArray(1, char(0xCC))}));

        for (int block : {0, 1, 2, 3, 4, 5, 6, 7, 0x20, 0x21, 0x22, 0x23})
            QCOMPARE(rig->device->block(block), factory.block(block));
        for (int n = 1; n <= 6; ++n)
            QCOMPARE(rig->device->preset(n), factory.preset(n));
        QVERIFY(rig->device->dspEnabled());
        // Read back into the title bar.
        QTRY_COMPARE(rig->title->findChild<Combobox*>("comboLowSource")->currentIndex(), 0);
        QCOMPARE(rig->title->toneCode(0), 120);
        QTRY_VERIFY(rig->title->findChild<PushButtonSwitch*>("switchDsp")->isOn());
    }

    void factoryResetCancelled()
    {
        const QByteArray before = rig->device->block(0);
        whenModal([](QDialog* dialog) {
            QList<PushButtonSystem*> buttons =
                dialog->findChildren<PushButtonSystem*>(QString(), Qt::FindDirectChildrenOnly);
            QCOMPARE(buttons[1]->text(), QStringLiteral("取消"));
            buttons[1]->click();
        });
        action("actionFactoryReset")->trigger();
        QVERIFY(rig->recorder.events.isEmpty());
        QTest::qWait(200);
        QVERIFY(rig->systemWrites(0x01).isEmpty());
        QCOMPARE(rig->device->block(0), before);
    }

    // Recall: reset of the window, the scene command with three zero bytes,
    // then the read-all, which brings the preset's values and its mark.
    void recallPreset()
    {
        QByteArray preset = rig->device->preset(4);
        preset[kToneTail + 4] = char(170);        // bass +5 dB
        preset[kToneTail + 6 + 4] = char(100);    // mid -2 dB
        QVERIFY(rig->device->setPreset(4, preset));
        const int readOuts = rig->toneBlocks;

        action("actionRecall4")->trigger();
        QCOMPARE(rig->recorder.events, QStringList({"resetUI", "data:6", "system:7"}));
        QVERIFY(rig->waitReadOut(readOuts));
        QCOMPARE(rig->systemWrites(0x06), QList<QByteArray>({QByteArray("\x04\x00\x00\x00", 4)}));
        const QVector<int> targets = rig->frameTargets();
        QVERIFY(targets.indexOf(SimFrame::kCmdWrite << 16 | 0x06) < targets.indexOf(SimFrame::kCmdRead << 16 | 0x04));
        QCOMPARE(rig->title->toneCode(0), 170);
        QCOMPARE(rig->title->toneCode(1), 100);
        QCOMPARE(action("actionRecall4")->text(), QStringLiteral("  4 √"));
        QCOMPARE(std::uint8_t(rig->device->block(0x20)[4]), std::uint8_t(170));
    }

    // Store: the command 0x80 + n alone; the device keeps its present setting
    // as preset n.
    void storePreset()
    {
        QByteArray tone = rig->device->block(0x20);
        tone[10] = char(60);
        QVERIFY(rig->device->setBlock(0x20, tone));
        const QByteArray before = rig->device->preset(2);

        action("actionSave2")->trigger();
        QCOMPARE(rig->recorder.events, QStringList({"data:6"}));
        QTRY_COMPARE(rig->systemWrites(0x06), QList<QByteArray>({QByteArray("\x82\x00\x00\x00", 4)}));
        QTRY_COMPARE(rig->device->preset(2), rig->device->modeImage());
        QVERIFY(rig->device->preset(2) != before);
        QCOMPARE(std::uint8_t(rig->device->preset(2)[kToneTail + 10]), std::uint8_t(60));
        // No read-back.
        QTest::qWait(200);
        QVERIFY(!rig->frameTargets().contains(SimFrame::kCmdRead << 16 | 0x04));
    }

    // The editor's value reaches the four tone modules; the ends of the range.
    void toneEditorWritesTheDevice()
    {
        whenModal([](QDialog* dialog) {
            typeValue(dialog->findChild<WidgetSliderGroup*>("groupBass"), "3");
            typeValue(dialog->findChild<WidgetSliderGroup*>("groupMid"), "-12");
            typeValue(dialog->findChild<WidgetSliderGroup*>("groupTreble"), "12");
            static_cast<DialogReset*>(dialog)->closeButton->click();
        });
        QTest::mouseClick(rig->title->findChild<QWidget*>("buttonSourceEq"), Qt::LeftButton);
        const int expected[3] = {150, 0, 240};
        const float frequency[3] = {80.3f, 1000.0f, 12000.0f};
        for (int module = 0x20; module <= 0x23; ++module) {
            for (int band = 0; band < 3; ++band) {
                QTRY_COMPARE(int(std::uint8_t(rig->device->block(module)[6 * band + 4])), expected[band]);
                QCOMPARE(floatAt(rig->device->block(module), 6 * band), frequency[band]);
                QCOMPARE(int(rig->device->block(module)[6 * band + 5]), 10);
            }
        }
        for (int band = 0; band < 3; ++band)
            QCOMPARE(rig->title->toneCode(band), expected[band]);
    }

    void sourcePriority()
    {
        auto* low = rig->title->findChild<Combobox*>("comboLowSource");
        auto* high = rig->title->findChild<Combobox*>("comboHighSource");
        low->setFocus();
        QTest::keyClick(low, Qt::Key_Down);
        QTest::keyClick(low, Qt::Key_Down);
        high->setFocus();
        QTest::keyClick(high, Qt::Key_Down);
        QTRY_COMPARE(int(rig->device->block(0)[63]), 2);
        QTRY_COMPARE(int(rig->device->block(0)[41]), 1);

        // The heart-beat's status lights the active row and shows its source,
        // writing nothing.
        rig->device->clearRequests();
        rig->device->setActiveSource(0, 0);
        QTRY_VERIFY(!rig->title->lowSourceActive());
        QTRY_COMPARE(high->currentIndex(), 0);
        rig->device->setActiveSource(1, 1);
        QTRY_VERIFY(rig->title->lowSourceActive());
        QTRY_COMPARE(low->currentIndex(), 1);
        QVERIFY(rig->systemWrites(0x19).isEmpty());
        QVERIFY(rig->systemWrites(0x0E).isEmpty());
    }

    void dspSwitch()
    {
        auto* dsp = rig->title->findChild<PushButtonSwitch*>("switchDsp");
        QTest::mouseClick(dsp, Qt::LeftButton);
        QTRY_VERIFY(!rig->device->dspEnabled());
        QCOMPARE(rig->recorder.events, QStringList({"data:39", "dsp:0"}));
        QTest::mouseClick(dsp, Qt::LeftButton);
        QTRY_VERIFY(rig->device->dspEnabled());
    }

    void noiseGateSwitch()
    {
        whenModal([](QDialog* dialog) {
            emit qobject_cast<DialogNoise*>(dialog)->evt_noiseEnable(0);
            dialog->reject();
        });
        action("actionNoiseGate")->trigger();
        QTRY_COMPARE(int(rig->device->block(0)[77]), 0);
        QCOMPARE(rig->title->noiseGate(), 0);
    }

    // The device answers within the second (the real wait): the threshold it
    // reports is written back.
    void noiseAutoAnswered()
    {
        QCOMPARE(rig->title->noiseAutoWait(), 1000);
        QByteArray system = rig->device->block(0);
        system.replace(54, 4, floatBytes(-45.5f));
        QVERIFY(rig->device->setBlock(0, system));
        QCOMPARE(rig->title->noiseThreshold(), -60.0f);  // from the connect read-out

        runNoiseAuto();
        QCOMPARE(rig->title->noiseThreshold(), -45.5f);
        QCOMPARE(rig->recorder.events, QStringList({"data:18", "data:18"}));
        QTRY_COMPARE(rig->systemWrites(0x12), QList<QByteArray>({floatBytes(-45.5f)}));
    }

    // A silent device: the read goes unanswered and nothing is written.
    void noiseAutoSilent()
    {
        rig->title->setNoiseAutoWait(600);
        rig->device->setSilent(true);
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("no threshold read from the device within 600 ms"));
        runNoiseAuto();
        QCOMPARE(rig->recorder.events, QStringList({"data:18"}));
        QTRY_VERIFY_WITH_TIMEOUT(rig->frameTargets().contains(SimFrame::kCmdRead << 16 | 0x12), 10000);
        QVERIFY(rig->settle());
        QVERIFY(rig->systemWrites(0x12).isEmpty());
        QCOMPARE(rig->thresholdAnswers, 0);
    }

    // The answer comes after the wait (the device link holds the read back):
    // nothing is written, and the late threshold is kept for later.
    void noiseAutoAnsweredLate()
    {
        QByteArray system = rig->device->block(0);
        system.replace(54, 4, floatBytes(-38.0f));
        QVERIFY(rig->device->setBlock(0, system));
        // A first read makes the threshold the last target sent; the next
        // read of it waits out the limiter, long after the title bar's wait.
        rig->title->on_action_11Get();
        QTRY_COMPARE(rig->thresholdAnswers, 1);
        QCOMPARE(rig->title->noiseThreshold(), -38.0f);
        system.replace(54, 4, floatBytes(-33.0f));
        QVERIFY(rig->device->setBlock(0, system));
        rig->manager->setLimitInterval(3000);
        rig->recorder.clear();

        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("no threshold read from the device within 1000 ms"));
        runNoiseAuto();
        QCOMPARE(rig->thresholdAnswers, 1);
        QCOMPARE(rig->recorder.events, QStringList({"data:18"}));
        QTRY_COMPARE_WITH_TIMEOUT(rig->thresholdAnswers, 2, 10000);
        QCOMPARE(rig->title->noiseThreshold(), -33.0f);
        QVERIFY(rig->systemWrites(0x12).isEmpty());
    }
};

QTEST_MAIN(tst_title_device)
#include "tst_title_device.moc"
