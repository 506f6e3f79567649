// The crossover editors of the real window against the simulated VT40: edits
// reach the device's channel blocks, blocks read from the device show as the
// device holds them, the function-mode switch writes its presets exactly,
// mode files keep and restore the filters, and the language switch
// relabels the editors.
#define QTEST_QPA_MOUSE_HANDLING
#include <QtTest>

#include <QTemporaryDir>

#include <cstring>

#include "Combobox.h"
#include "CurveDataManager.h"
#include "Label.h"
#include "LineEdit.h"
#include "PushButtonChoose.h"
#include "PushButtonSwitch.h"
#include "SimDeviceState.h"
#include "TitleWindowSupport.h"
#include "WidgetPass.h"
#include "WidgetSliderGroup.h"
#include "WidgetTop.h"

namespace {

// Upper bound for one wait. The QTRY macros go on as soon as the value matches, so a passing run
// does not spend this time.
constexpr int kWaitMs = 15000;

// Builds the six bytes of one filter: the frequency as a float in the machine's byte order, then
// slope, then family. On a little-endian machine 250 Hz gives 00 00 7a 43 for the first four.
// Whole filters can then be compared byte for byte.
QByteArray filter(float hz, int slope, int family)
{
    QByteArray b(6, '\0');
    std::memcpy(b.data(), &hz, 4);
    b[4] = char(slope);
    b[5] = char(family);
    return b;
}

int offsetOf(bool high)
{
    return high ? SimLayout::kChHighPass : SimLayout::kChLowPass;
}

// A VT40C: all seven channel strips.
struct CrossoverWindow : TitleWindow {
    // Kept apart from connecting, so a test can change the simulated device's blocks before the
    // window reads them.
    void build() { rig.reset(new MainWindowRig(SimulatedVT40::VT40C, true, 400, 20)); }
    // Each channel has its own page and its own crossover panel, and the panels use the same
    // object names. Lookups must start from the channel's panel, as in() does; a search from the
    // window could return another channel's widget.
    WidgetTop* page(int ch) { return rig->find<WidgetTop>(QStringLiteral("widgetTop%1").arg(ch)); }
    WidgetPass* pass(int ch) { return page(ch)->pass(); }
    template <typename T>
    T* in(int ch, const QString& name)
    {
        return pass(ch)->findChild<T*>(name);
    }
    // Name prefix shared by the editors of one filter: side(true) + "Slope36" is the high-pass
    // button passHpfSlope36.
    static QString side(bool high) { return high ? QStringLiteral("passHpf") : QStringLiteral("passLpf"); }
    // Shows a channel's page by its strip button. A strip already marked
    // current does not switch pages, so another strip is chosen first.
    void showChannel(int ch)
    {
        // Channel 5 is reached through 1, and channel 1 through 2, so the second click is always a
        // real change of strip.
        for (int n : {ch == 1 ? 2 : 1, ch})
            QTest::mouseClick(rig->find<QPushButton>(QStringLiteral("pushButtonChannel%1").arg(n)), Qt::LeftButton);
    }
    // What the device holds, in the layout filter() builds; model() below gives what the
    // application holds. The tests need both, since the two differ on purpose for values out of
    // range.
    QByteArray held(int ch, bool high) { return device().block(ch).mid(offsetOf(high), 6); }
    const CurveInfo& model(int ch, bool high)
    {
        return *CurveDataManager::instance()->pointParams(ch, high ? HPF_POINT_ID : LPF_POINT_ID);
    }
};

}  // namespace

class tst_crossover_window : public QObject {
    Q_OBJECT

private slots:
    void editsReachTheDevice_data()
    {
        QTest::addColumn<int>("ch");
        QTest::addColumn<bool>("high");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<float>("hz");
        QTest::newRow("channel 1 high-pass") << 1 << true << "250" << 250.0f;
        QTest::newRow("channel 4 low-pass") << 4 << false << "6000.5" << 6000.5f;
        // 35.2 has no exact float form, so the typed text has to round to the same float as the
        // literal here for the byte comparison to match.
        QTest::newRow("channel 7 high-pass") << 7 << true << "35.2" << 35.2f;
    }

