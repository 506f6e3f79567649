// The EQ band panel on a real channel page: its editors and defaults, the
// band record of every edit and its order, the band switch, the slider's
// rounding, bypass and reset, and the bands filled from a channel block and
// from mode-file entries.
#define QTEST_QPA_MOUSE_HANDLING
#include <QtTest>

#include <QSignalSpy>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "CurveDataManager.h"
#include "InfoShowGroup.h"
#include "WidgetOnPainting.h"
#include "DeviceRecords.h"
#include "EqRecords.h"
#include "Dialog.h"
#include "Label.h"
#include "LineEdit.h"
#include "ModalDialogs.h"
#include "PushButton.h"
#include "PushButtonSwitch.h"
#include "RecordSink.h"
#include "Slider.h"
#include "StyleSheets.h"
#include "UIGlobalConfig.h"
#include "WidgetCurve.h"
#include "WidgetCurveConfig.h"
#include "WidgetCurveConfigItem.h"
#include "WidgetPass.h"
#include "WidgetTop.h"

namespace {

// What the page hands up, in order, with the model as it was at each step.
struct Recorder : RecordSink {
    // One list holds entries from several sources: Page adds "write", and editOrder adds "changed
    // N" and "draw". Because they share it, the order between signals and writes can be compared
    // as one sequence.
    QStringList events;

    // Both logs have to go together here, otherwise an old "write" would remain without its
    // request. editOrder clears events alone when it still wants to read the newest request
    // through last().
    void clear()
    {
        RecordSink::clear();
        events.clear();
    }
    // Needs at least one captured request, because back() on an empty container is undefined.
    // Check the count or make an edit before calling it.
    const RequestData& last() const { return *requests.back(); }
};

// Copies the whole band record out, so a comparison also covers the two bytes in front of the
// floats. It fits band records; for the one-byte records the tests read data[0] instead.
QByteArray payload(const RequestData& r)
{
    return QByteArray(reinterpret_cast<const char*>(r.data), PEQ_BAND_RECORD_SIZE);
}

// Builds the expected record: two zero bytes, then Hz at 2, gain at 6 and Q at 10, each a 4-byte
// float in host order, ending at byte 14. The comparison is byte for byte, so the floats must
// match in every bit.
QByteArray bandBytes(float hz, float gain, float q)
{
    QByteArray b(PEQ_BAND_RECORD_SIZE, '\0');
    // The floats start at offsets that are not multiples of four, so they are copied with memcpy
    // rather than written through a float pointer.
    std::memcpy(b.data() + 2, &hz, 4);
    std::memcpy(b.data() + 6, &gain, 4);
    std::memcpy(b.data() + 10, &q, 4);
    return b;
}

const std::uint8_t* bytes(const QByteArray& a)
{
    return reinterpret_cast<const std::uint8_t*>(a.constData());
}

// The band part of a channel block: 31 entries {float Hz, gain code, Q code}.
QByteArray blockBands(const std::function<void(int k, float* hz, int* gain, int* q)>& fill)
{
    // The block has 31 entries even when a 15-band page reads it. The offsets below use a literal
    // 6, so PEQ_BAND_BLOCK_ENTRY has to agree with it: band 5 starts at 6 * 4 = 24.
    QByteArray b(31 * PEQ_BAND_BLOCK_ENTRY, '\0');
    for (int k = 1; k <= 31; ++k) {
        float hz = 0;
        int gain = 0;
        int q = 0;
        fill(k, &hz, &gain, &q);
        std::memcpy(b.data() + 6 * (k - 1), &hz, 4);
        // Keeps the low eight bits, so code 255 is stored as 0xFF and reads back as 255 through an
        // unsigned byte. The tests decode gain as (code - 120) / 10, so 150 means 3.0 dB, and Q as
        // code / 10, so 43 means 4.3.
        b[6 * (k - 1) + 4] = char(gain);
        b[6 * (k - 1) + 5] = char(q);
    }
    return b;
}

// The band part of a mode-file channel record: 31 entries of 14 bytes.
QByteArray modeBands(const std::function<void(int k, float* hz, float* gain, float* q)>& fill)
{
    QByteArray b(31 * PEQ_BAND_MODE_ENTRY, '\0');
    for (int k = 1; k <= 31; ++k) {
        float hz = 0, gain = 0, q = 0;
        fill(k, &hz, &gain, &q);
        // Byte 0 of the entry stays zero and byte 1 holds the point kind. The three floats then
        // sit at the same offsets as in the band record, but here they are plain values and not
        // codes.
        b[14 * (k - 1) + 1] = char(POINT_KIND_BAND);
        std::memcpy(b.data() + 14 * (k - 1) + 2, &hz, 4);
        std::memcpy(b.data() + 14 * (k - 1) + 6, &gain, 4);
        std::memcpy(b.data() + 14 * (k - 1) + 10, &q, 4);
    }
    return b;
}

// A shown page of channel ch in a window of its own.
struct Page {
    // Members are destroyed in reverse order of declaration, so this has to stay above host.
    Recorder rec;  // outlives the page: a field that loses the focus as the page goes still writes
    QWidget host;
    WidgetTop* page;
    WidgetCurveConfig* panel;
    int ch;

    // The recorder is connected before host.show(), so writes caused by showing the page are
    // captured too. A test that wants to count from a later point calls rec.clear() first.
    Page(int ch, int bands) : ch(ch)
    {
        host.resize(1200, 420);
        page = new WidgetTop(channelBase(ch), ch, bands, &host);
        page->move(8, 8);
        panel = page->curveConfig();
        Recorder* r = &rec;
        // The connection is direct, as both objects live in one thread, so the request is stored
        // before the emitting call returns. That is why tests can check rec right after a click.
        // The request is stored before "write" is logged.
        QObject::connect(page, &Widget::evt_dataChanged, &rec, [r](RequestData* d) {
            r->onData(d);
            r->events << QStringLiteral("write");
        });
        QObject::connect(page, &Widget::evt_systemFunc, &rec, &RecordSink::onSystem);
        host.show();
    }
    // Gives null for a number past the page's band count, so callers must stay within 1 to
    // bandCount().
    WidgetCurveConfigItem* item(int k) const { return panel->item(k); }
    template <typename T>
    T* find(const QString& name) const
    {
        // Searches all descendants by object name and gives null when nothing matches. Renaming an
        // object in the page therefore shows up here as a null pointer.
        return page->findChild<T*>(name);
    }
    LineEditNum* field(const char* what, int k) const
    {
        // The names are made from the field kind and the band number: "Gain" and 5 give
        // bandGain_5.
        return find<LineEditNum>(QStringLiteral("band%1_%2").arg(QLatin1String(what)).arg(k));
    }
    // Refers to the live point in the shared model, so a later edit shows through the same
    // reference. Take a copy, as sliderDragRounds does, to change values before handing them to
    // updatePoint.
    const CurveInfo& point(int k) const { return *CurveDataManager::instance()->pointParams(ch, k); }
    // Band ids follow directly after the bypass id, which is the channel base + 7, so band 1 is
    // base + 8.
    int bandId(int k) const { return channelBase(ch) + 7 + k; }

