// The bottom strip inside the real window, against the simulated VT40,
// VT40B and VT40C: the connection column, the strips and master volume
// showing the device's values, every control editing the device, the links
// deciding which channel is written, and values coming back by a block read.
#include <QtTest>

#include <cmath>

#include "Bytes.h"
#include "Combobox.h"
#include "LineEdit.h"
#include "MainWindowFixture.h"
#include "PushButton.h"
#include "PushButtonChoose.h"
#include "PushButtonSwitch.h"
#include "Slider.h"
#include "WidgetBottom.h"
#include "WidgetCar.h"
#include "WidgetChannel.h"
#include "WidgetChannelItem.h"
#include "WidgetConnect.h"
#include "WidgetMainValume.h"
#include "WidgetTop.h"

namespace {

constexpr int kWaitMs = 10000;

// The device's blocks before connecting: distinct channel values, a master
// level and mute, the front pair led by CH2 and the bass pair by CH5.
void seedDevice(SimulatedVT40& device)
{
    QByteArray system = device.block(0);
    putFloat(system, 36, -20.5f);
    system[40] = 1;
    system[64] = 2;
    system[65] = 0;
    system[66] = 1;
    system[67] = 0;
    QVERIFY(device.setBlock(0, system));
    for (int ch = 1; ch <= 7; ++ch) {
        QByteArray block = device.block(ch);
        block[1] = char(ch % 2);     // odd channels muted
        block[2] = char(ch == 3);    // CH3 inverted
        putFloat(block, 3, -(ch + 0.5f));
        putFloat(block, 7, 0.5f * ch);  // delay, ms
        QVERIFY(device.setBlock(ch, block));
    }
}

bool near(float a, float b)
{
    return std::fabs(a - b) < 0.006f;
}

}  // namespace

class tst_bottom_window : public QObject {
    Q_OBJECT

private slots:
    void init() { UIGlobalConfig::instance()->setLinkWholeIndex(0); }

    void bottomStripOnDevice_data();
    void bottomStripOnDevice();

private:
    // Helpers on the rig of the running test.
    template <typename T>
    T* find(const QString& name)
    {
        T* widget = m_rig->find<T>(name);
        if (!widget)
            qWarning() << "no widget named" << name;
        return widget;
    }
    WidgetChannel* channel() { return m_rig->window().bottom()->m_channel; }
    LineEditNum* levelField(int ch) { return find<LineEditNum>(QStringLiteral("editChannelLevel%1").arg(ch)); }
    void type(LineEditNum* edit, const QString& text)
    {
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    void choose(const char* combo, int index) { find<Combobox>(QLatin1String(combo))->setCurrentIndex(index); }
    void readAll() { QVERIFY(m_rig->readAll(kWaitMs * 3)); }

    void connectByButton(int strips);
    void showsDeviceValues(int strips);
    void selectionFocusAndDsp();
    void editsReachDevice(int strips);
    void linksDecideTheWrite(int strips);
    void valuesComeBackByRead(int strips);
    void wholeLinkOutOfRangeIgnored();
    void functionAndDelayModes();
    void disconnectByButton();

    MainWindowRig* m_rig = nullptr;
};

void tst_bottom_window::bottomStripOnDevice_data()
{
    QTest::addColumn<int>("variant");
    QTest::addColumn<int>("strips");
    QTest::newRow("VT40") << int(SimulatedVT40::VT40) << 7;
    QTest::newRow("VT40B") << int(SimulatedVT40::VT40B) << 6;
    QTest::newRow("VT40C") << int(SimulatedVT40::VT40C) << 7;
}

void tst_bottom_window::bottomStripOnDevice()
{
    QFETCH(int, variant);
    QFETCH(int, strips);
    // A heart-beat slower than any identity answer: a connect command sent
    // again before the first is answered would read everything out twice,
    // and a late read-out would race the edits below.
    MainWindowRig rig(static_cast<SimulatedVT40::Variant>(variant), true, 1000);
    m_rig = &rig;
    seedDevice(rig.device());

    connectByButton(strips);
    if (QTest::currentTestFailed())
        return;
    showsDeviceValues(strips);
    selectionFocusAndDsp();
    editsReachDevice(strips);
    linksDecideTheWrite(strips);
    valuesComeBackByRead(strips);
    wholeLinkOutOfRangeIgnored();
    functionAndDelayModes();
    disconnectByButton();
    m_rig = nullptr;
}

void tst_bottom_window::connectByButton(int strips)
{
    auto* button = find<PushButtonConnect>(QStringLiteral("pushButtonConnect"));
    auto* usb = find<Combobox>(QStringLiteral("comboboxUsb"));
    QVERIFY(button && usb);
    QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), kWaitMs);
    QCOMPARE(usb->currentText(), QStringLiteral("USB1"));
    QCOMPARE(button->text(), QStringLiteral("未连接"));

    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(button->text(), QStringLiteral("连接中"));
    QVERIFY(QTest::qWaitFor([&] {
        return m_rig->window().isDeviceConnected() && m_rig->blocksRead() >= 12
            && m_rig->traffic().updates.value(DW510_System_DSPEnable) >= 1;
    }, kWaitMs * 3));
    MainWindowRig::settle();
    QCOMPARE(button->text(), QStringLiteral("已连接"));

    // The strips follow the model: seven at 101 px, or six at 121 px.
    const int step = strips == 7 ? 101 : 121;
    for (int ch = 1; ch <= 7; ++ch) {
        auto* strip = find<WidgetChannelItem>(QStringLiteral("channelItem%1").arg(ch));
        QCOMPARE(strip->isVisible(), ch <= strips);
        if (ch <= strips)
            QCOMPARE(strip->x(), step * (ch - 1));
    }
    // Applying the read-out wrote nothing.
    QCOMPARE(m_rig->parameterWrites().size(), 0);
}

