// The bottom strip's panels driven by object name: channel strips, pair and
// whole-car links, the connect column and the master volume, with the
// records they hand up.
#include <QApplication>
#include <QTranslator>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <limits>

#include "BottomTestSupport.h"
#include "Combobox.h"
#include "CurveDataManager.h"
#include "GlobalConstants.h"
#include "Label.h"
#include "PushButton.h"
#include "PushButtonChoose.h"
#include "PushButtonSwitch.h"
#include "UIGlobalConfig.h"
#include "WidgetBottom.h"
#include "WidgetCar.h"
#include "WidgetChannel.h"
#include "WidgetConnect.h"
#include "WidgetMainValume.h"


// Drives the bottom strip's panels through their child widgets, found by object name, and compares
// what they show with the records and signals they send. Two directions are kept apart: clicks,
// keys and typed values have to produce writes or signals, while the setters for device values
// change the display and must stay silent. The English translation is loaded once in initTestCase;
// a test that needs it installs it and then calls updateLanguageText, and cleanup takes it out
// again, because the other tests compare Chinese source texts. A renamed child object makes the
// lookups return null.
class TestBottomPanels : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void stripMuteAndPhase();
    void stripDeviceValuesAreSilent();
    void stripLevelField();
    void stripNamesFollowModeAndLanguage();
    void stripSliderPressFocusesField();

    void channelValuesForFiles();

    void connectLinkWholeWritesThenSignals();
    void connectLinkWholeFromDevice();
    void connectToggles();
    void connectUsbList();
    void connectButton();
    void connectOutputReset_data();
    void connectOutputReset();
    void connectLanguage();

    void masterVolume();
    void masterVolumeDeviceValues();
    void masterVolumeSecondForm();

    void bottomGeometryAndFocus();
    void bottomDspSwitch();

private:
    // A member, not a local, because an installed translator has to stay alive while the
    // application uses it, and several tests share this one.
    QTranslator english;
};

// If the translation file cannot be loaded, the QVERIFY fails here and Qt Test does not run the
// test functions at all.
void TestBottomPanels::initTestCase()
{
    // No style sheets: looks are checked by state, and building is faster.
    qRegisterMetaType<CONFIG_LINK_DEBUG>("CONFIG_LINK_DEBUG");
    QVERIFY(english.load(QString::fromLatin1(ENGLISH_TRANSLATION_FILE)));
    // The channel pages create the curves the links group.
    for (int ch = 1; ch <= 7; ++ch)
        CurveDataManager::instance()->createCurveData(ch);
}

void TestBottomPanels::init()
{
    resetGlobals();
}

// Runs after a failed test as well. A failing QCOMPARE returns from the test at once and would
// otherwise leave the translator installed for the next one; removing a translator that is not
// installed does no harm.
void TestBottomPanels::cleanup()
{
    QCoreApplication::removeTranslator(&english);
}

// ---------------------------------------------------------------- one strip

void TestBottomPanels::stripMuteAndPhase()
{
    Strip s;
    for (int ch = 1; ch <= 7; ++ch) {
        // The sink is shared by the seven passes, so each one starts empty and can compare the
        // complete list of writes.
        s.sink.clear();
        const QString n = QString::number(ch);
        auto* mute = s.bottom.findChild<PushButtonSwitch*>("switchChannelMute" + n);
        auto* phase = s.bottom.findChild<PushButtonSwitchText*>("switchChannelPhase" + n);
        QVERIFY(mute && phase);
        QCOMPARE(phase->text(), QStringLiteral("正相"));

        QTest::mouseClick(mute, Qt::LeftButton);
        QTest::mouseClick(mute, Qt::LeftButton);
        QTest::mouseClick(phase, Qt::LeftButton);
        QCOMPARE(phase->text(), QStringLiteral("反相"));
        const int base = channelBase(ch);
        // Mute lies one above the channel's base id and phase two above it. The mute button is
        // clicked twice and gives 1, then 0; the phase button is clicked once and gives 1.
        QCOMPARE(s.sink.text(), QStringList({QStringLiteral("%1=1").arg(base + 1), QStringLiteral("%1=0").arg(base + 1),
                                             QStringLiteral("%1=1").arg(base + 2)}));
        QVERIFY(s.sink.allWrites());
        for (const WriteSink::Write& w : s.sink.writes)
            QCOMPARE(w.dataType, int(DATA_TYPE_U8));
        // The getters have to agree with the last click: mute is off again, phase stays reversed.
        QCOMPARE(s.channel()->getMute(ch), quint8(0));
        QCOMPARE(s.channel()->getPhase(ch), quint8(1));
    }
}