    // Types a value into a field and presses Enter.
    static void type(LineEditNum* field, const QString& text)
    {
        // Selecting the old text first makes the typed keys replace it instead of adding to it.
        // The value is committed by Return, and the field may clamp it to its range.
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }
};

}  // namespace

// Each test builds its own pages and so starts with an empty recorder, but CurveDataManager and
// UIGlobalConfig are single instances shared by the whole run. A function ending in _data supplies
// the rows for the test of the same name.
class tst_eq_bandpanel : public QObject {
    Q_OBJECT

private slots:
    // Runs once ahead of the tests, so the style strings they compare against are loaded before a
    // page is built.
    void initTestCase() { loadStyleSheets(); }

    void defaults_data();
    void defaults();
    void focusOrder();
    void bandRecord_data();
    void bandRecord();
    void editOrder();
    void offBandSendsGainZero();
    void sliderDragRounds();
    void graphDragSendsClampedFields();
    void balanceDisablesHzAndQ();
    void bypassWrite();
    void reset_data();
    void reset();
    void blockFills_data();
    void blockFills();
    void blockSwitchesBandsOn();
    void modeFileFills_data();
    void modeFileFills();
    void codesInSinglePrecision();
    void showingKeepsAnOffBand();
    void handleClickFocusesGain();
};

// After a whole-panel fill: every band's handle at its point, the
// information group hidden, left at the last band with that band's values.
void checkGraphAfterFill(Page& p, int bands)
{
    // QVERIFY and QCOMPARE return from this helper only. A failure still marks the test as failed,
    // but the caller carries on with its next line.
    WidgetOnPainting* graph = p.page->curve()->m_painting;
    for (int k = 1; k <= bands; ++k) {
        QWidget* handle = p.page->findChild<QWidget*>(QStringLiteral("eqHandle%1").arg(k));
        QVERIFY(handle);
        const CurveInfo info = p.point(k);
        // The handle's half size is a whole number, and the difference is cut to an int last. With
        // x = 100.6 and a handle 15 wide, the result is int(100.6 - 7) = 93; rounding at another
        // step could be a pixel off.
        QCOMPARE(handle->pos(), QPoint(int(graph->curve()->hzToX(info.freq) - handle->width() / 2),
                                       int(graph->curve()->dbToY(info.gain) - handle->height() / 2)));
    }
    InfoShowGroup* group = graph->infoGroup();
    QVERIFY(!group->label()->isVisible());
    // A fill runs from band 1 upwards, so the group is left pointing at the highest band. Its
    // label is hidden but must already hold that band's text.
    QCOMPARE(group->currentHandle(), graph->handle(bands));
    const CurveInfo last = p.point(bands);
    QCOMPARE(group->label()->text(), InfoShowGroup::infoText(last.freq, last.gain, last.q));
}

void tst_eq_bandpanel::defaults_data()
{
    QTest::addColumn<int>("ch");
    QTest::addColumn<int>("bands");
    // The left edge of the last editor is written out as a number, so it checks the layout
    // independently of the step formula used in the test.
    QTest::addColumn<int>("lastX");
    QTest::newRow("channel 1, 31 bands") << 1 << 31 << 968;
    QTest::newRow("channel 7, 15 bands") << 7 << 15 << 948;
}

