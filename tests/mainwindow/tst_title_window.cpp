// The title bar inside the real window, built and wired as start-up builds
// it and connected to the simulated VT40 through the connect button: factory
// reset, presets, tones, sources, the DSP switch, the language, dragging.
#include <QLabel>
#include <QtTest>

#include "Combobox.h"
#include "Dialog.h"
#include "PushButton.h"
#include "PushButtonSwitch.h"
#include "TitleWindowSupport.h"

class tst_title_window : public QObject {
    Q_OBJECT

private:
    // One window for all tests (building one costs seconds under the
    // sanitizers); each test sets what it checks.
    TitleWindow w;

private slots:
    void initTestCase()
    {
        w.build();
        QVERIFY(w.connect());
    }

    void init()
    {
        w.quiet();
    }

    void cleanupTestCase()
    {
        w.rig.reset();
    }

    void factoryResetCancelled()
    {
        const QByteArray before = w.device().block(0);
        whenModal([](QDialog* dialog) {
            QList<PushButtonSystem*> buttons =
                dialog->findChildren<PushButtonSystem*>(QString(), Qt::FindDirectChildrenOnly);
            QCOMPARE(buttons[1]->text(), QStringLiteral("取消"));
            buttons[1]->click();
        });
        w.action("actionFactoryReset")->trigger();
        QVERIFY(w.rec.events.isEmpty());
        QVERIFY(settleDevice(w.device()));
        QVERIFY(w.rig->parameterWrites().isEmpty());
        QCOMPARE(w.device().block(0), before);
    }

    // Recall: reset of the window, the scene command with three zero bytes,
    // then the read-all, which brings the preset's values and its mark.
    void recallPreset()
    {
        SimulatedVT40& device = w.device();
        QByteArray preset = device.preset(4);
        for (int module = 0; module < 4; ++module) {
            preset[kPresetToneTail + 18 * module + 4] = char(170);      // bass +5 dB
            preset[kPresetToneTail + 18 * module + 6 + 4] = char(100);  // mid -2 dB
        }
        QVERIFY(device.setPreset(4, preset));

        w.action("actionRecall4")->trigger();
        QCOMPARE(w.rec.events, QStringList({"resetUI", "data:6", "system:7"}));
        QTRY_COMPARE_WITH_TIMEOUT(w.action("actionRecall4")->text(), QStringLiteral("  4 √"), 10000);
        QVERIFY(settleDevice(device));
        QCOMPARE(w.systemWrites(0x06), QList<QByteArray>({QByteArray("\x04\x00\x00\x00", 4)}));
        const QVector<int> targets = frameTargets(device);
        QVERIFY(targets.indexOf(SimFrame::kCmdWrite << 16 | 0x06) < targets.indexOf(SimFrame::kCmdRead << 16 | 0x04));
        QTRY_COMPARE(w.title()->toneCode(0), 170);
        QTRY_COMPARE(w.title()->toneCode(1), 100);
        QCOMPARE(std::uint8_t(device.block(0x20)[4]), std::uint8_t(170));
    }

    // Store: the command 0x80 + n alone; the device keeps its present setting
    // as preset n.
    void storePreset()
    {
        SimulatedVT40& device = w.device();
        QByteArray tone = device.block(0x22);
        tone[10] = char(60);
        QVERIFY(device.setBlock(0x22, tone));
        const QByteArray before = device.preset(2);

        w.action("actionSave2")->trigger();
        QCOMPARE(w.rec.events, QStringList({"data:6"}));
        QTRY_COMPARE(w.systemWrites(0x06), QList<QByteArray>({QByteArray("\x82\x00\x00\x00", 4)}));
        QTRY_COMPARE(device.preset(2), device.modeImage());
        QVERIFY(device.preset(2) != before);
        QCOMPARE(std::uint8_t(device.preset(2)[kPresetToneTail + 2 * 18 + 10]), std::uint8_t(60));
        // No read-back.
        QVERIFY(settleDevice(device));
        QVERIFY(!frameTargets(device).contains(SimFrame::kCmdRead << 16 | 0x04));
    }

