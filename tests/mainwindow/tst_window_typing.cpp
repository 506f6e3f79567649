// A numeric field cleared or holding text that is not a number writes
// nothing and shows its value again, on Enter and on leaving it, in every
// kind of field of the window and its dialogs; a number beyond the range is
// held to it and a typed 0 is written. What is typed is written when the
// user leaves the field, whatever gave it the keyboard: a press on its
// slider's handle, a click on an EQ handle. The real window against the
// simulated VT40, counted at the device. A press that ends an edit on the
// control the commit moves does nothing more, and a read-out that lands
// while the user types leaves the typing alone.
#include <QAction>
#include <QDialog>
#include <QLoggingCategory>
#include <QtTest>

#include <cmath>
#include <functional>

#include "Bytes.h"
#include "EqRecords.h"
#include "LineEdit.h"
#include "Slider.h"
#include "MainWindowFixture.h"
#include "ModalDialogs.h"
#include "SimDeviceState.h"
#include "TestWaits.h"
#include "UserInput.h"
#include "VirtualDeviceDW510Executor.h"
#include "WidgetSliderGroup.h"
#include "WidgetTop.h"
#include "WriteStamps.h"

namespace {

using namespace SimLayout;

// The kinds of field, each with the device value it edits.
enum Kind { Level, Master, DelayMs, DelayCm, BandHz, BandGain, BandQ, HighPass, LowPassOff, Tone, Treble,
            BandGainSlider };

// Device values every row starts from.
const float kLevel = -30.0f;      // CH1
const float kMaster = -20.0f;
const float kDelay = 1.012f;      // CH2, ms, on the 0.023 ms grid
const float kBandHz = 1000.0f;    // CH1 band 1
const int kBandGainCode = 90;     // -3 dB
const int kBandQCode = 43;        // 4.3
const float kHighPass = 120.0f;   // CH1
const float kLowPass = 20600.0f;  // CH1, at its top: OFF
const int kBassCode = 150;        // +3 dB, treble too

// How often each (module, address) was written since write number `from`.
QMap<QPair<int, int>, int> writesByTarget(const QList<SimulatedVT40::Request>& writes, int from)
{
    QMap<QPair<int, int>, int> count;
    for (int i = from; i < writes.size(); ++i)
        count[{writes[i].frame.module, writes[i].frame.address}] += 1;
    return count;
}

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
    void typedAfterSliderOrHandleIsWritten_data();
    void typedAfterSliderOrHandleIsWritten();
    void pressEndingEditDoesNothingMore_data();
    void pressEndingEditDoesNothingMore();
    void readOutWhileTyping_data();
    void readOutWhileTyping();
    void statusBeforeMasterWrite();

private:
    MainWindowRig& rig() { return *m_rig; }
    // The device holds the starting values (with delays in `unit`) and the
    // window shows them.
    void prepare(int unit);
    // prepare(), then waits until the device has all the window wrote;
    // the number of writes it has had then, or -1 when that failed.
    int startRow(int unit);
    float held(Kind kind);
    // Clicks into the field, replaces its text by `typed`, then presses
    // Enter or takes the focus away; the texts before and after.
    void type(LineEditNum* f, const QString& typed, bool enter, QString* before, QString* after);
    // Gives the field of `kind` the keyboard as a user does (slider press,
    // handle click, then a click into the field where the press leaves the
    // keyboard elsewhere), types, and leaves by Tab or by a click elsewhere.
    // `box` is the dialog or page the controls are in.
    void typeAfterPress(QWidget* box, Kind kind, const QString& typed, bool tab, QString* before, QString* after);
    // The field of `kind` in `box` and its slider or EQ handle, with the
    // window they are in made active.
    struct Controls {
        LineEditNum* field = nullptr;
        QSlider* slider = nullptr;
        QWidget* handle = nullptr;
        bool clickIn = false;  // a press on the slider or handle leaves the keyboard elsewhere
    };
    void controls(QWidget* box, Kind kind, Controls* c);
    // Runs `user` in the window, or in the tone dialog that `kind` opens.
    void inPlace(Kind kind, const std::function<void(QWidget*)>& user);
    // What the device and the field hold after the user's edit.
    void checkOutcome(Kind kind, bool writes, float device, const QString& shown, float start, int writesBefore,
                      const QString& before, const QString& after);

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
    ch1[kChBands + 5] = char(kBandQCode);
    QVERIFY(device.setBlock(1, ch1));
    QVERIFY(device.setBlock(2, withFloat(device.block(2), kChDelay, kDelay)));
    for (int block = kToneFirst; block < kToneFirst + kToneCount; ++block) {
        QByteArray tone = device.block(block);
        for (int band : {Tone_Bass, Tone_Treble})
            tone[ToneRecord::bandOffset(0, band) + ToneRecord::BAND_GAIN] = char(kBassCode);
        QVERIFY(device.setBlock(block, tone));
    }
    QVERIFY(rig().readAll(kWaitMs));
    m_changed = false;
    m_unit = unit;
}