void tst_eq_bandpanel::defaults()
{
    QFETCH(int, ch);
    QFETCH(int, bands);
    QFETCH(int, lastX);
    Page p(ch, bands);
    QVERIFY(QTest::qWaitForWindowExposed(&p.host));
    WidgetCurveConfig* panel = p.panel;
    QCOMPARE(panel->geometry(), QRect(10, 227, 998, 168));
    QCOMPARE(panel->bandCount(), bands);
    // Integer division: 960 / 31 + 1 = 31 puts the last of 31 editors at 38 + 30 * 31 = 968, and
    // 960 / 15 + 1 = 65 puts the last of 15 at 38 + 14 * 65 = 948.
    const int step = 960 / bands + 1;
    // These are the usual third-octave frequencies, except that band 16 is 628 and not 630. A
    // 15-band page takes the first 15 entries and so ends at 500 Hz.
    static const float hz[31] = {20,   25,   31.5f, 40,   50,   63,   80,    100,   125,   160,   200,
                                 250,  315,  400,   500,  628,  800,  1000,  1250,  1600,  2000,  2500,
                                 3150, 4000, 5000,  6300, 8000, 10000, 12500, 16000, 20000};
    for (int k = 1; k <= bands; ++k) {
        WidgetCurveConfigItem* item = p.find<WidgetCurveConfigItem>(QStringLiteral("band_%1").arg(k));
        QVERIFY(item);
        // The lookup by name and the lookup by number must lead to the same object, as the tests
        // use both.
        QCOMPARE(item, p.item(k));
        QCOMPARE(item->geometry(), QRect(38 + (k - 1) * step, 0, 30, 168));
        QCOMPARE(item->attributeId(), channelBase(ch) + 7 + k);
        QCOMPARE(item->band(), k);
        QVERIFY(item->isOn());
        const CurveInfo& point = p.point(k);
        QCOMPARE(point.kind, int(POINT_KIND_BAND));
        QCOMPARE(point.filterType, int(FILTER_PEAKING));
        QCOMPARE(point.freq, hz[k - 1]);
        QCOMPARE(point.q, 4.3f);
        // QCOMPARE on floats allows a small relative difference, but against zero only an equal
        // value passes.
        QCOMPARE(point.gain, 0.0f);
        QCOMPARE(p.field("Hz", k)->value(), hz[k - 1]);
        QCOMPARE(p.field("Q", k)->value(), 4.3f);
        QCOMPARE(p.field("Q", k)->text(), QStringLiteral("4.3"));
        QCOMPARE(p.field("Gain", k)->text(), QStringLiteral("0.0"));
        QCOMPARE(p.find<Slider>(QStringLiteral("bandSlider_%1").arg(k))->rawValue(), 0);
        QCOMPARE(p.find<Label>(QStringLiteral("bandNumber_%1").arg(k))->text(), QString::number(k));
        QVERIFY(p.find<PushButtonSwitch>(QStringLiteral("bandSwitch_%1").arg(k))->isOn());
    }
    QCOMPARE(p.item(bands)->x(), lastX);
    // One past the last band must be absent both from the panel's numbering and from the widget
    // tree.
    QVERIFY(!p.item(bands + 1));
    QVERIFY(!p.find<QWidget>(QStringLiteral("band_%1").arg(bands + 1)));

    // One editor's children in place, frequencies with and without decimals.
    WidgetCurveConfigItem* one = p.item(1);
    QCOMPARE(one->numberLabel()->geometry(), QRect(0, 0, 30, 12));
    QCOMPARE(one->qField()->geometry(), QRect(0, 12, 30, 17));
    QCOMPARE(one->gainField()->geometry(), QRect(0, 31, 30, 17));
    QCOMPARE(one->gainSlider()->geometry(), QRect(5, 51, 20, 83));
    QCOMPARE(one->gainSlider()->orientation(), Qt::Vertical);
    QCOMPARE(one->hzField()->geometry(), QRect(0, 137, 33, 17));
    QCOMPARE(one->bandSwitch()->geometry(), QRect(10, 158, 10, 10));
    QCOMPARE(one->hzField()->text(), QStringLiteral("20.0"));
    // Bands 16, 29 and 31 exist only on the wide page; asking for them with 15 bands would give a
    // null field.
    if (bands == 31) {
        QCOMPARE(p.field("Hz", 16)->text(), QStringLiteral("628.0"));
        QCOMPARE(p.field("Hz", 31)->text(), QStringLiteral("20000"));
        QCOMPARE(p.field("Hz", 29)->text(), QStringLiteral("12500"));
    } else {
        QCOMPARE(p.field("Hz", 15)->text(), QStringLiteral("500.0"));
    }

    PushButtonSwitch* pass = p.find<PushButtonSwitch>("eqPass");
    QCOMPARE(pass, panel->passSwitch());
    QCOMPARE(pass->geometry(), QRect(1, 69, 37, 25));
    QCOMPARE(pass->text(), QStringLiteral("直通"));
    QVERIFY(!pass->isOn());
    QCOMPARE(int(panel->peqPassValue()), 0);
    PushButtonSystem* reset = p.find<PushButtonSystem>("eqReset");
    QCOMPARE(reset->geometry(), QRect(1, 101, 37, 25));
    QCOMPARE(reset->text(), QStringLiteral("重置"));
    const char* titles[4] = {"titleNumber", "titleQ", "titleGain", "titleFreq"};
    const QRect rects[4] = {{6, 0, 26, 14}, {6, 12, 26, 14}, {6, 30, 24, 14}, {6, 138, 24, 14}};
    const QString texts[4] = {"标号", "Q值", "增益", "频率"};
    for (int i = 0; i < 4; ++i) {
        Label* t = p.find<Label>(titles[i]);
        QVERIFY(t);
        QCOMPARE(t->geometry(), rects[i]);
        QCOMPARE(t->text(), texts[i]);
    }
    // The editors take their looks from the panel's sheet.
    QVERIFY(panel->styleSheet().contains(QStringLiteral("WidgetCurveConfigItem Slider::handle:vertical")));
    // Style sheet type selectors match on class names, so renaming WidgetCurveConfigItem, Slider
    // or LineEdit would silently drop these looks.
    QVERIFY(panel->styleSheet().contains(QStringLiteral("WidgetCurveConfigItem LineEdit:focus")));
    QCOMPARE(one->bandSwitch()->styleSheet(), stylePushButtonSwitchDot_on);
    // Building and showing writes nothing.
    QVERIFY(p.rec.requests.empty());
}

void tst_eq_bandpanel::focusOrder()
{
    // Both pages are built before any page's list is loaded, as in the window.
    Page wide(2, 31);
    Page narrow(6, 15);
    for (Page* p : {&wide, &narrow}) {
        const int bands = p->panel->bandCount();
        const QList<QWidget*> page = UIGlobalConfig::instance()->focusPage(p->ch);
        const QList<QWidget*> pass = p->page->pass()->getUIList();
        // The page's list also holds the crossover fields, so they are subtracted: 93 band fields
        // must remain on the wide page and 45 on the narrow one.
        QCOMPARE(page.size() - pass.size(), 3 * bands);
        for (int k = 1; k <= bands; ++k) {
            // The list runs by kind and not by band: all Q fields, then all gains, then all
            // frequencies. With 15 bands, Gain 1 is at index 15 and Hz 1 at index 30. The casts
            // give QCOMPARE two operands of one type.
            QCOMPARE(page.at(k - 1), static_cast<QWidget*>(p->field("Q", k)));
            QCOMPARE(page.at(bands + k - 1), static_cast<QWidget*>(p->field("Gain", k)));
            QCOMPARE(page.at(2 * bands + k - 1), static_cast<QWidget*>(p->field("Hz", k)));
        }
    }
    // The Right key walks the list: band 1's Q, then band 2's; Left goes back.
    QVERIFY(QTest::qWaitForWindowExposed(&narrow.host));
    // Two pages have registered fields, so the list of the page under test is loaded before its
    // arrow keys are pressed.
    UIGlobalConfig::instance()->loadFocusPage(6);
    narrow.field("Q", 1)->setFocus();
    // Focus can depend on window activation, which arrives through the event loop, so it is polled
    // instead of checked once.
    QTRY_VERIFY(narrow.field("Q", 1)->hasFocus());
    QTest::keyClick(narrow.field("Q", 1), Qt::Key_Right);
    QTRY_VERIFY(narrow.field("Q", 2)->hasFocus());
    QTest::keyClick(narrow.field("Q", 2), Qt::Key_Left);
    QTRY_VERIFY(narrow.field("Q", 1)->hasFocus());
}