    // The editor's values reach the four tone modules; the ends of the range;
    // a mode file saved afterwards carries them.
    void toneEditorWritesTheDevice()
    {
        SimulatedVT40& device = w.device();
        whenModal([](QDialog* dialog) {
            typeValue(dialog->findChild<WidgetSliderGroup*>("groupBass"), "3");
            typeValue(dialog->findChild<WidgetSliderGroup*>("groupMid"), "-12");
            typeValue(dialog->findChild<WidgetSliderGroup*>("groupTreble"), "12");
            static_cast<DialogReset*>(dialog)->closeButton->click();
        });
        QTest::mouseClick(w.find<QWidget>("buttonSourceEq"), Qt::LeftButton);
        const int expected[3] = {150, 0, 240};
        const float frequency[3] = {80.3f, 1000.0f, 12000.0f};
        for (int module = 0x20; module <= 0x23; ++module) {
            for (int band = 0; band < 3; ++band) {
                QTRY_COMPARE(int(std::uint8_t(device.block(module)[6 * band + 4])), expected[band]);
                QCOMPARE(floatAt(device.block(module), 6 * band), frequency[band]);
                QCOMPARE(int(device.block(module)[6 * band + 5]), 10);
            }
        }
        for (int band = 0; band < 3; ++band)
            QCOMPARE(w.title()->toneCode(band), expected[band]);
    }

    void sourcePriority()
    {
        auto* low = w.find<Combobox>("comboLowSource");
        auto* high = w.find<Combobox>("comboHighSource");
        w.title()->setSourceIndexes(0, 0);
        low->setFocus();
        QTest::keyClick(low, Qt::Key_Down);
        QTest::keyClick(low, Qt::Key_Down);
        high->setFocus();
        QTest::keyClick(high, Qt::Key_Down);
        QTRY_COMPARE(w.rig->blockByte(0, 63), 2);
        QTRY_COMPARE(w.rig->blockByte(0, 41), 1);

        // The heart-beat's status lights the active row and shows its source,
        // writing nothing.
        w.device().clearRequests();
        w.device().setActiveSource(0, 0);
        QTRY_VERIFY(!w.title()->lowSourceActive());
        QTRY_COMPARE(high->currentIndex(), 0);
        w.device().setActiveSource(1, 1);
        QTRY_VERIFY(w.title()->lowSourceActive());
        QTRY_COMPARE(low->currentIndex(), 1);
        QVERIFY(w.rig->parameterWrites().isEmpty());
    }

    // The DSP switch writes the device; the window disables the title bar's
    // controls but leaves the switch itself usable.
    void dspSwitch()
    {
        auto* dsp = w.find<PushButtonSwitch>("switchDsp");
        QTest::mouseClick(dsp, Qt::LeftButton);
        QTRY_VERIFY(!w.device().dspEnabled());
        QCOMPARE(w.rec.events, QStringList({"data:39", "dsp:0"}));
        QVERIFY(!w.find<QWidget>("buttonOptions")->isEnabled());
        QVERIFY(!w.find<QWidget>("comboLowSource")->isEnabled());
        QCOMPARE(w.find<QLabel>("labelTips")->text(), QStringLiteral("DSP音效已关闭"));
        QVERIFY(dsp->isEnabled());
        QTest::mouseClick(dsp, Qt::LeftButton);
        QTRY_VERIFY(w.device().dspEnabled());
        QVERIFY(w.find<QWidget>("buttonOptions")->isEnabled());
    }

    // Confirmed: the reset write, then the read-all; the window is reset after
    // both; the device ends at its factory values and is read back.
    void factoryReset()
    {
        SimulatedVT40& device = w.device();
        const SimulatedVT40 factory;
        // Away from the factory state: tones, sources, a preset, a link.
        QByteArray tone = device.block(0x21);
        tone[4] = char(200);
        QVERIFY(device.setBlock(0x21, tone));
        QByteArray system = device.block(0);
        system[63] = 1;
        QVERIFY(device.setBlock(0, system));
        QByteArray preset = device.preset(2);
        preset[kPresetToneTail + 4] = char(30);
        QVERIFY(device.setPreset(2, preset));
        auto* link = w.find<Combobox>("comboboxLinkWhole");
        link->setFocus();
        QTest::keyClick(link, Qt::Key_Down);
        QTRY_COMPARE(w.rig->blockByte(0, 67), 1);
        // The status names the high row, so the low selector shows the block.
        device.setActiveSource(0, 0);
        w.title()->setSourceIndexes(1, 2);
        QVERIFY(settleDevice(device));
        device.clearRequests();
        w.rec.clear();
        const int blocksBefore = w.rig->blocksRead();

        bool asked = false;
        whenModal([&](QDialog* dialog) {
            QVERIFY(qobject_cast<DialogReset*>(dialog));
            asked = true;
            QList<PushButtonSystem*> buttons =
                dialog->findChildren<PushButtonSystem*>(QString(), Qt::FindDirectChildrenOnly);
            QCOMPARE(buttons.size(), 2);
            QCOMPARE(buttons[0]->text(), QStringLiteral("确认"));
            buttons[0]->click();
        });
        w.action("actionFactoryReset")->trigger();
        QVERIFY(asked);
        QCOMPARE(w.rec.events, QStringList({"data:1", "system:7", "resetUI"}));
        // The window reset: the whole-car link is off again.
        QCOMPARE(link->currentIndex(), 0);

        QTRY_VERIFY_WITH_TIMEOUT(w.rig->blocksRead() >= blocksBefore + 12, 10000);
        QVERIFY(settleDevice(device));
        const QVector<int> targets = frameTargets(device);
        const int resetAt = targets.indexOf(SimFrame::kCmdWrite << 16 | 0x01);
        QVERIFY(resetAt >= 0);
        QVERIFY(targets.indexOf(SimFrame::kCmdRead << 16 | 0x04) > resetAt);
        QCOMPARE(w.systemWrites(0x01), QList<QByteArray>({QByteArray(1, char(0xCC))}));

        for (int block : {0, 1, 2, 3, 4, 5, 6, 7, 0x20, 0x21, 0x22, 0x23})
            QCOMPARE(device.block(block), factory.block(block));
        for (int n = 1; n <= 6; ++n)
            QCOMPARE(device.preset(n), factory.preset(n));
        // Read back into the window.
        QTRY_COMPARE(w.find<Combobox>("comboLowSource")->currentIndex(), 0);
        QTRY_COMPARE(w.find<Combobox>("comboHighSource")->currentIndex(), 0);
        QTRY_COMPARE(w.title()->toneCode(0), 120);
        QCOMPARE(w.rig->blockByte(0, 67), 0);
    }