int tst_window_typing::startRow(int unit)
{
    prepare(unit);
    if (QTest::currentTestFailed() || !rig().drain(kWaitMs))
        return -1;
    return rig().parameterWrites().size();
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
    case BandGainSlider:
        return peqGainFromCode(rig().blockByte(1, kChBands + 4));
    case BandQ:
        return peqQFromCode(rig().blockByte(1, kChBands + 5));
    case HighPass:
        return rig().blockFloat(1, kChHighPass);
    case LowPassOff:
        return rig().blockFloat(1, kChLowPass);
    case Tone:
        return peqGainFromCode(rig().blockByte(kToneFirst, ToneRecord::bandOffset(0, Tone_Bass) + ToneRecord::BAND_GAIN));
    case Treble:
        return peqGainFromCode(
            rig().blockByte(kToneFirst, ToneRecord::bandOffset(0, Tone_Treble) + ToneRecord::BAND_GAIN));
    }
    return 0;
}

void tst_window_typing::type(LineEditNum* f, const QString& typed, bool enter, QString* before, QString* after)
{
    QApplication::setActiveWindow(f->window());
    QVERIFY(QTest::qWaitForWindowActive(f->window(), kWaitMs));
    QTest::mouseClick(f, Qt::LeftButton);
    QVERIFY2(f->hasFocus(), "a click into the field gives it the keyboard");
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

    const int writesBefore = startRow(kind == DelayCm ? 1 : 0);
    QVERIFY(writesBefore >= 0);
    const float start = held(Kind(kind));

    QString before;
    QString after;
    inPlace(Kind(kind), [&](QWidget* box) {
        auto* group = box->findChild<WidgetSliderGroup*>(name);
        LineEditNum* f = group ? group->field() : box->findChild<LineEditNum*>(name);
        if (!f)
            f = rig().find<LineEditNum>(name);
        QVERIFY(f && f->isVisible());
        type(f, typed, enter, &before, &after);
    });
    if (QTest::currentTestFailed())
        return;
    checkOutcome(Kind(kind), writes, device, shown, start, writesBefore, before, after);
}

void tst_window_typing::inPlace(Kind kind, const std::function<void(QWidget*)>& user)
{
    if (kind != Tone && kind != Treble) {
        user(rig().window().page(1));
        return;
    }
    bool done = false;
    whenModal([&](QDialog* dialog) {
        user(dialog);
        done = true;
        dialog->reject();
    }, kWaitMs);
    action(rig(), kind == Tone ? "actionBassBoost" : "actionSourceAdjust")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), kWaitMs);
    QVERIFY(done);
}

