// What a user types is written when they leave the field, whatever gave the
// field the keyboard: a press on its slider's handle, a click on an EQ
// handle. Every pair of slider or handle and field of the window and its
// dialogs, left with Tab or with a click elsewhere; the real window against
// the simulated VT40, counted at the device.
#include <QAction>
#include <QDialog>
#include <QLoggingCategory>
#include <QtTest>

#include <cmath>
#include <functional>

#include "Bytes.h"
#include "EqRecords.h"
#include "LineEdit.h"
#include "MainWindowFixture.h"
#include "ModalDialogs.h"
#include "PushButtonEQ.h"
#include "SimDeviceState.h"
#include "Slider.h"
#include "TestWaits.h"
#include "UserInput.h"
#include "WidgetSliderGroup.h"
#include "WidgetTop.h"

namespace {

using namespace SimLayout;

// The pairs, each with the device value its field edits.
enum Pair { Level, Master, BandGain, BandHz, BandQ, HighPass, LowPass, Bass, Treble };

// Device values every row starts from.
const float kLevel = -30.0f;      // CH1
// Every start value differs from the number typed for its pair, here -20 against -12, so a device
// that ends up holding the typed number must have received a write.
const float kMaster = -20.0f;
const float kBandHz = 1000.0f;    // CH1 band 1
const int kBandGainCode = 90;     // -3 dB
const int kBandQCode = 43;        // 4.3
const float kHighPass = 120.0f;   // CH1
const float kLowPass = 8000.0f;   // CH1
const int kToneCode = 150;        // +3 dB, every tone band

// Byte offset of one band's gain inside a tone block. prepare() seeds through it and held() reads
// back through it, so both touch the same byte.
int toneAt(int band)
{
    return ToneRecord::bandOffset(0, band) + ToneRecord::BAND_GAIN;
}

}  // namespace

class tst_window_slider_typing : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void typedAfterSliderOrHandleIsWritten_data();
    void typedAfterSliderOrHandleIsWritten();

private:
    // Valid only between initTestCase() and cleanupTestCase(); outside them m_rig is null.
    MainWindowRig& rig() { return *m_rig; }
    void prepare();
    float held(Pair pair);
    // Gives the pair's field the keyboard as the user does (slider press,
    // handle click, then a click into the field where the press leaves the
    // keyboard elsewhere), types, and leaves. `box` is the dialog or page
    // the controls are in.
    void typeAfterPress(QWidget* box, Pair pair, const QString& typed, bool tab, QString* before, QString* after);

    // One window and one device serve all rows, so what a row writes stays there until prepare()
    // puts the start values back.
    std::unique_ptr<MainWindowRig> m_rig;
    // True at first so that the first row seeds the device.
    bool m_changed = true;
};

void tst_window_slider_typing::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    m_rig = std::make_unique<MainWindowRig>(SimulatedVT40::VT40, true, 400, 20);
    QVERIFY(rig().connectDevice());
}

void tst_window_slider_typing::cleanupTestCase()
{
    m_rig.reset();
}

// Puts the start values straight into the simulated device's blocks, then has the window read
// them. It does nothing while m_changed is false, so rows that expect no write can follow one
// another without a new read. A failed QVERIFY returns from this function only, which is why the
// caller asks currentTestFailed() afterwards.
void tst_window_slider_typing::prepare()
{
    if (!m_changed)
        return;
    SimulatedVT40& device = rig().device();
    // Each block is read, patched and put back whole, so the bytes not named here keep their
    // values.
    QByteArray system = device.block(0);
    putFloat(system, kSysMasterLevel, kMaster);
    QVERIFY(device.setBlock(0, system));
    QByteArray ch1 = device.block(1);
    putFloat(ch1, kChLevel, kLevel);
    putFloat(ch1, kChHighPass, kHighPass);
    putFloat(ch1, kChLowPass, kLowPass);
    putFloat(ch1, kChBands, kBandHz);
    ch1[kChBands + 4] = char(kBandGainCode);
    ch1[kChBands + 5] = char(kBandQCode);
    QVERIFY(device.setBlock(1, ch1));
    for (int block = kToneFirst; block < kToneFirst + kToneCount; ++block) {
        QByteArray tone = device.block(block);
        for (int band : {Tone_Bass, Tone_Mid, Tone_Treble})
            tone[toneAt(band)] = char(kToneCode);
        QVERIFY(device.setBlock(block, tone));
    }
    // The blocks were changed without the window taking part; without this read its fields would
    // still show the previous row's values.
    QVERIFY(rig().readAll(kWaitMs));
    // Cleared last: if a step above fails, the flag stays set and the next row seeds again.
    m_changed = false;
}

