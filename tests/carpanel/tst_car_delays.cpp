// The car panel's delays: conversions, what a user's entry keeps, shows and
// writes in each unit, the editor steps, values from the device, the unit
// buttons and channel dots, the model layout and the delay reset.
#include <QLabel>
#include <QTranslator>
#include <QtTest>

#include <cmath>

#include "CarPanelTestSupport.h"
#include "LineEdit.h"
#include "PushButtonChoose.h"
#include "StyleSheets.h"
#include "UIGlobalConfig.h"
#include "WidgetCar.h"
#include "WidgetDelayPic.h"

// Drives the car panel alone and compares what may differ for one delay: the whole steps the panel
// stores, the text its editor shows and the value in the record it emits. Panel tests build their
// own CarRig, act as the device through setters or as the user through typing and clicks, then
// read the panel and the sink. QtTest calls the slot named with _data first and runs the matching
// test once per row, with QFETCH reading columns by name. The device model lives in a shared
// UIGlobalConfig, so init() sets it again before a test or row starts.
class TestCarDelays : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void conversions_data();
    void conversions();
    void roundToStepHalvesUp();

    void userEntry_data();
    void userEntry();

    void deviceDelaysAreShownNotWritten();
    void untrustedDelaysAreIgnored_data();
    void untrustedDelaysAreIgnored();
    void largestDelaysKeptWithoutOverflow();
    void delayKeptThroughModeFileRounding();
    void deviceUnitSelectsButtonWithoutWriting();
    void unknownUnitCodeIsIgnored_data();
    void unknownUnitCodeIsIgnored();

    void unitButtonsWriteTheUnit();
    void channelDots();
    void modelLayout_data();
    void modelLayout();
    void focusListAndLanguage();
    void delayResetWritesNothing();

private:
    using Rig = CarRig;
};

void TestCarDelays::initTestCase()
{
    // The panels log every step; the log is not under test here.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    loadStyleSheets();
}

// QtTest runs this before each test function and each data row. modelLayout leaves the unknown
// code 99 in the shared configuration, which would otherwise carry over into the next panel built.
void TestCarDelays::init()
{
    // With VT40B a new panel hides channel 7. modelLayout checks that starting state, and other
    // tests use it to show that a hidden channel still keeps its delay.
    UIGlobalConfig::instance()->setDeviceModel(DEVICE_MODEL_VT40B);
}

void TestCarDelays::conversions_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<float>("input");
    QTest::addColumn<double>("expected");

    // Display side: ms x 34 and ms x 13.3858.
    QTest::newRow("ms->cm 0") << "msToCm" << 0.0f << 0.0;
    QTest::newRow("ms->cm 1") << "msToCm" << 1.0f << 34.0;
    QTest::newRow("ms->cm 5.015") << "msToCm" << 5.015f << 170.51;
    QTest::newRow("ms->cm 10.005") << "msToCm" << 10.005f << 340.17;
    QTest::newRow("ms->inch 0") << "msToInch" << 0.0f << 0.0;
    QTest::newRow("ms->inch 1") << "msToInch" << 1.0f << 13.3858;
    // 10.005 ms is 435 steps, the nearest whole step to 10 ms. In inches it is 10.005 x 13.3858 =
    // 133.924929, above the 133.86 the editor shows at most; the conversion itself applies no
    // limit.
    QTest::newRow("ms->inch 10.005") << "msToInch" << 10.005f << 133.924929;
    // Input side: through 100, 340 and 1000, with 2.54 for inches.
    QTest::newRow("cm->ms 0") << "cmToMs" << 0.0f << 0.0;
    QTest::newRow("cm->ms 34") << "cmToMs" << 34.0f << 1.0;
    QTest::newRow("cm->ms 170") << "cmToMs" << 170.0f << 5.0;
    QTest::newRow("cm->ms 340.17") << "cmToMs" << 340.17f << 10.005;
    QTest::newRow("inch->ms 0") << "inchToMs" << 0.0f << 0.0;
    // The two directions are not exact inverses: 13.3858 x 2.54 = 33.999932 cm, and divided by 34
    // that is 0.999998 ms, not 1.
    QTest::newRow("inch->ms 13.3858") << "inchToMs" << 13.3858f << 0.99999796;
    QTest::newRow("inch->ms 133.86") << "inchToMs" << 133.86f << 10.000129;
    QTest::newRow("cm->inch 2.54") << "cmToInch" << 2.54f << 1.0;
    QTest::newRow("inch->cm 10") << "inchToCm" << 10.0f << 25.4;
    // Rounding to whole 0.023 ms steps.
    QTest::newRow("round 0") << "roundToStep" << 0.0f << 0.0;
    // 1 / 0.023 = 43.48, so the nearest whole step is 43 and 43 x 0.023 = 0.989.
    QTest::newRow("round 1") << "roundToStep" << 1.0f << 0.989;
    QTest::newRow("round 1.012") << "roundToStep" << 1.012f << 1.012;
    QTest::newRow("round 5") << "roundToStep" << 5.0f << 4.991;
    // 10 / 0.023 = 434.78 rounds up to 435 steps, so the result, 10.005, is larger than the input.
    QTest::newRow("round 10") << "roundToStep" << 10.0f << 10.005;
    QTest::newRow("round 14.6127") << "roundToStep" << 14.6127f << 14.605;
    QTest::newRow("round 20") << "roundToStep" << 20.0f << 20.01;
}