void tst_window_typing::checkOutcome(Kind kind, bool writes, float device, const QString& shown, float start,
                                     int writesBefore, const QString& before, const QString& after)
{
    QVERIFY(rig().drain(kWaitMs));
    if (!writes) {
        // The value shown before, and nothing at the device.
        QCOMPARE(after, before);
        QCOMPARE(rig().parameterWrites().size(), writesBefore);
        QCOMPARE(held(kind), start);
        return;
    }
    m_changed = true;
    QVERIFY(rig().parameterWrites().size() > writesBefore);
    // Everything written has arrived after the drain.
    QVERIFY2(std::fabs(held(kind) - device) < 1e-3f, qPrintable(QString::number(double(held(kind)))));
    QCOMPARE(after, shown);
}

void tst_window_typing::controls(QWidget* box, Kind kind, Controls* c)
{
    QApplication::setActiveWindow(box->window());
    QVERIFY(QTest::qWaitForWindowActive(box->window(), kWaitMs));
    const auto child = [&](const char* name) {
        QWidget* w = box->findChild<QWidget*>(QLatin1String(name));
        return w ? w : rig().find<QWidget>(QLatin1String(name));
    };
    *c = Controls();
    switch (kind) {
    case Level:
        c->slider = qobject_cast<QSlider*>(child("sliderChannelLevel1"));
        c->field = qobject_cast<LineEditNum*>(child("editChannelLevel1"));
        break;
    case Master:
        c->slider = qobject_cast<QSlider*>(child("sliderMainVolume"));
        c->field = qobject_cast<LineEditNum*>(child("editMainVolume"));
        c->clickIn = true;
        break;
    case BandGain:
    case BandHz:
    case BandQ:
        c->handle = child("eqHandle1");
        c->field = qobject_cast<LineEditNum*>(
            child(kind == BandGain ? "bandGain_1" : kind == BandHz ? "bandHz_1" : "bandQ_1"));
        c->clickIn = kind != BandGain;
        break;
    case BandGainSlider:
        c->slider = qobject_cast<QSlider*>(child("bandSlider_1"));
        c->field = qobject_cast<LineEditNum*>(child("bandGain_1"));
        break;
    case HighPass:
    case LowPassOff:
        c->slider = qobject_cast<QSlider*>(child(kind == HighPass ? "passHpfFreqSlider" : "passLpfFreqSlider"));
        c->field = qobject_cast<LineEditNum*>(child(kind == HighPass ? "passHpfFreqField" : "passLpfFreqField"));
        break;
    case Tone:
    case Treble: {
        auto* group = box->findChild<WidgetSliderGroup*>(kind == Tone ? "groupBass" : "groupTreble");
        QVERIFY(group);
        c->slider = group->slider();
        c->field = group->field();
        break;
    }
    default:
        QFAIL("no slider or handle");
    }
    QVERIFY(c->field && c->field->isVisible());
    QVERIFY(c->slider || c->handle);
    QVERIFY((c->slider ? static_cast<QWidget*>(c->slider) : c->handle)->isVisible());
}

void tst_window_typing::typeAfterPress(QWidget* box, Kind kind, const QString& typed, bool tab, QString* before,
                                       QString* after)
{
    Controls c;
    controls(box, kind, &c);
    if (QTest::currentTestFailed())
        return;
    LineEditNum* field = c.field;
    *before = field->text();

    if (c.slider)
        pressSliderHandle(c.slider);
    else
        QTest::mouseClick(c.handle, Qt::LeftButton);
    if (c.clickIn)
        QTest::mouseClick(field, Qt::LeftButton);
    // Focus changes at once on this platform: no waiting.
    QVERIFY2(field->hasFocus(), "the press or the click gives the field the keyboard");
    // The press itself wrote nothing and moved nothing.
    QCOMPARE(field->text(), *before);
    retype(field, typed);
    QCOMPARE(field->text(), typed);
    if (tab)
        QTest::keyClick(field, Qt::Key_Tab);
    else
        QVERIFY(clickElsewhere(field));
    QVERIFY2(!field->hasFocus(), "Tab or a click elsewhere takes the keyboard from the field");
    *after = field->text();
}

