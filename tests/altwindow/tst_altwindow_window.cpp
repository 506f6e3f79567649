// The alternate window built and joined to the device side as start-up joins
// the main window, against the simulated device: pages, the routing page,
// the bottom strip, connect, writes that reach the device, the mode image
// through the window, device limits, connect failures and log windows.
#include <QAction>
#include <QMenu>
#include <QtTest>

#include <cmath>
#include <limits>

#include "AltTestSupport.h"
#include "AltWindowRig.h"
#include "Bytes.h"
#include "CurveDataManager.h"
#include "DialogLogger.h"
#include "FileDialogs.h"
#include "Dialog.h"
#include "FileRefusalText.h"
#include "LineEdit.h"
#include "ModeImage2.h"
#include "ModeImageCheck.h"
#include "ModeImageSamples.h"
#include "TestFiles.h"
#include "TestWaits.h"
#include "UIGlobalConfig.h"
#include "UserInput.h"
#include "WidgetBottom_2.h"
#include "WidgetCar.h"
#include "WidgetChannel_2.h"
#include "WidgetCurveConfig.h"
#include "WidgetMainValume.h"
#include "WidgetRouteSetting.h"
#include "WidgetTop.h"

namespace {

// Replaces the field's content and commits it with Return. Only a line edit gets its old text
// selected; in another widget the keys would simply be added.
void typeInto(QWidget* field, const QString& text)
{
    field->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(field))
        edit->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

// Answers the next modal dialog by clicking the button of that object name.
void answerWith(const char* button)
{
    // The handler runs after this function has returned, so it captures a copy of the name and not
    // the caller's pointer.
    const QByteArray name(button);
    whenModal([name](QDialog* d) {
        auto* b = d->findChild<QAbstractButton*>(QString::fromLatin1(name));
        QVERIFY2(b, name.constData());
        QTest::mouseClick(b, Qt::LeftButton);
    }, 5000);
}

}  // namespace

// Each test works the window as a user would, or calls the slot that the device side would call,
// then compares the window with what the simulated device holds. Writes cross to the device
// asynchronously, hence the polling macros around device values. One window serves all tests, in
// the order declared: the first three run before any connection, connectAndDsp() makes it, and
// later tests ask for it through ensureConnected(). Levels, mutes and routes carry over from one
// test to the next; init() resets only bridges, links, the current channel and the route page.
class TestAltWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void builtAndShown();
    void devicePresence();
    void deviceNotices();
    void connectAndDsp();
    void writesReachTheDevice();
    void bridgeFromTitle();
    void routePageOverPages();
    void modeFileRoundTrip();
    void modeFileRefused();
    void modeFileValuesChecked_data();
    void modeFileValuesChecked();
    void limitsAreTheControlsOwn();
    void modeFileSavedCorrected_data();
    void modeFileSavedCorrected();
    void deviceLimits_data();
    void deviceLimits();
    void connectFailures_data();
    void connectFailures();
    void logWindows();
    void notANumberWritesNothing_data();
    void notANumberWritesNothing();
    void savedLevelIsExact_data();
    void savedLevelIsExact();
    void typedAfterSliderPressIsWritten_data();
    void typedAfterSliderPressIsWritten();
    void dspWrittenDuringReadOut_data();
    void dspWrittenDuringReadOut();

private:
    // The strips are numbered from 1 to 7, like the output channels.
    WidgetChannel_2* strips(AltWindowRig& rig) { return rig.window().bottom()->channelPanel(); }
    // Everything a loaded record sets, as the window shows it.
    QByteArray shown(AltWindowRig& rig);
    // Loads `path` through the window; the text of the notice that came up
    // (empty when none did, within `waitMs`).
    QString loadAndRead(AltWindowRig& rig, const QString& path, int waitMs);
    // Holds the mode files the tests write; the directory is removed together with this object.
    QTemporaryDir m_dir;
    // One window for the whole run (building one is slow under the
    // sanitizers); init() brings its view back to a known state.
    std::unique_ptr<AltWindowRig> m_rig;
};

void TestAltWindow::initTestCase()
{
    // A failure in initTestCase() makes Qt Test skip the tests, so none of them runs without a
    // directory to write to.
    QVERIFY(m_dir.isValid());
    m_rig = std::make_unique<AltWindowRig>();
}

void TestAltWindow::init()
{
    DW530_MainWindow& w = m_rig->window();
    WidgetChannel_2* panel = w.bottom()->channelPanel();
    for (int& f : bridgeFlags)
        f = 0;
    // The mask in which no channel is joined to another: byte n has just the bit of channel n, so
    // channel 3 has 0x04.
    const QByteArray identity = maskBytes({0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40});
    panel->setBridgeMask(reinterpret_cast<const std::uint8_t*>(identity.constData()));
    panel->clearLinks();
    panel->on_carChecked(1);
    // The page and its switch are put back separately, since a test that failed halfway may have
    // left the two in different states.
    w.on_routeSwitch(false);
    if (w.title()->routeSwitch()->isOn())
        w.title()->routeSwitch()->setValue(0);
    AltWindowRig::settle();
}

void TestAltWindow::cleanup()
{
    FileDialogs::setAnswerer({});
    // A row of connectFailures() sets this flag, and while it is set a failed connect shows no
    // message.
    UIGlobalConfig::instance()->setUpgrading(false);
}

void TestAltWindow::cleanupTestCase()
{
    // Takes the window and the simulated device down while m_dir still exists.
    m_rig.reset();
}

void TestAltWindow::builtAndShown()
{
    AltWindowRig& rig = *m_rig;
    DW530_MainWindow& w = rig.window();
    QCOMPARE(w.size(), QSize(1200, 700));
    QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
    // VT40_ALT_SNAPSHOT=<file.png> keeps a picture of the window as built.
    if (qEnvironmentVariableIsSet("VT40_ALT_SNAPSHOT"))
        QVERIFY(w.grab().save(qEnvironmentVariable("VT40_ALT_SNAPSHOT")));
    QCOMPARE(rig.find<WidgetTitle_2>("titleBar")->geometry(), QRect(0, 0, 1200, 55));
    for (int n = 1; n <= 7; ++n) {
        WidgetTop* page = rig.find<WidgetTop>(QString("widgetTop%1").arg(n));
        QVERIFY(page);
        // The seven pages lie on top of each other, one pixel below the title bar, which is 55
        // high. Changing the channel only changes which of them is visible.
        QCOMPARE(page->pos(), QPoint(8, 56));
        QCOMPARE(page->isVisible(), n == 1);
    }
    QCOMPARE(w.currentPage(), w.page(1));
    QVERIFY(!rig.find<WidgetRouteSetting>("routePage")->isVisible());
    QCOMPARE(rig.find<WidgetRouteSetting>("routePage")->pos(), QPoint(8, 56));
    WidgetBottom_2* bottom = rig.find<WidgetBottom_2>("widgetBottom");
    QCOMPARE(bottom->geometry(), QRect(0, 463, 1200, 240));
    QCOMPARE(rig.find<QWidget>("widgetBottom", "widgetMainVolume")->pos(), QPoint(0, 0));
    // The strips begin just right of the left line, which covers 87 and 88, and the car begins at
    // 972, right of the line at 965 and 966.
    QCOMPARE(rig.find<QWidget>("widgetBottom", "widgetChannel")->pos(), QPoint(93, 0));
    QCOMPARE(rig.find<QWidget>("widgetBottom", "widgetCar")->pos(), QPoint(972, 0));
    QCOMPARE(rig.find<QWidget>("widgetBottom", "labelLineLeft")->geometry(), QRect(87, 2, 2, 231));
    QCOMPARE(rig.find<QWidget>("widgetBottom", "labelLineRight")->geometry(), QRect(965, 2, 2, 231));
    // One device attached: listed and the connect button on.
    QCOMPARE(w.usbDeviceCount(), 1);
    QCOMPARE(w.title()->usbList()->count(), 1);
    // The button follows the number of devices found: devicePresence() sees it go off at 0.
    QVERIFY(w.title()->connectButton()->isEnabled());
    QVERIFY(UIGlobalConfig::instance()->isUiReady());
    // The strip's level fields join every page's focus list (the pages are
    // stored by their band panels).
    if (!UIGlobalConfig::instance()->focusPage(5).isEmpty()) {
        QVERIFY(UIGlobalConfig::instance()->currentFocusList().contains(strips(rig)->item(1)->field()));
        // Strip 7 in the list of page 5 shows that a page holds the fields of other channels as
        // well.
        QVERIFY(UIGlobalConfig::instance()->focusPage(5).contains(strips(rig)->item(7)->field()));
    }
}