void TestCarDelays::conversions()
{
    QFETCH(QString, function);
    QFETCH(float, input);
    QFETCH(double, expected);
    float actual = 0;
    // The names must match the strings in conversions_data exactly: a name matched by no branch
    // ends in the last else and is run through roundToStep.
    if (function == "msToCm")
        actual = WidgetCar::msToCm(input);
    else if (function == "msToInch")
        actual = WidgetCar::msToInch(input);
    else if (function == "cmToMs")
        actual = WidgetCar::cmToMs(input);
    else if (function == "inchToMs")
        actual = WidgetCar::inchToMs(input);
    else if (function == "cmToInch")
        actual = WidgetCar::cmToInch(input);
    else if (function == "inchToCm")
        actual = WidgetCar::inchToCm(input);
    else
        actual = WidgetCar::roundToStep(input);
    // An absolute tolerance also works for the rows that expect 0, where a relative one would
    // demand an exact match. Near 340 neighbouring floats lie about 0.00003 apart, so 0.0001
    // leaves room for float rounding but not for a wrong factor.
    QVERIFY2(std::fabs(static_cast<double>(actual) - expected) < 1e-4,
             qPrintable(QStringLiteral("%1(%2) = %3, expected %4")
                            .arg(function).arg(double(input)).arg(double(actual), 0, 'g', 9).arg(expected)));
}

void TestCarDelays::roundToStepHalvesUp()
{
    // Every result is a whole number of steps; a value half a step above n
    // steps goes to n + 1, just below it to n.
    for (int n : {0, 1, 43, 217, 434, 869}) {
        // A value already on a step must come back unchanged, otherwise storing a delay again
        // would make it drift.
        QCOMPARE(WidgetCar::roundToStep(stepsMs(n)), stepsMs(n));
        const double half = delayStep() * (n + 0.5);
        // The offsets must survive the narrowing to float. For n = 869 the half lies near 20,
        // where floats are about 0.0000019 apart, so narrowing moves a value by less than 0.000001
        // and the sum still lands above the half. A smaller offset could fall back onto or below
        // it.
        QCOMPARE(stepsOf(WidgetCar::roundToStep(static_cast<float>(half + 1e-6))), n + 1);
        QCOMPARE(stepsOf(WidgetCar::roundToStep(static_cast<float>(half - 1e-5))), n);
    }
}

void TestCarDelays::userEntry_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("keptSteps");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<float>("written");

    QTest::newRow("ms 1") << int(UNIT_MS) << "1" << 43 << "0.989" << 1.0f;
    // 10 ms is kept as 435 steps, 10.005 ms, but the editor's range ends at 10.000, so the text
    // shows less than the stored value.
    QTest::newRow("ms 10") << int(UNIT_MS) << "10" << 435 << "10.000" << 10.0f;
    QTest::newRow("ms above range") << int(UNIT_MS) << "25" << 435 << "10.000" << 10.0f;
    QTest::newRow("ms 0") << int(UNIT_MS) << "0" << 0 << "0.000" << 0.0f;
    QTest::newRow("ms mid") << int(UNIT_MS) << "5" << 217 << "4.991" << 5.0f;
    // 34 cm is 1.0 ms and is written as such, while the panel keeps 43 steps, 0.989 ms, and shows
    // 0.989 x 34 = 33.63.
    QTest::newRow("cm 34") << int(UNIT_CM) << "34" << 43 << "33.63" << 1.0f;
    QTest::newRow("cm 170") << int(UNIT_CM) << "170" << 217 << "169.69" << 5.0f;
    // The cm and inch maxima lie a little above 10 ms: the write stops at 10.
    QTest::newRow("cm 340.17") << int(UNIT_CM) << "340.17" << 435 << "340.17" << 10.0f;
    QTest::newRow("cm 0") << int(UNIT_CM) << "0" << 0 << "0.00" << 0.0f;
    QTest::newRow("inch 133.86") << int(UNIT_IN) << "133.86" << 435 << "133.86" << 10.0f;
    QTest::newRow("inch 13.3858") << int(UNIT_IN) << "13.3858" << 43 << "13.24" << 0.999998f;
    QTest::newRow("inch 0") << int(UNIT_IN) << "0" << 0 << "0.00" << 0.0f;
}