    // Makes one edit at a time and waits for the device after each. The first two checks look at a
    // single byte, because the rest of the filter still holds its starting values; once slope,
    // family and frequency are all known, the six bytes are compared together.
    void editsReachTheDevice()
    {
        QFETCH(int, ch);
        QFETCH(bool, high);
        QFETCH(QString, typed);
        QFETCH(float, hz);
        CrossoverWindow w;
        w.build();
        QVERIFY(w.connect());
        w.showChannel(ch);
        QTRY_VERIFY(w.page(ch)->isVisible());
        const QString side = CrossoverWindow::side(high);
        // Taken before the first edit, so that the comparison near the end covers the whole series
        // of edits.
        const QByteArray before = w.held(ch, !high);

        QTest::mouseClick(w.in<PushButtonChoose>(ch, side + "Slope36"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(int(std::uint8_t(w.held(ch, high)[4])), int(SLOPE_36DB), kWaitMs);
        // One step to the right must arrive at Bessel, entry 1 of the family list.
        QTest::mouseClick(w.in<QPushButton>(ch, side + "FamilyRight"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(int(w.held(ch, high)[5]), int(PASS_BESSEL), kWaitMs);
        typeValue(w.in<WidgetSliderGroup>(ch, side + "Freq"), typed);
        QTRY_COMPARE_WITH_TIMEOUT(w.held(ch, high), filter(hz, SLOPE_36DB, PASS_BESSEL), kWaitMs);
        // Changing only the slope must carry the typed frequency and the family along unchanged,
        // which the six-byte comparison shows for both 12 and 48 dB.
        QTest::mouseClick(w.in<QPushButton>(ch, side + "Slope12"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(w.held(ch, high), filter(hz, SLOPE_12DB, PASS_BESSEL), kWaitMs);
        QTest::mouseClick(w.in<QPushButton>(ch, side + "Slope48"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(w.held(ch, high), filter(hz, SLOPE_48DB, PASS_BESSEL), kWaitMs);
        // The other filter of the channel, and the other channels, are untouched.
        QCOMPARE(w.held(ch, !high), before);
        for (const SimulatedVT40::Request& r : w.rig->parameterWrites())
            QCOMPARE(int(r.frame.module), ch);
    }

    // A block read shows what the device holds and writes nothing back; out
    // of range values are shown at the bounds and the device keeps its own.
    void blocksShowAsTheDeviceHoldsThem()
    {
        CrossoverWindow w;
        w.build();
        // The blocks are changed before connecting, so the window meets these values in its first
        // read. Replacing six bytes in place leaves the rest of the channel as it was.
        QByteArray three = w.device().block(3);
        three.replace(SimLayout::kChHighPass, 6, filter(10, 2, 3));
        three.replace(SimLayout::kChLowPass, 6, filter(30000, 7, 2));
        QVERIFY(w.device().setBlock(3, three));
        QByteArray four = w.device().block(4);
        four.replace(SimLayout::kChHighPass, 6, filter(120, 1, 1));
        four.replace(SimLayout::kChLowPass, 6, filter(4000, 5, 2));
        QVERIFY(w.device().setBlock(4, four));
        QVERIFY(w.connect());

        // 10 Hz lies below the editor's range: the model takes the lower bound, 19.6, and the
        // field shows OFF. The low-pass does the same at the other end, where 30000 becomes 20600.
        QCOMPARE(w.in<LineEditNum>(3, "passHpfFreqField")->text(), QStringLiteral("OFF"));
        QCOMPARE(w.model(3, true).freq, 19.6f);
        QCOMPARE(w.model(3, true).passSlope, int(SLOPE_24DB));   // code 2 is no slope
        QVERIFY(w.in<PushButtonChoose>(3, "passHpfSlope24")->isSelected());
        // An unknown family leaves the box without a selection, while the model falls back to
        // Linkwitz; the screen and the model deliberately differ here.
        QCOMPARE(w.in<Combobox>(3, "passHpfFamily")->currentIndex(), -1);  // family 3 is none
        QCOMPARE(w.model(3, true).passType, int(PASS_LINKWITZ));
        QCOMPARE(w.in<LineEditNum>(3, "passLpfFreqField")->text(), QStringLiteral("OFF"));
        QCOMPARE(w.model(3, false).freq, 20600.0f);
        QVERIFY(w.in<PushButtonChoose>(3, "passLpfSlope48")->isSelected());
        QVERIFY(!w.in<PushButtonChoose>(3, "passLpfSlope24")->isSelected());
        QCOMPARE(w.in<Combobox>(3, "passLpfFamily")->currentIndex(), 2);
        QCOMPARE(w.model(3, false).q, 0.67f);

        QCOMPARE(w.in<LineEditNum>(4, "passHpfFreqField")->text(), QStringLiteral("120.0Hz"));
        QVERIFY(w.in<PushButtonChoose>(4, "passHpfSlope12")->isSelected());
        QCOMPARE(w.in<Combobox>(4, "passHpfFamily")->currentIndex(), 1);
        QCOMPARE(w.in<LineEditNum>(4, "passLpfFreqField")->text(), QStringLiteral("4000.0Hz"));
        QVERIFY(w.in<PushButtonChoose>(4, "passLpfSlope36")->isSelected());
        // The filter type combines the side and the slope, so reading a block must set it along
        // with passSlope.
        QCOMPARE(w.model(4, false).filterType, int(FILTER_LPF_36DB));

        // Nothing was written back; the device keeps its own bytes.
        for (int id : w.rig->traffic().windowWrites)
            for (int ch = 1; ch <= OUTPUT_CHANNEL_COUNT; ++ch)
                QVERIFY(id != channelBase(ch) + Channel_HPF && id != channelBase(ch) + Channel_LPF);
        QCOMPARE(w.device().block(3), three);
        QCOMPARE(w.device().block(4), four);

        // The limits follow the values read: channel 4's high-pass stops at
        // its low-pass frequency.
        w.showChannel(4);
        // 9000 lies above the low-pass read from the device, so the edit ends at 4000. The
        // expected 12 dB and Bessel also come from that block, showing that the edit started from
        // the device's values.
        typeValue(w.in<WidgetSliderGroup>(4, "passHpfFreq"), "9000");
        QTRY_COMPARE_WITH_TIMEOUT(w.held(4, true), filter(4000, SLOPE_12DB, PASS_BESSEL), kWaitMs);
    }

    // Both function modes write their presets to every channel, exactly: a
    // high-pass above the preset's low-pass (channel 5 at 3000 Hz) is not
    // pushed onto it first.
    void functionModePresetsAtTheDevice()
    {
        CrossoverWindow w;
        w.build();
        QVERIFY(w.connect());
        w.showChannel(5);
        QTRY_VERIFY(w.page(5)->isVisible());
        // The low-pass is raised first because the high-pass cannot go above it; with the two
        // lines swapped, 3000 could be cut to the old low-pass frequency.
        typeValue(w.in<WidgetSliderGroup>(5, "passLpfFreq"), "8000");
        typeValue(w.in<WidgetSliderGroup>(5, "passHpfFreq"), "3000");
        QTest::mouseClick(w.in<QPushButton>(5, "passHpfSlope48"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(w.held(5, true), filter(3000, SLOPE_48DB, PASS_LINKWITZ), kWaitMs);
        // The record counts below include only what the mode click sends, so the edits above must
        // be over and out of the log before it.
        w.quiet();

        auto* modeSwitch = w.rig->find<PushButtonSwitchText>(QStringLiteral("switchFuncMode"));
        // Rows are indexed by channel, with row 0 left empty, and hold the high-pass and then the
        // low-pass frequency. 19.5 and 20601 lie just outside the 19.6 to 20600 range of the
        // editors, which then show OFF. Channels 5 to 7 have the same frequencies in both tables,
        // so only their family changes between the modes.
        const float threeWay[8][2] = {{}, {2200, 20601}, {2200, 20601}, {600, 1500}, {600, 1500},
                                      {19.5f, 500}, {19.5f, 500}, {19.5f, 100}};
        const float fullRange[8][2] = {{}, {19.5f, 20601}, {19.5f, 20601}, {19.5f, 20601}, {19.5f, 20601},
                                       {19.5f, 500}, {19.5f, 500}, {19.5f, 100}};
        for (int round = 0; round < 2; ++round) {
            const bool three = round == 0;
            const auto& table = three ? threeWay : fullRange;
            const int family = three ? PASS_BUTTERWORTH : PASS_LINKWITZ;
            // The same click serves both rounds: the first turns the three-way presets on, the
            // second returns to full range. The order of the tables depends on the window starting
            // in full range.
            QTest::mouseClick(modeSwitch, Qt::LeftButton);
            for (int ch = 1; ch <= OUTPUT_CHANNEL_COUNT; ++ch) {
                QTRY_COMPARE_WITH_TIMEOUT(w.held(ch, true), filter(table[ch][0], SLOPE_24DB, family), kWaitMs);
                QTRY_COMPARE_WITH_TIMEOUT(w.held(ch, false), filter(table[ch][1], SLOPE_24DB, family), kWaitMs);
            }
            // The waits above end once the expected bytes are there, and a surplus write could
            // still be on its way. Settling first lets it arrive and be counted.
            QVERIFY(settleDevice(w.device()));
            // One record per filter and channel: nothing else went out.
            for (int ch = 1; ch <= OUTPUT_CHANNEL_COUNT; ++ch) {
                // Comparing with a list of one entry checks the number of records as well as the
                // content: a filter sent twice fails even if the bytes are right.
                QCOMPARE(w.rig->payloadsTo(ch, Channel_HPF), QList<QByteArray>{w.held(ch, true)});
                QCOMPARE(w.rig->payloadsTo(ch, Channel_LPF), QList<QByteArray>{w.held(ch, false)});
            }
            // Two filters for each channel make 14 records with seven channels; a write to some
            // other parameter would raise the total.
            QCOMPARE(w.rig->parameterWrites().size(), 2 * OUTPUT_CHANNEL_COUNT);
            // These texts hold in both rounds, since channel 5 keeps 19.5 and 500, and channel 1
            // keeps 20601 as its low-pass.
            QCOMPARE(w.in<LineEditNum>(5, "passHpfFreqField")->text(), QStringLiteral("OFF"));
            QCOMPARE(w.in<LineEditNum>(5, "passLpfFreqField")->text(), QStringLiteral("500.0Hz"));
            QCOMPARE(w.in<LineEditNum>(1, "passLpfFreqField")->text(), QStringLiteral("OFF"));
            QVERIFY(w.in<PushButtonChoose>(5, "passHpfSlope24")->isSelected());
            QVERIFY(!w.in<PushButtonChoose>(5, "passHpfSlope48")->isSelected());
            // The family code is also the index in the list, so the constant can be compared
            // directly.
            QCOMPARE(w.in<Combobox>(5, "passLpfFamily")->currentIndex(), family);
            // Starts the next round with no records from this one, or its counts would come out
            // too high.
            w.quiet();
        }
    }

    void modeFileKeepsAndRestoresTheFilters()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("crossover.dat"));
        CrossoverWindow w;
        w.build();
        QVERIFY(w.connect());
        w.showChannel(2);
        QTRY_VERIFY(w.page(2)->isVisible());
        QTest::mouseClick(w.in<QPushButton>(2, "passHpfSlope12"), Qt::LeftButton);
        QTest::mouseClick(w.in<QPushButton>(2, "passHpfFamilyRight"), Qt::LeftButton);
        typeValue(w.in<WidgetSliderGroup>(2, "passHpfFreq"), "150");
        QTest::mouseClick(w.in<QPushButton>(2, "passLpfSlope48"), Qt::LeftButton);
        w.in<Combobox>(2, "passLpfFamily")->setCurrentIndex(2);
        typeValue(w.in<WidgetSliderGroup>(2, "passLpfFreq"), "4000");
        const QByteArray high = filter(150, SLOPE_12DB, PASS_BESSEL);
        const QByteArray low = filter(4000, SLOPE_48DB, PASS_BUTTERWORTH);
        // Both filters must have reached the device before the save, so that the file is known to
        // be made from the finished edits.
        QTRY_COMPARE_WITH_TIMEOUT(w.held(2, false), low, kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(w.held(2, true), high, kWaitMs);

        w.rig->window().on_saveModeFile(path);
        // The file is complete only at its full size. QTRY evaluates the expression anew each
        // time, so a fresh QFileInfo reads the current size instead of a remembered one.
        QTRY_COMPARE_WITH_TIMEOUT(QFileInfo(path).size(), qint64(MODE_IMAGE_SIZE), kWaitMs);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray image = file.readAll();
        // The filters start 11 bytes into the channel's part of the file, high-pass first: 6 + 6 =
        // 12 bytes, in the same layout the device uses.
        QCOMPARE(image.mid(modeChannelOffset(2) + 11, 12), high + low);

        // Other filters, then the file again: the editors and the device
        // hold the file's filters.
        typeValue(w.in<WidgetSliderGroup>(2, "passHpfFreq"), "800");
        QTest::mouseClick(w.in<QPushButton>(2, "passLpfSlope24"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(w.held(2, false), filter(4000, SLOPE_24DB, PASS_BUTTERWORTH), kWaitMs);
        // The typed 800 Hz has no wait of its own. Settling here keeps that write from landing
        // after the load and overwriting the restored 150 Hz.
        QVERIFY(settleDevice(w.device()));
        w.rig->window().on_loadModeFile(path);
        // The field is checked first and the device after it, because the load has to reach both:
        // the editors show the file's values and the device receives them.
        QTRY_COMPARE_WITH_TIMEOUT(w.in<LineEditNum>(2, "passHpfFreqField")->text(), QStringLiteral("150.0Hz"),
                                  kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(w.held(2, true), high, kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(w.held(2, false), low, kWaitMs);
        QVERIFY(w.in<PushButtonChoose>(2, "passLpfSlope48")->isSelected());
        QVERIFY(!w.in<PushButtonChoose>(2, "passLpfSlope24")->isSelected());
        QCOMPARE(w.in<Combobox>(2, "passHpfFamily")->currentIndex(), int(PASS_BESSEL));
        QCOMPARE(w.model(2, true).freq, 150.0f);
        QCOMPARE(w.model(2, false).passSlope, int(SLOPE_48DB));
    }

    // A field left with the keyboard and uncommitted text while the window
    // closes commits nothing into the half-destroyed window.
    void closingWithAFieldInEdit()
    {
        CrossoverWindow w;
        w.build();
        QVERIFY(w.connect());
        auto* field = w.in<LineEditNum>(1, "passHpfFreqField");
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        // Selects the old text so the typing replaces it. No Enter follows, which leaves the field
        // focused with an edit that is still open when the window goes.
        field->selectAll();
        QTest::keyClicks(field, "4321");
        // Read before the reset, because the traffic record goes away with the rig. Zero shows
        // that typing alone sent nothing; the destruction itself is tested by the program getting
        // through it.
        const int writes = w.rig->traffic().windowWrites.size();
        w.rig.reset();
        QCOMPARE(writes, 0);
    }

    // Needs no device connection. Every channel is checked, though no page is chosen first, so the
    // relabelling must also reach pages that are not on show.
    void languageSwitchRelabels()
    {
        CrossoverWindow w;
        w.build();
        w.action("actionEnglish")->trigger();
        for (int ch = 1; ch <= OUTPUT_CHANNEL_COUNT; ++ch) {
            QCOMPARE(w.in<Label>(ch, "passHpfLabel")->text(), QStringLiteral("HPF"));
            QCOMPARE(w.in<Label>(ch, "passLpfLabel")->text(), QStringLiteral("LPF"));
            QCOMPARE(w.in<Label>(ch, "passHpfFreqTitle")->text(), QStringLiteral("Freq:"));
            QCOMPARE(w.in<Combobox>(ch, "passLpfFamily")->itemText(0), QStringLiteral("Link"));
        }
        w.action("actionChinese")->trigger();
        for (int ch = 1; ch <= OUTPUT_CHANNEL_COUNT; ++ch) {
            QCOMPARE(w.in<Label>(ch, "passHpfLabel")->text(), QStringLiteral("高通"));
            QCOMPARE(w.in<Label>(ch, "passLpfLabel")->text(), QStringLiteral("低通"));
            QCOMPARE(w.in<Label>(ch, "passLpfSlopeLabel")->text(), QStringLiteral("斜率:"));
            // Entry 2 reads Butterworth in Chinese; the switch changes the texts and must keep the
            // order of the entries, since their index serves as the family code.
            QCOMPARE(w.in<Combobox>(ch, "passHpfFamily")->itemText(2), QStringLiteral("巴特沃斯"));
        }
    }
};

QTEST_MAIN(tst_crossover_window)
#include "tst_crossover_window.moc"
