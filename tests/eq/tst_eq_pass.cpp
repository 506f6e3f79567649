// The crossover editor on a real channel page: layout and start state, the
// crossover records of slope, family and frequency edits, the OFF positions,
// blocks from the device, the mutual limits, the function-mode and
// audio-type presets, the graph's handle drags and the language change.
#define QTEST_QPA_MOUSE_HANDLING
#include <QtTest>

#include <QSignalSpy>

#include <cmath>
#include <cstring>
#include <limits>

#include "Combobox.h"
#include "CurveDataManager.h"
#include "DeviceRecords.h"
#include "GlobalConstants.h"
#include "Label.h"
#include "LineEdit.h"
#include "PushButton.h"
#include "PushButtonChoose.h"
#include "PushButtonEQ.h"
#include "Slider.h"
#include "StyleSheets.h"
#include "WidgetCurve.h"
#include "WidgetPass.h"
#include "WidgetSliderGroup.h"
#include "WidgetTop.h"

namespace {

// One crossover record as the panel handed it up.
struct Filter {
    // Defaults to 0 like the fields after it; the recorder in PassPage fills each field before it
    // appends the record, so a zero seen in a test came from the panel.
    int id = 0;
    int dataType = 0;
    int cmd = 0;
    // Decoded from the payload: bytes 0 to 3 hold the frequency as a float, byte 4 the slope code
    // and byte 5 the family.
    float freq = 0;
    int slope = 0;
    int family = 0;
};

// A page in a shown window; every record the page hands up is kept and freed.
struct PassPage {
    // Declared first, so it exists before the constructor body creates the page inside it. The
    // page is a child of this widget and is deleted with it; the raw pointers below own nothing.
    QWidget host;
    WidgetTop* page = nullptr;
    WidgetPass* pass = nullptr;
    // In order of arrival and across both filters, so a test can check the order as well as the
    // number of records.
    QList<Filter> writes;
    int ch;

    // Builds the page for one channel, attaches the recorder and shows the window. The recorder is
    // connected before the show, so a record sent while the page appears would be kept too. Tests
    // that send mouse or key input wait for the exposure themselves.
    explicit PassPage(int channel) : ch(channel)
    {
        host.resize(1200, 420);
        page = new WidgetTop(channelBase(ch), ch, ch <= 4 ? 31 : 15, &host);
        page->move(8, 8);
        pass = page->pass();
        // The receiver owns the RequestData, so the values are copied out before the delete.
        // Sender and receiver live in one thread, which makes the call direct: when a simulated
        // click or key press returns, its record is already in the list.
        QObject::connect(page, &Widget::evt_dataChanged, page, [this](RequestData* data) {
            Filter f;
            f.id = data->id;
            f.dataType = data->dataType;
            f.cmd = data->cmd;
            // The float is copied bytewise because the payload is a plain byte array; a cast to a
            // float pointer would break the aliasing rules.
            std::memcpy(&f.freq, data->data, 4);
            f.slope = data->data[4];
            f.family = data->data[5];
            writes.append(f);
            delete data;
        });
        host.show();
    }

    template <typename T>
    T* find(const QString& name) const
    {
        // Searches below the crossover panel only and returns null when no child has both the name
        // and the type. The graph's handles are not part of the panel, so tests look for them
        // through the page.
        return pass->findChild<T*>(name);
    }
    LineEditNum* field(bool high) const { return find<LineEditNum>(high ? "passHpfFreqField" : "passLpfFreqField"); }
    Slider* slider(bool high) const { return find<Slider>(high ? "passHpfFreqSlider" : "passLpfFreqSlider"); }
    Combobox* combo(bool high) const { return find<Combobox>(high ? "passHpfFamily" : "passLpfFamily"); }
    PushButtonChoose* slope(bool high, int db) const
    {
        // The name is put together from side and steepness: high with 24 gives passHpfSlope24.
        // Only 12, 24, 36 and 48 have a button.
        return find<PushButtonChoose>(QStringLiteral("pass%1Slope%2").arg(high ? "Hpf" : "Lpf").arg(db));
    }
    int idOf(bool high) const { return channelBase(ch) + (high ? Channel_HPF : Channel_LPF); }
    // Returns a copy of the records for one filter, oldest first. Calling last() on it needs at
    // least one record, so a test must have caused a write before it does so.
    QList<Filter> to(bool high) const
    {
        QList<Filter> out;
        for (const Filter& f : writes)
            if (f.id == idOf(high))
                out.append(f);
        return out;
    }
    // Refers to the data manager's own entry and not to a snapshot, so each call shows the present
    // state. Tests that want to alter a point copy it into a CurveInfo first and hand that back
    // through updatePoint.
    const CurveInfo& model(bool high) const
    {
        return *CurveDataManager::instance()->pointParams(ch, high ? HPF_POINT_ID : LPF_POINT_ID);
    }
    // Enters a frequency as a user would: the selection makes the typed text replace the old one,
    // OFF included, and Return commits it. The field limits the value on commit, so what is
    // written can differ from the text.
    void type(bool high, const QString& text)
    {
        LineEditNum* f = field(high);
        f->selectAll();
        QTest::keyClicks(f, text);
        QTest::keyClick(f, Qt::Key_Return);
    }
    // Collects every selected button and not just the first, so comparing with a one-element list
    // also proves that the other three are off.
    QStringList selectedSlopes(bool high) const
    {
        QStringList out;
        for (int db : {12, 24, 36, 48})
            if (slope(high, db)->isSelected())
                out << QString::number(db);
        return out;
    }
};

// A 12-byte crossover block.
QByteArray block(float hpf, int hSlope, int hFamily, float lpf, int lSlope, int lFamily)
{
    // Two halves of 6 bytes, high-pass first: the frequency at offset 0, slope at 4, family at 5,
    // then the same at 6, 10 and 11. The second float starts at an offset that is no multiple of
    // 4, which is why memcpy places it.
    QByteArray b(12, '\0');
    std::memcpy(b.data(), &hpf, 4);
    b[4] = char(hSlope);
    b[5] = char(hFamily);
    std::memcpy(b.data() + 6, &lpf, 4);
    b[10] = char(lSlope);
    b[11] = char(lFamily);
    return b;
}

// Hands over a bare pointer without a length, so the array must hold the full 12 bytes that
// block() makes and must live until the call returns.
void apply(WidgetPass* pass, const QByteArray& b)
{
    pass->updateFromData(reinterpret_cast<const std::uint8_t*>(b.constData()));
}

}  // namespace