void tst_eq_bandpanel::bandRecord_data()
{
    QTest::addColumn<int>("band");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    // These three columns are the complete expected record. One edit sends all three values, so
    // the two that were not typed carry the band's defaults, such as 628 Hz and 0 dB when only the
    // Q of band 16 changes.
    QTest::addColumn<float>("hz");
    QTest::addColumn<float>("gain");
    QTest::addColumn<float>("q");
    QTest::newRow("band 1 gain") << 1 << "Gain" << "-6.5" << 20.0f << -6.5f << 4.3f;
    QTest::newRow("band 16 Q") << 16 << "Q" << "0.7" << 628.0f << 0.0f << 0.7f;
    QTest::newRow("band 31 Hz") << 31 << "Hz" << "15000" << 15000.0f << 0.0f << 4.3f;
    QTest::newRow("band 3 Hz decimals") << 3 << "Hz" << "33.3" << 33.3f << 0.0f << 4.3f;
    // Values outside a field's range are sent at the nearest limit and not refused: 20 dB becomes
    // 12, Q 0.1 becomes 0.4, 5 Hz becomes 19.7 and 30000 Hz becomes 20600.
    QTest::newRow("band 9 gain above range") << 9 << "Gain" << "20" << 125.0f << 12.0f << 4.3f;
    QTest::newRow("band 20 Q below range") << 20 << "Q" << "0.1" << 1600.0f << 0.0f << 0.4f;
    QTest::newRow("band 30 Hz below range") << 30 << "Hz" << "5" << 19.7f << 0.0f << 4.3f;
    QTest::newRow("band 12 Hz above range") << 12 << "Hz" << "30000" << 20600.0f << 0.0f << 4.3f;
}

void tst_eq_bandpanel::bandRecord()
{
    QFETCH(int, band);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(float, hz);
    QFETCH(float, gain);
    QFETCH(float, q);
    Page p(3, 31);
    QVERIFY(QTest::qWaitForWindowExposed(&p.host));
    // The temporary byte array lives until the end of this full expression, so the pointer into it
    // stays valid while field() builds the name.
    Page::type(p.field(field.toLatin1().constData(), band), typed);
    // One Enter must give exactly one write, although several keys were typed before it.
    QCOMPARE(p.rec.requests.size(), size_t(1));
    const RequestData& r = p.rec.last();
    QCOMPARE(r.dataType, int(DATA_TYPE_PEQ_BAND));
    QCOMPARE(r.id, channelBase(3) + 7 + band);
    QCOMPARE(int(r.cmd), int(CMD_WRITE));
    QCOMPARE(payload(r), bandBytes(hz, gain, q));
    // Model and record agree here because the expected values have at most one decimal.
    // sliderDragRounds covers the case where the two differ.
    const CurveInfo& point = p.point(band);
    QCOMPARE(point.freq, hz);
    QCOMPARE(point.gain, gain);
    QCOMPARE(point.q, q);
}

void tst_eq_bandpanel::editOrder()
{
    Page p(4, 31);
    QVERIFY(QTest::qWaitForWindowExposed(&p.host));
    Recorder& rec = p.rec;
    // Filled inside the signal handler, so it shows whether the model already held the new gain
    // when the signal was raised, which a check after the edit could not tell.
    float modelAtSignal = 0;
    QObject::connect(p.panel, &WidgetCurveConfig::evt_ConfigChanged, &rec, [&](int num) {
        rec.events << QStringLiteral("changed %1").arg(num);
        modelAtSignal = p.point(num).gain;
    });
    QObject::connect(p.panel, &WidgetCurveConfig::evt_drawOnPainting, &rec,
                     [&] { rec.events << QStringLiteral("draw"); });
    // Every way of editing: field Enter, arrow key, wheel, slider.
    Page::type(p.field("Gain", 5), "3.2");
    // The required order is model and change signal first, then the redraw request, then the write
    // to the device.
    QCOMPARE(rec.events, (QStringList{"changed 5", "draw", "write"}));
    QCOMPARE(modelAtSignal, 3.2f);
    rec.events.clear();
    QTest::keyClick(p.field("Gain", 5), Qt::Key_Up);
    QCOMPARE(rec.events, (QStringList{"changed 5", "draw", "write"}));
    // Offset 6 is the gain in the band record. The expected value is read from the field, so the
    // test does not depend on the size of an arrow-key step.
    QCOMPARE(floatAt(rec.last(), 6), p.field("Gain", 5)->value());
    QCOMPARE(modelAtSignal, p.field("Gain", 5)->value());
    rec.events.clear();
    // The slider counts in hundredths of a dB, so -500 is -5.0 dB. Setting it from code takes the
    // same path as a user's edit.
    p.item(7)->gainSlider()->setValue(-500);
    QCOMPARE(rec.events, (QStringList{"changed 7", "draw", "write"}));
    QCOMPARE(modelAtSignal, -5.0f);
    QCOMPARE(p.field("Gain", 7)->value(), -5.0f);
    // The graph's handle follows the model.
    WidgetOnPainting* graph = p.page->curve()->m_painting;
    QWidget* handle = p.page->findChild<QWidget*>("eqHandle7");
    // The same calculation as in checkGraphAfterFill, for the vertical position alone, since a
    // gain edit does not change the frequency.
    QCOMPARE(handle->y(), int(graph->curve()->dbToY(-5.0f) - handle->height() / 2));
}

void tst_eq_bandpanel::offBandSendsGainZero()
{
    Page p(1, 31);
    QVERIFY(QTest::qWaitForWindowExposed(&p.host));
    Page::type(p.field("Gain", 10), "-4.5");
    p.rec.clear();
    // Created after the typed edit, so the count below belongs to the switch alone.
    QSignalSpy changed(p.panel, &WidgetCurveConfig::evt_ConfigChanged);
    PushButtonSwitch* sw = p.find<PushButtonSwitch>("bandSwitch_10");

    // Off: the device gets gain 0, the model too; the editor keeps -4.5.
    QTest::mouseClick(sw, Qt::LeftButton);
    QVERIFY(!sw->isOn());
    QCOMPARE(sw->styleSheet(), stylePushButtonSwitchDot_off);
    QCOMPARE(p.rec.requests.size(), size_t(1));
    // The record still carries the band's own 160 Hz and Q 4.3; being off is expressed by the zero
    // gain alone.
    QCOMPARE(payload(p.rec.last()), bandBytes(160, 0, 4.3f));
    QCOMPARE(p.point(10).gain, 0.0f);
    QCOMPARE(p.field("Gain", 10)->value(), -4.5f);
    QCOMPARE(p.item(10)->gainSlider()->rawValue(), -450);
    QCOMPARE(changed.count(), 1);

    // Edits while off go out with gain 0; the hidden point keeps its values.
    Page::type(p.field("Gain", 10), "5");
    QCOMPARE(payload(p.rec.last()), bandBytes(160, 0, 4.3f));
    Page::type(p.field("Q", 10), "2.5");
    // The new Q does reach the device while the band is off, but the gain beside it stays 0.
    QCOMPARE(payload(p.rec.last()), bandBytes(160, 0, 2.5f));
    p.item(10)->gainSlider()->setValue(700);
    QCOMPARE(payload(p.rec.last()), bandBytes(160, 0, 2.5f));
    QCOMPARE(p.point(10).gain, 0.0f);
    // The Q typed while the band was off went into the editor and the record, not into the model,
    // which keeps 4.3 until the band is switched on.
    QCOMPARE(p.point(10).q, 4.3f);

    // On: the shown values return, in the model and on the device.
    QTest::mouseClick(sw, Qt::LeftButton);
    QVERIFY(sw->isOn());
    // The latest editor values count: the slider's 7.0 dB replaced the typed 5, and Q is the 2.5
    // entered while off.
    QCOMPARE(payload(p.rec.last()), bandBytes(160, 7.0f, 2.5f));
    QCOMPARE(p.point(10).gain, 7.0f);
    QCOMPARE(p.point(10).q, 2.5f);
    QCOMPARE(p.rec.last().id, p.bandId(10));
}