void tst_bottom_window::showsDeviceValues(int strips)
{
    WidgetChannel* c = channel();
    for (int ch = 1; ch <= strips; ++ch) {
        QVERIFY2(near(c->getLevel(ch), -(ch + 0.5f)), qPrintable(QString::number(ch)));
        QCOMPARE(c->getMute(ch), quint8(ch % 2));
        QCOMPARE(c->getPhase(ch), quint8(ch == 3));
        QCOMPARE(levelField(ch)->text(), QString::number(-(ch + 0.5), 'f', 1));
    }
    QCOMPARE(find<PushButtonSwitchText>(QStringLiteral("switchChannelPhase3"))->text(), QStringLiteral("反相"));
    QCOMPARE(find<LineEditNum>(QStringLiteral("editMainVolume"))->text(), QStringLiteral("-20.5dB"));
    QVERIFY(m_rig->window().bottom()->m_mainValume->isMuted());
    QCOMPARE(find<Combobox>(QStringLiteral("comboboxFrontLink"))->currentIndex(), 2);
    QCOMPARE(find<Combobox>(QStringLiteral("comboboxRearLink"))->currentIndex(), 0);
    QCOMPARE(find<Combobox>(QStringLiteral("comboboxBassLink"))->currentIndex(), 1);
    QCOMPARE(find<Combobox>(QStringLiteral("comboboxLinkWhole"))->currentIndex(), 0);
    QCOMPARE(c->frontLink(), int(LINK_CH2));
    QCOMPARE(c->bassLink(), int(LINK_CH5));
    // The restored pairs selected their basis channels, the last one stays.
    QCOMPARE(c->currentChannel(), 5);
    QCOMPARE(m_rig->window().currentPage(), m_rig->window().page(5));
}

void tst_bottom_window::selectionFocusAndDsp()
{
    DW510_MainWindow& w = m_rig->window();
    WidgetBottom* bottom = w.bottom();

    // A strip's name button and a channel of the car picture select the page.
    QTest::mouseClick(find<PushButtonChannel>(QStringLiteral("pushButtonChannel3")), Qt::LeftButton);
    QCOMPARE(w.currentPage(), w.page(3));
    QVERIFY(find<PushButtonChoose>(QStringLiteral("pushButtonCarChannel3"))->isSelected());
    QTest::mouseClick(find<PushButtonChoose>(QStringLiteral("pushButtonCarChannel4")), Qt::LeftButton);
    QCOMPARE(w.currentPage(), w.page(4));
    QCOMPARE(channel()->currentChannel(), 4);
    QCOMPARE(channel()->item(4)->nameButton()->look(), PushButtonChannel::LookOn);

    // The strip's arrow-key order, which the window appends to every page,
    // starts with the master volume's field.
    QCOMPARE(bottom->getUIList().first(), find<QWidget>(QStringLiteral("editMainVolume")));

    // The DSP switched off greys the strip out but leaves the connection.
    w.on_DSPSwitch(0);
    QVERIFY(!bottom->m_mainValume->isEnabled());
    QVERIFY(!bottom->m_channel->isEnabled());
    QVERIFY(!find<Combobox>(QStringLiteral("comboboxLinkWhole"))->isEnabled());
    QVERIFY(find<Combobox>(QStringLiteral("comboboxUsb"))->isEnabled());
    QVERIFY(find<PushButtonConnect>(QStringLiteral("pushButtonConnect"))->isEnabled());
    w.on_DSPSwitch(1);
    QVERIFY(bottom->m_channel->isEnabled());
    QVERIFY(find<PushButtonSwitchText>(QStringLiteral("switchFuncMode"))->isEnabled());
}

