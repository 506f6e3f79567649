// The two fixed 15-band EQ panels: fixed bands, their titles and focus
// order, filled from a channel block and from mode-file entries, bypass and
// reset writes.
#include <QtTest>

#include <cmath>

#include "AltTestSupport.h"
#include "CurveDataManager.h"
#include "Label.h"
#include "LineEdit.h"
#include "PushButtonSwitch.h"
#include "StyleSheets.h"
#include "UIGlobalConfig.h"
#include "WidgetCurveConfigFixed.h"
#include "WidgetCurveConfigItem.h"

namespace {

// All cases use this one channel, so ids, curve points and the focus page are looked up under the
// same number.
constexpr int kChannel = 5;

// A channel block's band part: 31 entries {float Hz, gain code, Q code}.
QByteArray blockBands(std::initializer_list<std::tuple<int, float, int, int>> bands)
{
    QByteArray b(31 * 6, '\0');
    for (int k = 1; k <= 31; ++k) {
        const float hz = 100.0f * k;
        // Entries are 6 bytes long, so the floats are not aligned in general and have to be copied
        // bytewise.
        std::memcpy(b.data() + 6 * (k - 1), &hz, 4);
        // Default codes for bands not listed by the caller. Gain is (code - 120) / 10, so 120 is 0
        // dB, and Q is code / 10, so 23 is 2.3.
        b[6 * (k - 1) + 4] = char(120);
        b[6 * (k - 1) + 5] = char(23);
    }
    // Listed bands overwrite the defaults. Band numbers start at 1 and must not exceed 31, the
    // size of the buffer.
    for (auto [k, hz, gain, q] : bands) {
        std::memcpy(b.data() + 6 * (k - 1), &hz, 4);
        // Codes above 127 may turn negative as char, but the byte stays the same and bytes() hands
        // it on as unsigned.
        b[6 * (k - 1) + 4] = char(gain);
        b[6 * (k - 1) + 5] = char(q);
    }
    return b;
}

// Mode-file entries: {byte, byte, float Hz, float, float}.
QByteArray modeBands(int count, float hz, float g, float q)
{
    // Entries are 14 bytes: two bytes left at zero, then frequency at 2, gain at 6 and Q at 10.
    // Entries past count stay all zero.
    QByteArray b(14 * 31, '\0');
    for (int k = 1; k <= count; ++k) {
        // Each band gets its own frequency, so an entry read into the wrong band shows up.
        const float f = hz + k;
        std::memcpy(b.data() + 14 * (k - 1) + 2, &f, 4);
        std::memcpy(b.data() + 14 * (k - 1) + 6, &g, 4);
        std::memcpy(b.data() + 14 * (k - 1) + 10, &q, 4);
    }
    return b;
}

// A view without a copy: the array must stay alive and unchanged while the pointer is in use.
const std::uint8_t* bytes(const QByteArray& a)
{
    return reinterpret_cast<const std::uint8_t*>(a.constData());
}

// Reads a band straight from the registry, where the panel stores its values. The result is
// dereferenced unchecked, so the channel's curve data has to exist, which init() sees to.
const CurveInfo& point(int k)
{
    return *CurveDataManager::instance()->pointParams(kChannel, k);
}

}  // namespace

// Both panel classes go through the same cases, picked by the data column "third". init() prepares
// the curve data and the sink, make() builds the wanted panel, and cleanup() deletes both, so each
// data row starts with a new panel. Values are checked in the registry and in the fields, and the
// sink shows whether a change was sent or only taken in.
class TestAltFixedEq : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { loadStyleSheets(); }
    void init();
    void cleanup();

    void layout_data();
    void layout();
    void focusOrder_data();
    void focusOrder();
    void blockFills_data();
    void blockFills();
    void modeFileSecond();
    void modeFileThirdReadsCodes();
    void bypassAndReset_data();
    void bypassAndReset();

private:
    WidgetCurveConfigFixed* make(bool third);
    WidgetCurveConfigFixed* panel = nullptr;
    RecordSink* sink = nullptr;
};