// Feeds strip 2 as the device would and requires that nothing is sent back. An echo would return
// each received value to the device as a new write.
void TestBottomPanels::stripDeviceValuesAreSilent()
{
    Strip s;
    // Watches the strip's own signal besides the sink, so a level set by the device is caught even
    // if the panel above did not turn it into a record.
    QSignalSpy level(s.item(2), &WidgetChannelItem::evt_valueChanged);
    s.channel()->setMute(2, 1);
    s.channel()->setPhase(2, 1);
    s.channel()->setLevel(2, -12.5f);
    QCOMPARE(s.channel()->getMute(2), quint8(1));
    QCOMPARE(s.channel()->getPhase(2), quint8(1));
    QVERIFY(stripShows(s.item(2), -12.5f));
    QCOMPARE(s.item(2)->levelField()->text(), QStringLiteral("-12.5"));

    // Bytes other than 0 and 1 leave the switches as they are.
    s.channel()->setMute(2, 2);
    s.channel()->setPhase(2, 0xFF);
    QCOMPARE(s.channel()->getMute(2), quint8(1));
    QCOMPARE(s.channel()->getPhase(2), quint8(1));

    // Values that are not numbers are ignored; one beyond the range is shown
    // on its bound by slider and field alike.
    s.channel()->setLevel(2, std::numeric_limits<float>::quiet_NaN());
    s.channel()->setLevel(2, std::numeric_limits<float>::infinity());
    QVERIFY(stripShows(s.item(2), -12.5f));
    s.channel()->setLevel(2, 3.0f);
    QVERIFY(stripShows(s.item(2), 0.0f));
    s.channel()->setLevel(2, -90.0f);
    QVERIFY(stripShows(s.item(2), -60.0f));

    // No strip for these channels: nothing happens, nothing is read.
    s.channel()->setLevel(0, -1);
    s.channel()->setMute(8, 1);
    // For a channel without a strip, getMute answers 0 and getLevel answers NaN, so a caller can
    // tell a missing level from a real 0 dB.
    QCOMPARE(s.channel()->getMute(8), quint8(0));
    QVERIFY(std::isnan(s.channel()->getLevel(0)));

    QVERIFY(s.sink.writes.isEmpty());
    QCOMPARE(level.count(), 0);
}

// The field shows one decimal but the typed precision is kept: -12.34 reads -12.3 on screen and is
// still written as -12.34.
void TestBottomPanels::stripLevelField()
{
    Strip s;
    WidgetChannelItem* strip = s.item(4);
    QSignalSpy level(strip, &WidgetChannelItem::evt_valueChanged);

    typeValue(s.field(4), QStringLiteral("-12.34"));
    QCOMPARE(s.field(4)->text(), QStringLiteral("-12.3"));
    QCOMPARE(level.count(), 1);
    QCOMPARE(level.at(0).at(0).toFloat(), -12.34f);
    // The tolerance of 0.006 leaves room for a level rounded to hundredths, which is off by at
    // most 0.005.
    QVERIFY(std::fabs(strip->getLevel() + 12.34f) < 0.006f);
    QCOMPARE(s.sink.text(), QStringList({QStringLiteral("167=-12.34")}));

    // A value below the range is moved to its bound before it is shown and sent, so -75 becomes
    // -60.0 in the field and in the signal.
    typeValue(s.field(4), QStringLiteral("-75"));
    QCOMPARE(s.field(4)->text(), QStringLiteral("-60.0"));
    QCOMPARE(level.count(), 2);
    QCOMPARE(level.at(1).at(0).toFloat(), -60.0f);

    // A step on the slider reaches the field and leaves as one write.
    s.sink.clear();
    QTest::keyClick(strip->slider(), Qt::Key_Up);
    // One key press moves the level by 0.1 dB, from -60 to -59.9. A single write shows that the
    // slider updating the field does not make the field send the value again.
    QCOMPARE(s.sink.text(), QStringList({QStringLiteral("167=-59.9")}));
    QCOMPARE(s.field(4)->text(), QStringLiteral("-59.9"));
    QCOMPARE(level.count(), 3);
}