// Reads the pair's value from the device, not from the window, in the unit the user types. Gain
// and Q are stored as one-byte codes and decoded here, so code 90 comes back as -3 and compares
// directly with the expected number. Bass and treble are read from the first tone block only.
float tst_window_slider_typing::held(Pair pair)
{
    switch (pair) {
    case Level:
        return rig().blockFloat(1, kChLevel);
    case Master:
        return rig().blockFloat(0, kSysMasterLevel);
    case BandGain:
        return peqGainFromCode(rig().blockByte(1, kChBands + 4));
    case BandHz:
        return rig().blockFloat(1, kChBands);
    case BandQ:
        return peqQFromCode(rig().blockByte(1, kChBands + 5));
    case HighPass:
        return rig().blockFloat(1, kChHighPass);
    case LowPass:
        return rig().blockFloat(1, kChLowPass);
    case Bass:
        return peqGainFromCode(rig().blockByte(kToneFirst, toneAt(Tone_Bass)));
    case Treble:
        return peqGainFromCode(rig().blockByte(kToneFirst, toneAt(Tone_Treble)));
    }
    return 0;
}

// A failed check returns early and can leave the two output strings unset, so the caller must test
// currentTestFailed() before using them.
void tst_window_slider_typing::typeAfterPress(QWidget* box, Pair pair, const QString& typed, bool tab,
                                              QString* before, QString* after)
{
    QApplication::setActiveWindow(box->window());
    // Qt gives a widget keyboard focus only in the active window, so the hasFocus() waits below
    // depend on this.
    QVERIFY(QTest::qWaitForWindowActive(box->window(), kWaitMs));
    // Looks in the dialog or page first and then in the whole window, for controls that lie
    // outside the page.
    const auto child = [&](const char* name) {
        QWidget* w = box->findChild<QWidget*>(QLatin1String(name));
        if (!w)
            w = rig().find<QWidget>(QLatin1String(name));
        return w;
    };
    const auto group = [&](const char* name) { return box->findChild<WidgetSliderGroup*>(QLatin1String(name)); };

    LineEditNum* field = nullptr;
    QSlider* slider = nullptr;
    QWidget* handle = nullptr;
    bool clickIn = false;  // the press leaves the keyboard elsewhere
    switch (pair) {
    case Level:
        slider = qobject_cast<QSlider*>(child("sliderChannelLevel1"));
        field = qobject_cast<LineEditNum*>(child("editChannelLevel1"));
        break;
    case Master:
        slider = qobject_cast<QSlider*>(child("sliderMainVolume"));
        field = qobject_cast<LineEditNum*>(child("editMainVolume"));
        clickIn = true;
        break;
    case BandGain:
    case BandHz:
    case BandQ:
        // The three band fields share one handle. Its click gives the keyboard to the gain field,
        // so frequency and Q need a second click into their own field.
        handle = child("eqHandle1");
        field = qobject_cast<LineEditNum*>(
            child(pair == BandGain ? "bandGain_1" : pair == BandHz ? "bandHz_1" : "bandQ_1"));
        clickIn = pair != BandGain;
        break;
    case HighPass:
    case LowPass:
        slider = qobject_cast<QSlider*>(child(pair == HighPass ? "passHpfFreqSlider" : "passLpfFreqSlider"));
        field = qobject_cast<LineEditNum*>(child(pair == HighPass ? "passHpfFreqField" : "passLpfFreqField"));
        break;
    case Bass:
    case Treble: {
        WidgetSliderGroup* g = group(pair == Bass ? "groupBass" : "groupTreble");
        // Checked before use, since the next lines dereference the group.
        QVERIFY(g);
        slider = g->slider();
        field = g->field();
        break;
    }
    }
    // Also catches a control that was not found or has another type, as qobject_cast then yields
    // null.
    QVERIFY(field && field->isVisible());
    QVERIFY(slider || handle);
    *before = field->text();

    if (slider) {
        QVERIFY(slider->isVisible());
        pressSliderHandle(slider);
    } else {
        QVERIFY(handle->isVisible());
        QTest::mouseClick(handle, Qt::LeftButton);
    }
    // Pairs without this click must get the focus from the press alone, which the wait below then
    // proves.
    if (clickIn)
        QTest::mouseClick(field, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(field->hasFocus(), kWaitMs);
    // The press itself wrote nothing and moved nothing.
    QCOMPARE(field->text(), *before);
    retype(field, typed);
    // Confirms that the field accepted the text, "abc" included; otherwise a garbled row could
    // pass with nothing garbled typed.
    QCOMPARE(field->text(), typed);
    if (tab)
        QTest::keyClick(field, Qt::Key_Tab);
    else
        QVERIFY(clickElsewhere(field));
    // The text is read only after the focus has gone, when the field has handled being left.
    QTRY_VERIFY_WITH_TIMEOUT(!field->hasFocus(), kWaitMs);
    *after = field->text();
}

// Nine pairs, three inputs and two ways of leaving give 54 rows. In the garbled and cleared rows
// the last two columns are fillers, because the test returns before comparing them.
void tst_window_slider_typing::typedAfterSliderOrHandleIsWritten_data()
{
    QTest::addColumn<int>("pair");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("tab");         // false: a click elsewhere
    QTest::addColumn<bool>("writes");
    QTest::addColumn<float>("device");     // what the device then holds
    QTest::addColumn<QString>("shown");    // and the field shows

    struct Row {
        Pair pair;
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
        {LowPass, "crossover low-pass", "5000", 5000.0f, "5000.0Hz"},
        {Bass, "bass boost dialog", "5", 5.0f, "5dB"},
        {Treble, "tone editor, treble", "-3", -3.0f, "-3dB"},
    };
    for (const Row& r : rows) {
        for (bool tab : {true, false}) {
            const char* how = tab ? "Tab" : "click elsewhere";
            // The pair is streamed as int because the column is declared int, and QtTest requires
            // the types to match.
            QTest::addRow("%s, number, %s", r.label, how)
                << int(r.pair) << r.number << tab << true << r.device << r.shown;
            QTest::addRow("%s, garbled, %s", r.label, how) << int(r.pair) << "abc" << tab << false << 0.0f << QString();
            QTest::addRow("%s, cleared, %s", r.label, how) << int(r.pair) << "" << tab << false << 0.0f << QString();
        }
    }
}

void tst_window_slider_typing::typedAfterSliderOrHandleIsWritten()
{
    QFETCH(int, pair);
    QFETCH(QString, typed);
    QFETCH(bool, tab);
    QFETCH(bool, writes);
    QFETCH(float, device);
    QFETCH(QString, shown);

    prepare();
    if (QTest::currentTestFailed())
        return;
    const float start = held(Pair(pair));
    // Flushes what is still pending, so that a late write from earlier is not counted against this
    // row.
    QVERIFY(rig().drain(kWaitMs));
    const int writesBefore = rig().parameterWrites().size();

    QString before;
    QString after;
    if (pair == Bass || pair == Treble) {
        bool typedIn = false;
        // Registered before the action is triggered, because the dialog has to be operated while
        // it is open. typedIn shows only that this callback ran: a failed check inside
        // typeAfterPress() returns here, and the dialog is still closed.
        whenModal([&](QDialog* dialog) {
            typeAfterPress(dialog, Pair(pair), typed, tab, &before, &after);
            typedIn = true;
            // The dialog is rejected, not accepted, so a value found at the device was written
            // without the dialog being accepted.
            dialog->reject();
        }, kWaitMs);
        action(rig(), pair == Bass ? "actionBassBoost" : "actionSourceAdjust")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), kWaitMs);
        QVERIFY(typedIn);
    } else {
        typeAfterPress(rig().window().page(1), Pair(pair), typed, tab, &before, &after);
    }
    if (QTest::currentTestFailed())
        return;

    // Gives a delayed write time to arrive, without which the unchanged count below would prove
    // little.
    QVERIFY(rig().drain(kWaitMs));
    if (!writes) {
        // The value shown before, and nothing at the device.
        QCOMPARE(after, before);
        QCOMPARE(rig().parameterWrites().size(), writesBefore);
        QCOMPARE(held(Pair(pair)), start);
        return;
    }
    // Set before the checks, so the next row is seeded afresh even if one of them fails.
    m_changed = true;
    QVERIFY(rig().parameterWrites().size() > writesBefore);
    // Polls until the value matches; the tolerance covers float rounding and is far smaller than
    // the differences between start and typed values.
    QTRY_VERIFY2_WITH_TIMEOUT(std::fabs(held(Pair(pair)) - device) < 1e-3f,
                              qPrintable(QString::number(double(held(Pair(pair))))), kWaitMs);
    QCOMPARE(after, shown);
}

// The Q_OBJECT class is defined in this .cpp, so its generated moc code has to be included after
// it.
QTEST_MAIN(tst_window_slider_typing)
#include "tst_window_slider_typing.moc"