void TestAltWindow::connectAndDsp()
{
    AltWindowRig& rig = *m_rig;
    QVERIFY(rig.connectDevice());
    DW530_MainWindow& w = rig.window();
    // The simulated device answers 1; for this variant that is "off".
    QTRY_VERIFY(!w.currentPage()->isEnabled());
    QVERIFY(!w.title()->optionsButton()->isEnabled());
    QVERIFY(!w.bottom()->channelPanel()->isEnabled());
    QVERIFY(w.title()->tipsLabel()->isVisible());
    QCOMPARE(w.title()->tipsLabel()->text(), QString::fromUtf8("DSP音效已关闭"));
    QCOMPARE(int(w.title()->dspSwitchValue()), 1);

    // From here the device holds 0, which this window shows as on.
    QVERIFY(rig.dspOnReadBack());
    QTRY_VERIFY(w.currentPage()->isEnabled());
    QVERIFY(w.title()->optionsButton()->isEnabled());
    QVERIFY(w.bottom()->channelPanel()->isEnabled());
    QCOMPARE(w.title()->tipsLabel()->text(), QString::fromUtf8("DSP音效已开启"));
    // Only the current page follows the switch.
    w.on_DSPSwitch(1);
    QVERIFY(!w.page(1)->isEnabled());
    // Page 2 is not the current page and keeps its state.
    QVERIFY(w.page(2)->isEnabled());
    // Any value but 0 tried here counts as off: 1 and 2 both disable the page.
    w.on_DSPSwitch(2);
    QVERIFY(!w.page(1)->isEnabled());
    // Leaves the page enabled for the tests that follow.
    w.on_DSPSwitch(0);

    // The identity becomes the firmware text.
    QVERIFY(w.title()->firmwareVersion().startsWith("R950-A-VT40B"));
}