void tst_eq_bandpanel::sliderDragRounds()
{
    Page p(2, 31);
    QVERIFY(QTest::qWaitForWindowExposed(&p.host));
    // Values with more than one decimal, as a graph drag leaves them.
    CurveInfo band4 = p.point(4);
    band4.freq = 41.26f;
    band4.q = 1.37f;
    // The model is changed first and on_CurveChanged then copies the point into the editor, which
    // also sends a record. That is why the recorder is cleared before the slider moves.
    CurveDataManager::instance()->updatePoint(2, 4, band4);
    p.panel->on_CurveChanged(4);
    p.rec.clear();
    Slider* slider = p.find<Slider>("bandSlider_4");
    // A position the user moved the slider to: hundredths of a dB.
    slider->setValue(-347);
    QCOMPARE(p.field("Gain", 4)->text(), QStringLiteral("-3.5"));
    // The field holds the exact value while its text shows one decimal, so -347 gives -3.47 inside
    // and -3.5 on screen.
    QCOMPARE(p.field("Gain", 4)->value(), -3.47f);
    QCOMPARE(p.point(4).gain, -3.5f);
    // Moving the gain slider writes the whole point back to the model, so frequency and Q are
    // rounded as well: 41.26 becomes 41.3 and 1.37 becomes 1.4.
    QCOMPARE(p.point(4).freq, 41.3f);
    QCOMPARE(p.point(4).q, 1.4f);
    // The device gets the unrounded field values, so model and record differ here on purpose.
    QCOMPARE(payload(p.rec.last()), bandBytes(41.26f, -3.47f, 1.37f));

    // A real drag with the mouse: upwards raises the gain; the model holds
    // the field's value to one decimal, the device the field's value.
    slider->setValue(0);
    // The slider was just set to 0, so a positive gain at the end can only come from the drag. The
    // events go to the window, which leaves Qt to find the widget under the pointer.
    QWindow* window = p.host.windowHandle();
    const QPoint start = slider->mapTo(&p.host, slider->rect().center());
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, start);
    // Five moves of 6 pixels end at the release point 30 pixels up; y grows downwards, so the
    // offset is negative.
    for (int i = 1; i <= 5; ++i)
        QTest::mouseMove(window, start + QPoint(0, -6 * i));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, start + QPoint(0, -30));
    const float shown = p.field("Gain", 4)->value();
    QVERIFY(shown > 0);
    // Multiplying a float by 100 can land just beside the whole number, so the product is rounded
    // and not cut.
    QCOMPARE(slider->rawValue(), int(std::lround(shown * 100)));
    QCOMPARE(p.point(4).gain, QString::number(double(shown), 'f', 1).toFloat());
    QCOMPARE(floatAt(p.rec.last(), 6), shown);
}

void tst_eq_bandpanel::graphDragSendsClampedFields()
{
    Page p(5, 15);
    QVERIFY(QTest::qWaitForWindowExposed(&p.host));
    CurveDataManager* m = CurveDataManager::instance();
    CurveInfo moved = p.point(6);
    moved.q = 20.0f;
    moved.gain = -2.25f;
    moved.freq = 70.5f;
    m->updatePoint(5, 6, moved);
    p.panel->on_CurveChanged(6);
    QCOMPARE(p.rec.requests.size(), size_t(1));
    // Q 20 is above the field's limit and goes out as 15, while the gain and frequency are in
    // range and keep their decimals.
    QCOMPARE(payload(p.rec.last()), bandBytes(70.5f, -2.25f, 15.0f));
    QCOMPARE(p.field("Q", 6)->text(), QStringLiteral("15.0"));
    QCOMPARE(p.item(6)->gainSlider()->rawValue(), -225);
    // Crossover points and numbers without an editor only log.
    p.panel->on_CurveChanged(HPF_POINT_ID);
    // 16 is one past the last editor of this 15-band page. The request count below must still be 1
    // after these calls.
    p.panel->on_CurveChanged(16);
    p.panel->on_EQButtonClick(LPF_POINT_ID);
    QCOMPARE(p.rec.requests.size(), size_t(1));
}

void tst_eq_bandpanel::balanceDisablesHzAndQ()
{
    Page p(1, 31);
    p.page->setBalance(true);
    // The first, a middle and the last band stand for the whole row. Gain, slider and switch must
    // stay usable while Hz and Q are locked.
    for (int k : {1, 17, 31}) {
        QVERIFY(!p.field("Hz", k)->isEnabled());
        QVERIFY(!p.field("Q", k)->isEnabled());
        QVERIFY(p.field("Gain", k)->isEnabled());
        QVERIFY(p.item(k)->gainSlider()->isEnabled());
        QVERIFY(p.item(k)->bandSwitch()->isEnabled());
    }
    p.page->setBalance(false);
    QVERIFY(p.field("Hz", 17)->isEnabled());
    QVERIFY(p.field("Q", 17)->isEnabled());
    QVERIFY(p.rec.requests.empty());
}

void tst_eq_bandpanel::bypassWrite()
{
    Page p(6, 15);
    QVERIFY(QTest::qWaitForWindowExposed(&p.host));
    QSignalSpy pass(p.panel, &WidgetCurveConfig::evt_PEQPASSChanged);
    PushButtonSwitch* sw = p.find<PushButtonSwitch>("eqPass");
    // The switch starts off, so the clicks alternate between 1 and 0 and end on 1. The last check,
    // on the graph's pass-through state, relies on that end state.
    for (int expected : {1, 0, 1}) {
        QTest::mouseClick(sw, Qt::LeftButton);
        const RequestData& r = p.rec.last();
        QCOMPARE(r.dataType, int(DATA_TYPE_U8));
        // The bypass id is the one directly before band 1's id.
        QCOMPARE(r.id, channelBase(6) + 7);
        QCOMPARE(int(r.cmd), int(CMD_WRITE));
        QCOMPARE(int(r.data[0]), expected);
        QCOMPARE(pass.last().at(0).toInt(), expected);
        QCOMPARE(int(p.panel->peqPassValue()), expected);
    }
    QCOMPARE(p.rec.requests.size(), size_t(3));
    QVERIFY(p.page->curve()->m_painting->passThrough());
}