// Qt Test runs the private slots in the order of their declaration, and a slot with the _data
// suffix supplies the rows for its namesake. Each test builds its own PassPage, so recorded writes
// and widgets never carry over.
class tst_eq_pass : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the first test, so the style sheets are loaded before any page is built.
    void initTestCase() { loadStyleSheets(); }

    void layoutAndStartState()
    {
        PassPage p(2);
        QVERIFY(QTest::qWaitForWindowExposed(&p.host));
        QCOMPARE(p.pass->size(), QSize(167, 404));
        // Geometry is x, y, width and height within the parent. The text counts for labels and
        // buttons only; the arrow buttons are expected to have none.
        const struct {
            const char* name;
            QRect geometry;
            const char* text;
        } children[] = {
            {"passHpfLabel", {17, 20, 40, 14}, "高通:"},
            {"passHpfTypeLabel", {119, 33, 28, 14}, "类型:"},
            {"passHpfSlopeLabel", {119, 138, 35, 14}, "斜率:"},
            {"passLpfLabel", {17, 229, 40, 14}, "低通:"},
            {"passLpfTypeLabel", {119, 246, 28, 14}, "类型:"},
            {"passLpfSlopeLabel", {119, 352, 35, 14}, "斜率:"},
            {"passHpfFamilyLeft", {17, 53, 20, 20}, ""},
            {"passHpfFamilyRight", {131, 53, 20, 20}, ""},
            {"passLpfFamilyLeft", {17, 267, 20, 20}, ""},
            {"passLpfFamilyRight", {131, 267, 20, 20}, ""},
            {"passHpfSlope12", {18, 158, 31, 20}, "12dB"},
            {"passHpfSlope48", {119, 158, 31, 20}, "48dB"},
            {"passLpfSlope24", {52, 372, 31, 20}, "24dB"},
            {"passLpfSlope36", {85, 372, 31, 20}, "36dB"},
        };
        for (const auto& c : children) {
            QWidget* w = p.find<QWidget>(c.name);
            // A failed check leaves the test function, so the null pointer is not used below, and
            // the message names the missing child.
            QVERIFY2(w, c.name);
            QCOMPARE(w->geometry(), c.geometry);
            if (auto* label = qobject_cast<QLabel*>(w))
                QCOMPARE(label->text(), QString::fromUtf8(c.text));
            if (auto* button = qobject_cast<QPushButton*>(w))
                QCOMPARE(button->text(), QString::fromUtf8(c.text));
        }
        QCOMPARE(p.find<QWidget>("passHpfFamily")->geometry(), QRect(39, 53, 90, 20));
        QCOMPARE(p.find<QWidget>("passLpfFamily")->geometry(), QRect(39, 267, 90, 20));
        QCOMPARE(p.find<QWidget>("passHpfFreq")->geometry(), QRect(16, 86, 136, 45));
        QCOMPARE(p.find<QWidget>("passLpfFreq")->geometry(), QRect(16, 300, 136, 45));
        QCOMPARE(p.find<Label>("passHpfFreqTitle")->text(), QStringLiteral("频率:"));

        for (bool high : {true, false}) {
            QCOMPARE(p.selectedSlopes(high), QStringList{"24"});
            QCOMPARE(p.combo(high)->currentIndex(), 0);
            QCOMPARE(p.combo(high)->itemText(2), QStringLiteral("巴特沃斯"));
            // OFF is not a separate state but the outer end of the range: 19.6 for the high-pass
            // and 20600 for the low-pass, as the model check below shows.
            QCOMPARE(p.field(high)->text(), QStringLiteral("OFF"));
            const CurveInfo& m = p.model(high);
            QCOMPARE(m.kind, high ? int(POINT_KIND_HPF) : int(POINT_KIND_LPF));
            QCOMPARE(m.filterType, high ? int(FILTER_HPF_24DB) : int(FILTER_LPF_24DB));
            QCOMPARE(m.q, 0.64f);
            QCOMPARE(m.freq, high ? 19.6f : 20600.0f);
            QCOMPARE(m.passType, int(PASS_LINKWITZ));
            QCOMPARE(m.passSlope, int(SLOPE_24DB));
        }
        // Both crossover points have their graph handle.
        QVERIFY(p.page->findChild<PushButtonEQ*>("eqHandleL"));
        QVERIFY(p.page->findChild<PushButtonEQ*>("eqHandleH"));
        // Building and showing the page must not send anything; otherwise opening it would
        // overwrite the device's settings with the defaults.
        QVERIFY(p.writes.isEmpty());

        // The order matters here: family list, then frequency field, high-pass before low-pass.
        const QList<QWidget*> focus = p.pass->getUIList();
        QCOMPARE(focus, (QList<QWidget*>{p.combo(true), p.field(true), p.combo(false), p.field(false)}));
    }

    void slopeButtonsWriteTheirCode_data()
    {
        QTest::addColumn<bool>("high");
        QTest::addColumn<int>("db");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("filterType");
        // The four tables run in parallel: index i gives the steepness, its code in the record and
        // the filter type for the graph. The code is dB / 6 - 1, so 24 dB gives 3 and 48 dB gives
        // 7.
        const int hTypes[] = {FILTER_HPF_12DB, FILTER_HPF_24DB, FILTER_HPF_36DB, FILTER_HPF_48DB};
        const int lTypes[] = {FILTER_LPF_12DB, FILTER_LPF_24DB, FILTER_LPF_36DB, FILTER_LPF_48DB};
        const int dbs[] = {12, 24, 36, 48};
        const int codes[] = {1, 3, 5, 7};
        for (int i = 0; i < 4; ++i) {
            QTest::addRow("high-pass %d dB", dbs[i]) << true << dbs[i] << codes[i] << hTypes[i];
            QTest::addRow("low-pass %d dB", dbs[i]) << false << dbs[i] << codes[i] << lTypes[i];
        }
    }

    void slopeButtonsWriteTheirCode()
    {
        QFETCH(bool, high);
        QFETCH(int, db);
        QFETCH(int, code);
        QFETCH(int, filterType);
        PassPage p(3);
        QVERIFY(QTest::qWaitForWindowExposed(&p.host));
        // Moves the filter off its OFF position, so the records below prove that a slope click
        // carries the current frequency along and not a default.
        p.type(high, high ? "120" : "8000");
        // A slope other than the one clicked first, so every click changes it.
        const int other = db == 48 ? 12 : 48;
        QTest::mouseClick(p.slope(high, other), Qt::LeftButton);
        QSignalSpy moved(p.pass, &WidgetPass::evt_ConfigPFChanged);
        for (int round = 0; round < 2; ++round) {
            // The second click on the selected button keeps it and writes again.
            const int before = p.to(high).size();
            QTest::mouseClick(p.slope(high, db), Qt::LeftButton);
            QCOMPARE(p.selectedSlopes(high), QStringList{QString::number(db)});
            QCOMPARE(p.to(high).size(), before + 1);
            // A record always describes the whole filter, so frequency and family are checked
            // although only the slope was clicked.
            const Filter f = p.to(high).last();
            QCOMPARE(f.dataType, int(DATA_TYPE_CROSSOVER));
            QCOMPARE(f.cmd, int(CMD_WRITE));
            QCOMPARE(f.freq, high ? 120.0f : 8000.0f);
            QCOMPARE(f.slope, code);
            QCOMPARE(f.family, 0);
            QCOMPARE(p.model(high).passSlope, code);
            QCOMPARE(p.model(high).filterType, filterType);
            // The signal's first argument is the id of the graph point that changed; it must name
            // the clicked filter.
            QCOMPARE(moved.last().at(0).toInt(), high ? HPF_POINT_ID : LPF_POINT_ID);
        }
        // The other section is untouched.
        QCOMPARE(p.selectedSlopes(!high), QStringList{"24"});
        QCOMPARE(p.model(!high).passSlope, int(SLOPE_24DB));
    }

    void familyByComboAndArrows_data()
    {
        QTest::addColumn<bool>("high");
        QTest::newRow("high-pass") << true;
        QTest::newRow("low-pass") << false;
    }

    void familyByComboAndArrows()
    {
        QFETCH(bool, high);
        PassPage p(6);
        QVERIFY(QTest::qWaitForWindowExposed(&p.host));
        const QString side = high ? "Hpf" : "Lpf";
        auto* left = p.find<PushButtonSystem>("pass" + side + "FamilyLeft");
        auto* right = p.find<PushButtonSystem>("pass" + side + "FamilyRight");
        // Left at the first item does nothing.
        QTest::mouseClick(left, Qt::LeftButton);
        QVERIFY(p.to(high).isEmpty());
        // Walks to the end of the list and back: 0, 1, 2, then right again at 2, then 1 and 0.
        // Each family brings its own q for the curve.
        const struct {
            QPushButton* button;
            int family;
            float q;
        } steps[] = {{right, 1, 0.72f}, {right, 2, 0.67f}, {right, 2, 0.67f}, {left, 1, 0.72f}, {left, 0, 0.64f}};
        int writes = 0;
        for (const auto& s : steps) {
            // Taken before the click, because only a real change of the index writes. The count
            // therefore runs 1, 2, 2, 3, 4; the third step presses right at the last item.
            const int index = p.combo(high)->currentIndex();
            QTest::mouseClick(s.button, Qt::LeftButton);
            QCOMPARE(p.combo(high)->currentIndex(), s.family);
            if (index != s.family)
                ++writes;
            QCOMPARE(p.to(high).size(), writes);
            QCOMPARE(p.to(high).last().family, s.family);
            QCOMPARE(p.to(high).last().slope, int(SLOPE_24DB));
            QCOMPARE(p.model(high).passType, s.family);
            QCOMPARE(p.model(high).q, s.q);
        }
        // The list itself chooses as well.
        p.combo(high)->setCurrentIndex(2);
        QCOMPARE(p.to(high).last().family, 2);
        QCOMPARE(p.model(high).q, 0.67f);
        QVERIFY(p.to(!high).isEmpty());
    }

    // After a block with a family outside the list the combo has no
    // selection: left has nothing before the first family, right takes it
    // and writes it.
    void arrowsAfterAnUnknownFamily_data() { familyByComboAndArrows_data(); }

    void arrowsAfterAnUnknownFamily()
    {
        QFETCH(bool, high);
        PassPage p(4);
        QVERIFY(QTest::qWaitForWindowExposed(&p.host));
        // Families 3 and 255 both lie outside the list's 0 to 2. The slopes are valid and differ
        // from the 24 dB default, so the record below shows that they came from the block.
        apply(p.pass, block(200, 5, 3, 3000, 1, 255));
        QCOMPARE(p.combo(high)->currentIndex(), -1);
        QVERIFY(p.writes.isEmpty());
        const QString side = high ? "Hpf" : "Lpf";
        QTest::mouseClick(p.find<PushButtonSystem>("pass" + side + "FamilyLeft"), Qt::LeftButton);
        QCOMPARE(p.combo(high)->currentIndex(), -1);
        QVERIFY(p.writes.isEmpty());
        QTest::mouseClick(p.find<PushButtonSystem>("pass" + side + "FamilyRight"), Qt::LeftButton);
        // Right moves one on from -1, which is index 0, the first family.
        QCOMPARE(p.combo(high)->currentIndex(), int(PASS_LINKWITZ));
        QCOMPARE(p.to(high).size(), 1);
        QCOMPARE(p.to(high).last().family, int(PASS_LINKWITZ));
        QCOMPARE(p.to(high).last().freq, high ? 200.0f : 3000.0f);
        // Code 5 in the block is 36 dB and code 1 is 12 dB.
        QCOMPARE(p.to(high).last().slope, high ? int(SLOPE_36DB) : int(SLOPE_12DB));
        QCOMPARE(p.model(high).passType, int(PASS_LINKWITZ));
        QCOMPARE(p.model(high).q, 0.64f);
        QVERIFY(p.to(!high).isEmpty());
    }

    // The rows cover plain values, values beyond either end and the word OFF. Only the outer end
    // of each filter reads OFF: 19.6 is OFF for the high-pass but an ordinary 19.6Hz for the
    // low-pass.
    void frequencyEditsWrite_data()
    {
        QTest::addColumn<bool>("high");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<float>("written");
        QTest::addColumn<QString>("shown");
        QTest::newRow("high-pass 80") << true << "80" << 80.0f << "80.0Hz";
        QTest::newRow("high-pass 1234.5") << true << "1234.5" << 1234.5f << "1234.5Hz";
        // 5 lies under the lower end of the range, is raised to 19.6 and so shows as OFF; 99999
        // for the low-pass is lowered to 20600 in the same way.
        QTest::newRow("high-pass below the range") << true << "5" << 19.6f << "OFF";
        QTest::newRow("high-pass OFF") << true << "OFF" << 19.6f << "OFF";
        QTest::newRow("low-pass 12000.5") << false << "12000.5" << 12000.5f << "12000.5Hz";
        QTest::newRow("low-pass above the range") << false << "99999" << 20600.0f << "OFF";
        QTest::newRow("low-pass 19.6") << false << "19.6" << 19.6f << "19.6Hz";
    }

    void frequencyEditsWrite()
    {
        QFETCH(bool, high);
        QFETCH(QString, typed);
        QFETCH(float, written);
        QFETCH(QString, shown);
        PassPage p(1);
        QVERIFY(QTest::qWaitForWindowExposed(&p.host));
        p.type(high, typed);
        // Only the last record is compared, as the test does not fix how many a commit may send.
        QVERIFY(!p.to(high).isEmpty());
        QCOMPARE(p.to(high).last().freq, written);
        QCOMPARE(p.to(high).last().slope, int(SLOPE_24DB));
        QCOMPARE(p.model(high).freq, written);
        QCOMPARE(p.field(high)->text(), shown);
        QCOMPARE(p.slider(high)->value(), written);
        // In the low-pass rows the high-pass must still be at its start value of 19.6.
        QCOMPARE(p.pass->highFrequency(), high ? written : 19.6f);
    }

    // One key step is 0.1, so the first step inwards leads from 19.6 to 19.7 and from 20600 to
    // 20599.9. Both filters start at OFF, so this is also the way out of that position.
    void sliderStepWrites()
    {
        PassPage p(4);
        QVERIFY(QTest::qWaitForWindowExposed(&p.host));
        p.slider(true)->setFocus();
        QTest::keyClick(p.slider(true), Qt::Key_Up);
        QCOMPARE(p.to(true).last().freq, 19.7f);
        QCOMPARE(p.field(true)->text(), QStringLiteral("19.7Hz"));
        QTest::keyClick(p.slider(false), Qt::Key_Down);
        QCOMPARE(p.to(false).last().freq, 20599.9f);
        QCOMPARE(p.model(false).freq, 20599.9f);
    }

    // The high-pass frequency cannot pass the low-pass one, nor the other way.
    void mutualLimits()
    {
        PassPage p(2);
        QVERIFY(QTest::qWaitForWindowExposed(&p.host));
        // The low-pass goes first to set the bound: with it at 1000, the 5000 typed for the
        // high-pass ends at 1000. Further down the roles are swapped, and 100 for the low-pass
        // ends at the high-pass's 300.
        p.type(false, "1000");
        p.type(true, "5000");
        QCOMPARE(p.to(true).last().freq, 1000.0f);
        QCOMPARE(p.model(true).freq, 1000.0f);
        QCOMPARE(p.field(true)->text(), QStringLiteral("1000.0Hz"));
        p.type(true, "300");
        p.type(false, "100");
        QCOMPARE(p.to(false).last().freq, 300.0f);
        QCOMPARE(p.model(false).freq, 300.0f);
        // Arrow steps stop there too.
        QTest::keyClick(p.slider(false), Qt::Key_Down);
        QCOMPARE(p.model(false).freq, 300.0f);

        // A low-pass handle dragged in the graph narrows the high-pass field.
        p.type(false, "2000");
        p.type(true, "1500");
        CurveInfo low = p.model(false);
        low.freq = 1500.0f;
        // The model has to be changed before the signal goes out, because the signal carries only
        // the point's id and the panel fetches the new values from the data manager.
        CurveDataManager::instance()->updatePoint(2, LPF_POINT_ID, low);
        p.page->curve()->evt_CurvePFChanged(LPF_POINT_ID);
        // A drag in the graph counts as a user's edit, so unlike a refresh it writes a record.
        QCOMPARE(p.to(false).last().freq, 1500.0f);
        p.type(true, "1800");
        QCOMPARE(p.model(true).freq, 1500.0f);
    }

    // Model and display have separate columns because they can differ: an unknown family leaves
    // the model's family alone but empties the combo, and a frequency beyond the range reads OFF.
    void blocksFromTheDevice_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<float>("hModel");
        QTest::addColumn<QString>("hShown");
        QTest::addColumn<int>("hSlope");
        QTest::addColumn<QString>("hSelected");
        QTest::addColumn<int>("hFamily");
        QTest::addColumn<int>("hCombo");
        QTest::addColumn<float>("lModel");
        QTest::addColumn<QString>("lShown");
        QTest::addColumn<int>("lSlope");
        QTest::addColumn<int>("lFamily");
        QTest::addColumn<int>("lCombo");
        // The panel holds 48 dB Bessel on both filters before each block.
        QTest::newRow("plain") << block(80, 1, 2, 5000, 7, 0) << 80.0f << "80.0Hz" << 1 << "12" << 2 << 2
                               << 5000.0f << "5000.0Hz" << 7 << 0 << 0;
        // 10 and 30000 are brought to the ends of the range, 19.6 and 20600, and both read OFF.
        QTest::newRow("OFF at both bounds") << block(10, 3, 0, 30000, 5, 1) << 19.6f << "OFF" << 3 << "24" << 0
                                            << 0 << 20600.0f << "OFF" << 5 << 1 << 1;
        // The function-mode presets' OFF values stay as they came.
        QTest::newRow("19.5 and 20601") << block(19.5f, 3, 2, 20601, 3, 2) << 19.5f << "OFF" << 3 << "24" << 2
                                        << 2 << 20601.0f << "OFF" << 3 << 2 << 2;
        // Codes 2 and 0 have no button, so the slope stays at the code 7 set before, with the 48
        // dB button still selected.
        QTest::newRow("unknown slope codes") << block(200, 2, 0, 3000, 0, 2) << 200.0f << "200.0Hz" << 7 << "48"
                                             << 0 << 0 << 3000.0f << "3000.0Hz" << 7 << 2 << 2;
        QTest::newRow("unknown families") << block(200, 5, 3, 3000, 1, 255) << 200.0f << "200.0Hz" << 5 << "36"
                                          << 1 << -1 << 3000.0f << "3000.0Hz" << 1 << 1 << -1;
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const float inf = std::numeric_limits<float>::infinity();
        // NaN cannot be ordered against the limits, so the 700 from the earlier block stays.
        // Infinity can be, and ends at 20600.
        QTest::newRow("no numbers") << block(nan, 3, 1, inf, 3, 1) << 700.0f << "700.0Hz" << 3 << "24" << 1 << 1
                                    << 20600.0f << "OFF" << 3 << 1 << 1;
        // A high-pass of 3000 above a low-pass of 500 is taken as it is: the mutual limits bind
        // the user's edits, not a block from the device.
        QTest::newRow("crossing filters") << block(3000, 3, 1, 500, 3, 1) << 3000.0f << "3000.0Hz" << 3 << "24"
                                          << 1 << 1 << 500.0f << "500.0Hz" << 3 << 1 << 1;
    }

    void blocksFromTheDevice()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(float, hModel);
        QFETCH(QString, hShown);
        QFETCH(int, hSlope);
        QFETCH(QString, hSelected);
        QFETCH(int, hFamily);
        QFETCH(int, hCombo);
        QFETCH(float, lModel);
        QFETCH(QString, lShown);
        QFETCH(int, lSlope);
        QFETCH(int, lFamily);
        QFETCH(int, lCombo);
        PassPage p(5);
        QVERIFY(QTest::qWaitForWindowExposed(&p.host));
        // Gives both filters a known state that differs from the defaults, so a rejected value can
        // be told from one reset to its start value.
        apply(p.pass, block(700, 7, 1, 9000, 7, 1));
        const QByteArray copy = bytes;
        // The spies start after the first block, so they count the tested block alone: one point
        // signal per filter and a single repaint request for both.
        QSignalSpy moved(p.pass, &WidgetPass::evt_ConfigPFChanged);
        QSignalSpy draw(p.pass, &WidgetPass::evt_drawOnPainting);
        apply(p.pass, bytes);
        QCOMPARE(bytes, copy);
        // Applying a block must not write it back; the device would otherwise receive its own
        // settings as an edit.
        QVERIFY(p.writes.isEmpty());
        QCOMPARE(moved.size(), 2);
        QCOMPARE(draw.size(), 1);

        // Indexed by the model's family, which stays within 0 to 2 even for unknown families; the
        // combo's index may be -1 and would not do here.
        const float familyQ[] = {0.64f, 0.72f, 0.67f};
        QCOMPARE(p.model(true).freq, hModel);
        QCOMPARE(p.field(true)->text(), hShown);
        QCOMPARE(p.model(true).passSlope, hSlope);
        QCOMPARE(p.selectedSlopes(true), QStringList{hSelected});
        QCOMPARE(p.model(true).passType, hFamily);
        QCOMPARE(p.model(true).q, familyQ[hFamily]);
        QCOMPARE(p.combo(true)->currentIndex(), hCombo);
        QCOMPARE(p.model(false).freq, lModel);
        QCOMPARE(p.field(false)->text(), lShown);
        QCOMPARE(p.model(false).passSlope, lSlope);
        QCOMPARE(p.model(false).passType, lFamily);
        QCOMPARE(p.combo(false)->currentIndex(), lCombo);
        // Indexed by slope code. The codes with a button are odd, so the even places are fillers
        // that no row reaches.
        const int hTypes[] = {0, FILTER_HPF_12DB, 0, FILTER_HPF_24DB, 0, FILTER_HPF_36DB, 0, FILTER_HPF_48DB};
        QCOMPARE(p.model(true).filterType, hTypes[hSlope]);

        // The next edit writes what the block set, with the state it left.
        QTest::mouseClick(p.slope(false, 12), Qt::LeftButton);
        // The record carries the stored frequency and not one limited again by the field: after
        // the block with 20601 the slope click still writes 20601.
        QCOMPARE(p.to(false).last().freq, lModel);
        QCOMPARE(p.to(false).last().family, lFamily);
        QVERIFY(p.to(true).isEmpty());
    }

    // A block or a refresh sets the mutual limits again from its values:
    // old limits do not clamp the new values nor the next edit.
    void limitsFollowNewValues()
    {
        PassPage p(3);
        QVERIFY(QTest::qWaitForWindowExposed(&p.host));
        // Leaves narrow limits behind: the high-pass may go up to 1000 and the low-pass down to
        // 400. The block below lies outside them.
        p.type(false, "1000");
        p.type(true, "400");

        apply(p.pass, block(5000, 3, 0, 12000, 3, 0));
        QCOMPARE(p.field(true)->text(), QStringLiteral("5000.0Hz"));
        QCOMPARE(p.field(true)->value(), 5000.0f);
        QCOMPARE(p.field(false)->value(), 12000.0f);
        // Just the two typed edits; the block added none.
        QCOMPARE(p.writes.size(), 2);
        // Room up to the new low-pass, not to the old one.
        p.type(true, "9000");
        // 9000 was out of reach under the old bound of 1000 and is allowed under the new one of
        // 12000; 15000 is stopped there.
        QCOMPARE(p.to(true).last().freq, 9000.0f);
        p.type(true, "15000");
        QCOMPARE(p.to(true).last().freq, 12000.0f);
        // And the low-pass stops at the new high-pass.
        p.type(false, "3000");
        QCOMPARE(p.to(false).last().freq, 12000.0f);

        // The same after a refresh from the model (a linked channel changed it).
        CurveDataManager* m = CurveDataManager::instance();
        CurveInfo high = p.model(true);
        CurveInfo low = p.model(false);
        // Both new values lie far below the present high-pass of 12000, so a leftover lower bound
        // on the low-pass would show at once.
        high.freq = 50;
        low.freq = 200;
        m->updatePoint(3, HPF_POINT_ID, high);
        m->updatePoint(3, LPF_POINT_ID, low);
        const int writes = p.writes.size();
        // Showing the page again makes the panel read the model; updatePoint on its own does not
        // touch the widgets.
        p.page->hide();
        p.page->show();
        QCOMPARE(p.writes.size(), writes);
        QCOMPARE(p.field(true)->value(), 50.0f);
        QCOMPARE(p.field(false)->value(), 200.0f);
        // 100 fits above the refreshed high-pass of 50. It then becomes the bound itself, so the
        // 150 typed for the high-pass ends at 100.
        p.type(false, "100");
        QCOMPARE(p.to(false).last().freq, 100.0f);
        p.type(true, "150");
        QCOMPARE(p.to(true).last().freq, 100.0f);
    }

    void refreshFromTheModel()
    {
        PassPage p(7);
        QVERIFY(QTest::qWaitForWindowExposed(&p.host));
        CurveDataManager* m = CurveDataManager::instance();
        // Slope, filter type, family and q are set together, since the model stores them side by
        // side and updatePoint takes the whole entry.
        CurveInfo high = p.model(true);
        high.passSlope = SLOPE_36DB;
        high.filterType = FILTER_HPF_36DB;
        high.passType = PASS_BESSEL;
        high.q = 0.72f;
        high.freq = 45.5f;
        m->updatePoint(7, HPF_POINT_ID, high);
        CurveInfo low = p.model(false);
        low.passSlope = 4;  // no button of its own
        low.filterType = FILTER_LPF_18DB;
        low.freq = 20601;
        m->updatePoint(7, LPF_POINT_ID, low);
        QSignalSpy moved(p.pass, &WidgetPass::evt_ConfigPFChanged);
        // Called directly here, without the hide and show that triggers it on a page in use. It
        // reports both points to the graph but must not write to the device.
        p.pass->updateFromCurve();
        QCOMPARE(moved.size(), 2);
        QCOMPARE(p.selectedSlopes(true), QStringList{"36"});
        QCOMPARE(p.combo(true)->currentIndex(), 1);
        QCOMPARE(p.field(true)->text(), QStringLiteral("45.5Hz"));
        // Code 4 has no button, so the earlier 24 dB stays selected, while lowPass() keeps the
        // model's 4 and its filter type.
        QCOMPARE(p.selectedSlopes(false), QStringList{"24"});
        QCOMPARE(p.field(false)->text(), QStringLiteral("OFF"));
        QCOMPARE(p.pass->lowPass().slope, 4);
        QCOMPARE(p.pass->lowPass().filterType, int(FILTER_LPF_18DB));
        QVERIFY(p.writes.isEmpty());
        // The next write carries the model's values.
        QTest::mouseClick(p.find<PushButtonSystem>("passHpfFamilyRight"), Qt::LeftButton);
        QCOMPARE(p.to(true).last().freq, 45.5f);
        QCOMPARE(p.to(true).last().slope, int(SLOPE_36DB));
        QCOMPARE(p.to(true).last().family, int(PASS_BUTTERWORTH));
    }

    void functionModePresets_data()
    {
        QTest::addColumn<int>("ch");
        QTest::addColumn<int>("flag");
        QTest::addColumn<float>("hpf");
        QTest::addColumn<float>("lpf");
        // Indexed by channel number; channels count from 1, so the first entry is an unused
        // filler. 19.5 and 20601 lie just outside the field's range of 19.6 to 20600 and stand for
        // OFF.
        const float full[8][2] = {{}, {19.5f, 20601}, {19.5f, 20601}, {19.5f, 20601}, {19.5f, 20601},
                                  {19.5f, 500},  {19.5f, 500},  {19.5f, 100}};
        const float three[8][2] = {{}, {2200, 20601}, {2200, 20601}, {600, 1500}, {600, 1500},
                                   {19.5f, 500}, {19.5f, 500}, {19.5f, 100}};
        for (int ch = 1; ch <= 7; ++ch) {
            QTest::addRow("full range, channel %d", ch) << ch << 0 << full[ch][0] << full[ch][1];
            QTest::addRow("three-way, channel %d", ch) << ch << 1 << three[ch][0] << three[ch][1];
        }
    }

    void functionModePresets()
    {
        QFETCH(int, ch);
        QFETCH(int, flag);
        QFETCH(float, hpf);
        QFETCH(float, lpf);
        PassPage p(ch);
        QVERIFY(QTest::qWaitForWindowExposed(&p.host));
        // Other slopes, families and frequencies before, the high-pass above
        // every preset low-pass.
        QTest::mouseClick(p.slope(true, 48), Qt::LeftButton);
        QTest::mouseClick(p.slope(false, 12), Qt::LeftButton);
        p.combo(true)->setCurrentIndex(1);
        // Picks a family that the preset will change: with flag 1 it sets Butterworth, so the
        // low-pass starts at 0, and with flag 0 it sets Linkwitz, so it starts at 2. The
        // high-pass's 1 differs from both.
        p.combo(false)->setCurrentIndex(flag ? 0 : 2);
        p.type(false, "20000");
        // 3000 lies above the preset low-passes 100, 500 and 1500. If the old limits still applied
        // while the preset was set, one of the two values would be clamped.
        p.type(true, "3000");
        // Drops the records of the preparation, so the count below belongs to the preset alone.
        p.writes.clear();

        emit p.page->evt_funcModeChanged(flag);
        const int family = flag ? PASS_BUTTERWORTH : PASS_LINKWITZ;
        const float q = flag ? 0.67f : 0.64f;
        // Exactly one record per filter, with the preset's values.
        QCOMPARE(p.writes.size(), 2);
        const Filter h = p.writes.at(0);
        const Filter l = p.writes.at(1);
        QCOMPARE(h.id, p.idOf(true));
        QCOMPARE(l.id, p.idOf(false));
        QCOMPARE(h.freq, hpf);
        QCOMPARE(l.freq, lpf);
        for (const Filter& f : {h, l}) {
            QCOMPARE(f.dataType, int(DATA_TYPE_CROSSOVER));
            QCOMPARE(f.slope, int(SLOPE_24DB));
            QCOMPARE(f.family, family);
        }
        for (bool high : {true, false}) {
            QCOMPARE(p.selectedSlopes(high), QStringList{"24"});
            QCOMPARE(p.combo(high)->currentIndex(), family);
            QCOMPARE(p.model(high).freq, high ? hpf : lpf);
            QCOMPARE(p.model(high).q, q);
            QCOMPARE(p.model(high).passType, family);
            QCOMPARE(p.model(high).passSlope, int(SLOPE_24DB));
            QCOMPARE(p.model(high).filterType, high ? int(FILTER_HPF_24DB) : int(FILTER_LPF_24DB));
        }
        // 19.5 reads OFF, while 2200 gives the text 2200.0Hz; the .0 stands in the pattern because
        // every preset is a whole number.
        QCOMPARE(p.field(true)->text(), hpf < 19.6f ? QStringLiteral("OFF") : QStringLiteral("%1.0Hz").arg(hpf));
        QCOMPARE(p.field(false)->text(), lpf > 20600 ? QStringLiteral("OFF") : QStringLiteral("%1.0Hz").arg(lpf));

        // The limits follow the preset: the high-pass stops at its low-pass.
        p.type(true, "25000");
        // Where the preset low-pass is 20601, the field's own end of 20600 stops the input first;
        // on channel 7 it stops at 100.
        QCOMPARE(p.to(true).last().freq, std::min(lpf, 20600.0f));
    }

    // Types 1 to 6 have a preset. Anything else, here 0, 7 and -1, sets both frequencies to 0.
    void audioTypePresets_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<float>("hpf");
        QTest::addColumn<float>("lpf");
        QTest::newRow("0") << 0 << 0.0f << 0.0f;
        QTest::newRow("1") << 1 << 2200.0f << 20600.0f;
        QTest::newRow("2") << 2 << 600.0f << 1500.0f;
        QTest::newRow("3") << 3 << 19.6f << 500.0f;
        QTest::newRow("4") << 4 << 600.0f << 20600.0f;
        QTest::newRow("5") << 5 << 19.6f << 1600.0f;
        QTest::newRow("6") << 6 << 19.6f << 20600.0f;
        QTest::newRow("7") << 7 << 0.0f << 0.0f;
        QTest::newRow("-1") << -1 << 0.0f << 0.0f;
    }

    void audioTypePresets()
    {
        QFETCH(int, value);
        QFETCH(float, hpf);
        QFETCH(float, lpf);
        PassPage p(4);
        QVERIFY(QTest::qWaitForWindowExposed(&p.host));
        // A slope and a family other than the defaults, one on each filter, so the checks below
        // can tell "kept" from "reset".
        QTest::mouseClick(p.slope(true, 36), Qt::LeftButton);
        p.combo(false)->setCurrentIndex(1);
        p.type(true, "700");
        p.type(false, "900");
        p.writes.clear();

        // Another channel's audio type leaves this panel alone.
        emit p.page->evt_freqTypeChanged(3, value);
        QCOMPARE(p.model(true).freq, 700.0f);
        QCOMPARE(p.model(false).freq, 900.0f);

        emit p.page->evt_freqTypeChanged(4, value);
        // In contrast to the function mode, an audio type changes only the model and the display
        // and sends no record.
        QVERIFY(p.writes.isEmpty());
        QCOMPARE(p.model(true).freq, hpf);
        QCOMPARE(p.model(false).freq, lpf);
        QCOMPARE(p.pass->highFrequency(), hpf);
        QCOMPARE(p.pass->lowFrequency(), lpf);
        // Slope and family stay.
        QCOMPARE(p.model(true).passSlope, int(SLOPE_36DB));
        QCOMPARE(p.model(false).passType, int(PASS_BESSEL));
        QCOMPARE(p.model(false).q, 0.72f);
        // The model and the panel keep the 0 of a type without preset, but the field cannot go
        // below 19.6, so it holds 19.6 there.
        QCOMPARE(p.field(true)->value(), qMax(hpf, 19.6f));
        QCOMPARE(p.field(false)->value(), qMax(lpf, 19.6f));
        if (value == 0)
            QCOMPARE(p.field(true)->text(), QStringLiteral("OFF"));
        // The limits are the full range again.
        p.type(true, "20600");
        QCOMPARE(p.to(true).last().freq, 20600.0f);
    }

    void audioTypeReadsTheDefaults()
    {
        PassPage p(1);
        // The defaults are global. They are put back straight after the signal and before the
        // first check, because a failed QCOMPARE leaves the function and later tests would then
        // run with 640 and 1700.
        const AppDefaultsRecord saved = AppDefaults;
        AppDefaults.PASS_T2_HPF = 640;
        AppDefaults.PASS_T2_LPF = 1700;
        // Type 2 normally gives 600 and 1500. The page was built before the change, so getting the
        // new values proves that they are read when the signal arrives.
        emit p.page->evt_freqTypeChanged(1, 2);
        AppDefaults = saved;
        QCOMPARE(p.model(true).freq, 640.0f);
        QCOMPARE(p.model(false).freq, 1700.0f);
    }

    void handleDragWritesTheFilter()
    {
        PassPage p(1);
        QVERIFY(QTest::qWaitForWindowExposed(&p.host));
        auto* handle = p.page->findChild<PushButtonEQ*>("eqHandleH");
        QWindow* window = p.host.windowHandle();
        // The events go to the window and not to the handle, so the start point has to be in the
        // host's coordinates.
        const QPoint start = handle->mapTo(&p.host, handle->rect().center());
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, start);
        // Four moves of 50 pixels each instead of one jump. The product comes before the division,
        // so i = 1 gives 200 / 4 = 50 and not a fraction rounded to nothing.
        for (int i = 1; i <= 4; ++i)
            QTest::mouseMove(window, start + QPoint(200, 0) * i / 4);
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, start + QPoint(200, 0));
        // Taken from the model, as the frequency for a pixel position depends on the graph's
        // scale. The check against 40 only makes sure that the handle has really left 19.6.
        const float freq = p.model(true).freq;
        QVERIFY(freq > 40);
        QVERIFY(!p.to(true).isEmpty());
        QCOMPARE(p.to(true).last().freq, freq);
        QCOMPARE(p.to(true).last().slope, int(SLOPE_24DB));
        QCOMPARE(p.pass->highFrequency(), freq);
        QCOMPARE(p.field(true)->value(), freq);
        QVERIFY(p.to(false).isEmpty());
        // The low-pass field now stops at the dragged frequency.
        p.type(false, "20");
        QCOMPARE(p.to(false).last().freq, freq);

        // A click on the handle puts the keyboard on its field.
        p.host.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&p.host));
        QSignalSpy light(p.pass, &WidgetPass::evt_ConfigLightChanged);
        emit p.page->curve()->evt_EQButtonClick(LPF_POINT_ID);
        // The focus may arrive through the event loop after the signal has returned, hence the
        // repeated check.
        QTRY_VERIFY(p.field(false)->hasFocus());
        QCOMPARE(light.last(), (QList<QVariant>{LPF_POINT_ID, true}));
        emit p.page->curve()->evt_EQButtonClick(HPF_POINT_ID);
        QTRY_VERIFY(p.field(true)->hasFocus());
        // Moving to the other field first turns the old point's light off; the last signal must
        // then be the one that turns the new light on.
        QVERIFY(light.contains(QList<QVariant>{LPF_POINT_ID, false}));
        QCOMPARE(light.last(), (QList<QVariant>{HPF_POINT_ID, true}));
    }

    void languageChange()
    {
        PassPage p(2);
        QTranslator english;
        QVERIFY(english.load(QString::fromLatin1(ENGLISH_TRANSLATION_FILE)));
        QCoreApplication::installTranslator(&english);
        // The texts are set again by this call; installing the translator alone is not what the
        // test relies on.
        p.pass->updateLanguageText();
        QCOMPARE(p.find<Label>("passHpfLabel")->text(), QStringLiteral("HPF"));
        QCOMPARE(p.find<Label>("passLpfLabel")->text(), QStringLiteral("LPF"));
        QCOMPARE(p.find<Label>("passLpfTypeLabel")->text(), QStringLiteral("Type:"));
        QCOMPARE(p.find<Label>("passHpfSlopeLabel")->text(), QStringLiteral("Slope:"));
        QCOMPARE(p.find<Label>("passLpfFreqTitle")->text(), QStringLiteral("Freq:"));
        QCOMPARE(p.combo(true)->itemText(0), QStringLiteral("Link"));
        QCOMPARE(p.combo(false)->itemText(2), QStringLiteral("Butter"));
        QCOMPARE(p.slope(true, 12)->text(), QStringLiteral("12dB"));
        QCoreApplication::removeTranslator(&english);
        p.pass->updateLanguageText();
        // Without a translator the source texts come back, here without the colon that the labels
        // have when the page is built.
        QCOMPARE(p.find<Label>("passHpfLabel")->text(), QStringLiteral("高通"));
        QCOMPARE(p.find<Label>("passLpfLabel")->text(), QStringLiteral("低通"));
        QCOMPARE(p.combo(true)->itemText(1), QStringLiteral("贝塞尔"));
        // Renaming the family entries must not look like a choice of family, or a language change
        // would write to the device.
        QVERIFY(p.writes.isEmpty());
    }

    // The slots are called directly with a button index. Slot 1 belongs to the high-pass slope and
    // slot 3 to the low-pass; index i stands for code 2 * i + 1, so index 3 gives 7.
    void unconnectedSlopeSlots()
    {
        PassPage p(6);
        const int codes[] = {1, 3, 5, 7};
        for (int i = 0; i < 4; ++i) {
            p.pass->on_currentIndex_1(i);
            QCOMPARE(p.to(true).last().slope, codes[i]);
            p.pass->on_currentIndex_3(i);
            QCOMPARE(p.to(false).last().slope, codes[i]);
        }
        const int writes = p.writes.size();
        // 4 and -1 lie just outside the four buttons on either side. Both are ignored, and the 48
        // dB from the last loop round stays selected.
        p.pass->on_currentIndex_1(4);
        p.pass->on_currentIndex_3(-1);
        QCOMPARE(p.writes.size(), writes);
        QCOMPARE(p.selectedSlopes(true), QStringList{"48"});
        // With flag true the family slots only tell the graph.
        QSignalSpy moved(p.pass, &WidgetPass::evt_ConfigPFChanged);
        // Sends the point signal once but no record, in contrast to a choice in the list.
        p.pass->on_currentIndex_2(2, true);
        QCOMPARE(p.writes.size(), writes);
        QCOMPARE(moved.size(), 1);
    }
};

// Supplies main() with the application object that the widgets need. The moc include after it is
// required because a Q_OBJECT class defined in a source file has no header for moc to process.
QTEST_MAIN(tst_eq_pass)
#include "tst_eq_pass.moc"