void TestAltWindow::writesReachTheDevice()
{
    AltWindowRig& rig = *m_rig;
    QVERIFY(rig.ensureConnected());
    // Forgets the traffic of the connect, so that the payload lists below hold this test's writes
    // alone.
    rig.device().clearRequests();
    WidgetChannel_2* panel = strips(rig);

    // A level typed into a strip.
    typeInto(panel->item(3)->field(), "-6.5");
    // Channel 3's block holds the level as a float from byte 3; the mute checked next is byte 1 of
    // its block.
    QTRY_COMPARE_WITH_TIMEOUT(rig.blockFloat(3, 3), -6.5f, 10000);

    // Mute of strip 5.
    QTest::mouseClick(panel->item(5)->mute(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(rig.blockByte(5, 1), 1, 10000);

    // An audio type.
    panel->item(4)->audioTypeBox()->setCurrentIndex(2);
    // Audio types count from 1, so entry 2 of the box is sent as 3. value(0) gives an empty array
    // while nothing has arrived, which lets the macro go on polling where first() would fail.
    QTRY_COMPARE_WITH_TIMEOUT(rig.payloadsTo(4, 0x30).value(0), QByteArray(1, '\3'), 10000);

    // A link: strip 2 joins the current channel 1 and takes its level.
    typeInto(panel->item(1)->field(), "-12");
    QTRY_COMPARE_WITH_TIMEOUT(rig.blockFloat(1, 3), -12.0f, 10000);
    QTest::mouseClick(panel->item(2)->link(), Qt::LeftButton);
    // The byte of the current channel gathers the members of the group: 0x01 | 0x02 = 0x03. The
    // other bytes keep just their own bit.
    QTRY_COMPARE_WITH_TIMEOUT(rig.payloadsTo(0, System_Link_Mask).value(0),
                              maskBytes({0x03, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40}), 10000);
    // One click sends one mask, although two strips are involved.
    QCOMPARE(rig.payloadsTo(0, System_Link_Mask).size(), 1);
    // The joining strip takes the group's level at once, before anyone types into it.
    QTRY_COMPARE_WITH_TIMEOUT(rig.blockFloat(2, 3), -12.0f, 10000);
    // A linked level change reaches both channels.
    typeInto(panel->item(2)->field(), "-3");
    QTRY_COMPARE_WITH_TIMEOUT(rig.blockFloat(1, 3), -3.0f, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(rig.blockFloat(2, 3), -3.0f, 10000);
}

void TestAltWindow::bridgeFromTitle()
{
    AltWindowRig& rig = *m_rig;
    QVERIFY(rig.ensureConnected());
    rig.device().clearRequests();
    whenModal([](QDialog* d) {
        QTest::mouseClick(d->findChild<QAbstractButton*>("switchBridge12"), Qt::LeftButton);
        QTest::mouseClick(d->findChild<QAbstractButton*>("switchBridge78"), Qt::LeftButton);
        QTest::mouseClick(d->findChild<QAbstractButton*>("buttonOk"), Qt::LeftButton);
    }, 5000);
    QTest::mouseClick(rig.find<QAbstractButton>("buttonBridge"), Qt::LeftButton);
    // The bridge mask is sent last, so once it is there the link mask can be checked without
    // waiting.
    QTRY_COMPARE_WITH_TIMEOUT(rig.payloadsTo(0, System_Bridge_Mask).size(), 1, 10000);
    // Pair 1/2 gives 0x01 | 0x02 = 0x03 in the first byte, pair 7/8 gives 0x40 | 0x80 = 0xC0 in
    // the seventh.
    QCOMPARE(rig.payloadsTo(0, System_Bridge_Mask).first(), maskBytes({0x03, 0x02, 0x04, 0x08, 0x10, 0x20, 0xC0}));
    // The link mask (the identity: links are gone) reached the device first.
    QCOMPARE(rig.payloadsTo(0, System_Link_Mask).value(0), maskBytes({0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40}));
    QList<int> order;
    // Keeps the two mask addresses out of all requests, in the order the device received them.
    for (const SimulatedVT40::Request& r : rig.device().requests())
        if (r.frame.module == 0 && (r.frame.address == System_Link_Mask || r.frame.address == System_Bridge_Mask))
            order << r.frame.address;
    QCOMPARE(order, (QList<int>{System_Link_Mask, System_Bridge_Mask}));
    // The second channel of a bridged pair cannot be set by itself. Strip 7 stays enabled, being
    // the first of its pair.
    QVERIFY(!strips(rig)->item(2)->isEnabled());
    QVERIFY(strips(rig)->item(1)->isEnabled());
    QVERIFY(strips(rig)->item(7)->isEnabled());

    // A cancelled dialog sends nothing.
    answerWith("buttonCancel");
    QTest::mouseClick(rig.find<QAbstractButton>("buttonBridge"), Qt::LeftButton);
    // That something does not happen cannot be polled for, so the test waits a fixed time and
    // counts again.
    QTest::qWait(300);
    QCOMPARE(rig.payloadsTo(0, System_Bridge_Mask).size(), 1);
}

void TestAltWindow::routePageOverPages()
{
    AltWindowRig& rig = *m_rig;
    QVERIFY(rig.ensureConnected());
    rig.device().clearRequests();
    DW530_MainWindow& w = rig.window();
    WidgetRouteSetting* route = rig.find<WidgetRouteSetting>("routePage");

    // The switch shows the route page without hiding the channel's page below it.
    QTest::mouseClick(rig.find<QAbstractButton>("switchRoute"), Qt::LeftButton);
    QVERIFY(route->isVisible());
    QVERIFY(w.page(1)->isVisible());
    if (qEnvironmentVariableIsSet("VT40_ALT_SNAPSHOT"))
        QVERIFY(w.grab().save(qEnvironmentVariable("VT40_ALT_SNAPSHOT").replace(".png", "-route.png")));
    // The route page lies over the pages: what is seen at its centre is it.
    const QPoint centre = route->geometry().center();
    // childAt() gives the innermost visible widget at the point, which may be a cell of the grid,
    // so a descendant of the route page counts as well.
    QWidget* seen = w.childAt(centre);
    QVERIFY(seen == route || route->isAncestorOf(seen));

    // A click on the strip's name makes channel 2 current. The page underneath changes while the
    // route page stays on top.
    QTest::mouseClick(strips(rig)->item(2)->nameButton(), Qt::LeftButton);
    QCOMPARE(w.currentPage(), w.page(2));
    QVERIFY(w.page(2)->isVisible());
    QVERIFY(!w.page(1)->isVisible());
    QVERIFY(route->isVisible());
    QCOMPARE(CurveDataManager::instance()->currentWidget(), 2);

    // A cell of the grid writes its output's whole record.
    auto* cell = route->findChild<WidgetRouteInputItem*>("cellCH3_16");
    QTest::mouseClick(cell->enableSwitch(), Qt::LeftButton);
    // One changed cell sends the output's whole record, not a single byte. Cell 16 is byte 16, and
    // its switch sets the top bit: 0x80 with the lower bits still 0.
    QByteArray expected(SOURCE_LEVEL_RECORD_SIZE, '\0');
    expected[16] = char(0x80);
    QTRY_COMPARE_WITH_TIMEOUT(rig.payloadsTo(3, 0).value(0), expected, 10000);

    // The second click uncovers page 2, the page chosen while it was hidden.
    QTest::mouseClick(rig.find<QAbstractButton>("switchRoute"), Qt::LeftButton);
    QVERIFY(!route->isVisible());
    QVERIFY(w.page(2)->isVisible());
}

void TestAltWindow::modeFileRoundTrip()
{
    AltWindowRig& rig = *m_rig;
    QVERIFY(rig.ensureConnected());
    DW530_MainWindow& w = rig.window();
    WidgetChannel_2* panel = strips(rig);

    // What the file is to keep.
    typeInto(panel->item(2)->field(), "-7.5");
    // The clicks toggle. No earlier test touches the mute of strip 6 or the phase of strip 7, so
    // one click turns each on.
    QTest::mouseClick(panel->item(6)->mute(), Qt::LeftButton);
    QTest::mouseClick(panel->item(7)->phase(), Qt::LeftButton);
    panel->item(6)->audioTypeBox()->setCurrentIndex(2);
    QByteArray route(SOURCE_LEVEL_RECORD_SIZE, '\0');
    // Two cells of output 4 are filled, the top bit for the switch and the rest for the value:
    // 0x80 | 40 is byte 0xA8.
    route[0] = char(0x80 | 40);
    route[17] = char(0x80 | 3);
    w.routePage()->grid()->setRecord(4, reinterpret_cast<const std::uint8_t*>(route.constData()));

    // The name has no suffix; the title bar adds ".dat", hence the name polled for below.
    const QString path = m_dir.filePath("alt-window");
    FileDialogs::setAnswerer([path](FileDialogs::Mode, const QString&, const QString&, const QString&) {
        return path;
    });
    answerWith("buttonFile");
    QTest::mouseClick(rig.find<QAbstractButton>("buttonSave"), Qt::LeftButton);
    const QString saved = path + ".dat";
    // The file is written after the click has returned. Its full size is the sign that the writing
    // is complete.
    QTRY_COMPARE_WITH_TIMEOUT(readFile(saved).size(), MODE_IMAGE_2_SIZE, 10000);
    const QByteArray file = readFile(saved);
    QCOMPARE(file.left(5), QByteArray("UVT40"));
    // Cuts the record of channel n out of the image.
    auto rec = [&file](int n) { return file.mid(modeChannelOffset2(n), MODE_CHANNEL_RECORD_2_SIZE); };
    QCOMPARE(floatAt(rec(2), ModeRecord2::LEVEL), -7.5f);
    QCOMPARE(int(rec(6)[ModeRecord2::MUTE]), 1);
    QCOMPARE(int(rec(7)[ModeRecord2::PHASE]), 1);
    // Entry 2 of the box is stored as 3, the same number the device is sent.
    QCOMPARE(int(rec(6)[ModeRecord2::AUDIO_TYPE]), 3);
    QCOMPARE(int(rec(1)[ModeRecord2::AUDIO_TYPE]), 6);
    QCOMPARE(rec(4).left(SOURCE_LEVEL_RECORD_SIZE), route);
    // Whatever follows the seventh channel's record is zero up to the end of the image.
    QCOMPARE(file.mid(modeChannelOffset2(8)), QByteArray(MODE_IMAGE_2_SIZE - modeChannelOffset2(8), '\0'));
    // Bands as the curve model holds them; a 15-band page leaves 16..31 zero.
    for (int n : {1, 6}) {
        const QByteArray r = rec(n);
        for (int k = 1; k <= 31; ++k) {
            const QByteArray band = r.mid(ModeRecord2::bandOffset(k), ModeRecord2::BAND_SIZE);
            const CurveData* curve = CurveDataManager::instance()->getCurveData(n);
            const CurveInfo* info = curve && curve->pointInfo(k) ? curve->pointParams(k) : nullptr;
            // A band the page does not have gives null here, and its six bytes in the file must be
            // zero.
            if (!info) {
                QCOMPARE(band, QByteArray(6, '\0'));
                continue;
            }
            // A band takes six bytes: the frequency as a float, then one byte each for the coded
            // gain and Q.
            QCOMPARE(floatAt(band, 0), info->freq);
            QCOMPARE(int(std::uint8_t(band[4])), int(modeGainCode(info->gain)));
            QCOMPARE(int(std::uint8_t(band[5])), int(modeQCode(info->q)));
        }
    }
    // Fifteen bands of six bytes take 90 bytes and end at byte 142 of the record; from there on
    // everything is zero.
    QCOMPARE(rec(6).mid(ModeRecord2::bandOffset(16)), QByteArray(MODE_CHANNEL_RECORD_2_SIZE - 142, '\0'));

    // Change everything, then load the file back.
    typeInto(panel->item(2)->field(), "-1");
    // Waits until the device has this level. Otherwise the write could arrive after the requests
    // are cleared and be taken for one made by the load.
    QTRY_COMPARE_WITH_TIMEOUT(rig.blockFloat(2, 3), -1.0f, 10000);
    panel->setMute(6, 0);
    panel->setPhase(7, 0);
    panel->setAudioType(6, 1);
    // An empty route record, so the comparison after loading cannot succeed on what was set before
    // the save.
    w.routePage()->grid()->setRecord(4, reinterpret_cast<const std::uint8_t*>(QByteArray(28, '\0').constData()));
    rig.device().clearRequests();

    FileDialogs::setAnswerer([saved](FileDialogs::Mode, const QString&, const QString&, const QString&) {
        return saved;
    });
    answerWith("buttonFile");
    QTest::mouseClick(rig.find<QAbstractButton>("buttonCall"), Qt::LeftButton);
    // The records of the file arrive one after the other, so the view is polled instead of read
    // once.
    QTRY_COMPARE_WITH_TIMEOUT(panel->getLevel(2), -7.5f, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(panel->getAudioType(6), 3, 10000);
    QCOMPARE(panel->getMute(6), 1);
    QCOMPARE(panel->getPhase(7), 1);
    const QByteArray held(reinterpret_cast<const char*>(w.routePage()->grid()->record(4)), 28);
    QCOMPARE(held, route);
    // Loading wrote nothing to the device and uploaded nothing.
    QTest::qWait(300);
    // Apart from a write to module 0 at address 0x15, loading must leave the device alone: the
    // file fills the window only.
    for (const SimulatedVT40::Request& r : rig.device().requests())
        QVERIFY2(r.frame.command != SimFrame::kCmdWrite || (r.frame.module == 0 && r.frame.address == 0x15),
                 "a write reached the device while loading");
    QCOMPARE(rig.device().uploadsApplied(), 0);
}

void TestAltWindow::modeFileRefused()
{
    AltWindowRig& rig = *m_rig;
    QVERIFY(rig.ensureConnected());
    WidgetChannel_2* panel = strips(rig);
    typeInto(panel->item(1)->field(), "-4");
    QTRY_COMPARE_WITH_TIMEOUT(rig.blockFloat(1, 3), -4.0f, 10000);

    // The start of the image is right but its size is that of the other image format, so the size
    // alone is the ground for refusal.
    QByteArray live(MODE_IMAGE_SIZE, '\0');
    live.replace(0, 5, "UVT40");
    const QString path = m_dir.filePath("live-size.dat");
    {
        // The inner block closes the file, which puts its content on disk before the window reads
        // it.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(live);
    }
    rig.device().clearRequests();
    // The user is told the file was not loaded, and why.
    NoticeReader notice(DialogReset::staticMetaObject);  // it comes up later, when the refusal arrives
    rig.window().on_loadModeFile(path);
    // A reference, not a copy: the text is still empty now and is filled in when the notice
    // appears.
    const QString& shown = notice.text;
    QTRY_VERIFY_WITH_TIMEOUT(!shown.isEmpty(), 10000);
    FileRefusal refusal;
    refusal.request = FUNC_LOAD_MODE_FILE_2;
    refusal.reason = FILE_REFUSED_SIZE;
    QCOMPARE(shown, FileRefusalText::text(refusal));
    // The level typed above is still shown, and the lines below check that no part of the file
    // went to the device.
    QCOMPARE(panel->getLevel(1), -4.0f);
    QVERIFY(rig.payloadsTo(0, System_Mode_File).isEmpty());
    QCOMPARE(rig.device().uploadsApplied(), 0);
}

QByteArray TestAltWindow::shown(AltWindowRig& rig)
{
    DW530_MainWindow& w = rig.window();
    WidgetChannel_2* panel = strips(rig);
    CurveDataManager* curves = CurveDataManager::instance();
    QByteArray out;
    // Appends the raw four bytes. Two snapshots are then equal only when each value agrees to the
    // last bit, and a value that is no number compares like any other.
    auto put = [&out](float v) { out.append(reinterpret_cast<const char*>(&v), 4); };
    for (int ch = 1; ch <= OUTPUT_CHANNEL_COUNT; ++ch) {
        put(panel->getLevel(ch));
        put(float(panel->getMute(ch)));
        put(float(panel->getPhase(ch)));
        put(float(panel->getAudioType(ch)));
        put(w.bottom()->car()->getDelay(ch));
        put(float(w.page(ch)->curveConfig()->peqPassValue()));
        out.append(reinterpret_cast<const char*>(w.routePage()->grid()->record(ch)), SOURCE_LEVEL_RECORD_SIZE);
        // The high-pass and low-pass filters are points of the same curve under ids of their own,
        // with slope and type in place of gain and Q.
        for (int point : {HPF_POINT_ID, LPF_POINT_ID}) {
            const CurveInfo* info = curves->pointParams(ch, point);
            put(info->freq);
            put(float(info->passSlope));
            put(float(info->passType));
        }
        // The number of bands depends on the channel, and asking for a point that is not there
        // would give null.
        for (int k = 1; k <= ModeLimits::bandCountOf(ch); ++k) {
            const CurveInfo* info = curves->pointParams(ch, k);
            put(info->freq);
            put(info->gain);
            put(info->q);
        }
    }
    return out;
}

QString TestAltWindow::loadAndRead(AltWindowRig& rig, const QString& path, int waitMs)
{
    NoticeReader notice(DialogReset::staticMetaObject);  // it comes up later, when the refusal arrives
    rig.window().on_loadModeFile(path);
    (void)QTest::qWaitFor([&notice] { return notice.seen; }, waitMs);
    AltWindowRig::settle();
    return notice.text;
}

// A file the window saved, with one value its controls could not have set:
// nothing of it shown, nothing written, the user told why. The same file at
// every bound loads and shows.
void TestAltWindow::modeFileValuesChecked_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("offset");  // inside the record
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("band");
    // `band` is 0 for a field that belongs to the whole channel. The refusal names channel, field
    // and band, so each row states all three.
    const auto f = floatBytes;
    using namespace ModeSample;
    QTest::newRow("level NaN") << 3 << R2_LEVEL << f(std::numeric_limits<float>::quiet_NaN())
                               << int(MODE_FIELD_LEVEL) << 0;
    QTest::newRow("level +500 dB") << 1 << R2_LEVEL << f(500) << int(MODE_FIELD_LEVEL) << 0;
    QTest::newRow("mute 7") << 6 << R2_MUTE << QByteArray(1, 7) << int(MODE_FIELD_MUTE) << 0;
    QTest::newRow("slope 200") << 2 << ModeRecord2::LPF_SLOPE << QByteArray(1, char(200)) << int(MODE_FIELD_LPF_SLOPE)
                               << 0;
    QTest::newRow("band at 1e30 Hz") << 4 << r2band(9) << f(1e30f) << int(MODE_FIELD_BAND_FREQ) << 9;
    // The Q code is a single byte behind the band's frequency, so its place is the band's offset
    // plus that of the code.
    QTest::newRow("Q code 200") << 5 << r2band(2) + ModeRecord2::BAND_Q_CODE << QByteArray(1, char(200))
                                << int(MODE_FIELD_BAND_Q) << 2;
    QTest::newRow("audio type 9") << 7 << R2_AUDIO_TYPE << QByteArray(1, 9) << int(MODE_FIELD_AUDIO_TYPE) << 0;
}

void TestAltWindow::modeFileValuesChecked()
{
    QFETCH(int, channel);
    QFETCH(int, offset);
    QFETCH(QByteArray, bytes);
    QFETCH(int, field);
    QFETCH(int, band);
    AltWindowRig& rig = *m_rig;
    QVERIFY(rig.ensureConnected());
    const QString own = m_dir.filePath(QStringLiteral("own-%1.dat").arg(QTest::currentDataTag()));
    // Starting from a file the window wrote itself, the one overwritten field is the only thing
    // that can be refused.
    rig.window().on_saveModeFile(own);
    QTRY_COMPARE_WITH_TIMEOUT(readFile(own).size(), MODE_IMAGE_2_SIZE, 10000);
    QByteArray spoiled = readFile(own);
    // As many bytes go in as come out. The image keeps its size and is refused for the value, not
    // for its length.
    spoiled.replace(modeChannelOffset2(channel) + offset, bytes.size(), bytes);
    const QString path = m_dir.filePath(QStringLiteral("spoiled-%1.dat").arg(QTest::currentDataTag()));
    QVERIFY(writeFile(path, spoiled));
    const QByteArray before = shown(rig);
    rig.device().clearRequests();
    FileRefusal expected;
    expected.request = FUNC_LOAD_MODE_FILE_2;
    expected.reason = FILE_REFUSED_VALUE;
    expected.field = field;
    expected.channel = channel;
    expected.band = band;
    QCOMPARE(loadAndRead(rig, path, 10000), FileRefusalText::text(expected));
    // No record is shown, not even those before the spoiled one: with the bad audio type in
    // channel 7, channels 1 to 6 must stay unchanged as well.
    QCOMPARE(shown(rig), before);

    // The window's own file, and at every bound: no notice, shown as held.
    QCOMPARE(loadAndRead(rig, own, 500), QString());
    QCOMPARE(shown(rig), before);
    // The limits themselves are accepted: first an image with the fields at their lower ends, then
    // one at the upper ends. The window is left showing the latter, and that is what the next row
    // saves as its own file.
    for (bool high : {false, true}) {
        const QByteArray bounds = ModeSample::modeImage2AtBounds(high);
        const QString at = m_dir.filePath(QStringLiteral("bounds-%1.dat").arg(high));
        QVERIFY(writeFile(at, bounds));
        QCOMPARE(loadAndRead(rig, at, 500), QString());
        WidgetChannel_2* panel = strips(rig);
        for (int ch = 1; ch <= OUTPUT_CHANNEL_COUNT; ++ch) {
            const QByteArray rec = bounds.mid(modeChannelOffset2(ch), MODE_CHANNEL_RECORD_2_SIZE);
            QCOMPARE(panel->getLevel(ch), ModeSample::getFloat(rec, ModeSample::R2_LEVEL));
            QCOMPARE(panel->getAudioType(ch), int(rec[ModeSample::R2_AUDIO_TYPE]));
            QCOMPARE(panel->getMute(ch), int(rec[ModeSample::R2_MUTE]));
            QCOMPARE(QByteArray(reinterpret_cast<const char*>(rig.window().routePage()->grid()->record(ch)),
                                SOURCE_LEVEL_RECORD_SIZE),
                     rec.left(SOURCE_LEVEL_RECORD_SIZE));
            const CurveInfo* b1 = CurveDataManager::instance()->pointParams(ch, 1);
            QCOMPARE(b1->freq, ModeSample::getFloat(rec, ModeSample::r2band(1)));
            // The code counts tenths of a dB from -12: 0 is -12 dB, 120 is 0 dB and 240 is +12 dB.
            // The cast matters where char is signed, since 240 would otherwise be read as -16.
            QCOMPARE(b1->gain, (std::uint8_t(rec[ModeSample::r2band(1) + ModeRecord2::BAND_GAIN_CODE]) - 120) / 10.0f);
            // The Q is stored as tenths: code 150 is 15.0.
            QCOMPARE(b1->q, std::uint8_t(rec[ModeSample::r2band(1) + ModeRecord2::BAND_Q_CODE]) / 10.0f);
        }
    }
    // Loading wrote nothing to the device.
    for (const SimulatedVT40::Request& r : rig.device().requests())
        QVERIFY2(r.frame.command != SimFrame::kCmdWrite, "a write reached the device while loading");
}

// A record that reached the window holding a value the check refuses (as
// the executor hands a loaded record on): the save puts it onto the nearest
// value the check accepts, tells the user and logs the field; the file
// loads again and the window shows the corrected value. Values the panels
// keep as they came (delay, band codes and frequency) and those they do not
// take (a level that is no number, an audio type or mute byte no control
// has) alike.
void TestAltWindow::modeFileSavedCorrected_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("offset");  // inside the record
    QTest::addColumn<QByteArray>("bytes");
    // The text becomes part of a regular expression, hence the escaped plus signs and the \d+ for
    // an offset that the row leaves open.
    QTest::addColumn<QString>("logged");  // the log line's field and values
    QTest::addColumn<QByteArray>("after");
    const auto f = floatBytes;
    auto b = [](int v) { return QByteArray(1, char(v)); };
    using namespace ModeSample;
    // A value beyond a limit is moved to that limit, and `after` holds the bytes the file must
    // then contain.
    QTest::newRow("delay 1e30 ms") << 2 << R2_DELAY << f(1e30f) << "channel 2 offset \\d+: delay 1e\\+30 -> 20.01"
                                   << f(ModeLimits::DELAY_HIGHEST_MS);
    QTest::newRow("band at 1e6 Hz") << 1 << r2band(3) << f(1e6f)
                                    << "channel 1 band 3 offset \\d+: band frequency 1e\\+06 -> 20600" << f(20600);
    QTest::newRow("Q code 200") << 5 << r2band(2) + ModeRecord2::BAND_Q_CODE << b(200)
                                << "channel 5 band 2 offset \\d+: band Q 200 -> 150" << b(150);
    QTest::newRow("gain code 250") << 3 << r2band(4) + ModeRecord2::BAND_GAIN_CODE << b(250)
                                   << "channel 3 band 4 offset \\d+: band gain 250 -> 240" << b(240);
    // A value that is no number has no nearest neighbour; it becomes the lowest level, -60.
    QTest::newRow("level NaN") << 6 << R2_LEVEL << f(std::numeric_limits<float>::quiet_NaN())
                               << "channel 6 offset \\d+: level nan -> -60" << f(-60);
    QTest::newRow("audio type 9") << 7 << R2_AUDIO_TYPE << b(9) << "channel 7 offset \\d+: audio type 9 -> 6" << b(6);
    QTest::newRow("mute 7") << 4 << R2_MUTE << b(7) << "channel 4 offset \\d+: mute 7 -> 1" << b(1);
}

void TestAltWindow::modeFileSavedCorrected()
{
    QFETCH(int, channel);
    QFETCH(int, offset);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, logged);
    QFETCH(QByteArray, after);
    AltWindowRig& rig = *m_rig;
    DW530_MainWindow& w = rig.window();
    std::uint8_t record[MODE_CHANNEL_RECORD_2_SIZE] = {};
    // The record starts as the window's present state, so the bytes copied over it are its only
    // odd value.
    QVERIFY(w.fillChannelRecord(channel, w.page(channel)->curveConfig()->peqPassValue(), record));
    // Copied bytewise, as the offset need not suit the alignment of a float.
    std::memcpy(record + offset, bytes.constData(), size_t(bytes.size()));
    // Built the way the device side hands over a loaded record: the channel in byte 0, a pointer
    // from byte 1, and the record itself further on in the same block, so the pointer stays good
    // as long as the result does.
    SystemData* result = newSystemData(FUNC_LOAD_MODE_FILE, 0);
    result->data[0] = std::uint8_t(channel);
    std::memcpy(result->data + RECORD_BLOCK_COPY_OFFSET, record, sizeof record);
    putPointer(result->data + 1, result->data + RECORD_BLOCK_COPY_OFFSET);
    w.on_systemResult(result);

    const QString path = m_dir.filePath(QStringLiteral("corrected-%1.dat").arg(QTest::currentDataTag()));
    // ignoreMessage() does more than silence the line: the test fails if the line never comes. The
    // anchors make it match the whole message, so the field and both values are checked.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^on_saveModeFile: corrected, " + logged + "$"));
    NoticeReader notice(DialogReset::staticMetaObject);  // it comes up once the file is written
    w.on_saveModeFile(path);
    QTRY_VERIFY_WITH_TIMEOUT(notice.seen, 10000);
    QCOMPARE(notice.text, FileRefusalText::correctedText(FUNC_SAVE_MODE_FILE_2));
    const QByteArray file = readFile(path);
    QCOMPARE(file.size(), MODE_IMAGE_2_SIZE);
    // The saved file passes the very check that would have refused the original value.
    QVERIFY(checkModeImage2(reinterpret_cast<const std::uint8_t*>(file.constData()), file.size()).ok());
    QCOMPARE(file.mid(modeChannelOffset2(channel) + offset, after.size()), after);

    // It loads; saved again, nothing is left to correct (no notice comes up
    // around the save or the load).
    QCOMPARE(loadAndRead(rig, path, 500), QString());
    // The load above gave the window the corrected value, so the second save has nothing to
    // change.
    const QString again = m_dir.filePath(QStringLiteral("again-%1.dat").arg(QTest::currentDataTag()));
    w.on_saveModeFile(again);
    QTRY_COMPARE_WITH_TIMEOUT(readFile(again).size(), MODE_IMAGE_2_SIZE, 10000);
    QCOMPARE(loadAndRead(rig, again, 500), QString());
}

// The check's ranges of the records this window writes are its controls'.
void TestAltWindow::limitsAreTheControlsOwn()
{
    WidgetChannel_2* panel = strips(*m_rig);
    for (int ch = 1; ch <= OUTPUT_CHANNEL_COUNT; ++ch) {
        // Types run from 1 to 6, which makes 6 - 1 + 1 = 6 entries. A new entry in the box needs
        // the limit raised along with it, or files with that type would be refused.
        QCOMPARE(panel->item(ch)->audioTypeBox()->count(), ModeLimits::AUDIO_TYPE_MAX - ModeLimits::AUDIO_TYPE_MIN + 1);
        QCOMPARE(panel->item(ch)->field()->minimum(), ModeLimits::LEVEL_MIN_DB);
        QCOMPARE(panel->item(ch)->field()->maximum(), ModeLimits::LEVEL_MAX_DB);
    }
    // Band codes of the editors' ends.
    QCOMPARE(int(modeGainCode(ModeLimits::BAND_GAIN_MIN_DB)), ModeLimits::BAND_GAIN_CODE_MIN);
    QCOMPARE(int(modeGainCode(ModeLimits::BAND_GAIN_MAX_DB)), ModeLimits::BAND_GAIN_CODE_MAX);
    QCOMPARE(int(modeQCode(ModeLimits::BAND_Q_MIN)), ModeLimits::BAND_Q_CODE_MIN);
    QCOMPARE(int(modeQCode(ModeLimits::BAND_Q_MAX)), ModeLimits::BAND_Q_CODE_MAX);
}

void TestAltWindow::deviceLimits_data()
{
    QTest::addColumn<float>("low");
    QTest::addColumn<float>("high");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("taken");
    QTest::newRow("valid, code 2") << 25.0f << 18000.0f << 2 << true;
    // The frequencies are taken all the same; only the delay steps depend on the code.
    QTest::newRow("valid, code 0 keeps the steps") << 25.0f << 18000.0f << 0 << true;
    QTest::newRow("NaN") << std::numeric_limits<float>::quiet_NaN() << 18000.0f << 2 << false;
    // A lower limit above the upper one makes the whole answer void, like a limit that is no
    // number.
    QTest::newRow("inverted") << 18000.0f << 25.0f << 2 << false;
}

void TestAltWindow::deviceLimits()
{
    QFETCH(float, low);
    QFETCH(float, high);
    QFETCH(int, code);
    QFETCH(bool, taken);
    AltWindowRig& rig = *m_rig;
    // The defaults are global and used by the controls, so they are put back at the end.
    const AppDefaultsRecord saved = AppDefaults;

    // An answer to AttributeId 42 as the device side hands it on: the pointer
    // at data byte 1 names the 44 bytes.
    RequestData* answer = newRequest(DATA_TYPE_NONE, System_Block_F0, CMD_READ);
    // The limits lie in the request's own block, and the pointer set below leads to them.
    std::uint8_t* limits = answer->data + RECORD_BLOCK_COPY_OFFSET;
    limits[2] = std::uint8_t(code);
    putValue<float>(limits + 8, low);
    putValue<float>(limits + 12, high);
    // Seven floats from byte 16: the last starts at 16 + 4 * 6 = 40 and ends the 44 bytes.
    for (int i = 0; i < 7; ++i)
        putValue<float>(limits + 16 + 4 * i, 1000.0f);
    putPointer(answer->data + 1, limits);
    rig.window().on_updateUi(answer);

    // Either the whole answer is used or none of it: in the refused rows the valid limit and the
    // further frequencies stay at their old values too.
    QCOMPARE(AppDefaults.PASS_FREQ_MIN, taken ? low : saved.PASS_FREQ_MIN);
    QCOMPARE(AppDefaults.PASS_FREQ_MAX, taken ? high : saved.PASS_FREQ_MAX);
    QCOMPARE(AppDefaults.PASS_T1_HPF, taken ? 1000.0f : saved.PASS_T1_HPF);
    // Code 2 sets the steps to 0.021 ms and 0.71 cm; with code 0 they stay as they were.
    QCOMPARE(AppDefaults.DELAY_STEP_MS, taken && code == 2 ? 0.021f : saved.DELAY_STEP_MS);
    QCOMPARE(AppDefaults.DELAY_STEP_CM, taken && code == 2 ? 0.71f : saved.DELAY_STEP_CM);
    AppDefaults = saved;
}

void TestAltWindow::connectFailures_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("upgrading");
    QTest::newRow("no device") << int(CONNECT_RESULT_NO_DEVICE) << QString::fromUtf8("连接设备失败!") << false;
    QTest::newRow("timeout") << int(CONNECT_RESULT_TIMEOUT) << QString::fromUtf8("连接超时!") << false;
    QTest::newRow("version") << int(CONNECT_RESULT_VERSION_MISMATCH) << QString::fromUtf8("固件版本不匹配!")
                             << false;
    // During an upgrade the failure is shown by the button alone, so there is no message to
    // expect.
    QTest::newRow("timeout while upgrading") << int(CONNECT_RESULT_TIMEOUT) << QString() << true;
}