void tst_bottom_window::editsReachDevice(int strips)
{
    MainWindowRig& rig = *m_rig;
    QTest::mouseClick(find<PushButtonSwitch>(QStringLiteral("switchChannelMute2")), Qt::LeftButton);
    QTest::mouseClick(find<PushButtonSwitchText>(QStringLiteral("switchChannelPhase%1").arg(strips)), Qt::LeftButton);
    type(levelField(3), QStringLiteral("-7.5"));
    type(find<LineEditNum>(QStringLiteral("editMainVolume")), QStringLiteral("-3"));
    QTest::mouseClick(find<PushButtonSwitch>(QStringLiteral("switchMainMute")), Qt::LeftButton);

    QTRY_COMPARE_WITH_TIMEOUT(rig.blockByte(2, 1), 1, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(rig.blockByte(strips, 2), 1, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(rig.blockFloat(3, 3), -7.5f, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(rig.blockFloat(0, 36), -3.0f, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(rig.blockByte(0, 40), 0, kWaitMs);

    if (strips == 7) {
        QTest::keyClick(find<Slider>(QStringLiteral("sliderChannelLevel7")), Qt::Key_Up);
        QTRY_COMPARE_WITH_TIMEOUT(rig.blockFloat(7, 3), -7.4f, kWaitMs);
    }
}

void tst_bottom_window::linksDecideTheWrite(int strips)
{
    Q_UNUSED(strips);
    MainWindowRig& rig = *m_rig;
    WidgetChannel* c = channel();

    // Front pair led by CH2 (from the device): CH1 moved writes channel 2.
    type(levelField(1), QStringLiteral("-10"));
    QTRY_COMPARE_WITH_TIMEOUT(rig.blockFloat(2, 3), -10.0f, kWaitMs);
    QVERIFY(near(c->getLevel(2), -10.0f));
    QCOMPARE(rig.blockFloat(1, 3), -1.5f);

    // Rear pair led by CH4: the choice is written, CH4's level goes to CH3's
    // strip; CH3 moved then writes channel 4.
    choose("comboboxRearLink", 2);
    QTRY_COMPARE_WITH_TIMEOUT(rig.blockByte(0, 65), 2, kWaitMs);
    QVERIFY(near(c->getLevel(3), -4.5f));
    type(levelField(3), QStringLiteral("-12"));
    QTRY_COMPARE_WITH_TIMEOUT(rig.blockFloat(4, 3), -12.0f, kWaitMs);
    QCOMPARE(rig.blockFloat(3, 3), -7.5f);

    // The whole-car link led by CH3 overrides both pairs.
    choose("comboboxLinkWhole", 3);
    QTRY_COMPARE_WITH_TIMEOUT(rig.blockByte(0, 67), 3, kWaitMs);
    type(levelField(2), QStringLiteral("-6"));
    QTRY_COMPARE_WITH_TIMEOUT(rig.blockFloat(3, 3), -6.0f, kWaitMs);
    for (int ch : {1, 2, 3, 4})
        QVERIFY(near(c->getLevel(ch), -6.0f));
    QCOMPARE(rig.blockFloat(2, 3), -10.0f);
    QCOMPARE(rig.blockFloat(4, 3), -12.0f);

    // The bass pair led by CH5 stays in force beside it.
    type(levelField(6), QStringLiteral("-2"));
    QTRY_COMPARE_WITH_TIMEOUT(rig.blockFloat(5, 3), -2.0f, kWaitMs);
    QCOMPARE(rig.blockFloat(6, 3), -6.5f);

    // The window's UI reset writes every link off.
    rig.window().on_resetUI();
    for (int offset : {64, 65, 66, 67})
        QTRY_COMPARE_WITH_TIMEOUT(rig.blockByte(0, offset), 0, kWaitMs);
    type(levelField(1), QStringLiteral("-1"));
    QTRY_COMPARE_WITH_TIMEOUT(rig.blockFloat(1, 3), -1.0f, kWaitMs);
    QCOMPARE(rig.blockFloat(3, 3), -6.0f);
}

void tst_bottom_window::valuesComeBackByRead(int strips)
{
    // What the window shows is put aside silently; a read brings back what
    // the device holds.
    WidgetChannel* c = channel();
    WidgetMainValume* master = m_rig->window().bottom()->m_mainValume;
    const int writes = m_rig->parameterWrites().size();
    c->setMute(2, 0);
    c->setPhase(strips, 0);
    c->setLevel(5, 0.0f);
    master->setLevel(0.0f);
    master->setMute(1);
    readAll();
    QCOMPARE(c->getMute(2), quint8(1));
    QCOMPARE(c->getPhase(strips), quint8(1));
    QVERIFY(near(c->getLevel(5), -2.0f));
    QCOMPARE(master->level(), -3.0f);
    QVERIFY(!master->isMuted());
    QCOMPARE(m_rig->parameterWrites().size(), writes);
}

void tst_bottom_window::wholeLinkOutOfRangeIgnored()
{
    // A whole-car link of 7 from the device would make CH1..CH4 write
    // channel 7: it is ignored and CH1 writes itself.
    QByteArray system = m_rig->device().block(0);
    system[67] = 7;
    QVERIFY(m_rig->device().setBlock(0, system));
    readAll();
    QCOMPARE(UIGlobalConfig::instance()->linkWholeIndex(), 0);
    QCOMPARE(find<Combobox>(QStringLiteral("comboboxLinkWhole"))->currentIndex(), 0);
    const float ch7 = m_rig->blockFloat(7, 3);
    type(levelField(1), QStringLiteral("-14"));
    QTRY_COMPARE_WITH_TIMEOUT(m_rig->blockFloat(1, 3), -14.0f, kWaitMs);
    QCOMPARE(m_rig->blockFloat(7, 3), ch7);
}

void tst_bottom_window::functionAndDelayModes()
{
    QList<QSignalSpy*> pages;
    for (int ch = 1; ch <= 7; ++ch)
        pages << new QSignalSpy(m_rig->window().page(ch), &WidgetTop::evt_funcModeChanged);
    const int beforePresets = m_rig->parameterWrites().size();
    QTest::mouseClick(find<PushButtonSwitchText>(QStringLiteral("switchFuncMode")), Qt::LeftButton);
    for (QSignalSpy* spy : pages) {
        QCOMPARE(spy->count(), 1);
        QCOMPARE(spy->at(0).at(0).toInt(), 1);
    }
    qDeleteAll(pages);
    QCOMPARE(find<PushButtonChannel>(QStringLiteral("pushButtonChannel7"))->text(), QStringLiteral("超低"));
    QCOMPARE(find<PushButtonChannel>(QStringLiteral("pushButtonChannel1"))->text(), QStringLiteral("前左高频"));

    // The three-way crossover presets (both filters of the seven channels)
    // reach the device first: they go out through the send limiter.
    const auto crossoverWrites = [&] {
        int n = 0;
        for (const auto& r : m_rig->parameterWrites().mid(beforePresets))
            n += r.frame.address == 5 || r.frame.address == 6;
        return n;
    };
    QTRY_COMPARE_WITH_TIMEOUT(crossoverWrites(), 14, kWaitMs);

    // The delay reset clears the delays in the window only.
    WidgetCar* car = m_rig->window().bottom()->m_car;
    QSignalSpy reset(m_rig->window().bottom()->m_connect, &WidgetConnect::evt_delayReset);
    const int writes = m_rig->parameterWrites().size();
    QVERIFY(near(car->getDelay(2), 1.0f));
    QTest::mouseClick(find<PushButtonSystem>(QStringLiteral("pushButtonDelayReset")), Qt::LeftButton);
    QCOMPARE(reset.count(), 1);
    for (int ch = 1; ch <= 7; ++ch)
        QCOMPARE(car->getDelay(ch), 0.0f);
    MainWindowRig::settle();
    QCOMPARE(m_rig->parameterWrites().size(), writes);
    QCOMPARE(m_rig->blockFloat(2, 7), 1.0f);
}

void tst_bottom_window::disconnectByButton()
{
    auto* button = find<PushButtonConnect>(QStringLiteral("pushButtonConnect"));
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(button->text(), QStringLiteral("未连接"));
    QVERIFY(!m_rig->window().isDeviceConnected());
    QTRY_VERIFY_WITH_TIMEOUT(!m_rig->device().linkOpen(), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_rig->backend().openHandles(), 0, kWaitMs);
    QVERIFY(button->isEnabled());
}

QTEST_MAIN(tst_bottom_window)
#include "tst_bottom_window.moc"