void tst_eq_bandpanel::reset_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QVector<int>>("ids");
    QTest::addColumn<int>("functions");
    // Resetting everything sends one reset and then asks for a full read as a system function. The
    // row for the current channel reads back with a second request instead and raises no system
    // function.
    QTest::newRow("all") << "eqResetAll" << QVector<int>{System_EQ_Reset} << 1;
    QTest::newRow("current") << "eqResetCurrent" << QVector<int>{System_EQ_Reset, System_Read_Module} << 0;
    QTest::newRow("cancel") << "eqResetCancel" << QVector<int>{} << 0;
    QTest::newRow("close button") << "" << QVector<int>{} << 0;
}

void tst_eq_bandpanel::reset()
{
    QFETCH(QString, button);
    QFETCH(QVector<int>, ids);
    QFETCH(int, functions);
    Page p(3, 31);
    QVERIFY(QTest::qWaitForWindowExposed(&p.host));
    // The checks inside the callback count only if the callback ran, so this flag is verified
    // after the click.
    bool seen = false;
    // Has to be set up before the click, because a modal dialog runs its own event loop and the
    // click returns only once the dialog is closed.
    whenModal([&](QDialog* d) {
        seen = true;
        QCOMPARE(d->objectName(), QStringLiteral("eqResetDialog"));
        QCOMPARE(d->size(), QSize(315, 194));
        QVERIFY(d->windowFlags() & Qt::FramelessWindowHint);
        QStringList texts;
        for (PushButtonSystem* b : d->findChildren<PushButtonSystem*>())
            texts << b->text();
        // The comparison covers order and number too, so a further PushButtonSystem in the dialog
        // would fail it.
        QCOMPARE(texts, (QStringList{"所有", "当前", "取消"}));
        // Three buttons of 84 pixels stand 3 pixels apart: 28 + 84 + 3 = 115 and 115 + 84 + 3 =
        // 202.
        QCOMPARE(d->findChild<PushButtonSystem*>("eqResetAll")->geometry(), QRect(28, 130, 84, 26));
        QCOMPARE(d->findChild<PushButtonSystem*>("eqResetCurrent")->geometry(), QRect(115, 130, 84, 26));
        QCOMPARE(d->findChild<PushButtonSystem*>("eqResetCancel")->geometry(), QRect(202, 130, 84, 26));
        bool question = false;
        for (Label* l : d->findChildren<Label*>())
            question = question || l->text() == QStringLiteral("重置所有或当前均衡");
        QVERIFY(question);
        if (button.isEmpty())
            QTest::mouseClick(static_cast<DialogReset*>(d)->closeButton, Qt::LeftButton);
        else
            QTest::mouseClick(d->findChild<PushButtonSystem*>(button), Qt::LeftButton);
    }, 5000);
    QTest::mouseClick(p.find<PushButtonSystem>("eqReset"), Qt::LeftButton);
    QVERIFY(seen);
    QCOMPARE(p.rec.ids(), ids);
    for (const auto& r : p.rec.requests) {
        QCOMPARE(r->dataType, int(DATA_TYPE_U8));
        // The data byte names the target: 0xFF for all channels, or 3, the channel of this page.
        // The read request carries the same channel as the reset.
        QCOMPARE(int(r->data[0]), button == "eqResetAll" ? 0xFF : 3);
    }
    // The reset must come before the read, otherwise the read would fetch the values from before
    // it.
    if (ids.size() == 2) {
        QCOMPARE(int(p.rec.requests[0]->cmd), int(CMD_WRITE));
        QCOMPARE(int(p.rec.requests[1]->cmd), int(CMD_READ));
    }
    QCOMPARE(int(p.rec.systems.size()), functions);
    if (functions)
        QCOMPARE(p.rec.systems[0]->funcId, int(FUNC_READ_ALL_MODULES));
}

void tst_eq_bandpanel::blockFills_data()
{
    QTest::addColumn<int>("ch");
    QTest::addColumn<int>("bands");
    QTest::newRow("31 bands") << 2 << 31;
    QTest::newRow("15 bands") << 5 << 15;
}

void tst_eq_bandpanel::blockFills()
{
    QFETCH(int, ch);
    QFETCH(int, bands);
    Page p(ch, bands);
    // Codes across the range: gain 0 -> -12, 255 -> 13.5, Q 0 -> 0.
    const QByteArray block = blockBands([](int k, float* hz, int* gain, int* q) {
        *hz = 30.5f * k;
        *gain = k == 1 ? 0 : k == 2 ? 255 : (k * 7) % 241;
        *q = k == 3 ? 0 : 4 + (k * 5) % 147;
    });
    // The spies start after the page is built, so they count signals of the fill alone.
    QSignalSpy changed(p.panel, &WidgetCurveConfig::evt_ConfigChanged);
    QSignalSpy draws(p.panel, &WidgetCurveConfig::evt_drawOnPainting);
    QSignalSpy pass(p.panel, &WidgetCurveConfig::evt_PEQPASSChanged);
    p.panel->updateFromDevice(bytes(block), 1);
    for (int k = 1; k <= bands; ++k) {
        const std::uint8_t* e = bytes(block) + 6 * (k - 1);
        // Band 4 has gain code (4 * 7) % 241 = 28, so (28 - 120) / 10 = -9.2 dB, and Q code 4 + 20
        // % 147 = 24, so 2.4.
        const float gain = (float(e[4]) - 120.0f) / 10.0f;
        const float q = float(e[5]) / 10.0f;
        QCOMPARE(p.point(k).freq, 30.5f * k);
        QCOMPARE(p.point(k).gain, gain);
        QCOMPARE(p.point(k).q, q);
        QCOMPARE(p.field("Hz", k)->value(), 30.5f * k);
        // The model keeps what the block says, while the field stays in its own range: code 255 is
        // 13.5 dB in the model and 12 in the field, and Q code 0 is 0 in the model and 0.4 in the
        // field.
        QCOMPARE(p.field("Gain", k)->value(), qBound(-12.0f, gain, 12.0f));
        QCOMPARE(p.field("Q", k)->value(), qBound(0.4f, q, 15.0f));
        QCOMPARE(changed.at(k - 1).at(0).toInt(), k);
    }
    QCOMPARE(p.point(2).gain, 13.5f);
    QCOMPARE(p.point(3).q, 0.0f);
    // One signal per band in rising order, then a closing one with ALL_BANDS_ID. Redraw requests
    // come once per band, with none for the closing signal.
    QCOMPARE(changed.size(), bands + 1);
    QCOMPARE(changed.last().at(0).toInt(), int(ALL_BANDS_ID));
    QCOMPARE(draws.size(), bands);
    QCOMPARE(pass.size(), 1);
    QCOMPARE(pass.last().at(0).toInt(), 1);
    QCOMPARE(int(p.panel->peqPassValue()), 1);
    // Values that come from the device must not be written back to it.
    QVERIFY(p.rec.requests.empty());
    checkGraphAfterFill(p, bands);
    // A bypass byte other than 0 or 1 leaves the switch; the signal still comes.
    p.panel->updateFromDevice(bytes(block), 7);
    // The switch keeps its earlier 1, and the signal reports that state and not the 7 that was
    // passed in.
    QCOMPARE(int(p.panel->peqPassValue()), 1);
    QCOMPARE(pass.size(), 2);
    QCOMPARE(pass.last().at(0).toInt(), 1);
    // A frequency that is no number keeps the band's own.
    QByteArray bad = block;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // 6 * 4 is the start of band 5's entry, where its frequency lies. Band 5 must keep the 152.5
    // Hz from the fill before.
    std::memcpy(bad.data() + 6 * 4, &nan, 4);
    p.panel->updateFromDevice(bytes(bad), 0);
    QCOMPARE(p.point(5).freq, 30.5f * 5);
    QCOMPARE(int(p.panel->peqPassValue()), 0);
    QVERIFY(p.rec.requests.empty());
}

