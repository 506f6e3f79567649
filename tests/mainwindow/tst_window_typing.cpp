// A numeric field cleared or holding text that is not a number writes
// nothing and shows its value again, on Enter and on leaving it, in every
// kind of field of the window and its dialogs; a number beyond the range is
// held to it and a typed 0 is written. The real window against the
// simulated VT40, counted at the device.
#include <QAction>
#include <QDialog>
#include <QLoggingCategory>
#include <QtTest>

#include <cmath>

#include "Bytes.h"
#include "LineEdit.h"
#include "MainWindowFixture.h"
#include "ModalDialogs.h"
#include "SimDeviceState.h"
#include "TestWaits.h"
#include "WidgetSliderGroup.h"
#include "WidgetTop.h"

namespace {

using namespace SimLayout;

// The kinds of field, each with the device value it edits.
enum Kind { Level, Master, DelayMs, DelayCm, BandHz, BandGain, HighPass, LowPassOff, Tone };

// Device values every row starts from.
const float kLevel = -30.0f;      // CH1
const float kMaster = -20.0f;
const float kDelay = 1.012f;      // CH2, ms, on the 0.023 ms grid
const float kBandHz = 1000.0f;    // CH1 band 1
const int kBandGainCode = 90;     // -3 dB
const float kHighPass = 120.0f;   // CH1
const float kLowPass = 20600.0f;  // CH1, at its top: OFF
const int kBassCode = 150;        // +3 dB

QByteArray withFloat(QByteArray block, int at, float v)
{
    putFloat(block, at, v);
    return block;
}

}  // namespace

class tst_window_typing : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void notANumberWritesNothing_data();
    void notANumberWritesNothing();

private:
    MainWindowRig& rig() { return *m_rig; }
    // The device holds the starting values (with delays in `unit`) and the
    // window shows them.
    void prepare(int unit);
    float held(Kind kind);
    // Clicks into the field, replaces its text by `typed`, then presses
    // Enter or takes the focus away; the texts before and after.
    void type(LineEditNum* f, const QString& typed, bool enter, QString* before, QString* after);

    std::unique_ptr<MainWindowRig> m_rig;
    bool m_changed = true;  // the device no longer holds the starting values
    int m_unit = -1;
};

void tst_window_typing::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    m_rig = std::make_unique<MainWindowRig>(SimulatedVT40::VT40, true, 400, 20);
    QVERIFY(rig().connectDevice());
}

void tst_window_typing::cleanupTestCase()
{
    m_rig.reset();
}

void tst_window_typing::prepare(int unit)
{
    if (!m_changed && unit == m_unit)
        return;
    SimulatedVT40& device = rig().device();
    QByteArray system = withFloat(device.block(0), kSysMasterLevel, kMaster);
    system[kSysDelayUnit] = char(unit);
    QVERIFY(device.setBlock(0, system));
    QByteArray ch1 = device.block(1);
    putFloat(ch1, kChLevel, kLevel);
    putFloat(ch1, kChHighPass, kHighPass);
    putFloat(ch1, kChLowPass, kLowPass);
    putFloat(ch1, kChBands, kBandHz);
    ch1[kChBands + 4] = char(kBandGainCode);
    QVERIFY(device.setBlock(1, ch1));
    QVERIFY(device.setBlock(2, withFloat(device.block(2), kChDelay, kDelay)));
    for (int block = kToneFirst; block < kToneFirst + kToneCount; ++block) {
        QByteArray tone = device.block(block);
        tone[ToneRecord::bandOffset(0, Tone_Bass) + ToneRecord::BAND_GAIN] = char(kBassCode);
        QVERIFY(device.setBlock(block, tone));
    }
    QVERIFY(rig().readAll(kWaitMs));
    m_changed = false;
    m_unit = unit;
}

float tst_window_typing::held(Kind kind)
{
    switch (kind) {
    case Level:
        return rig().blockFloat(1, kChLevel);
    case Master:
        return rig().blockFloat(0, kSysMasterLevel);
    case DelayMs:
    case DelayCm:
        return rig().blockFloat(2, kChDelay);
    case BandHz:
        return rig().blockFloat(1, kChBands);
    case BandGain:
        return (rig().blockByte(1, kChBands + 4) - 120) / 10.0f;
    case HighPass:
        return rig().blockFloat(1, kChHighPass);
    case LowPassOff:
        return rig().blockFloat(1, kChLowPass);
    case Tone:
        return (rig().blockByte(kToneFirst, ToneRecord::bandOffset(0, Tone_Bass) + ToneRecord::BAND_GAIN) - 120)
             / 10.0f;
    }
    return 0;
}

