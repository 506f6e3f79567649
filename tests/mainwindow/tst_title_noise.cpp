// The title bar inside the real window against the simulated VT40: what the
// connect read-out shows in it, the noise gate and the automatic threshold
// with the device answering, answering late and silent.
#include <QLabel>
#include <QtTest>

#include "Combobox.h"
#include "Dialog.h"
#include "PushButtonSwitch.h"
#include "TitleWindowSupport.h"

class tst_title_noise : public QObject {
    Q_OBJECT

private:
    // The window the first test connects serves the others.
    TitleWindow w;

private slots:
    void init()
    {
        if (!w.rig && QByteArray(QTest::currentTestFunction()) != "showsTheDeviceAfterConnect") {
            w.build();
            QVERIFY(w.connect());
        }
        if (w.rig) {
            w.device().setSilent(false);
            w.rig->deviceManager()->setLimitInterval(20);
            w.title()->setNoiseAutoWait(WidgetTitle::kNoiseAutoWaitMs);
            w.quiet();
        }
    }

    void cleanupTestCase()
    {
        w.rig.reset();
    }

    // What the connect read-out brings to the title bar, writing nothing.
    void showsTheDeviceAfterConnect()
    {
        w.build();
        SimulatedVT40& device = w.device();
        QByteArray system = device.block(0);
        system[41] = 1;   // high priority: U disk
        system[63] = 2;   // low priority: USB
        system[6] = 3;    // last recalled preset
        system.replace(42, 4, floatBytes(-6.5f));
        system.replace(54, 4, floatBytes(-52.0f));
        system[77] = 0;
        QVERIFY(device.setBlock(0, system));
        device.setActiveSource(0, 1);  // the status agrees: U disk playing
        for (int module = 0x20; module <= 0x23; ++module) {
            QByteArray tone = device.block(module);
            tone[4] = char(150);
            tone[16] = char(90);
            QVERIFY(device.setBlock(module, tone));
        }
        QByteArray ch2 = device.block(2);
        ch2[0] = 0x0C;
        QVERIFY(device.setBlock(2, ch2));

        QVERIFY(w.rig->connectDevice());
        QVERIFY(settleDevice(device));
        // The window stays connected for the tests that follow.
        WidgetTitle* t = w.title();
        QCOMPARE(w.find<Combobox>("comboHighSource")->currentIndex(), 1);
        QCOMPARE(w.find<Combobox>("comboLowSource")->currentIndex(), 2);
        QVERIFY(!t->lowSourceActive());
        QCOMPARE(w.action("actionRecall3")->text(), QStringLiteral("  3 √"));
        QCOMPARE(t->inputGainHigh(), -6.5f);
        QCOMPARE(t->noiseThreshold(), -52.0f);
        QCOMPARE(t->noiseGate(), 0);
        QCOMPARE(t->toneCode(0), 150);
        QCOMPARE(t->toneCode(1), 120);
        QCOMPARE(t->toneCode(2), 90);
        QCOMPARE(t->routeMask(2), std::uint8_t(0x0C));
        QVERIFY(t->firmwareVersion().startsWith(QLatin1String("R950-A-VT40B")));
        QCOMPARE(w.find<QLabel>("labelFirmwareVersion")->text(), t->firmwareVersion());
        QVERIFY(w.find<PushButtonSwitch>("switchDsp")->isOn());
        QVERIFY(w.find<QWidget>("buttonOptions")->isEnabled());
        QVERIFY(w.rig->parameterWrites().isEmpty());
        w.quiet();
        w.rec.attach(w.title(), false);
    }

    // Each toggle in the dialog is written and kept for the next opening.
    void noiseGateSwitch()
    {
        for (int value : {1, 0}) {
            whenModal([value](QDialog* dialog) {
                emit qobject_cast<DialogNoise*>(dialog)->evt_noiseEnable(value);
                dialog->reject();
            });
            w.action("actionNoiseGate")->trigger();
            QTRY_COMPARE(w.rig->blockByte(0, 77), value);
            QCOMPARE(w.title()->noiseGate(), value);
        }
        QCOMPARE(w.systemWrites(0x29), QList<QByteArray>({QByteArray(1, 1), QByteArray(1, 0)}));
    }

    // The device answers within the wait: the threshold it reports is written
    // back.
    void noiseAutoAnswered()
    {
        // A wait long enough for a busy machine; the real second is run by the
        // title bar's own test.
        w.title()->setNoiseAutoWait(3000);
        QByteArray system = w.device().block(0);
        system.replace(54, 4, floatBytes(-45.5f));
        QVERIFY(w.device().setBlock(0, system));
        QVERIFY(w.title()->noiseThreshold() != -45.5f);

        w.runNoiseAuto();
        QCOMPARE(w.title()->noiseThreshold(), -45.5f);
        QCOMPARE(w.rec.events, QStringList({"data:18", "data:18"}));
        QTRY_COMPARE(w.systemWrites(0x12), QList<QByteArray>({floatBytes(-45.5f)}));
    }

    // The answer comes after the wait (the device link holds the read back):
    // nothing is written, and the late threshold is kept for later.
    void noiseAutoAnsweredLate()
    {
        QByteArray system = w.device().block(0);
        system.replace(54, 4, floatBytes(-38.0f));
        QVERIFY(w.device().setBlock(0, system));
        // A first read makes the threshold the last target sent; the next
        // read of it waits out the limiter, long after the title bar's wait.
        const int answers = w.thresholdAnswers();
        w.title()->on_action_11Get();
        QTRY_COMPARE(w.thresholdAnswers(), answers + 1);
        QTRY_COMPARE(w.title()->noiseThreshold(), -38.0f);
        system.replace(54, 4, floatBytes(-33.0f));
        QVERIFY(w.device().setBlock(0, system));
        w.rig->deviceManager()->setLimitInterval(3000);
        w.rec.clear();

        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("no threshold read from the device within 1000 ms"));
        w.runNoiseAuto();
        QCOMPARE(w.thresholdAnswers(), answers + 1);
        QCOMPARE(w.rec.events, QStringList({"data:18"}));
        QTRY_COMPARE_WITH_TIMEOUT(w.thresholdAnswers(), answers + 2, 10000);
        QTRY_COMPARE(w.title()->noiseThreshold(), -33.0f);
        QVERIFY(w.systemWrites(0x12).isEmpty());
    }

    // A silent device: the read goes unanswered and nothing is written.
    void noiseAutoSilent()
    {
        w.title()->setNoiseAutoWait(600);
        w.device().setSilent(true);
        // The silent device also drops the link: the window's notice of it is
        // answered as a user would.
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [] {
            if (auto* notice = qobject_cast<DialogReset*>(QApplication::activeModalWidget()))
                notice->reject();
        });
        closer.start(100);
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("no threshold read from the device within 600 ms"));
        const int answers = w.thresholdAnswers();
        w.runNoiseAuto();
        QCOMPARE(w.rec.events, QStringList({"data:18"}));
        QCOMPARE(w.thresholdAnswers(), answers);
        QTRY_VERIFY_WITH_TIMEOUT(frameTargets(w.device()).contains(SimFrame::kCmdRead << 16 | 0x12), 10000);
        QVERIFY(settleDevice(w.device()));
        QVERIFY(w.systemWrites(0x12).isEmpty());
    }
};

QTEST_MAIN(tst_title_noise)
#include "tst_title_noise.moc"