// Types one value in the row's unit and follows it to the record, the stored steps and the editor
// text. The record carries the typed value converted to ms and limited to 10, not the value
// rounded to steps.
void TestCarDelays::userEntry()
{
    QFETCH(int, unit);
    QFETCH(QString, typed);
    QFETCH(int, keptSteps);
    QFETCH(QString, shown);
    QFETCH(float, written);

    Rig rig;
    rig.car.setDelayUnit(unit);
    // Channel 7's editor is hidden under VT40B, yet an entry in it must take the same path as one
    // in channel 1.
    for (int ch : {1, 7}) {
        rig.sink.requests.clear();
        typeValue(rig.editor(ch), typed);
        // Exactly one record per entry: showing the rounded text in the editor afterwards must not
        // count as a second entry. The check also guards the access to element 0 below.
        QCOMPARE(rig.sink.requests.size(), size_t(1));
        const RequestData& r = *rig.sink.requests[0];
        QCOMPARE(r.dataType, int(DATA_TYPE_FLOAT));
        QCOMPARE(r.id, channelBase(ch) + 4);
        QCOMPARE(r.cmd, CMD_WRITE);
        QVERIFY2(std::fabs(recordFloat(r) - written) < 1e-5, qPrintable(QString::number(double(recordFloat(r)))));
        QCOMPARE(stepsOf(rig.car.storedDelay(ch)), keptSteps);
        // stepsOf rounds to the nearest count and would hide a value lying off the step grid, so
        // the stored float is compared with the exact multiple too.
        QCOMPARE(rig.car.storedDelay(ch), stepsMs(keptSteps));
        QCOMPARE(rig.editor(ch)->text(), shown);
    }
    // Nothing else changed.
    for (int other = 2; other <= 6; ++other)
        QCOMPARE(rig.car.storedDelay(other), 0.0f);
}

// Passes false as the last argument of setDelay, the way values read from the device arrive. The
// panel must take them over without emitting a record, or reading the device would write back to
// it.
void TestCarDelays::deviceDelaysAreShownNotWritten()
{
    Rig rig;
    rig.car.setDelay(3, 1.0f, false);
    rig.car.setDelay(4, 14.6127f, false);
    rig.car.setDelay(7, 2.5f, false);
    QVERIFY(rig.sink.requests.empty());
    QCOMPARE(rig.car.storedDelay(3), stepsMs(43));
    QCOMPARE(rig.editor(3)->text(), QStringLiteral("0.989"));
    // Kept as the device says, shown within the editor's range.
    QCOMPARE(rig.car.storedDelay(4), WidgetCar::roundToStep(14.6127f));
    QCOMPARE(rig.editor(4)->text(), QStringLiteral("10.000"));
    // Channel 7 is kept while its editor is hidden.
    QCOMPARE(rig.car.storedDelay(7), WidgetCar::roundToStep(2.5f));

    rig.car.setDelayUnit(UNIT_CM);
    QCOMPARE(rig.editor(3)->text(), QStringLiteral("33.63"));
    // Channel 4 holds 635 steps, 14.605 ms or about 496.57 cm, so the text stops at the cm maximum
    // while the stored delay stays as it was.
    QCOMPARE(rig.editor(4)->text(), QStringLiteral("340.17"));
    rig.car.setDelayUnit(UNIT_IN);
    QCOMPARE(rig.editor(3)->text(), QStringLiteral("13.24"));
    QVERIFY(rig.sink.requests.empty());
}