void tst_window_typing::type(LineEditNum* f, const QString& typed, bool enter, QString* before, QString* after)
{
    QApplication::setActiveWindow(f->window());
    QVERIFY(QTest::qWaitForWindowActive(f->window(), kWaitMs));
    QTest::mouseClick(f, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(f->hasFocus(), kWaitMs);
    *before = f->text();
    QTest::keyClick(f, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(f, Qt::Key_Backspace);
    QTest::keyClicks(f, typed);
    QCOMPARE(f->text(), typed);
    if (enter)
        QTest::keyClick(f, Qt::Key_Return);
    else
        f->clearFocus();
    *after = f->text();
}

void tst_window_typing::notANumberWritesNothing_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");     // the field's object name
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("enter");       // false: the field loses focus
    QTest::addColumn<bool>("writes");
    QTest::addColumn<float>("device");     // what the device then holds
    QTest::addColumn<QString>("shown");    // and the field shows

    struct Field {
        Kind kind;
        const char* label;
        const char* name;
        const char* outOfRange;
        float outDevice;
        const char* outShown;
        float zeroDevice;
        const char* zeroShown;
    };
    const Field fields[] = {
        {Level, "channel level", "editChannelLevel1", "-100", -60.0f, "-60.0", 0.0f, "0.0"},
        {Master, "master level", "editMainVolume", "50", 6.0f, "6.0dB", 0.0f, "0.0dB"},
        {DelayMs, "delay in ms", "editDelay2", "50", 10.0f, "10.000", 0.0f, "0.000"},
        {DelayCm, "delay in cm", "editDelay2", "9999", 10.0f, "340.17", 0.0f, "0.00"},
        {BandHz, "EQ band frequency", "bandHz_1", "50000", 20600.0f, "20600", 19.7f, "19.7"},
        {BandGain, "EQ band gain", "bandGain_1", "50", 12.0f, "12.0", 0.0f, "0.0"},
        {HighPass, "crossover high-pass", "passHpfFreqField", "-5", 19.6f, "OFF", 19.6f, "OFF"},
        {LowPassOff, "crossover low-pass at OFF", "passLpfFreqField", "99999", 20600.0f, "OFF", kHighPass,
         "120.0Hz"},
        {Tone, "tone (bass boost)", "groupBass", "50", 12.0f, "12dB", 0.0f, "0dB"},
    };
    const char* const notNumbers[][2] = {{"empty", ""}, {"letters", "abc"}, {"minus", "-"}, {"point", "."},
                                         {"exponent alone", "1e"}, {"spaces", "  "}};
    for (const Field& f : fields) {
        for (bool enter : {true, false}) {
            const char* how = enter ? "Enter" : "focus lost";
            for (const auto& text : notNumbers)
                QTest::addRow("%s, %s, %s", f.label, text[0], how)
                    << int(f.kind) << f.name << text[1] << enter << false << 0.0f << QString();
            QTest::addRow("%s, out of range, %s", f.label, how)
                << int(f.kind) << f.name << f.outOfRange << enter << true << f.outDevice << f.outShown;
            QTest::addRow("%s, 0, %s", f.label, how)
                << int(f.kind) << f.name << "0" << enter << true << f.zeroDevice << f.zeroShown;
        }
    }
}

void tst_window_typing::notANumberWritesNothing()
{
    QFETCH(int, kind);
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(bool, enter);
    QFETCH(bool, writes);
    QFETCH(float, device);
    QFETCH(QString, shown);

    prepare(kind == DelayCm ? 1 : 0);
    if (QTest::currentTestFailed())
        return;
    const float start = held(Kind(kind));
    QVERIFY(rig().drain(kWaitMs));
    const int writesBefore = rig().parameterWrites().size();

    QString before;
    QString after;
    if (kind == Tone) {
        // In the bass boost dialog.
        bool typedIn = false;
        whenModal([&](QDialog* dialog) {
            auto* group = dialog->findChild<WidgetSliderGroup*>(name);
            QVERIFY(group);
            type(group->field(), typed, enter, &before, &after);
            typedIn = true;
            dialog->reject();
        }, kWaitMs);
        action(rig(), "actionBassBoost")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), kWaitMs);
        QVERIFY(typedIn);
    } else {
        auto* f = rig().window().page(1)->findChild<LineEditNum*>(name);
        if (!f)
            f = rig().find<LineEditNum>(name);
        QVERIFY(f && f->isVisible());
        type(f, typed, enter, &before, &after);
    }
    if (QTest::currentTestFailed())
        return;

    QVERIFY(rig().drain(kWaitMs));
    if (!writes) {
        // The value shown before, and nothing at the device.
        QCOMPARE(after, before);
        QCOMPARE(rig().parameterWrites().size(), writesBefore);
        QCOMPARE(held(Kind(kind)), start);
        return;
    }
    m_changed = true;
    QVERIFY(rig().parameterWrites().size() > writesBefore);
    QTRY_VERIFY2_WITH_TIMEOUT(std::fabs(held(Kind(kind)) - device) < 1e-3f,
                              qPrintable(QString::number(double(held(Kind(kind))))), kWaitMs);
    QCOMPARE(after, shown);
}

QTEST_MAIN(tst_window_typing)
#include "tst_window_typing.moc"