void TestAltFixedEq::init()
{
    // The panel fills this curve data when make() builds it, so the data comes first. The panel
    // itself is left to the case, which chooses its class.
    CurveDataManager::instance()->createCurveData(kChannel);
    sink = new RecordSink;
}

void TestAltFixedEq::cleanup()
{
    delete panel;
    // Reset so that a following case which ends before make() does not delete the same panel
    // twice.
    panel = nullptr;
    delete sink;
}

WidgetCurveConfigFixed* TestAltFixedEq::make(bool third)
{
    const int first = channelBase(kChannel) + Channel_EQ_Band;
    if (third)
        panel = new WidgetCurveConfig_3(first, kChannel);
    else
        panel = new WidgetCurveConfig_2(first, kChannel);
    // Attached after construction, so the sink records only what the finished panel sends.
    attachSink(panel, sink);
    return panel;
}

void TestAltFixedEq::layout_data()
{
    QTest::addColumn<bool>("third");
    QTest::addColumn<QVector<int>>("titleY");
    QTest::newRow("_2") << false << QVector<int>{0, 12, 30, 138};
    QTest::newRow("_3") << true << QVector<int>{0, 19, 43, 148};
}

void TestAltFixedEq::layout()
{
    QFETCH(bool, third);
    QFETCH(QVector<int>, titleY);
    make(third);
    QCOMPARE(panel->size(), QSize(998, 168));
    QCOMPARE(panel->metaObject()->className(), third ? "WidgetCurveConfig_3" : "WidgetCurveConfig_2");
    for (int k = 1; k <= 15; ++k) {
        WidgetCurveConfigItem* item = panel->findChild<WidgetCurveConfigItem*>(QString("band_%1").arg(k));
        QCOMPARE(item, panel->item(k));
        QCOMPARE(item->geometry(), QRect(WidgetCurveConfigFixed::bandX[k - 1], 0, 30, 168));
        // Band k is at base + 7 + k, from base + 8 for band 1 to base + 22 for band 15. The id
        // just below them, base + 7, is the bypass.
        QCOMPARE(item->attributeId(), channelBase(kChannel) + 7 + k);
        QCOMPARE(point(k).freq, WidgetCurveConfigFixed::bandHz[k - 1]);
        QCOMPARE(point(k).q, 2.3f);
        QCOMPARE(point(k).kind, int(POINT_KIND_BAND));
    }
    // Band numbers past 15 give a null pointer.
    QVERIFY(!panel->item(16));
    QCOMPARE(panel->passSwitch()->geometry(), QRect(1, 69, 37, 25));
    QCOMPARE(panel->resetButton()->geometry(), QRect(1, 101, 37, 25));
    const QString style = third ? styleLabelText : styleLabel;
    const int widths[4] = {26, 26, 24, 24};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(panel->title(i)->geometry(), QRect(6, titleY[i], widths[i], 14));
        QCOMPARE(panel->title(i)->styleSheet(), style);
    }
    QCOMPARE(panel->title(2)->text(), QString::fromUtf8("增益"));
    // The two-line titles of the _3 panel appear only after this call; until then both panels show
    // the plain gain title.
    panel->updateLanguageText();
    QCOMPARE(panel->title(2)->text(), QString::fromUtf8(third ? "增益\n(dB)" : "增益"));
    QCOMPARE(panel->title(3)->text(), QString::fromUtf8(third ? "(Hz)\n频率" : "频率"));
    QVERIFY(sink->requests.empty());
}

void TestAltFixedEq::focusOrder_data()
{
    QTest::addColumn<bool>("third");
    QTest::addColumn<int>("bands");
    QTest::newRow("_2: bands 1..10") << false << 10;
    QTest::newRow("_3: all 15") << true << 15;
}