void TestCarDelays::untrustedDelaysAreIgnored_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<float>("ms");
    QTest::newRow("channel 0") << 0 << 1.0f;
    QTest::newRow("channel 8") << 8 << 1.0f;
    QTest::newRow("channel -1") << -1 << 1.0f;
    QTest::newRow("channel 65536") << 65536 << 1.0f;
    QTest::newRow("NaN") << 2 << std::numeric_limits<float>::quiet_NaN();
    QTest::newRow("+inf") << 2 << std::numeric_limits<float>::infinity();
    QTest::newRow("-inf") << 2 << -std::numeric_limits<float>::infinity();
}

// Channel 2 first gets a good delay, so the rows with NaN or infinity can show that a refused
// value leaves the earlier one in place. Both values of the send flag are tried, since a refused
// value must not be emitted even when sending is asked for.
void TestCarDelays::untrustedDelaysAreIgnored()
{
    QFETCH(int, channel);
    QFETCH(float, ms);
    Rig rig;
    rig.car.setDelay(2, 3.0f, false);
    for (bool send : {false, true}) {
        rig.car.setDelay(channel, ms, send);
        QVERIFY(rig.sink.requests.empty());
        QCOMPARE(rig.car.storedDelay(2), WidgetCar::roundToStep(3.0f));
        // 3.0 ms is stored as 130 steps, 2.99 ms. getDelay returns the rounded 3.0, while
        // storedDelay gives the step value.
        QCOMPARE(rig.car.getDelay(2), 3.0f);
        // A channel number outside 1 to 7 reads as 0; the rows that use channel 2 still read its
        // earlier 3.0.
        QCOMPARE(rig.car.getDelay(channel), channel == 2 ? 3.0f : 0.0f);
    }
}

// The largest float divided by the 0.023 step is about 1.5e40, beyond the float range, so rounding
// done purely in float would give infinity. The inch display multiplies by 13.3858 and would
// overflow in the same way.
void TestCarDelays::largestDelaysKeptWithoutOverflow()
{
    Rig rig;
    rig.car.setDelay(1, std::numeric_limits<float>::max(), false);
    rig.car.setDelay(2, -std::numeric_limits<float>::max(), false);
    QVERIFY(std::isfinite(rig.car.storedDelay(1)));
    QVERIFY(std::isfinite(rig.car.storedDelay(2)));
    QCOMPARE(rig.editor(1)->text(), QStringLiteral("10.000"));
    QCOMPARE(rig.editor(2)->text(), QStringLiteral("0.000"));
    rig.car.setDelayUnit(UNIT_IN);
    QCOMPARE(rig.editor(1)->text(), QStringLiteral("133.86"));
    QVERIFY(rig.sink.requests.empty());
}

void TestCarDelays::delayKeptThroughModeFileRounding()
{
    Rig rig;
    // 1.012 ms (44 steps) goes to a mode file as 1.0 and comes back as 43 steps.
    rig.car.setDelay(5, 1.012f, false);
    QCOMPARE(stepsOf(rig.car.storedDelay(5)), 44);
    const float saved = rig.car.getDelay(5);
    QCOMPARE(saved, 1.0f);
    rig.car.setDelay(5, saved, false);
    QCOMPARE(stepsOf(rig.car.storedDelay(5)), 43);
    QCOMPARE(rig.car.getDelay(0), 0.0f);
    QCOMPARE(rig.car.getDelay(8), 0.0f);
    QVERIFY(rig.sink.requests.empty());
}

void TestCarDelays::deviceUnitSelectsButtonWithoutWriting()
{
    Rig rig;
    rig.car.setDelay(1, 1.0f, false);
    // The order must follow the unit codes, because the index u is compared with the unit
    // directly: 0 is ms, 1 is cm and 2 is inch.
    const char* names[] = {"pushButtonUnitMs", "pushButtonUnitCm", "pushButtonUnitInch"};
    for (int unit : {UNIT_CM, UNIT_IN, UNIT_MS, UNIT_IN}) {
        rig.car.setDelayUnit(unit);
        QCOMPARE(rig.car.unit(), unit);
        for (int u = 0; u < 3; ++u)
            QCOMPARE(rig.unitButton(names[u])->isSelected(), u == unit);
    }
    QCOMPARE(rig.editor(1)->text(), QStringLiteral("13.24"));
    QVERIFY(rig.sink.requests.empty());
}

void TestCarDelays::unknownUnitCodeIsIgnored_data()
{
    QTest::addColumn<int>("code");
    QTest::newRow("3") << 3;
    QTest::newRow("-1") << -1;
    QTest::newRow("255") << 255;
}