void tst_window_typing::typedAfterSliderOrHandleIsWritten_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("tab");         // false: a click elsewhere
    QTest::addColumn<bool>("writes");
    QTest::addColumn<float>("device");     // what the device then holds
    QTest::addColumn<QString>("shown");    // and the field shows

    struct Row {
        Kind kind;
        const char* label;
        const char* number;
        float device;
        const char* shown;
    };
    const Row rows[] = {
        {Level, "channel level", "-5", -5.0f, "-5.0"},
        {Master, "master level", "-12", -12.0f, "-12.0dB"},
        {BandGain, "EQ gain after a handle click", "5", 5.0f, "5.0"},
        {BandHz, "EQ frequency after a handle click", "500", 500.0f, "500.0"},
        {BandQ, "EQ Q after a handle click", "2", 2.0f, "2.0"},
        {HighPass, "crossover high-pass", "500", 500.0f, "500.0Hz"},
        {LowPassOff, "crossover low-pass", "5000", 5000.0f, "5000.0Hz"},
        {Tone, "bass boost dialog", "5", 5.0f, "5dB"},
        {Treble, "tone editor, treble", "-3", -3.0f, "-3dB"},
    };
    for (const Row& r : rows) {
        for (bool tab : {true, false}) {
            const char* how = tab ? "Tab" : "click elsewhere";
            QTest::addRow("%s, number, %s", r.label, how)
                << int(r.kind) << r.number << tab << true << r.device << r.shown;
            QTest::addRow("%s, garbled, %s", r.label, how) << int(r.kind) << "abc" << tab << false << 0.0f << QString();
            QTest::addRow("%s, cleared, %s", r.label, how) << int(r.kind) << "" << tab << false << 0.0f << QString();
        }
    }
}

void tst_window_typing::typedAfterSliderOrHandleIsWritten()
{
    QFETCH(int, kind);
    QFETCH(QString, typed);
    QFETCH(bool, tab);
    QFETCH(bool, writes);
    QFETCH(float, device);
    QFETCH(QString, shown);

    const int writesBefore = startRow(0);
    QVERIFY(writesBefore >= 0);
    const float start = held(Kind(kind));

    QString before;
    QString after;
    inPlace(Kind(kind), [&](QWidget* box) { typeAfterPress(box, Kind(kind), typed, tab, &before, &after); });
    if (QTest::currentTestFailed())
        return;
    checkOutcome(Kind(kind), writes, device, shown, start, writesBefore, before, after);
}

void tst_window_typing::pressEndingEditDoesNothingMore_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("holdMs");
    QTest::addColumn<QPoint>("drag");  // moved while held

    struct Row {
        Kind kind;
        const char* label;
        const char* typed;  // far from where the handle is drawn
        const char* shown;
    };
    const Row rows[] = {
        {Level, "channel strip", "-5", "-5.0"},
        {Master, "master volume", "0", "0.0dB"},
        {HighPass, "crossover high-pass", "5000", "5000.0Hz"},
        {Tone, "bass boost dialog", "-10", "-10dB"},
        {Treble, "tone editor, treble", "-10", "-10dB"},
        {BandHz, "EQ frequency, its handle", "100", "100.0"},
        {BandGainSlider, "EQ gain, its slider", "10", "10.0"},
    };
    for (const Row& r : rows) {
        QTest::addRow("%s, click", r.label) << int(r.kind) << r.typed << r.shown << 0 << QPoint();
        QTest::addRow("%s, held", r.label) << int(r.kind) << r.typed << r.shown << 1500 << QPoint();
        QTest::addRow("%s, held and dragged", r.label) << int(r.kind) << r.typed << r.shown << 300 << QPoint(40, -30);
    }
}