// The names depend on both the function mode and the language, so the test changes them in turn,
// ending with English in normal mode and then Chinese.
void TestBottomPanels::stripNamesFollowModeAndLanguage()
{
    Strip s;
    auto* name7 = s.bottom.findChild<PushButtonChannel*>(QStringLiteral("pushButtonChannel7"));
    QVERIFY(name7);
    QCOMPARE(name7->text(), QStringLiteral("CH7/8"));
    // Keeps the look from before the mode change, to check that new names do not alter how the
    // button is marked.
    const PushButtonChannel::Look look = name7->look();

    auto* funcMode = s.bottom.findChild<PushButtonSwitchText*>(QStringLiteral("switchFuncMode"));
    QTest::mouseClick(funcMode, Qt::LeftButton);
    const QStringList threeWay{"前左高频", "前右高频", "后左中频", "后右中频", "前左中低频", "前右中低频", "超低"};
    for (int k = 1; k <= 7; ++k)
        QCOMPARE(s.item(k)->nameButton()->text(), threeWay.at(k - 1));
    QCOMPARE(name7->look(), look);

    // The language switch re-translates names and the phase switch.
    s.channel()->setPhase(7, 1);
    QCoreApplication::installTranslator(&english);
    // Installing a translator does not by itself change texts already set on these widgets; the
    // panel has to fetch them again through this call.
    s.channel()->updateLanguageText(LANGUAGE_ENGLISH);
    QCOMPARE(name7->text(), QStringLiteral("Subwoofer"));
    QCOMPARE(s.item(1)->nameButton()->text(), QStringLiteral("Front L High"));
    QCOMPARE(s.item(7)->phase()->text(), QStringLiteral("180°"));
    QCOMPARE(s.bottom.findChild<Label*>(QStringLiteral("labelFrontLink"))->text(), QStringLiteral("Front Link:"));
    QCOMPARE(s.combo("comboboxRearLink")->itemText(2), QStringLiteral(" Base on CH4"));

    // Leaves three-way mode while English is still installed; the plain channel name reads the
    // same in both languages.
    QTest::mouseClick(funcMode, Qt::LeftButton);
    QCOMPARE(name7->text(), QStringLiteral("CH7/8"));
    QCoreApplication::removeTranslator(&english);
    s.channel()->updateLanguageText(LANGUAGE_CHINESE);
    QCOMPARE(s.item(7)->phase()->text(), QStringLiteral("反相"));
    QCOMPARE(s.combo("comboboxRearLink")->itemText(2), QStringLiteral(" 以CH4为基准"));
    // Neither the mode, the language nor the phase set from code may reach the device as a write.
    QVERIFY(s.sink.writes.isEmpty());
}

// ---------------------------------------------------------------- the strips together

void TestBottomPanels::channelValuesForFiles()
{
    Strip s;
    s.channel()->setLevel(6, -33.3f);
    s.channel()->setMute(6, 1);
    QTest::mouseClick(s.bottom.findChild<PushButtonSwitchText*>(QStringLiteral("switchChannelPhase6")),
                      Qt::LeftButton);
    QVERIFY(std::fabs(s.channel()->getLevel(6) + 33.3f) < 0.006f);
    QCOMPARE(s.channel()->getMute(6), quint8(1));
    QCOMPARE(s.channel()->getPhase(6), quint8(1));
    QCOMPARE(s.channel()->getPhase(5), quint8(0));
}