// A unit code the panel has no unit for changes nothing, and a later entry
// still writes the value typed (not 0).
void TestCarDelays::unknownUnitCodeIsIgnored()
{
    QFETCH(int, code);
    Rig rig;
    // Starting from cm rather than ms makes a silent fall back to milliseconds visible in the
    // checks below.
    rig.car.setDelayUnit(UNIT_CM);
    rig.car.setDelayUnit(code);
    QCOMPARE(rig.car.unit(), int(UNIT_CM));
    QVERIFY(rig.unitButton("pushButtonUnitCm")->isSelected());
    QVERIFY(!rig.unitButton("pushButtonUnitMs")->isSelected());
    typeValue(rig.editor(1), QStringLiteral("34"));
    QCOMPARE(rig.sink.requests.size(), size_t(1));
    QCOMPARE(recordFloat(*rig.sink.requests[0]), 1.0f);
    QCOMPARE(stepsOf(rig.car.storedDelay(1)), 43);
}

// Unlike setDelayUnit, a click emits a record: one byte with the unit code under id 11. Channel 1
// stays at 43 steps throughout, so the text returns to 0.989 after cm and inch without any
// conversion loss.
void TestCarDelays::unitButtonsWriteTheUnit()
{
    Rig rig;
    rig.car.setDelay(1, 1.0f, false);
    struct Click {
        const char* button;
        int unit;
        const char* shown;
    };
    // Inch comes twice in a row on purpose: clicking the selected unit again must write again and
    // must not deselect the button.
    const Click clicks[] = {{"pushButtonUnitCm", UNIT_CM, "33.63"}, {"pushButtonUnitInch", UNIT_IN, "13.24"},
                            {"pushButtonUnitInch", UNIT_IN, "13.24"}, {"pushButtonUnitMs", UNIT_MS, "0.989"}};
    for (const Click& click : clicks) {
        rig.sink.requests.clear();
        QTest::mouseClick(rig.unitButton(click.button), Qt::LeftButton);
        QCOMPARE(rig.sink.requests.size(), size_t(1));
        const RequestData& r = *rig.sink.requests[0];
        QCOMPARE(r.dataType, int(DATA_TYPE_U8));
        QCOMPARE(r.id, 11);
        QCOMPARE(r.cmd, CMD_WRITE);
        QCOMPARE(int(r.data[0]), click.unit);
        QCOMPARE(rig.car.unit(), click.unit);
        // The clicked button is the one selected, also when it was already.
        QVERIFY(rig.unitButton(click.button)->isSelected());
        int selected = 0;
        for (const char* name : {"pushButtonUnitMs", "pushButtonUnitCm", "pushButtonUnitInch"})
            selected += rig.unitButton(name)->isSelected();
        QCOMPARE(selected, 1);
        QCOMPARE(rig.editor(1)->text(), QString::fromLatin1(click.shown));
    }
}

void TestCarDelays::channelDots()
{
    Rig rig;
    // The spy separates the two ways to change channel: a click on a dot emits evt_channelChecked,
    // while on_channelChecked only moves the mark and leaves the count at 2.
    QSignalSpy checked(&rig.car, &WidgetCar::evt_channelChecked);
    QCOMPARE(rig.car.currentChannel(), 1);
    QVERIFY(rig.dot(1)->isSelected());

    QTest::mouseClick(rig.dot(3), Qt::LeftButton);
    QCOMPARE(checked.count(), 1);
    QCOMPARE(checked.at(0).at(0).toInt(), 3);
    // Clicking the highlighted dot keeps it highlighted and signals again.
    QTest::mouseClick(rig.dot(3), Qt::LeftButton);
    QCOMPARE(checked.count(), 2);
    QCOMPARE(checked.at(1).at(0).toInt(), 3);
    for (int ch = 1; ch <= 6; ++ch)
        QCOMPARE(rig.dot(ch)->isSelected(), ch == 3);

    // The strip column's choice marks the dot silently; unknown numbers do nothing.
    rig.car.on_channelChecked(5);
    rig.car.on_channelChecked(9);
    rig.car.on_channelChecked(0);
    QCOMPARE(checked.count(), 2);
    QCOMPARE(rig.car.currentChannel(), 5);
    for (int ch = 1; ch <= 7; ++ch)
        QCOMPARE(rig.dot(ch)->isSelected(), ch == 5);
    QVERIFY(rig.sink.requests.empty());
}