void TestAltWindow::connectFailures()
{
    QFETCH(int, result);
    QFETCH(QString, message);
    QFETCH(bool, upgrading);
    AltWindowRig& rig = *m_rig;
    DW530_MainWindow& w = rig.window();
    // Set to connected first, otherwise the check for the disconnected status would pass without
    // any change.
    w.title()->setConnectStatus(true);
    UIGlobalConfig::instance()->setUpgrading(upgrading);
    bool shown = false;
    // A handler is set up only for the rows in which a message is due.
    if (!upgrading) {
        whenModal([&shown, message](QDialog* d) {
            QCOMPARE(d->size(), QSize(315, 130));
            QStringList texts;
            for (QLabel* l : d->findChildren<QLabel*>())
                texts << l->text();
            QVERIFY(texts.contains(message));
            shown = true;
        }, 5000);
    }
    SystemData* r = newSystemData(FUNC_CONNECT);
    r->data_int = result;
    // Returns once the message box is closed, so `shown` can be checked straight away and the
    // reference to it stays good.
    w.on_systemResult(r);
    QCOMPARE(shown, !upgrading);
    QCOMPARE(w.title()->connectButton()->status(), int(CONNECT_STATUS_DISCONNECT));

    // A good result turns the button back on. This also brings it in line with the device, which
    // has been connected all along.
    SystemData* ok = newSystemData(FUNC_CONNECT);
    ok->data_int = CONNECT_RESULT_OK;
    w.on_systemResult(ok);
    QCOMPARE(w.title()->connectButton()->status(), int(CONNECT_STATUS_CONNECT));
}