void TestAltFixedEq::focusOrder()
{
    QFETCH(bool, third);
    QFETCH(int, bands);
    make(third);
    // The page is kept per channel in the global configuration, and building the panel is enough
    // to fill it.
    const QList<QWidget*> page = UIGlobalConfig::instance()->focusPage(kChannel);
    // Three fields per band: 30 entries for the _2 panel and 45 for the _3 panel.
    QCOMPARE(page.size(), 3 * bands);
    // All Q fields, then all gain fields, then all Hz fields.
    QCOMPARE(page.at(0), static_cast<QWidget*>(panel->item(1)->qField()));
    QCOMPARE(page.at(bands - 1), static_cast<QWidget*>(panel->item(bands)->qField()));
    QCOMPARE(page.at(bands), static_cast<QWidget*>(panel->item(1)->gainField()));
    QCOMPARE(page.last(), static_cast<QWidget*>(panel->item(bands)->hzField()));
    // The _2 panel has bands 11 to 15 but leaves them out of the focus order.
    if (!third)
        QVERIFY(!page.contains(panel->item(11)->gainField()));
}

void TestAltFixedEq::blockFills_data()
{
    QTest::addColumn<bool>("third");
    QTest::newRow("_2") << false;
    QTest::newRow("_3") << true;
}

void TestAltFixedEq::blockFills()
{
    QFETCH(bool, third);
    make(third);
    // The click sends a request of its own, so the sink is cleared and the spies are created only
    // after it.
    QTest::mouseClick(panel->item(4)->bandSwitch(), Qt::LeftButton);  // band 4 off
    sink->clear();
    QSignalSpy changed(panel, &WidgetCurveConfigFixed::evt_ConfigChanged);
    QSignalSpy pass(panel, &WidgetCurveConfigFixed::evt_PEQPASSChanged);
    const QByteArray bands = blockBands({{1, 31.5f, 0, 43}, {15, 15000.0f, 240, 10}, {4, 250.0f, 100, 30}});
    // The block has 31 entries and the panel takes the first 15. The second argument is the bypass
    // state.
    panel->updateBands(bytes(bands), 1);

    QCOMPARE(point(1).freq, 31.5f);
    // Gain code 0 is (0 - 120) / 10 = -12 dB and code 240 is +12 dB, the two ends. Q codes 43 and
    // 10 give 4.3 and 1.0.
    QCOMPARE(point(1).gain, -12.0f);
    QCOMPARE(point(1).q, 4.3f);
    QCOMPARE(point(15).freq, 15000.0f);
    QCOMPARE(point(15).gain, 12.0f);
    QCOMPARE(point(15).q, 1.0f);
    QCOMPARE(point(2).freq, 200.0f);
    QCOMPARE(panel->item(1)->gainField()->value(), -12.0f);
    QCOMPARE(panel->item(15)->hzField()->value(), 15000.0f);
    QVERIFY(!panel->item(4)->isOn());  // the band switches stay as they were
    QCOMPARE(int(panel->peqPassValue()), 1);
    // Fifteen bands plus the closing ALL_BANDS_ID make 16 signals.
    QCOMPARE(changed.count(), 16);
    QCOMPARE(changed.last().at(0).toInt(), int(ALL_BANDS_ID));
    // A bypass taken from a block changes the value but emits no signal, unlike a click on the
    // switch.
    QCOMPARE(pass.count(), 0);
    QVERIFY(sink->requests.empty());

    // A frequency that is no number keeps the band's own.
    QByteArray bad = blockBands({});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Offset 6 * 2 is the frequency of band 3, which holds 300 Hz from the first fill.
    std::memcpy(bad.data() + 6 * 2, &nan, 4);
    panel->updateBands(bytes(bad), 0);
    QCOMPARE(point(3).freq, 300.0f);
    QCOMPARE(int(panel->peqPassValue()), 0);
}

void TestAltFixedEq::modeFileSecond()
{
    make(false);
    const QByteArray bands = modeBands(15, 1000, -3.5f, 1.7f);
    QSignalSpy changed(panel, &WidgetCurveConfigFixed::evt_ConfigChanged);
    panel->updateFromModeFile(bytes(bands), 1);
    QCOMPARE(point(1).freq, 1001.0f);
    QCOMPARE(point(15).freq, 1015.0f);
    // The _2 panel takes gain and Q from the file as plain values, -3.5 dB and 1.7, without
    // converting them.
    QCOMPARE(point(15).gain, -3.5f);
    QCOMPARE(point(15).q, 1.7f);
    QCOMPARE(changed.last().at(0).toInt(), int(ALL_BANDS_ID));
    QVERIFY(sink->requests.empty());
}