void TestCarDelays::modelLayout_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<bool>("seventhShown");
    QTest::newRow("VT40") << DEVICE_MODEL_VT40 << true;
    QTest::newRow("VT40B") << DEVICE_MODEL_VT40B << false;
    QTest::newRow("VT40C") << DEVICE_MODEL_VT40C << true;
}

void TestCarDelays::modelLayout()
{
    QFETCH(int, model);
    QFETCH(bool, seventhShown);
    Rig rig;
    // The panel is not shown in this test, so isVisible would be false for all its children.
    // isHidden tells whether the widget itself was hidden, which is what the layout decides.
    QVERIFY(rig.editor(7)->isHidden());
    QVERIFY(rig.dot(7)->isHidden());
    UIGlobalConfig::instance()->setDeviceModel(model);
    rig.car.updateLayout();
    QCOMPARE(!rig.editor(7)->isHidden(), seventhShown);
    QCOMPARE(!rig.dot(7)->isHidden(), seventhShown);
    // An unknown code changes nothing.
    UIGlobalConfig::instance()->setDeviceModel(99);
    rig.car.updateLayout();
    QCOMPARE(!rig.editor(7)->isHidden(), seventhShown);
    for (int ch = 1; ch <= 6; ++ch) {
        QVERIFY(!rig.editor(ch)->isHidden());
        QVERIFY(!rig.dot(ch)->isHidden());
    }
}

void TestCarDelays::focusListAndLanguage()
{
    Rig rig;
    // getUIList appends to the list it is given. With the panel itself at index 0, the editor of
    // channel n lands at index n, and the hidden seventh is listed as well.
    QList<QWidget*> list{&rig.car};
    rig.car.getUIList(list);
    QCOMPARE(list.size(), 8);
    for (int ch = 1; ch <= 7; ++ch)
        QCOMPARE(list.at(ch), static_cast<QWidget*>(rig.editor(ch)));

    QTranslator english;
    QVERIFY(english.load(QString::fromLatin1(ENGLISH_TRANSLATION_FILE)));
    // The translator has to be installed before updateLanguageText, which sets the label texts
    // anew, and removed before the switch back, so that the Chinese texts are found again.
    QCoreApplication::installTranslator(&english);
    rig.car.updateLanguageText(LANGUAGE_ENGLISH);
    QCOMPARE(rig.car.findChild<QLabel*>("labelUnitMs")->text(), QStringLiteral("MS"));
    QCOMPARE(rig.car.findChild<QLabel*>("labelUnitCm")->text(), QStringLiteral("CM"));
    QCOMPARE(rig.car.findChild<QLabel*>("labelUnitInch")->text(), QStringLiteral("IN"));
    QCoreApplication::removeTranslator(&english);
    rig.car.updateLanguageText(LANGUAGE_CHINESE);
    QCOMPARE(rig.car.findChild<QLabel*>("labelUnitMs")->text(), QStringLiteral("毫秒"));
}

void TestCarDelays::delayResetWritesNothing()
{
    Rig rig;
    // Gives all seven channels a delay other than zero, 0.5 to 3.5 ms, so that the zeros after the
    // reset prove something for the hidden channel too.
    for (int ch = 1; ch <= 7; ++ch)
        rig.car.setDelay(ch, 0.5f * ch, false);
    QTest::mouseClick(rig.unitButton("pushButtonUnitInch"), Qt::LeftButton);
    // The click on the inch button has emitted its own record, which must be gone before the reset
    // is checked for silence.
    rig.sink.requests.clear();

    rig.car.on_delayReset();
    QVERIFY(rig.sink.requests.empty());
    // The reset also returns the unit to ms, without the record that a click on the ms button
    // would emit.
    QCOMPARE(rig.car.unit(), int(UNIT_MS));
    QVERIFY(rig.unitButton("pushButtonUnitMs")->isSelected());
    QVERIFY(!rig.unitButton("pushButtonUnitInch")->isSelected());
    for (int ch = 1; ch <= 7; ++ch) {
        QCOMPARE(rig.car.storedDelay(ch), 0.0f);
        QCOMPARE(rig.editor(ch)->text(), QStringLiteral("0.000"));
    }
    // The pad's point went back to the centre.
    QCOMPARE(rig.car.delayPicture()->listenerPoint(), QPoint(47, 73));
}

QTEST_MAIN(TestCarDelays)
#include "tst_car_delays.moc"