void tst_eq_bandpanel::blockSwitchesBandsOn()
{
    Page p(3, 31);
    QVERIFY(QTest::qWaitForWindowExposed(&p.host));
    QTest::mouseClick(p.item(8)->bandSwitch(), Qt::LeftButton);
    QVERIFY(!p.item(8)->isOn());
    p.rec.clear();
    const QByteArray block = blockBands([](int k, float* hz, int* gain, int* q) {
        *hz = 100.0f * k;
        *gain = 150;
        *q = 20;
    });
    // Bands kept switched off take nothing.
    p.panel->updateBands(bytes(block), 0);
    // updateBands leaves the switches as they are, whereas updateFromDevice below turns them on.
    // Band 7 shows that the same call does fill a band that is on: code 150 gives 3.0 dB.
    QVERIFY(!p.item(8)->isOn());
    QCOMPARE(p.point(8).gain, 0.0f);
    QCOMPARE(p.point(7).gain, 3.0f);
    // A channel block turns every band on with the block's values.
    p.panel->updateFromDevice(bytes(block), 0);
    QVERIFY(p.item(8)->isOn());
    QCOMPARE(p.item(8)->bandSwitch()->styleSheet(), stylePushButtonSwitchDot_on);
    QCOMPARE(p.point(8).gain, 3.0f);
    QCOMPARE(p.point(8).freq, 800.0f);
    QCOMPARE(p.field("Gain", 8)->value(), 3.0f);
    QVERIFY(p.rec.requests.empty());
}

void tst_eq_bandpanel::modeFileFills_data()
{
    QTest::addColumn<int>("ch");
    QTest::addColumn<int>("bands");
    QTest::newRow("31 bands") << 4 << 31;
    QTest::newRow("15 bands") << 6 << 15;
}

void tst_eq_bandpanel::modeFileFills()
{
    QFETCH(int, ch);
    QFETCH(int, bands);
    Page p(ch, bands);
    QVERIFY(QTest::qWaitForWindowExposed(&p.host));
    // Band 2 is off: it keeps its values in model and editor.
    Page::type(p.field("Gain", 2), "2.5");
    QTest::mouseClick(p.item(2)->bandSwitch(), Qt::LeftButton);
    p.rec.clear();
    const QByteArray file = modeBands([](int k, float* hz, float* gain, float* q) {
        *hz = 1000.0f + 17.25f * k;
        *gain = -11.75f + 0.75f * k;
        *q = 0.5f + 0.45f * k;
    });
    // The fill values stay inside the field ranges: gain runs from -11 dB at band 1 to 11.5 at
    // band 31, and Q from 0.95 to 14.45. The bounds in the loop therefore change nothing, and the
    // quarter steps show that fields keep more than one decimal.
    QSignalSpy changed(p.panel, &WidgetCurveConfig::evt_ConfigChanged);
    QSignalSpy pass(p.panel, &WidgetCurveConfig::evt_PEQPASSChanged);
    p.panel->updateFromModeFile(bytes(file), 1);
    for (int k = 1; k <= bands; ++k) {
        if (k == 2)
            continue;
        QCOMPARE(p.point(k).freq, 1000.0f + 17.25f * k);
        QCOMPARE(p.point(k).gain, -11.75f + 0.75f * k);
        QCOMPARE(p.point(k).q, 0.5f + 0.45f * k);
        QCOMPARE(p.field("Gain", k)->value(), qBound(-12.0f, -11.75f + 0.75f * k, 12.0f));
        QCOMPARE(p.field("Q", k)->value(), qBound(0.4f, 0.5f + 0.45f * k, 15.0f));
        QCOMPARE(p.field("Hz", k)->value(), 1000.0f + 17.25f * k);
    }
    // Unlike a channel block, a mode file does not switch an off band on. The editor still holds
    // the typed 2.5 dB and the default 25 Hz.
    QVERIFY(!p.item(2)->isOn());
    QCOMPARE(p.point(2).gain, 0.0f);
    QCOMPARE(p.point(2).freq, 25.0f);
    QCOMPARE(p.field("Gain", 2)->value(), 2.5f);
    QCOMPARE(p.field("Hz", 2)->value(), 25.0f);
    // The off band is counted too, so the total is the same as for a channel block.
    QCOMPARE(changed.size(), bands + 1);
    QCOMPARE(changed.last().at(0).toInt(), int(ALL_BANDS_ID));
    // The bypass value is taken over as 1 without a signal, which is another difference from
    // updateFromDevice.
    QCOMPARE(pass.size(), 0);
    QCOMPARE(int(p.panel->peqPassValue()), 1);
    QVERIFY(p.rec.requests.empty());
    checkGraphAfterFill(p, bands);
}

