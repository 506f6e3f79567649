// Focus passing through a field, and a dialog opened and closed, write
// nothing, even where the device holds a value off the field's grid (shown
// rounded); what the user types is committed when the field loses focus.
// The real window against the simulated VT40, counted at the device.
#include <QAction>
#include <QDialog>
#include <QLoggingCategory>
#include <QtTest>

#include <functional>

#include "Bytes.h"
#include "LineEdit.h"
#include "MainWindowFixture.h"
#include "TitleTestSupport.h"
#include "WidgetTitle.h"
#include "WidgetTop.h"

namespace {

constexpr int kWaitMs = 20000;

// Off-grid device values, set before connecting.
const float kLevel = -20.53f;          // CH1 level: shown -20.5
const float kMaster = -20.53f;         // master level: shown -20.5dB
const float kDelay = 1.2345f;          // CH2 delay, ms: stored on the 0.023 ms grid
const float kBandHz = 1000.37f;        // CH1 band 1: shown 1000.4
const float kHighPass = 120.37f;       // CH1 high-pass: shown 120.4Hz
const float kLowPass = 20600.0f;       // CH1 low-pass at its top: shown OFF
const int kToneCodes[3] = {135, 121, 115};  // bass +1.5, mid +0.1, treble -0.5 dB

void seedTones(SimulatedVT40& device)
{
    for (int block = 0x20; block <= 0x23; ++block) {
        QByteArray tone = device.block(block);
        tone[4] = char(kToneCodes[0]);
        tone[10] = char(kToneCodes[1]);
        tone[16] = char(kToneCodes[2]);
        QVERIFY(device.setBlock(block, tone));
    }
}

void seed(SimulatedVT40& device)
{
    QByteArray system = device.block(0);
    putFloat(system, 36, kMaster);
    system[35] = 0;  // delays in ms
    system[64] = system[65] = system[66] = system[67] = 0;
    QVERIFY(device.setBlock(0, system));

    QByteArray ch1 = device.block(1);
    putFloat(ch1, 3, kLevel);
    putFloat(ch1, 11, kHighPass);
    putFloat(ch1, 17, kLowPass);
    putFloat(ch1, 24, kBandHz);
    QVERIFY(device.setBlock(1, ch1));
    QByteArray ch2 = device.block(2);
    putFloat(ch2, 7, kDelay);
    QVERIFY(device.setBlock(2, ch2));
    seedTones(device);
}

}  // namespace

class tst_window_focus : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void focusPassingWritesNothing_data();
    void focusPassingWritesNothing();
    void dialogOpenedAndClosedWritesNothing_data();
    void dialogOpenedAndClosedWritesNothing();
    void typedTextLeavingCommits_data();
    void typedTextLeavingCommits();

private:
    MainWindowRig& rig() { return *m_rig; }
    LineEditNum* field(const QString& name);
    void prepare(const QString& setup);
    void readAll() { QVERIFY(rig().readAll(kWaitMs)); }
    bool drain() { return rig().drain(kWaitMs); }
    void activate();

    std::unique_ptr<MainWindowRig> m_rig;
};

void tst_window_focus::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    // A slow heart-beat: one connect, one read-out.
    m_rig = std::make_unique<MainWindowRig>(SimulatedVT40::VT40, true, 400, 20);
    seed(rig().device());
    QVERIFY(rig().connectDevice());
    QVERIFY(settleDevice(rig().device()));
    QCOMPARE(rig().parameterWrites().size(), 0);
    activate();
}

void tst_window_focus::cleanupTestCase()
{
    m_rig.reset();
}

void tst_window_focus::activate()
{
    QApplication::setActiveWindow(&rig().window());
    QVERIFY(QTest::qWaitForWindowActive(&rig().window(), kWaitMs));
}

LineEditNum* tst_window_focus::field(const QString& name)
{
    // The band and crossover fields of channel 1's page; the others are
    // unique in the window.
    if (auto* f = rig().window().page(1)->findChild<LineEditNum*>(name))
        return f;
    return rig().find<LineEditNum>(name);
}