void TestBottomPanels::stripSliderPressFocusesField()
{
    Strip s;
    s.bottom.show();
    QApplication::setActiveWindow(&s.bottom);
    // hasFocus() is true only inside the active window, so the focus check below cannot succeed
    // before the window is active.
    QVERIFY(QTest::qWaitForWindowActive(&s.bottom));
    WidgetChannelItem* strip = s.item(2);
    QSignalSpy light(strip, &WidgetChannelItem::evt_ConfigLightChanged);

    // Pressing the slider hands the keyboard to the level field, whose
    // arrow keys then step the level.
    QTest::mousePress(strip->slider(), Qt::LeftButton, Qt::NoModifier, strip->slider()->rect().center());
    QTest::mouseRelease(strip->slider(), Qt::LeftButton, Qt::NoModifier, strip->slider()->rect().center());
    // Polls instead of checking once, because the focus may arrive only after events have been
    // processed.
    QTRY_VERIFY(s.field(2)->hasFocus());
    QVERIFY(light.count() >= 1);
    QCOMPARE(light.first().at(0).toBool(), true);

    // The press may already have moved the level, so its records are dropped and the level is set
    // to a known -5. One Down key then gives -5.1.
    s.sink.clear();
    s.channel()->setLevel(2, -5.0f);
    QTest::keyClick(s.field(2), Qt::Key_Down);
    QCOMPARE(s.sink.text(), QStringList({"87=-5.1"}));
}

// ---------------------------------------------------------------- connect column

void TestBottomPanels::connectLinkWholeWritesThenSignals()
{
    Strip s;
    // The link leaves first, then the strips react (channel 3's level).
    s.choose("whole=3");
    QCOMPARE(s.sink.text(), QStringList({"32=3", "127=0"}));
    QCOMPARE(UIGlobalConfig::instance()->linkWholeIndex(), 3);
}

// Setting the index from the device updates the list and the shared configuration, but neither
// writes nor emits evt_linkWholeChanged.
void TestBottomPanels::connectLinkWholeFromDevice()
{
    Strip s;
    QSignalSpy linked(s.bottom.m_connect, &WidgetConnect::evt_linkWholeChanged);
    s.bottom.m_connect->setLinkWholeIndex(2);
    QCOMPARE(UIGlobalConfig::instance()->linkWholeIndex(), 2);
    QCOMPARE(s.combo("comboboxLinkWhole")->currentText(), QStringLiteral(" 以前右为基准"));

    // Out of range: ignored, so channels 1..4 never take channels 5..7's levels.
    for (int bad : {5, 7, -1, 255}) {
        s.bottom.m_connect->setLinkWholeIndex(bad);
        QCOMPARE(UIGlobalConfig::instance()->linkWholeIndex(), 2);
        QCOMPARE(s.combo("comboboxLinkWhole")->currentIndex(), 2);
    }
    QCOMPARE(linked.count(), 0);
    QVERIFY(s.sink.writes.isEmpty());

    s.bottom.m_connect->setLinkWholeIndex(0);
    typeValue(s.field(1), QStringLiteral("-4"));
    // With the link off again, strip 1 writes its own id 47; a leftover link to CH2 would have
    // written 87.
    QCOMPARE(s.sink.text(), QStringList({"47=-4"}));
}