void TestAltWindow::logWindows()
{
    AltWindowRig& rig = *m_rig;
    DW530_MainWindow& w = rig.window();
    // The plain key does nothing; the shortcut needs Ctrl.
    QTest::keyClick(&w, Qt::Key_F1);
    QCOMPARE(w.logWindows().size(), 0);
    QTest::keyClick(&w, Qt::Key_F1, Qt::ControlModifier);
    QTest::keyClick(&w, Qt::Key_F1, Qt::ControlModifier);
    // A second press opens a second window instead of raising the first.
    QCOMPARE(w.logWindows().size(), 2);
    for (DialogLogger* logger : w.logWindows()) {
        QVERIFY(logger->isVisible());
        // Windows of their own, not children of the main window.
        QVERIFY(!logger->parent());
        // The view keeps the last 200 lines and drops older ones, so it does not grow without end.
        QCOMPARE(logger->textBrowser->document()->maximumBlockCount(), 200);
    }
}

// An arrival notice logs its device type and scans once; a removal notice
// scans twice.
void TestAltWindow::deviceNotices()
{
    AltWindowRig& rig = *m_rig;
    DW530_MainWindow& w = rig.window();
    AltWindowRig::settle();
    // value(0) gives an empty entry when nothing is attached, and the next line then fails
    // cleanly.
    const HidInterfaceInfo info = rig.backend().enumerate().value(0);
    QCOMPARE(info.vendorId, HID_VENDOR_ID);
    // The number of times a device is opened serves as the measure of a scan: one plain scan is
    // counted first and the notices are compared with it.
    int opens = rig.backend().openCount();
    w.updateUsbDeviceList();
    const int perScan = rig.backend().openCount() - opens;
    QVERIFY(perScan > 0);

    opens = rig.backend().openCount();
    // In the pattern " +" means one or more spaces, so the number may be padded. The test fails if
    // the line is not logged.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^设备插入，dbch_devicetype = +5$")));
    w.onDeviceChange(true, info);
    QCOMPARE(rig.backend().openCount() - opens, perScan);
    opens = rig.backend().openCount();
    w.onDeviceChange(false, info);
    QCOMPARE(rig.backend().openCount() - opens, 2 * perScan);
    // The simulated device was never detached. The count comes from the scan and not from the
    // notice, so it is still 1.
    QCOMPARE(w.usbDeviceCount(), 1);
}