void TestAltFixedEq::modeFileThirdReadsCodes()
{
    make(true);
    // The same layout, but here the floats carry codes: 120.0 is 0 dB and 43.0 is a Q of 4.3.
    const QByteArray bands = modeBands(15, 500, 120.0f, 43.0f);
    panel->updateFromModeFile(bytes(bands), 1);
    for (int k = 1; k <= 10; ++k) {
        QCOMPARE(point(k).freq, 500.0f + k);
        QCOMPARE(point(k).gain, 0.0f);
        QCOMPARE(point(k).q, 4.3f);
    }
    // The file holds 15 entries but the _3 panel reads only ten, so these bands keep their
    // built-in frequency and the default Q of 2.3.
    for (int k = 11; k <= 15; ++k) {
        QCOMPARE(point(k).freq, WidgetCurveConfigFixed::bandHz[k - 1]);
        QCOMPARE(point(k).q, 2.3f);
    }
    QCOMPARE(int(panel->peqPassValue()), 1);
    QVERIFY(sink->requests.empty());
}

void TestAltFixedEq::bypassAndReset_data()
{
    QTest::addColumn<bool>("third");
    QTest::addColumn<QString>("choice");
    QTest::newRow("_2 all") << false << QString::fromUtf8("所有");
    QTest::newRow("_3 current") << true << QString::fromUtf8("当前");
    QTest::newRow("_2 cancel") << false << QString::fromUtf8("取消");
}

void TestAltFixedEq::bypassAndReset()
{
    QFETCH(bool, third);
    QFETCH(QString, choice);
    make(third);
    QSignalSpy pass(panel, &WidgetCurveConfigFixed::evt_PEQPASSChanged);
    QTest::mouseClick(panel->passSwitch(), Qt::LeftButton);
    QCOMPARE(sink->ids(), QVector<int>{channelBase(kChannel) + 7});
    QCOMPARE(int(sink->requests[0]->data[0]), 1);
    QCOMPARE(pass.count(), 1);
    sink->clear();

    // Set up before the reset click, because that click opens a modal dialog and does not return
    // until it is closed.
    whenModal([choice](QDialog* d) {
        for (PushButtonSystem* b : d->findChildren<PushButtonSystem*>())
            if (b->text() == choice) {
                QTest::mouseClick(b, Qt::LeftButton);
                // Stops at the first match, as the click closes the dialog whose buttons are being
                // walked through.
                return;
            }
        QFAIL("no such button");
    }, 5000);
    QTest::mouseClick(panel->resetButton(), Qt::LeftButton);
    if (choice == QString::fromUtf8("取消")) {
        // Cancel must send neither a reset nor a read.
        QVERIFY(sink->requests.empty());
        QVERIFY(sink->systems.empty());
    } else if (choice == QString::fromUtf8("所有")) {
        QCOMPARE(sink->ids(), QVector<int>{System_EQ_Reset});
        // 0xFF in place of a channel number resets all channels, and a system request then reads
        // all modules again.
        QCOMPARE(int(sink->requests[0]->data[0]), 0xFF);
        QCOMPARE(sink->systems.size(), size_t(1));
        QCOMPARE(sink->systems[0]->funcId, int(FUNC_READ_ALL_MODULES));
    } else {
        // For the current channel the reset is followed by a read of that same channel, both
        // carrying its number, and no system request is made.
        QCOMPARE(sink->ids(), (QVector<int>{System_EQ_Reset, System_Read_Module}));
        QCOMPARE(int(sink->requests[0]->data[0]), kChannel);
        QCOMPARE(int(sink->requests[1]->data[0]), kChannel);
        QVERIFY(sink->systems.empty());
    }
}

QTEST_MAIN(TestAltFixedEq)
#include "tst_altwindow_fixedeq.moc"