// Covers the switches that stay within the program: they report through signals, and the sink has
// to be empty at the end.
void TestBottomPanels::connectToggles()
{
    Strip s;
    WidgetConnect* column = s.bottom.m_connect;
    // The mode is watched on the bottom strip, not on the column, so this also checks that the
    // signal is passed upwards.
    QSignalSpy funcMode(&s.bottom, &WidgetBottom::evt_funcModeChanged);
    QSignalSpy delay(column, &WidgetConnect::evt_delayChanged);
    QSignalSpy reset(column, &WidgetConnect::evt_delayReset);
    auto* funcSwitch = s.bottom.findChild<PushButtonSwitchText*>(QStringLiteral("switchFuncMode"));
    auto* delaySwitch = s.bottom.findChild<PushButtonSwitchText*>(QStringLiteral("switchDelayMode"));
    QCOMPARE(funcSwitch->text(), QStringLiteral("全频模式"));
    QCOMPARE(delaySwitch->text(), QStringLiteral("参数延时"));

    QTest::mouseClick(funcSwitch, Qt::LeftButton);
    QCOMPARE(funcSwitch->text(), QStringLiteral("三分频模式"));
    QTest::mouseClick(funcSwitch, Qt::LeftButton);
    QCOMPARE(funcSwitch->text(), QStringLiteral("全频模式"));
    QCOMPARE(funcMode.count(), 2);
    QCOMPARE(funcMode.at(0).at(0).toInt(), 1);
    QCOMPARE(funcMode.at(1).at(0).toInt(), 0);

    QTest::mouseClick(funcSwitch, Qt::LeftButton);
    // Resetting puts the text and the mode back but emits nothing: the count stays at 3, from the
    // three clicks.
    column->resetFuncMode();
    QCOMPARE(funcSwitch->text(), QStringLiteral("全频模式"));
    QCOMPARE(column->funcMode(), 0);
    QCOMPARE(funcMode.count(), 3);

    QTest::mouseClick(delaySwitch, Qt::LeftButton);
    QCOMPARE(delaySwitch->text(), QStringLiteral("图示延时"));
    QTest::mouseClick(s.bottom.findChild<PushButtonSystem*>(QStringLiteral("pushButtonDelayReset")), Qt::LeftButton);
    QCOMPARE(delay.count(), 1);
    QCOMPARE(delay.at(0).at(0).toInt(), 1);
    QCOMPARE(reset.count(), 1);
    QVERIFY(s.sink.writes.isEmpty());
}

// Each count rebuilds the list instead of adding to it: after 1 and then 2 there are two entries,
// not three. The chosen index is mirrored in UIGlobalConfig, where -1 stands for an empty list.
void TestBottomPanels::connectUsbList()
{
    Strip s;
    WidgetConnect* column = s.bottom.m_connect;
    Combobox* usb = s.combo("comboboxUsb");
    QCOMPARE(usb->count(), 0);

    column->setUsbDeviceCount(1);
    column->setUsbDeviceCount(2);
    QCOMPARE(usb->count(), 2);
    QCOMPARE(usb->itemText(0), QStringLiteral("USB1"));
    QCOMPARE(usb->itemText(1), QStringLiteral("USB2"));
    QCOMPARE(UIGlobalConfig::instance()->usbIndex(), 0);

    usb->setCurrentIndex(1);
    QCOMPARE(UIGlobalConfig::instance()->usbIndex(), 1);
    // A new scan starts again from the first device.
    column->setUsbDeviceCount(3);
    QCOMPARE(usb->currentText(), QStringLiteral("USB1"));
    QCOMPARE(UIGlobalConfig::instance()->usbIndex(), 0);

    column->setUsbDeviceCount(0);
    QCOMPARE(usb->count(), 0);
    QCOMPARE(UIGlobalConfig::instance()->usbIndex(), -1);
}

// Follows the button through a whole cycle. A click to connect only leads to the connecting state,
// and setConnectStatus(true) has to confirm it, while a click on a connected button shows the
// disconnected text at once.
void TestBottomPanels::connectButton()
{
    Strip s;
    WidgetConnect* column = s.bottom.m_connect;
    auto* button = s.bottom.findChild<PushButtonConnect*>(QStringLiteral("pushButtonConnect"));
    QVERIFY(button);
    QCOMPARE(button->text(), QStringLiteral("未连接"));

    column->setConnectEnabled(false);
    QVERIFY(!button->isEnabled());
    column->setUsbDeviceCount(2);
    // The button was disabled above and has to be enabled again, since a disabled widget ignores
    // mouse clicks.
    column->setConnectEnabled(true);
    s.combo("comboboxUsb")->setCurrentIndex(1);

    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(button->text(), QStringLiteral("连接中"));
    QCOMPARE(button->status(), int(CONNECT_STATUS_CONNECTING));
    column->setConnectStatus(true);
    QCOMPARE(button->text(), QStringLiteral("已连接"));
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(button->text(), QStringLiteral("未连接"));
    column->setConnectStatus(false);
    QCOMPARE(button->status(), int(CONNECT_STATUS_DISCONNECT));

    QCOMPARE(s.sink.functions, QList<int>({FUNC_CONNECT, FUNC_DISCONNECT}));
    // The connect request carries the index chosen in the USB list: the second entry, so 1.
    QCOMPARE(s.sink.functionInts.at(0), 1);
}