void TestAltWindow::devicePresence()
{
    AltWindowRig& rig = *m_rig;
    DW530_MainWindow& w = rig.window();
    rig.device().detach();
    // Nobody calls the window here: it has to notice the change by itself, hence the polling.
    QTRY_COMPARE_WITH_TIMEOUT(w.usbDeviceCount(), 0, 10000);
    QCOMPARE(w.title()->usbList()->count(), 0);
    QVERIFY(!w.title()->connectButton()->isEnabled());
    // The tests that follow need the device, so it is attached again.
    rig.device().attach(rig.backend());
    QTRY_COMPARE_WITH_TIMEOUT(w.usbDeviceCount(), 1, 10000);
    QVERIFY(w.title()->connectButton()->isEnabled());
    QCOMPARE(w.title()->usbList()->itemText(0), QString("USB1"));
}

void TestAltWindow::notANumberWritesNothing_data()
{
    QTest::addColumn<QString>("field");   // "level" (CH3) or "threshold" (noise gate dialog)
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("commit");  // "Enter", "focus lost" or "Set" (the dialog's button)
    QTest::addColumn<bool>("writes");
    QTest::addColumn<float>("device");    // what the device then holds
    QTest::addColumn<QString>("shown");   // and the field shows

    // What a field makes of a number out of its range and of a typed 0: the value the device gets
    // and the text shown. `commits` lists the ways to leave that field.
    struct Field {
        const char* name;
        const char* outOfRange;
        float outDevice;
        const char* outShown;
        float zeroDevice;
        const char* zeroShown;
        QStringList commits;
    };
    // The threshold ends at -20, so a typed 0 is held there, while for a level 0 is a valid value
    // of its own.
    const Field fields[] = {
        {"level", "-100", -60.0f, "-60.0", 0.0f, "0.0", {"Enter", "focus lost"}},
        {"threshold", "-100", -60.0f, "-60.0", -20.0f, "-20.0", {"Set"}},
    };
    // A row label and the keys to type. "1e", "-" and "." are beginnings of numbers that were
    // never finished.
    const char* const notNumbers[][2] = {{"empty", ""}, {"letters", "abc"}, {"minus", "-"}, {"point", "."},
                                         {"exponent alone", "1e"}, {"spaces", "  "}};
    // Six texts, one number out of range and a 0 make eight rows for each way to commit; with
    // three such ways that is 24.
    for (const Field& f : fields) {
        for (const QString& commit : f.commits) {
            const QByteArray how = commit.toLatin1();
            for (const auto& text : notNumbers)
                QTest::addRow("%s, %s, %s", f.name, text[0], how.constData())
                    << f.name << text[1] << commit << false << 0.0f << QString();
            QTest::addRow("%s, out of range, %s", f.name, how.constData())
                << f.name << f.outOfRange << commit << true << f.outDevice << f.outShown;
            QTest::addRow("%s, 0, %s", f.name, how.constData())
                << f.name << "0" << commit << true << f.zeroDevice << f.zeroShown;
        }
    }
}