// A device value arriving (unit, status poll) or a mode file's values shown.
void tst_window_focus::prepare(const QString& setup)
{
    if (setup.startsWith(QLatin1String("unit:"))) {
        QByteArray system = rig().device().block(0);
        system[35] = char(setup.mid(5).toInt());
        QVERIFY(rig().device().setBlock(0, system));
        readAll();
    } else if (setup == QLatin1String("poll")) {
        // Only the status poll brings this one.
        QByteArray system = rig().device().block(0);
        putFloat(system, 36, -30.47f);
        QVERIFY(rig().device().setBlock(0, system));
        QTRY_COMPARE_WITH_TIMEOUT(field(QStringLiteral("editMainVolume"))->text(), QStringLiteral("-30.5dB"), kWaitMs);
        QCOMPARE(field(QStringLiteral("editMainVolume"))->value(), -30.47f);
    } else if (setup == QLatin1String("mode file")) {
        // Band 1 of a loaded mode file with a gain and Q of two decimals.
        std::uint8_t record[MODE_CHANNEL_RECORD_SIZE] = {};
        using namespace ModeRecord;
        putValue<float>(record + LEVEL, kLevel);
        putValue<float>(record + HPF, kHighPass);
        record[HPF + FILTER_SLOPE] = 3;
        putValue<float>(record + LPF, kLowPass);
        record[LPF + FILTER_SLOPE] = 3;
        for (int k = 1; k <= BAND_COUNT; ++k) {
            std::uint8_t* band = record + bandOffset(k);
            putValue<float>(band + BAND_FREQ, 1000.0f);
            putValue<float>(band + BAND_GAIN, 0.0f);
            putValue<float>(band + BAND_Q, 4.3f);
        }
        putValue<float>(record + bandOffset(1) + BAND_GAIN, -3.47f);
        putValue<float>(record + bandOffset(1) + BAND_Q, 2.345f);
        SystemData* result = newSystemData(FUNC_LOAD_MODE_FILE);
        result->data[0] = 1;
        putPointer(result->data + 1, record);
        rig().window().on_systemResult(result);
    }
}

void tst_window_focus::focusPassingWritesNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("shown");

    QTest::newRow("channel level") << "editChannelLevel1" << "" << "-20.5";
    QTest::newRow("master level from the read-out") << "editMainVolume" << "" << "-20.5dB";
    QTest::newRow("master level from a status poll") << "editMainVolume" << "poll" << "-30.5dB";
    QTest::newRow("delay ms") << "editDelay2" << "unit:0" << "1.242";
    QTest::newRow("delay cm") << "editDelay2" << "unit:1" << "42.23";
    QTest::newRow("delay inch") << "editDelay2" << "unit:2" << "16.63";
    QTest::newRow("EQ band frequency") << "bandHz_1" << "" << "1000.4";
    QTest::newRow("EQ band gain") << "bandGain_1" << "mode file" << "-3.5";
    QTest::newRow("EQ band Q") << "bandQ_1" << "mode file" << "2.3";
    QTest::newRow("crossover high-pass") << "passHpfFreqField" << "" << "120.4Hz";
    QTest::newRow("crossover low-pass at OFF") << "passLpfFreqField" << "" << "OFF";
}

void tst_window_focus::focusPassingWritesNothing()
{
    QFETCH(QString, name);
    QFETCH(QString, setup);
    QFETCH(QString, shown);

    // Every row starts from the device's values.
    readAll();
    prepare(setup);
    if (QTest::currentTestFailed())
        return;
    LineEditNum* f = field(name);
    QVERIFY(f);
    QVERIFY(f->isVisible());
    QCOMPARE(f->text(), shown);
    QVERIFY(drain());
    const int writes = rig().parameterWrites().size();

    activate();
    // In by a click, out to the next field by Tab; in again, out by clearing.
    QTest::mouseClick(f, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget*>(f), kWaitMs);
    QTest::keyClick(f, Qt::Key_Tab);
    QVERIFY(!f->hasFocus());
    f->setFocus(Qt::TabFocusReason);
    QVERIFY(f->hasFocus());
    f->clearFocus();
    if (QWidget* next = QApplication::focusWidget())
        next->clearFocus();

    QVERIFY(drain());
    QCOMPARE(rig().parameterWrites().size(), writes);
    QCOMPARE(f->text(), shown);
}

void tst_window_focus::dialogOpenedAndClosedWritesNothing_data()
{
    QTest::addColumn<QString>("opener");  // an action of the title bar or a button
    QTest::addColumn<int>("fields");      // numeric fields the dialog holds

    QTest::newRow("tone editor") << "actionSourceAdjust" << 3;
    QTest::newRow("bass boost") << "actionBassBoost" << 1;
    QTest::newRow("mid boost") << "actionMidBoost" << 1;
    QTest::newRow("noise gate") << "actionNoiseGate" << 0;
    QTest::newRow("routing") << "buttonRoute" << 0;
}