// The user types a value far from where the handle is drawn, then presses
// the slider (or the EQ handle) there: the press commits the typed value,
// written once and exactly, and does nothing more: no paging toward the old
// place, no drag, no second write.
void tst_window_typing::pressEndingEditDoesNothingMore()
{
    QFETCH(int, kind);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, holdMs);
    QFETCH(QPoint, drag);

    const int writesBefore = startRow(0);
    QVERIFY(writesBefore >= 0);
    const float value = typed.toFloat();

    QString after;
    float fieldValue = 0;
    float sliderValue = value;
    inPlace(Kind(kind), [&](QWidget* box) {
        Controls c;
        controls(box, Kind(kind), &c);
        if (QTest::currentTestFailed())
            return;
        LineEditNum* field = c.field;
        QSlider* slider = c.slider;
        QWidget* handle = c.handle;
        QTest::mouseClick(field, Qt::LeftButton);
        QVERIFY2(field->hasFocus(), "a click into the field gives it the keyboard");
        retype(field, typed);

        QWidget* pressed = slider ? static_cast<QWidget*>(slider) : handle;
        const QPoint at = slider ? sliderHandleCenter(slider) : handle->rect().center();
        const QPoint global = pressed->mapToGlobal(at);
        QTest::mousePress(pressed, Qt::LeftButton, Qt::NoModifier, at);
        if (holdMs > 0)
            QTest::qWait(holdMs);
        if (!drag.isNull()) {
            for (int i = 1; i <= 4; ++i)
                sendMouse(pressed, QEvent::MouseMove, global + drag * i / 4, Qt::NoButton, Qt::LeftButton);
        }
        QTest::mouseRelease(pressed, Qt::LeftButton, Qt::NoModifier, pressed->mapFromGlobal(global + drag));
        after = field->text();
        fieldValue = field->value();
        if (auto* bound = qobject_cast<Slider*>(slider))
            sliderValue = bound->value();
    });
    if (QTest::currentTestFailed())
        return;
    QVERIFY(rig().drain(kWaitMs));
    m_changed = true;
    // One write of the value (a tone goes to every source's block).
    const QMap<QPair<int, int>, int> writes = writesByTarget(rig().parameterWrites(), writesBefore);
    QVERIFY(!writes.isEmpty());
    for (int n : writes)
        QCOMPARE(n, 1);
    QCOMPARE(held(Kind(kind)), value);
    if (kind == Master) {
        // The window follows the master level of the status reads. The first
        // one after the write is passed over, but more than one may have
        // gone out before the write on a busy machine: what counts is what
        // the window shows once a status read sent after the write is back.
        const int statuses = rig().traffic().updates.value(System_Status);
        QVERIFY(QTest::qWaitFor([&] { return rig().traffic().updates.value(System_Status) >= statuses + 2; },
                                kWaitMs));
        MainWindowRig::settle();
        auto* field = rig().find<LineEditNum>(QStringLiteral("editMainVolume"));
        auto* slider = rig().find<Slider>(QStringLiteral("sliderMainVolume"));
        QVERIFY(field && slider);
        after = field->text();
        fieldValue = field->value();
        sliderValue = slider->value();
    }
    QCOMPARE(fieldValue, value);
    QCOMPARE(sliderValue, value);
    QCOMPARE(after, shown);
}

void tst_window_typing::readOutWhileTyping_data()
{
    QTest::addColumn<QString>("first");  // typed before the read-out lands
    QTest::addColumn<QString>("rest");   // typed after it
    QTest::addColumn<bool>("enter");     // false: Tab
    QTest::addColumn<bool>("writes");
    QTest::addColumn<float>("device");   // what the device then holds
    QTest::addColumn<QString>("shown");  // and the field shows

    for (bool enter : {true, false}) {
        const char* how = enter ? "Enter" : "Tab";
        QTest::addRow("read-out before the first key, %s", how) << "" << "-3" << enter << true << -3.0f << "-3.0";
        QTest::addRow("read-out after the first key, %s", how) << "-" << "3" << enter << true << -3.0f << "-3.0";
        QTest::addRow("garbled across a read-out, %s", how) << "ab" << "c" << enter << false << -12.5f << "-12.5";
    }
}