// A cleared or garbled field writes nothing and shows its value again; a
// number beyond the range is held to it, and a typed 0 is written.
void TestAltWindow::notANumberWritesNothing()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, commit);
    QFETCH(bool, writes);
    QFETCH(float, device);
    QFETCH(QString, shown);

    AltWindowRig& rig = *m_rig;
    QVERIFY(rig.ensureConnected());
    const int waitMs = 30000;
    const bool level = field == QLatin1String("level");
    // The level lies in channel 3's block from byte 3, the threshold in block 0 from byte 54.
    const auto held = [&] { return level ? rig.blockFloat(3, 3) : rig.blockFloat(0, 54); };
    // Different from all the results the rows expect, so a value that was never written cannot
    // pass for the right one.
    const float start = level ? -30.0f : -40.0f;
    int writesBefore = 0;
    QString before;
    QString after;

    // Replaces the field's text and commits it.
    const auto typeAndCommit = [&](LineEditNum* f, QDialog* dialog, const QString& text, const QString& how) {
        // Without an active window the field would not get the focus, and the keys would miss it.
        QApplication::setActiveWindow(f->window());
        QVERIFY(QTest::qWaitForWindowActive(f->window(), waitMs));
        QTest::mouseClick(f, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(f->hasFocus(), waitMs);
        // What the field shows before the typing, for the rows in which that text has to come
        // back.
        before = f->text();
        QTest::keyClick(f, Qt::Key_A, Qt::ControlModifier);
        // The rows with an empty text type nothing afterwards, so the selection must be deleted
        // explicitly.
        QTest::keyClick(f, Qt::Key_Backspace);
        QTest::keyClicks(f, text);
        if (how == QLatin1String("Enter"))
            QTest::keyClick(f, Qt::Key_Return);
        else if (how == QLatin1String("focus lost"))
            f->clearFocus();
        else
            QTest::mouseClick(dialog->findChild<QAbstractButton*>(QStringLiteral("buttonSet")), Qt::LeftButton);
        // Read directly after the commit: a corrected or restored text has to be there at once,
        // not only when the device answers.
        after = f->text();
    };
    // Every row starts from a value the user set.
    const auto startFrom = [&](LineEditNum* f, QDialog* dialog) {
        // Skipped when an earlier row left the device at this value.
        if (held() == start)
            return;
        // In the dialog the value is committed with Set, which leaves the editor open for the
        // row's own typing.
        typeAndCommit(f, dialog, QString::number(double(start)), dialog ? "Set" : "Enter");
        QTRY_COMPARE_WITH_TIMEOUT(held(), start, waitMs);
    };

    if (level) {
        LineEditNum* f = strips(rig)->item(3)->field();
        startFrom(f, nullptr);
        // Waits for writes still under way; counted too early, they would later look like writes
        // of this row.
        QVERIFY(rig.drain(waitMs));
        writesBefore = rig.parameterWrites().size();
        typeAndCommit(f, nullptr, typed, commit);
    } else {
        bool inside = false;
        whenModal([&](QDialog* dialog) {
            LineEditNum* f = rig.window().title()->noiseField();
            QVERIFY(f);
            startFrom(f, dialog);
            QVERIFY(rig.drain(waitMs));
            writesBefore = rig.parameterWrites().size();
            typeAndCommit(f, dialog, typed, commit);
            inside = true;
            // Ends the editor without committing anything more.
            dialog->reject();
        }, waitMs);
        QAction* open = nullptr;
        for (QAction* a : rig.window().title()->optionsMenu()->actions())
            if (a->objectName() == QLatin1String("actionNoise"))
                open = a;
        QVERIFY(open);
        open->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), waitMs);
        // Reached only by a handler that ran to its end, so an editor that never opened cannot go
        // unnoticed.
        QVERIFY(inside);
    }
    // A failed check inside one of the lambdas leaves just that lambda. Without this line the test
    // would go on with values that mean nothing.
    if (QTest::currentTestFailed())
        return;

    QVERIFY(rig.drain(waitMs));
    if (!writes) {
        QCOMPARE(after, before);
        // The text alone does not prove it: a write of the old value would leave both field and
        // device looking right, so the writes are counted too.
        QCOMPARE(rig.parameterWrites().size(), writesBefore);
        QCOMPARE(held(), start);
        return;
    }
    // At least one write; how many is left open here.
    QVERIFY(rig.parameterWrites().size() > writesBefore);
    QTRY_COMPARE_WITH_TIMEOUT(held(), device, waitMs);
    QCOMPARE(after, shown);
}