void tst_window_focus::dialogOpenedAndClosedWritesNothing()
{
    QFETCH(QString, opener);
    QFETCH(int, fields);

    seedTones(rig().device());
    readAll();
    // A window field holds the keyboard when the dialog opens.
    activate();
    LineEditNum* level = field(QStringLiteral("editChannelLevel1"));
    level->setFocus(Qt::TabFocusReason);
    QVERIFY(drain());
    const int writes = rig().parameterWrites().size();

    QList<QString> shownIn;
    int fieldsSeen = -1;
    int focusedOnOpening = 0;
    // Activated as a desktop does: the keyboard goes to its first field.
    const auto open = [&](QDialog* dialog) {
        QApplication::setActiveWindow(dialog);
        if (!QTest::qWaitForWindowActive(dialog, kWaitMs))
            return false;
        auto* focused = qobject_cast<LineEditNum*>(QApplication::focusWidget());
        focusedOnOpening += focused && dialog->isAncestorOf(focused);
        return true;
    };
    const auto untouched = [&](QDialog* dialog) {
        open(dialog);
        dialog->reject();
    };
    const auto inside = [&](QDialog* dialog) {
        if (!open(dialog)) {
            dialog->reject();
            return;
        }
        const QList<LineEditNum*> list = dialog->findChildren<LineEditNum*>();
        fieldsSeen = list.size();
        for (LineEditNum* f : list) {
            shownIn << f->text();
            f->setFocus(Qt::TabFocusReason);
            QVERIFY(f->hasFocus());
            QTest::keyClick(f, Qt::Key_Tab);
            f->setFocus(Qt::MouseFocusReason);
        }
        dialog->reject();
    };
    // Opened and closed untouched, then with focus through its fields.
    for (int round = 0; round < 2; ++round) {
        whenModal(round == 0 ? std::function<void(QDialog*)>(untouched) : std::function<void(QDialog*)>(inside));
        if (auto* action = rig().window().findChild<QAction*>(opener))
            action->trigger();
        else if (auto* button = rig().find<QWidget>(opener))
            QTest::mouseClick(button, Qt::LeftButton);
        else
            QFAIL("nothing opens the dialog");
        QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), kWaitMs);
        MainWindowRig::settle();
    }
    QCOMPARE(fieldsSeen, fields);
    QCOMPARE(focusedOnOpening, fields > 0 ? 2 : 0);
    // The tone fields showed the device's codes (+1.5, +0.1, -0.5 dB)
    // rounded to whole dB.
    for (const QString& text : shownIn)
        QVERIFY2(text == QStringLiteral("2dB") || text == QStringLiteral("0dB") || text == QStringLiteral("-1dB"),
                 qPrintable(text));

    QVERIFY(drain());
    QCOMPARE(rig().parameterWrites().size(), writes);
    level->clearFocus();
    QVERIFY(drain());
    QCOMPARE(rig().parameterWrites().size(), writes);
}

void tst_window_focus::typedTextLeavingCommits_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("module");
    QTest::addColumn<int>("address");
    QTest::addColumn<float>("value");  // the float the device receives first in the payload

    QTest::newRow("channel level") << "editChannelLevel1" << "-7.5" << 1 << int(Channel_Level) << -7.5f;
    QTest::newRow("master level") << "editMainVolume" << "-12.5" << 0 << int(System_Master_Level) << -12.5f;
    QTest::newRow("delay ms") << "editDelay2" << "2.5" << 2 << int(Channel_Delay) << 2.5f;
    QTest::newRow("crossover high-pass") << "passHpfFreqField" << "250" << 1 << int(Channel_HPF) << 250.0f;
}

void tst_window_focus::typedTextLeavingCommits()
{
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(int, module);
    QFETCH(int, address);
    QFETCH(float, value);

    QByteArray system = rig().device().block(0);
    system[35] = 0;
    QVERIFY(rig().device().setBlock(0, system));
    readAll();
    LineEditNum* f = field(name);
    QVERIFY(f && f->isVisible());
    activate();
    QTest::mouseClick(f, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(f->hasFocus(), kWaitMs);
    f->selectAll();
    QTest::keyClicks(f, typed);
    f->clearFocus();

    const auto received = [&] {
        for (const QByteArray& p : rig().payloadsTo(module, address))
            if (p.size() >= 4 && getValue<float>(reinterpret_cast<const std::uint8_t*>(p.constData())) == value)
                return true;
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(received(), kWaitMs);
}

QTEST_MAIN(tst_window_focus)
#include "tst_window_focus.moc"