// The user presses CH1's slider and types while a read-out brings the
// device's new level: what the user types and confirms is written exactly;
// garbled text puts back the level the device now holds.
void tst_window_typing::readOutWhileTyping()
{
    QFETCH(QString, first);
    QFETCH(QString, rest);
    QFETCH(bool, enter);
    QFETCH(bool, writes);
    QFETCH(float, device);
    QFETCH(QString, shown);

    const int writesBefore = startRow(0);
    QVERIFY(writesBefore >= 0);
    Controls c;
    controls(rig().window().page(1), Level, &c);
    if (QTest::currentTestFailed())
        return;
    LineEditNum* field = c.field;

    pressSliderHandle(c.slider);
    QVERIFY2(field->hasFocus(), "a press on the slider gives its field the keyboard");
    QCOMPARE(field->selectedText(), field->text());
    QTest::keyClicks(field, first);

    // Meanwhile the device's level changes and the window reads it out.
    m_changed = true;
    QVERIFY(rig().device().setBlock(1, withFloat(rig().device().block(1), kChLevel, -12.5f)));
    QVERIFY(rig().readAll(kWaitMs));
    QVERIFY2(field->hasFocus(), "the read-out leaves the keyboard where it was");
    if (first.isEmpty()) {
        QCOMPARE(field->text(), QStringLiteral("-12.5"));
        QCOMPARE(field->selectedText(), field->text());
    } else {
        QCOMPARE(field->text(), first);
    }
    QCOMPARE(field->value(), -12.5f);

    QTest::keyClicks(field, rest);
    QCOMPARE(field->text(), first + rest);
    QTest::keyClick(field, enter ? Qt::Key_Return : Qt::Key_Tab);
    QVERIFY(rig().drain(kWaitMs));
    QCOMPARE(rig().parameterWrites().size() - writesBefore, writes ? 1 : 0);
    QCOMPARE(held(Level), device);
    QCOMPARE(field->text(), shown);
}

// The heart-beat's status read brings the master level. One that went out
// before the user's level reached the device brings the old level: the
// first status after the user's write is passed over, the next is shown.
// A status carries the number of the user's level writes that reached the
// device before its read left. Every status read before the typed level is
// passed over, however many come; one read after it is shown.
void tst_window_typing::statusBeforeMasterWrite()
{
    QVERIFY(startRow(0) >= 0);
    auto* field = rig().find<LineEditNum>(QStringLiteral("editMainVolume"));
    QVERIFY(field);
    VirtualDeviceDW510Executor* executor = rig().deviceManager()->executor();
    const auto taken = [executor] {
        std::uint32_t n = 0;
        QMetaObject::invokeMethod(executor, [&n, executor] { n = executor->takenWrites(READ_TARGET_MASTER_LEVEL); },
                                  Qt::BlockingQueuedConnection);
        return n;
    };
    const auto status = [](float level, std::uint32_t stamp) {
        RequestData* r = newRequest(DATA_TYPE_NONE, System_Status, CMD_READ);
        r->valueKind = DATA_TYPE_STATUS;
        r->data[0] = 1;
        putValue<float>(r->data + 3, level);
        putWriteStamp(r, stamp);
        return r;
    };
    const std::uint32_t before = taken();
    QApplication::setActiveWindow(&rig().window());
    QVERIFY(QTest::qWaitForWindowActive(&rig().window(), kWaitMs));
    QTest::mouseClick(field, Qt::LeftButton);
    typeValue(field, QStringLiteral("-12"));
    m_changed = true;
    QVERIFY(rig().drain(kWaitMs));
    QCOMPARE(held(Master), -12.0f);
    const std::uint32_t after = taken();
    QCOMPARE(after, before + 1);
    // No event is handled in between: no live status comes first.
    for (float stale : {kMaster, -33.0f})
        rig().window().on_updateUi(status(stale, before));
    QCOMPARE(field->text(), QStringLiteral("-12.0dB"));
    rig().window().on_updateUi(status(-25.0f, after));
    QCOMPARE(field->text(), QStringLiteral("-25.0dB"));
}

QTEST_MAIN(tst_window_typing)
#include "tst_window_typing.moc"