void TestAltWindow::savedLevelIsExact_data()
{
    QTest::addColumn<float>("level");
    // Mostly values a float cannot hold exactly, some with hundredths, and both ends of the range.
    for (float v : {-2.1f, -4.2f, -8.4f, -9.4f, -2.09f, -33.33f, -0.01f, -59.99f, 0.0f, -60.0f})
        QTest::addRow("%.2f dB", double(v)) << v;
}

// The record a save takes holds a strip's level as it came, not the
// slider's whole hundredths.
void TestAltWindow::savedLevelIsExact()
{
    QFETCH(float, level);
    DW530_MainWindow& w = m_rig->window();
    const int channel = 2;
    std::uint8_t record[MODE_CHANNEL_RECORD_2_SIZE] = {};
    QVERIFY(w.fillChannelRecord(channel, w.page(channel)->curveConfig()->peqPassValue(), record));
    // Everything but the level stays as the window has it.
    putValue<float>(record + ModeSample::R2_LEVEL, level);
    SystemData* result = newSystemData(FUNC_LOAD_MODE_FILE, 0);
    result->data[0] = std::uint8_t(channel);
    std::memcpy(result->data + RECORD_BLOCK_COPY_OFFSET, record, sizeof record);
    putPointer(result->data + 1, result->data + RECORD_BLOCK_COPY_OFFSET);
    // Handed in like a record loaded from a file, so the level reaches the strip without passing
    // through its field.
    w.on_systemResult(result);

    std::uint8_t saved[MODE_CHANNEL_RECORD_2_SIZE] = {};
    QVERIFY(w.fillChannelRecord(channel, w.page(channel)->curveConfig()->peqPassValue(), saved));
    // Compares the four bytes, since QCOMPARE on floats allows a small difference and would miss a
    // level rebuilt from rounded hundredths.
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(saved + ModeSample::R2_LEVEL), 4),
             floatBytes(level));
}

void TestAltWindow::typedAfterSliderPressIsWritten_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("leave");  // "Tab", "click elsewhere", "slider" (pressed again), "slider held"
    QTest::addColumn<bool>("writes");

    // Four ways to leave the field, each with a number and with a text that is none, make eight
    // rows.
    for (const char* leave : {"Tab", "click elsewhere", "slider", "slider held"}) {
        QTest::addRow("number, %s", leave) << "-5" << leave << true;
        QTest::addRow("garbled, %s", leave) << "abc" << leave << false;
    }
}

// A press on a strip's level slider gives its field the keyboard; what is
// typed there is written when the user leaves the field, also by pressing
// the slider again where its handle is drawn: that press writes the typed
// value once and does nothing more, however long it is held.
void TestAltWindow::typedAfterSliderPressIsWritten()
{
    QFETCH(QString, typed);
    QFETCH(QString, leave);
    QFETCH(bool, writes);

    AltWindowRig& rig = *m_rig;
    QVERIFY(rig.ensureConnected());
    const int waitMs = 30000;
    WidgetChannelItem_2* strip = strips(rig)->item(3);
    LineEditNum* f = strip->field();
    const auto held = [&] { return rig.blockFloat(3, 3); };
    QApplication::setActiveWindow(f->window());
    QVERIFY(QTest::qWaitForWindowActive(f->window(), waitMs));
    // From a value the user set.
    if (held() != -30.0f) {
        QTest::mouseClick(f, Qt::LeftButton);
        typeValue(f, QStringLiteral("-30"));
        QTRY_COMPARE_WITH_TIMEOUT(held(), -30.0f, waitMs);
    }
    QVERIFY(rig.drain(waitMs));
    // Counted after the drain, so the difference at the end belongs to this test's typing alone.
    const int writesBefore = rig.parameterWrites().size();

    // The first press is only there to move the keyboard to the field; the text read next must
    // still be the one from before any typing.
    pressSliderHandle(strip->slider());
    QVERIFY2(f->hasFocus(), "a press on the slider gives its field the keyboard");
    const QString before = f->text();
    retype(f, typed);
    if (leave == QLatin1String("Tab"))
        QTest::keyClick(f, Qt::Key_Tab);
    else if (leave == QLatin1String("click elsewhere"))
        QVERIFY(clickElsewhere(f));
    else
        pressSliderHandle(strip->slider(), leave == QLatin1String("slider held") ? 1500 : 0);
    QVERIFY(rig.drain(waitMs));
    if (!writes) {
        // The garbled text is gone and the old value is back, whichever way the field was left.
        QCOMPARE(f->text(), before);
        QCOMPARE(rig.parameterWrites().size(), writesBefore);
        QCOMPARE(held(), -30.0f);
        return;
    }
    // Exactly one: neither the press on the slider nor the time it is held may add another.
    QCOMPARE(rig.parameterWrites().size() - writesBefore, 1);
    QCOMPARE(held(), -5.0f);
    QCOMPARE(f->text(), QStringLiteral("-5.0"));
    QCOMPARE(f->value(), -5.0f);
    // The slider follows the typed value and is not moved by the press on its handle.
    QCOMPARE(strip->slider()->value(), -5.0f);
}

void TestAltWindow::dspWrittenDuringReadOut_data()
{
    QTest::addColumn<int>("answer");  // of the read-out: blocks 0..7, 0x20..0x23, the DSP state
    // Eight blocks, four more and the DSP state make 13 answers. The index counts from 0, the row
    // name from 1.
    for (int k = 0; k < 13; ++k)
        QTest::addRow("at answer %d", k + 1) << k;
}

// The DSP state written through the window (this window has no switch of its
// own) at one answer of a read-out, before the window has that answer: once
// everything has drained, the window shows the state the device holds.
void TestAltWindow::dspWrittenDuringReadOut()
{
    QFETCH(int, answer);
    AltWindowRig& rig = *m_rig;
    QVERIFY(rig.ensureConnected());  // on: the device holds 0
    DW530_MainWindow& w = rig.window();

    // The connection below belongs to this object and ends with it, so the lambda is not called
    // once the row is over.
    QObject hook;
    int seen = 0;
    int noiseAnswers = 0;
    bool written = false;
    connect(rig.deviceManager(), &VirtualDeviceManager::evt_updateUi, &hook, [&](RequestData* d) {
        if (!d)
            return;
        // Counted ahead of the filter, because the reads at the end of the test rely on this
        // number even after the write is done.
        noiseAnswers += d->id == System_Noise;
        // Counts only the answers of the read-out. `written` is tested first, so `seen` stops once
        // the write is out: with `answer` 2 the first two answers pass and the third triggers it.
        if (written || (d->id != System_Read_Module && d->id != DW510_System_DSPEnable) || seen++ != answer)
            return;
        written = true;
        RequestData* off = newRequest(DATA_TYPE_U8, DW510_System_DSPEnable, CMD_WRITE);
        off->data[0] = 1;  // off, for this variant
        // Takes the same way as a change made in the window's own controls.
        emit w.evt_dataChanged(off);
    }, Qt::DirectConnection);
    emit w.evt_systemFunc(newSystemData(FUNC_READ_ALL_MODULES, CATEGORY_READ_ALL), false);
    QTRY_VERIFY_WITH_TIMEOUT(written, kWaitMs);
    // True here means that the device holds the written 1, which this window shows as off.
    QTRY_VERIFY_WITH_TIMEOUT(rig.device().dspEnabled(), kWaitMs);
    // A read of another target, sent after it all, answered twice over.
    for (int round = 0; round < 2; ++round) {
        rig.settle();
        // Taken before the read is sent, so that only a new answer ends the wait.
        const int before = noiseAnswers;
        emit w.evt_dataChanged(newRequest(DATA_TYPE_NONE, System_Noise, CMD_READ));
        QTRY_VERIFY_WITH_TIMEOUT(noiseAnswers > before, kWaitMs);
    }
    rig.settle();
    // An answer of the read-out with the old state 0, arriving after the write, must not be what
    // the window ends up showing.
    QCOMPARE(int(w.title()->dspSwitchValue()), 1);
    QVERIFY(!w.currentPage()->isEnabled());
}

QTEST_MAIN(TestAltWindow)
#include "tst_altwindow_window.moc"