// Clear and default differ only in the value written to id 2, and both are followed by a request
// to read all modules. Cancel must send neither. The choices are the Chinese button texts, as no
// translator is installed here.
void TestBottomPanels::connectOutputReset_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QStringList>("writes");
    QTest::addColumn<QList<int>>("functions");
    QTest::newRow("clear") << "清空" << QStringList{"2=192"} << QList<int>{FUNC_READ_ALL_MODULES};
    QTest::newRow("default") << "默认" << QStringList{"2=193"} << QList<int>{FUNC_READ_ALL_MODULES};
    QTest::newRow("cancel") << "取消" << QStringList{} << QList<int>{};
}

void TestBottomPanels::connectOutputReset()
{
    QFETCH(QString, choice);
    QFETCH(QStringList, writes);
    QFETCH(QList<int>, functions);
    Strip s;
    bool answered = false;
    // The reset handler opens a modal dialog and does not return until it is closed, so the answer
    // has to be queued beforehand. The timer fires inside the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        QVERIFY(dialog);
        for (auto* button : dialog->findChildren<PushButtonSystem*>())
            if (button->text() == choice) {
                answered = true;
                QTest::mouseClick(button, Qt::LeftButton);
            }
    });
    s.bottom.m_connect->on_resetButtonClick();
    // A failing QVERIFY inside the lambda leaves only the lambda. This flag makes sure that the
    // wanted button was really found and clicked.
    QVERIFY(answered);
    QCOMPARE(s.sink.text(), writes);
    QCOMPARE(s.sink.functions, functions);
}

// Puts the column into a state other than the default first (three-way mode, connected, last link
// entry), so the translation has to pick the text for the current state, not the starting one.
void TestBottomPanels::connectLanguage()
{
    Strip s;
    WidgetConnect* column = s.bottom.m_connect;
    auto* funcSwitch = s.bottom.findChild<PushButtonSwitchText*>(QStringLiteral("switchFuncMode"));
    QTest::mouseClick(funcSwitch, Qt::LeftButton);
    column->setConnectStatus(true);
    s.combo("comboboxLinkWhole")->setCurrentIndex(4);

    QCoreApplication::installTranslator(&english);
    column->updateLanguageText(LANGUAGE_ENGLISH);
    QCOMPARE(s.bottom.findChild<Label*>(QStringLiteral("labelLinkWhole"))->text(), QStringLiteral("FL-FR-RL-RR:"));
    QCOMPARE(s.combo("comboboxLinkWhole")->currentText(), QStringLiteral(" RR Benchmark"));
    QCOMPARE(funcSwitch->text(), QStringLiteral("Crossover"));
    QCOMPARE(s.bottom.findChild<PushButtonSwitchText*>(QStringLiteral("switchDelayMode"))->text(),
             QStringLiteral("Delay Param"));
    QCOMPARE(s.bottom.findChild<PushButtonSystem*>(QStringLiteral("pushButtonDelayReset"))->text(),
             QStringLiteral("Delay Reset"));
    QCOMPARE(s.bottom.findChild<PushButtonConnect*>(QStringLiteral("pushButtonConnect"))->text(),
             QStringLiteral("Connected"));

    QCoreApplication::removeTranslator(&english);
    column->updateLanguageText(LANGUAGE_CHINESE);
    QCOMPARE(funcSwitch->text(), QStringLiteral("三分频模式"));
    // Refreshing the entries of the list must not lose the choice made before the language
    // changed.
    QCOMPARE(s.combo("comboboxLinkWhole")->currentIndex(), 4);
}

// ---------------------------------------------------------------- master volume