    // English, then Chinese: the texts of the whole window follow.
    void languageBothWays()
    {
        struct Text {
            const char* name;
            const char* chinese;
            const char* english;
        };
        const Text texts[] = {
            {"labelLowSource", "低优先级音源", "Low Source"},
            {"buttonOptions", " 选项", " Opt"},
            {"buttonSourceEq", "音源EQ", "Input"},
            {"labelLinkWhole", "整车调联：", "FL-FR-RL-RR:"},
            {"pushButtonDelayReset", "延时复位", "Delay Reset"},
            {"labelMainVolume", "总音量", "Main"},
        };
        auto shown = [this](const char* name) {
            QWidget* widget = w.find<QWidget>(name);
            if (auto* label = qobject_cast<QLabel*>(widget))
                return label->text();
            if (auto* button = qobject_cast<QAbstractButton*>(widget))
                return button->text();
            return QString();
        };
        for (const Text& t : texts)
            QCOMPARE(shown(t.name), QString::fromUtf8(t.chinese));

        w.action("actionEnglish")->trigger();
        for (const Text& t : texts)
            QCOMPARE(shown(t.name), QString::fromUtf8(t.english));
        QCOMPARE(w.action("actionFactoryReset")->text(), QStringLiteral("  Factory Reset"));

        w.action("actionChinese")->trigger();
        for (const Text& t : texts)
            QCOMPARE(shown(t.name), QString::fromUtf8(t.chinese));
        QCOMPARE(w.action("actionFactoryReset")->text(), QStringLiteral("  恢复出厂设置"));
    }

    // Window buttons of the real, frameless window: drag by the bar, double
    // click to maximise and back.
    void dragAndMaximise()
    {
        DW510_MainWindow& window = w.rig->window();
        WidgetTitle* t = w.title();
        QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
        window.move(60, 40);
        QTRY_COMPARE(window.pos(), QPoint(60, 40));
        const QPoint free(440, 30);
        QCOMPARE(t->childAt(free), nullptr);
        const QPoint g0 = t->mapToGlobal(free);
        QMouseEvent press(QEvent::MouseButtonPress, free, g0, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(t, &press);
        QMouseEvent move(QEvent::MouseMove, free, g0 + QPoint(70, 35), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(t, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, free, g0 + QPoint(70, 35), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(t, &release);
        QCOMPARE(window.pos(), QPoint(130, 75));

        QTest::mouseDClick(t, Qt::LeftButton, Qt::NoModifier, free);
        QTRY_VERIFY(window.isMaximized());
        QTRY_COMPARE(w.find<QWidget>("buttonMaximize")->toolTip(), QStringLiteral("Restore"));
        QTest::mouseDClick(t, Qt::LeftButton, Qt::NoModifier, free);
        QTRY_VERIFY(!window.isMaximized());
        QTRY_COMPARE(window.size(), QSize(1200, 700));
        QCOMPARE(t->size(), QSize(1200, 55));
        QTest::mouseClick(w.find<QWidget>("buttonMaximize"), Qt::LeftButton);
        QTRY_VERIFY(window.isMaximized());
        QTest::mouseClick(w.find<QWidget>("buttonMaximize"), Qt::LeftButton);
        QTRY_VERIFY(!window.isMaximized());
    }
};

QTEST_MAIN(tst_title_window)
#include "tst_title_window.moc"