void tst_eq_bandpanel::codesInSinglePrecision()
{
    Page p(1, 31);
    QVERIFY(QTest::qWaitForWindowExposed(&p.host));
    // Two ways to turn the float back into a code, rounding and cutting. Cutting is the strict
    // one: a float a hair too small would come out one code lower, so both must give the code that
    // was put in.
    auto deviceCode = [](float v, float offset) { return int(std::round(v * 10.0f + offset)); };
    auto truncatedCode = [](float v, float offset) { return int(v * 10.0f + offset); };
    // Every 0.1 dB step from -12 to 12 and every 0.1 step of Q from 0.4 to 15,
    // from a channel block and typed into the field: the band record carries
    // the float whose code, in single precision, is the step.
    for (int code = 0; code <= 240; ++code) {
        const QByteArray block = blockBands([code](int k, float* hz, int* gain, int* q) {
            *hz = 1000.0f;
            *gain = k == 1 ? code : 120;
            *q = 43;
        });
        p.panel->updateFromDevice(bytes(block), 0);
        // The division is done in single precision: code 87 gives -33 / 10 = -3.3, and the way
        // back gives -33 + 120 = 87.
        const float v = (float(code) - 120.0f) / 10.0f;
        QCOMPARE(p.field("Gain", 1)->value(), v);
        p.rec.clear();
        // A fill writes nothing by itself, so this call makes the panel send band 1 as the model
        // now holds it.
        p.panel->on_CurveChanged(1);
        QCOMPARE(floatAt(p.rec.last(), 6), v);
        QCOMPARE(deviceCode(floatAt(p.rec.last(), 6), 120.0f), code);
        QCOMPARE(truncatedCode(floatAt(p.rec.last(), 6), 120.0f), code);

        // The text is built in double precision, so code 87 becomes "-3.3", and the field has to
        // parse it to the same float as the block gave.
        Page::type(p.field("Gain", 1), QString::number((code - 120) / 10.0, 'f', 1));
        QCOMPARE(floatAt(p.rec.last(), 6), v);
        QCOMPARE(deviceCode(floatAt(p.rec.last(), 6), 120.0f), code);
    }
    // Codes 4 to 150 are Q 0.4 to 15.0, exactly the limits of the field, so clamping does not
    // interfere.
    for (int code = 4; code <= 150; ++code) {
        const QByteArray block = blockBands([code](int k, float* hz, int* gain, int* q) {
            *hz = 1000.0f;
            *gain = 120;
            *q = k == 1 ? code : 43;
        });
        p.panel->updateFromDevice(bytes(block), 0);
        const float v = float(code) / 10.0f;
        QCOMPARE(p.field("Q", 1)->value(), v);
        p.rec.clear();
        p.panel->on_CurveChanged(1);
        QCOMPARE(floatAt(p.rec.last(), 10), v);
        // Q sits at offset 10 of the record and its code has no offset, hence the 0.
        QCOMPARE(deviceCode(floatAt(p.rec.last(), 10), 0.0f), code);
        QCOMPARE(truncatedCode(floatAt(p.rec.last(), 10), 0.0f), code);

        Page::type(p.field("Q", 1), QString::number(code / 10.0, 'f', 1));
        QCOMPARE(floatAt(p.rec.last(), 10), v);
        QCOMPARE(truncatedCode(floatAt(p.rec.last(), 10), 0.0f), code);
    }
}

void tst_eq_bandpanel::showingKeepsAnOffBand()
{
    Page p(2, 31);
    QVERIFY(QTest::qWaitForWindowExposed(&p.host));
    Page::type(p.field("Gain", 12), "-7.5");
    QTest::mouseClick(p.item(12)->bandSwitch(), Qt::LeftButton);
    // This Q is held by the editor alone, since edits of an off band do not reach the model. A
    // refresh that copied the model blindly would lose it.
    Page::type(p.field("Q", 12), "3.3");
    p.rec.clear();
    // Showing the page again refreshes every band from the model; the off
    // band keeps what its editor holds, so switching it on sends that.
    p.page->hide();
    p.page->show();
    QCOMPARE(p.field("Gain", 12)->value(), -7.5f);
    QCOMPARE(p.field("Q", 12)->value(), 3.3f);
    QVERIFY(p.rec.requests.empty());
    QTest::mouseClick(p.item(12)->bandSwitch(), Qt::LeftButton);
    // 250 Hz is the default of band 12; the gain and Q are the ones typed before the page was
    // hidden.
    QCOMPARE(payload(p.rec.last()), bandBytes(250, -7.5f, 3.3f));
}

void tst_eq_bandpanel::handleClickFocusesGain()
{
    Page p(1, 31);
    QVERIFY(QTest::qWaitForWindowExposed(&p.host));
    // The signal carries the band number and whether the band is lit.
    QSignalSpy light(p.panel, &WidgetCurveConfig::evt_ConfigLightChanged);
    p.panel->on_EQButtonClick(9);
    QTRY_VERIFY(p.field("Gain", 9)->hasFocus());
    QCOMPARE(light.last().at(0).toInt(), 9);
    QCOMPARE(light.last().at(1).toBool(), true);
    QCOMPARE(p.item(9)->gainSlider()->styleSheet(), styleSlider_vertical_on);
    // Focus passing on without typing commits nothing; typed text is
    // committed when the field is left, whatever gave it the focus.
    p.field("Q", 9)->setFocus();
    QTRY_VERIFY(p.field("Q", 9)->hasFocus());
    // The gain field had the focus and lost it with its text untouched, so no write may follow.
    QVERIFY(p.rec.requests.empty());
    p.panel->on_EQButtonClick(9);
    QTRY_VERIFY(p.field("Gain", 9)->hasFocus());
    p.field("Gain", 9)->setText(QStringLiteral("5"));
    p.field("Q", 9)->setFocus();
    QTRY_VERIFY(p.field("Q", 9)->hasFocus());
    // setText alone commits nothing here; the one write comes from the field losing the focus.
    QCOMPARE(p.rec.requests.size(), size_t(1));
    QCOMPARE(p.field("Gain", 9)->value(), 5.f);
    // The focus went from Gain to Q within band 9, so the band stays lit.
    QCOMPARE(light.last().at(1).toBool(), true);
    QCOMPARE(p.item(9)->gainSlider()->styleSheet(), styleSlider_vertical_on);
    // Leaving the Q field: the slider goes back to the panel's look.
    p.field("Hz", 1)->setFocus();
    QTRY_VERIFY(p.field("Hz", 1)->hasFocus());
    // With no sheet of its own, the slider falls back on the one inherited from the panel.
    QVERIFY(p.item(9)->gainSlider()->styleSheet().isEmpty());
}

// Supplies main() with the application object that widgets need, and runs the test slots in the
// order they are declared. The moc file below is included because the Q_OBJECT class is defined in
// a source file.
QTEST_MAIN(tst_eq_bandpanel)
#include "tst_eq_bandpanel.moc"