void TestBottomPanels::masterVolume()
{
    Strip s;
    auto* field = s.bottom.findChild<LineEditNum*>(QStringLiteral("editMainVolume"));
    auto* slider = s.bottom.findChild<Slider*>(QStringLiteral("sliderMainVolume"));
    auto* mute = s.bottom.findChild<PushButtonSwitch*>(QStringLiteral("switchMainMute"));
    QVERIFY(field && slider && mute);
    QCOMPARE(field->text(), QStringLiteral("0.0dB"));

    typeValue(field, QStringLiteral("-20.5"));
    QCOMPARE(slider->displayValue(), -20.5f);
    typeValue(field, QStringLiteral("10"));
    typeValue(field, QStringLiteral("-75"));
    QTest::keyClick(slider, Qt::Key_Up);
    QCOMPARE(field->text(), QStringLiteral("-59.9dB"));
    QTest::mouseClick(mute, Qt::LeftButton);
    QTest::mouseClick(mute, Qt::LeftButton);
    // The six records follow the six actions one to one. Id 12 carries the volume as a float, id
    // 13 the mute state as a byte.
    QCOMPARE(s.sink.text(), QStringList({"12=-20.5", "12=6", "12=-60", "12=-59.9", "13=1", "13=0"}));
    QCOMPARE(s.sink.writes.at(0).dataType, int(DATA_TYPE_FLOAT));
    QCOMPARE(s.sink.writes.at(4).dataType, int(DATA_TYPE_U8));
    QVERIFY(s.sink.allWrites());
}

// Uses the panel alone, without the rest of the bottom strip, and sets its values as the device
// would.
void TestBottomPanels::masterVolumeDeviceValues()
{
    WidgetMainValume volume;
    WriteSink sink;
    attachSink(&volume, &sink);
    auto* field = volume.findChild<LineEditNum*>(QStringLiteral("editMainVolume"));
    auto* slider = volume.findChild<Slider*>(QStringLiteral("sliderMainVolume"));
    // Checks that moving the slider from code does not make it report a change, which would look
    // like a user action.
    QSignalSpy sliderMoves(slider, &Slider::evt_valueChanged);

    volume.setLevel(-12.5f);
    QCOMPARE(field->text(), QStringLiteral("-12.5dB"));
    QCOMPARE(volume.level(), -12.5f);
    volume.setLevel(-12.5f);
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity()})
        volume.setLevel(bad);
    // NaN and both infinities have to leave the level where it was. A finite value out of range is
    // treated differently: 9 is limited to 6.
    QCOMPARE(volume.level(), -12.5f);
    volume.setLevel(9.0f);
    QCOMPARE(volume.level(), 6.0f);
    QCOMPARE(field->text(), QStringLiteral("6.0dB"));

    volume.setMute(1);
    QVERIFY(volume.isMuted());
    // As on the channel strips, a byte other than 0 and 1 keeps the present mute state.
    volume.setMute(2);
    QVERIFY(volume.isMuted());
    volume.setMute(0);
    QVERIFY(!volume.isMuted());

    QVERIFY(sink.writes.isEmpty());
    QCOMPARE(sliderMoves.count(), 0);

    QCoreApplication::installTranslator(&english);
    volume.updateLanguageText();
    QCOMPARE(volume.findChild<Label*>(QStringLiteral("labelMainVolume"))->text(), QStringLiteral("Main"));
    QCoreApplication::removeTranslator(&english);
    volume.updateLanguageText();
    QCOMPARE(volume.findChild<Label*>(QStringLiteral("labelMainVolume"))->text(), QStringLiteral("总音量"));
}

// The second form has its own size and positions but uses the same object names and the same ids
// 12 and 13 as the first one.
void TestBottomPanels::masterVolumeSecondForm()
{
    WidgetMainValume_2 volume;
    WriteSink sink;
    attachSink(&volume, &sink);
    QCOMPARE(volume.size(), QSize(94, 240));
    auto* field = volume.findChild<LineEditNum*>(QStringLiteral("editMainVolume"));
    QCOMPARE(field->geometry(), QRect(22, 183, 48, 22));
    QCOMPARE(volume.findChild<Slider*>(QStringLiteral("sliderMainVolume"))->geometry(), QRect(12, 25, 75, 134));
    QCOMPARE(volume.findChild<PushButtonSwitch*>(QStringLiteral("switchMainMute"))->geometry(), QRect(43, 163, 20, 17));
    auto* hint = volume.findChild<Label*>(QStringLiteral("labelLinkHint"));
    QCOMPARE(hint->text(), QStringLiteral("输出联调>>"));

    typeValue(field, QStringLiteral("-3"));
    QTest::mouseClick(volume.findChild<PushButtonSwitch*>(QStringLiteral("switchMainMute")), Qt::LeftButton);
    QCOMPARE(sink.text(), QStringList({"12=-3", "13=1"}));

    QCoreApplication::installTranslator(&english);
    volume.updateLanguageText();
    QCOMPARE(volume.findChild<Label*>(QStringLiteral("labelMainVolume"))->text(), QStringLiteral("Main"));
    // The hint keeps its Chinese text under the English translator, unlike the label beside it.
    QCOMPARE(hint->text(), QStringLiteral("输出联调>>"));
    QList<QWidget*> focus;
    volume.getUIList(focus);
    // Only the volume field is offered for keyboard focus. The translator is still installed when
    // the test ends, and cleanup removes it.
    QCOMPARE(focus, QList<QWidget*>({field}));
}

// ---------------------------------------------------------------- the strip as a whole

void TestBottomPanels::bottomGeometryAndFocus()
{
    Strip s;
    QCOMPARE(s.bottom.size(), QSize(1184, 240));
    QCOMPARE(s.bottom.m_mainValume->geometry(), QRect(0, 0, 75, 233));
    QCOMPARE(s.bottom.m_channel->geometry(), QRect(106, 0, 692, 233));
    // The panels leave gaps between them: the channels end at 106 + 692 = 798 and this column
    // starts at 809, ends at 936 and is followed by the car at 953.
    QCOMPARE(s.bottom.m_connect->geometry(), QRect(809, 0, 127, 233));
    QCOMPARE(s.bottom.m_car->pos(), QPoint(953, 0));
    QCOMPARE(s.combo("comboboxUsb")->geometry(), QRect(0, 163, 125, 24));
    QCOMPARE(s.bottom.findChild<PushButtonConnect*>(QStringLiteral("pushButtonConnect"))->geometry(),
             QRect(0, 195, 127, 34));
    QCOMPARE(s.item(1)->levelField()->geometry(), QRect(0, 177, 52, 26));

    // The expected order is master volume, strips 1 to 7, then the car's own fields, which
    // getUIList appends. Field 7 belongs to the list although the VT40B layout hides its strip.
    QList<QWidget*> expected{s.bottom.findChild<LineEditNum*>(QStringLiteral("editMainVolume"))};
    for (int k = 1; k <= 7; ++k)
        expected << s.field(k);
    s.bottom.m_car->getUIList(expected);
    QCOMPARE(s.bottom.getUIList(), expected);
}

// With the DSP switched off, the USB list and the connect button have to stay usable, so that a
// connection can still be made. That is why the column is checked control by control: disabling it
// as a whole would disable these two as well.
void TestBottomPanels::bottomDspSwitch()
{
    Strip s;
    s.bottom.setDspEnabled(false);
    QVERIFY(!s.bottom.m_mainValume->isEnabled());
    QVERIFY(!s.bottom.m_channel->isEnabled());
    QVERIFY(!s.bottom.m_car->isEnabled());
    QVERIFY(!s.combo("comboboxLinkWhole")->isEnabled());
    QVERIFY(!s.bottom.findChild<PushButtonSwitchText*>(QStringLiteral("switchFuncMode"))->isEnabled());
    QVERIFY(!s.bottom.findChild<PushButtonSwitchText*>(QStringLiteral("switchDelayMode"))->isEnabled());
    QVERIFY(!s.bottom.findChild<PushButtonSystem*>(QStringLiteral("pushButtonDelayReset"))->isEnabled());
    QVERIFY(s.combo("comboboxUsb")->isEnabled());
    QVERIFY(s.bottom.findChild<PushButtonConnect*>(QStringLiteral("pushButtonConnect"))->isEnabled());

    // Switching back on has to undo it both for a whole panel and for a control disabled singly in
    // the column.
    s.bottom.setDspEnabled(true);
    QVERIFY(s.bottom.m_channel->isEnabled());
    QVERIFY(s.combo("comboboxLinkWhole")->isEnabled());
}

QTEST_MAIN(TestBottomPanels)
#include "tst_bottom_panels.moc"
