// The EQ graph: handles made from the registered points, drags through real
// mouse events inside and past their bounds, the crossover handles limiting
// each other, graphic mode, the information group with its Q handles, the
// panels' signals, the pass-through text, the background and repainting.
#include "EqGraphFixture.h"

#include <QFontMetrics>
#include <QPainter>
#include <QSignalSpy>

#include "EqBackgroundSlot.h"
#include "InfoShowGroup.h"
#include "Label.h"
#include "StyleSheets.h"

using namespace eqtest;

namespace {

// Channel the single-channel tests build and show. It is also one of the four channels linked in
// dragReachesLinkedChannels, so that test has to undo its links.
constexpr int CH = 3;
// Band handles carry the ids 1 to BANDS. The two crossover ids lie above that range, which
// resizeRelaysOut uses to tell them apart.
constexpr int BANDS = 31;

// Returns a reference to what the manager holds, not a copy, so tests that compare before and
// after a drag copy the result into a CurveInfo first. The channel and point must exist, because
// the pointer is dereferenced unchecked.
const CurveInfo& record(int ch, int id)
{
    return *CurveDataManager::instance()->pointParams(ch, id);
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    // The filter sees only events sent to this widget itself, not those of its children, so a
    // handle painting itself is not counted when the graph is watched.
    explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
    int count = 0;

protected:
    // Returning false lets the event go on to the widget, so counting does not stop the painting.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

// A PNG of one colour.
QByteArray pngOf(QColor color, QSize size = QSize(20, 10))
{
    // The default size of 20 by 10 is the size background() expects back after decoding.
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // PNG is lossless, so the fill colour comes back exactly and can be compared for equality
    // after decoding.
    image.save(&buffer, "PNG");
    return bytes;
}

// Writes the length little-endian right behind the marker, lowest byte first. For example 99990 is
// 0x00018696 and is stored as 96 86 01 00. The bytes are set one by one, so the result does not
// depend on the byte order of the machine.
void storeLength(std::uint8_t* record, std::uint32_t length)
{
    for (int i = 0; i < 4; ++i)
        record[EQ_BACKGROUND_MARKER_SIZE + i] = static_cast<std::uint8_t>(length >> (8 * i));
}

// Reads one pixel of the texture in the background brush of the palette. An invalid QColor means
// the brush has no texture. The pixel at 5,5 must lie inside the picture, so the widget has to be
// at least 6 pixels wide and high.
QColor backgroundColour(const WidgetCurve* curve)
{
    const QPixmap pixmap = curve->palette().brush(curve->backgroundRole()).texture();
    return pixmap.isNull() ? QColor() : pixmap.toImage().pixelColor(5, 5);
}

}  // namespace

// The curve data lives in the CurveDataManager singleton and outlasts each test, so the tests that
// show a channel call buildChannel first and only then make the GraphWindow. A slot ending in
// _data fills the table for the slot of the same name, which Qt Test runs once for each row.
class TestEqGraph : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void handlesFromRegisteredPoints_data();
    void handlesFromRegisteredPoints();
    void bandDragInsideAndPastBounds_data();
    void bandDragInsideAndPastBounds();
    void dragReachesLinkedChannels();
    void passHandlesLimitEachOther();
    void graphicModeLocksFrequency();
    void pressWithoutMove();

    void qHandlePositions_data();
    void qHandlePositions();
    void qDragChangesQOnly();
    void infoText_data();
    void infoText();
    void infoLabelSide_data();
    void infoLabelSide();
    void infoNeverAtCrossoverHandles();
    void infoInsideThePlot_data();
    void infoInsideThePlot();

    void handleLookFollowsState();
    void panelChangesMoveHandles();
    void passThroughText();
    void background();
    void repaintsCoalescedAndLayoutOnlyOnResize();
    void resizeRelaysOut();
    void graphWithoutModel();
};

// Qt Test calls this once before the other slots, so the style sheets are there before any handle
// is made.
void TestEqGraph::initTestCase()
{
    loadStyleSheets();
}

void TestEqGraph::handlesFromRegisteredPoints_data()
{
    QTest::addColumn<int>("bands");
    QTest::newRow("31 bands") << 31;
    QTest::newRow("15 bands") << 15;
}

void TestEqGraph::handlesFromRegisteredPoints()
{
    QFETCH(int, bands);
    CurveData* curve = buildChannel(CH, bands);
    // Band 7 is set before the window exists, so the position checked below is the one given to
    // the handle when it is created, without any change signal.
    CurveDataManager::instance()->updatePoint(CH, 7, band(1000, 0, 4.3f));
    GraphWindow g(CH);
    QVERIFY(g.exposed());

    // One handle for each band plus the two crossover handles: 33 for 31 bands, 17 for 15.
    QCOMPARE(g.painting()->handles().size(), bands + 2);
    // Counting the child widgets as well shows that no handle exists outside the map.
    QCOMPARE(g.painting()->findChildren<PushButtonEQ*>().size(), bands + 2);
    for (int k = 1; k <= bands; ++k) {
        PushButtonEQ* h = g.painting()->findChild<PushButtonEQ*>(QStringLiteral("eqHandle%1").arg(k));
        QVERIFY(h);
        QCOMPARE(h, g.handle(k));
        QCOMPARE(h->text(), QString::number(k));
        QCOMPARE(h->size(), QSize(16, 16));
        QVERIFY(h->isVisible());
    }
    QCOMPARE(g.painting()->findChild<PushButtonEQ*>("eqHandleL")->text(), QStringLiteral("L"));
    QCOMPARE(g.painting()->findChild<PushButtonEQ*>("eqHandleH")->text(), QStringLiteral("H"));
    QCOMPARE(g.handle(LPF_POINT_ID)->id(), LPF_POINT_ID);
    QCOMPARE(g.handle(HPF_POINT_ID)->id(), HPF_POINT_ID);

    // A band at 1000 Hz and 0 dB: x(1000) = 588, y(0) = 83.
    QCOMPARE(g.handle(7)->pos(), QPoint(588 - 8, 83 - 8));
    // Crossover handles on the -3 dB row.
    QCOMPARE(g.handle(HPF_POINT_ID)->y(), int(curve->dbToY(-3) - 8));
    // Positions are whole pixels: the centre minus half the handle, 8, is cut down by int rather
    // than rounded.
    QCOMPARE(g.handle(LPF_POINT_ID)->x(), int(curve->hzToX(15000) - 8));
    QVERIFY(g.painting()->infoGroup());
    QVERIFY(!g.painting()->infoGroup()->label()->isVisible());
    // The curve data refers to the same group and handle objects as the graph, not to a second
    // set.
    QCOMPARE(curve->infoGroup(), g.painting()->infoGroup());
    QCOMPARE(curve->handles().value(5).data(), g.handle(5));
    // The graph widget is one pixel wider than the curve widget around it. resizeRelaysOut checks
    // that this ratio is kept at other sizes.
    QCOMPARE(g.painting()->size(), QSize(996, 173));
    QCOMPARE(g.curve->size(), QSize(995, 173));
}

void TestEqGraph::bandDragInsideAndPastBounds_data()
{
    QTest::addColumn<QPoint>("delta");
    QTest::addColumn<QString>("stop");  // "" inside, else the bound reached

    QTest::newRow("inside, up and right") << QPoint(37, -41) << "";
    QTest::newRow("inside, down and left") << QPoint(-23, 30) << "";
    // These two distances are larger than the way left to the bounds, so both axes are stopped in
    // the same drag.
    QTest::newRow("past the left and top") << QPoint(-600, -200) << "left top";
    QTest::newRow("past the right and bottom") << QPoint(560, 120) << "right bottom";
}

void TestEqGraph::bandDragInsideAndPastBounds()
{
    QFETCH(QPoint, delta);
    QFETCH(QString, stop);
    CurveData* curve = buildChannel(CH, BANDS);
    GraphWindow g(CH);
    QVERIFY(g.exposed());
    const int id = 12;
    PushButtonEQ* h = g.handle(id);
    const QPoint before = h->pos();
    // A copy, since the drag changes the record behind the reference.
    const CurveInfo old = record(CH, id);
    QSignalSpy changed(g.curve, &WidgetCurve::evt_CurveChanged);
    QSignalSpy clicked(g.curve, &WidgetCurve::evt_EQButtonClick);

    g.drag(h, delta);

    // Pressing reports the handle once, while the moves of the same drag report the change several
    // times, each with the band's id.
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.first().at(0).toInt(), id);
    QCOMPARE(changed.count(), 4);
    QCOMPARE(changed.last().at(0).toInt(), id);
    const QPoint c = handleCentre(h);
    const CurveInfo now = record(CH, id);
    // The gain stored is the one the final whole-pixel centre maps to, so the record and the
    // handle on screen agree after the drag.
    QCOMPARE(now.gain, curve->yToDb(c.y()));
    QCOMPARE(now.q, old.q);
    QCOMPARE(now.filterType, old.filterType);
    QCOMPARE(now.kind, old.kind);
    if (stop.isEmpty()) {
        QCOMPARE(h->pos(), before + delta);
        QCOMPARE(now.freq, curve->xToHz(c.x()));
    } else if (stop == "left top") {
        // The whole-pixel bound lets the centre map a little below 19.7 Hz;
        // the frequency stored is the band's lowest.
        QCOMPARE(c.x(), int(curve->hzToX(19.7f) - 8) + 8);
        QVERIFY(curve->xToHz(c.x()) < 19.7f);
        QCOMPARE(now.freq, 19.7f);
        QCOMPARE(c.y(), curve->top());
        QVERIFY(now.gain > 11.8f && now.gain <= 12.0f);
    } else {
        // The right bound is one pixel beyond the truncated place of 20600 Hz. Without that pixel
        // the cut by int could stop the centre just short of 20600 and the top frequency could not
        // be reached. The centre then maps above 20600, so the stored value has to be limited.
        QCOMPARE(c.x(), int(curve->hzToX(20600) - 8 + 1) + 8);
        QVERIFY(curve->xToHz(c.x()) > 20600);
        QCOMPARE(now.freq, 20600.0f);
        QCOMPARE(c.y(), curve->top() + curve->plotHeight());
        QCOMPARE(now.gain, -12.0f);
    }
    // The information group shows the dragged band.
    InfoShowGroup* info = g.painting()->infoGroup();
    QVERIFY(info->label()->isVisible());
    QCOMPARE(info->currentHandle(), h);
    // The text is built from the stored record, so it shows the limited frequency and not the one
    // under the centre.
    QCOMPARE(info->label()->text(), InfoShowGroup::infoText(now.freq, now.gain, now.q));
}

void TestEqGraph::dragReachesLinkedChannels()
{
    CurveDataManager* m = CurveDataManager::instance();
    for (int ch = 1; ch <= 4; ++ch)
        buildChannel(ch, BANDS);
    for (int ch = 1; ch <= 4; ++ch)
        m->setLink({ch, 1});
    // The drag happens on channel 2, so linked channels on both sides of it, 1 as well as 3 and 4,
    // have to follow.
    GraphWindow g(2);
    QVERIFY(g.exposed());
    g.drag(g.handle(9), QPoint(30, -30));
    const CurveInfo moved = record(2, 9);
    // Makes sure the drag really changed the band. Otherwise the comparisons below could hold just
    // because the channels were built alike.
    QVERIFY(moved.gain > 3);
    for (int ch : {1, 3, 4}) {
        QCOMPARE(record(ch, 9).freq, moved.freq);
        QCOMPARE(record(ch, 9).gain, moved.gain);
    }
    // The links are kept in the shared manager. Left in place, they would make later drags on
    // channel 3 change the other channels too.
    for (int ch = 1; ch <= 4; ++ch)
        m->setLink({ch, 0});
}

void TestEqGraph::passHandlesLimitEachOther()
{
    // High-pass at 100 Hz and low-pass at 2000 Hz leave room for both handles to travel before
    // they meet.
    CurveData* curve = buildChannel(CH, BANDS, 100.0f, 2000.0f);
    GraphWindow g(CH);
    QVERIFY(g.exposed());
    PushButtonEQ* high = g.handle(HPF_POINT_ID);
    PushButtonEQ* low = g.handle(LPF_POINT_ID);
    // Both crossover handles keep this row. The vertical part of the drags below must have no
    // effect on it.
    const int row = high->y();
    QSignalSpy pf(g.curve, &WidgetCurve::evt_CurvePFChanged);
    QSignalSpy band(g.curve, &WidgetCurve::evt_CurveChanged);

    // "H" right, past "L": stops at the low-pass frequency, on its row.
    g.drag(high, QPoint(600, 40));
    QCOMPARE(high->y(), row);
    // The bound set by the other crossover handle has no extra pixel, unlike the bound at the
    // 20600 Hz end of the range further down.
    QCOMPARE(high->x(), int(curve->hzToX(2000) - 8));
    // The frequency is read back from the pixel where the handle stopped, so it may differ
    // slightly from 2000 Hz. The gain stays 0 although the handle is drawn at -3 dB, and the slope
    // is untouched.
    QCOMPARE(record(CH, HPF_POINT_ID).freq, curve->xToHz(handleCentre(high).x()));
    QCOMPARE(record(CH, HPF_POINT_ID).gain, 0.0f);
    QCOMPARE(record(CH, HPF_POINT_ID).passSlope, int(SLOPE_24DB));
    QCOMPARE(pf.last().at(0).toInt(), HPF_POINT_ID);
    // Crossover drags report through evt_CurvePFChanged only; the signal for bands stays silent.
    QCOMPARE(band.count(), 0);

    // "H" lies over "L" now: back a little, then "L" left, past "H": it
    // stops at the high-pass frequency just set.
    g.drag(high, QPoint(-100, 0));
    const float highHz = record(CH, HPF_POINT_ID).freq;
    QVERIFY(highHz < 1500);
    g.drag(low, QPoint(-900, -20));
    QCOMPARE(low->x(), int(curve->hzToX(highHz) - 8));
    QCOMPARE(low->y(), row);
    // The limit is the frequency stored for "H", not the 100 Hz the channel was built with, so
    // both records now hold the same value.
    QCOMPARE(record(CH, LPF_POINT_ID).freq, highHz);
    QCOMPARE(pf.last().at(0).toInt(), LPF_POINT_ID);

    // "H" left to 19.7 Hz, "L" right to 20600 Hz.
    g.drag(high, QPoint(-900, 0));
    // With 900 pixels to go, each handle ends at the limit of the whole range, since the other one
    // no longer stands in its way.
    QCOMPARE(high->x(), int(curve->hzToX(19.7f) - 8));
    QCOMPARE(record(CH, HPF_POINT_ID).freq, 19.7f);
    g.drag(low, QPoint(900, 0));
    QCOMPARE(low->x(), int(curve->hzToX(20600) - 8 + 1));
    QCOMPARE(record(CH, LPF_POINT_ID).freq, 20600.0f);
    // The information group never shows at a crossover handle.
    QVERIFY(!g.painting()->infoGroup()->label()->isVisible());
}

void TestEqGraph::graphicModeLocksFrequency()
{
    CurveData* curve = buildChannel(CH, BANDS);
    GraphWindow g(CH);
    QVERIFY(g.exposed());
    g.painting()->setBalance(true);
    PushButtonEQ* h = g.handle(20);
    const int x = h->x();
    // The expected value comes from the handle's centre and not from the record as built. A drag
    // stores the frequency its whole pixel maps to, even while x is locked, and that can differ
    // slightly from the value set before.
    const float freq = curve->xToHz(handleCentre(h).x());

    g.drag(h, QPoint(120, -50));
    QCOMPARE(h->x(), x);
    QCOMPARE(record(CH, 20).freq, freq);
    QVERIFY(record(CH, 20).gain > 6);
    InfoShowGroup* info = g.painting()->infoGroup();
    // In graphic mode the Q arrows stay visible but are disabled, so neither the frequency nor the
    // Q of a band can be dragged.
    QVERIFY(info->leftButton()->isVisible());
    QVERIFY(!info->leftButton()->isEnabled());
    QVERIFY(!info->rightButton()->isEnabled());

    // Crossover handles still move along their row.
    PushButtonEQ* high = g.handle(HPF_POINT_ID);
    const int hx = high->x();
    g.drag(high, QPoint(40, 0));
    QCOMPARE(high->x(), hx + 40);

    g.painting()->setBalance(false);
    // The arrows become usable again as soon as the mode ends, without selecting the band anew.
    QVERIFY(info->leftButton()->isEnabled());
    g.drag(h, QPoint(30, 0));
    QCOMPARE(h->x(), x + 30);
}

void TestEqGraph::pressWithoutMove()
{
    buildChannel(CH, BANDS);
    GraphWindow g(CH);
    QVERIFY(g.exposed());
    // Kept to show that a press alone stores nothing. Writing back the frequency of the handle's
    // pixel here could shift the band slightly on every click.
    const CurveInfo old = record(CH, 5);
    QSignalSpy clicked(g.curve, &WidgetCurve::evt_EQButtonClick);
    QSignalSpy changed(g.curve, &WidgetCurve::evt_CurveChanged);
    QTest::mouseClick(g.window(), Qt::LeftButton, Qt::NoModifier, g.centreInWindow(g.handle(5)));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.first().at(0).toInt(), 5);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(record(CH, 5).freq, old.freq);
    QCOMPARE(record(CH, 5).gain, old.gain);
    QCOMPARE(g.painting()->infoGroup()->currentHandle(), g.handle(5));
    QVERIFY(g.painting()->infoGroup()->label()->isVisible());
    QCOMPARE(g.painting()->currentHandle(), g.handle(5));

    // Crossover handle: a click, no information group.
    g.painting()->on_hideShowInfoWidget();
    QTest::mouseClick(g.window(), Qt::LeftButton, Qt::NoModifier, g.centreInWindow(g.handle(LPF_POINT_ID)));
    QCOMPARE(clicked.last().at(0).toInt(), LPF_POINT_ID);
    QVERIFY(!g.painting()->infoGroup()->label()->isVisible());
    // A crossover handle does not become the current one: band 5 stays remembered. resizeRelaysOut
    // relies on such a remembered band to bring the group back.
    QCOMPARE(g.painting()->currentHandle(), g.handle(5));
}

void TestEqGraph::qHandlePositions_data()
{
    QTest::addColumn<float>("q");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");

    // With the handle at x 500 the left arrow starts at 500 - 6 * 13 - 6 = 416 and the right one
    // at 500 + 16 + 6 + 5 * 13 = 587. Raising Q moves both inwards, by 65 pixels over the range
    // 0.4 to 15, which gives 481 and 522 at the narrow end.
    QTest::newRow("Q 0.4") << 0.4f << 416 << 587;
    QTest::newRow("Q 15") << 15.0f << 481 << 522;
    // (4.3 - 0.4) / 14.6 * 65 = 17.36, so the left arrow is at 433.36, cut to 433, and the right
    // one at 569.64, cut to 569. Truncation makes the two distances differ by a pixel.
    QTest::newRow("Q 4.3") << 4.3f << 433 << 569;
    // Q taken with one decimal: 4.26 counts as 4.3.
    QTest::newRow("Q 4.26") << 4.26f << 433 << 569;
    // (1 - 0.4) / 14.6 * 65 = 2.67: 418.67 becomes 418 and 584.33 becomes 584.
    QTest::newRow("Q 1") << 1.0f << 418 << 584;
}

void TestEqGraph::qHandlePositions()
{
    QFETCH(float, q);
    QFETCH(int, left);
    QFETCH(int, right);
    buildChannel(CH, BANDS);
    CurveDataManager::instance()->updatePoint(CH, 4, band(200, 1, q));
    GraphWindow g(CH);
    QVERIFY(g.exposed());
    PushButtonEQ* h = g.handle(4);
    // The handle is moved by hand to a round position, so the expected numbers depend on Q alone
    // and not on how 200 Hz and 1 dB map to pixels.
    h->move(500, 80);
    InfoShowGroup* info = g.painting()->infoGroup();
    info->showAt(h, true);
    QCOMPARE(info->leftButton()->pos(), QPoint(left, 80));
    QCOMPARE(info->rightButton()->pos(), QPoint(right, 80));
    QCOMPARE(info->leftButton()->size(), QSize(13, 14));
    QVERIFY(info->leftButton()->isVisible() && info->rightButton()->isVisible());
    // The travel is the same for every Q: 65 pixels on each side, with the outer end for Q 0.4 and
    // the inner end for Q 15. Equal vertical bounds keep the arrows on the handle's row.
    QCOMPARE(info->leftButton()->minX(), 416);
    QCOMPARE(info->leftButton()->maxX(), 481);
    QCOMPARE(info->rightButton()->minX(), 522);
    QCOMPARE(info->rightButton()->maxX(), 587);
    QCOMPARE(info->leftButton()->minY(), 80);
    QCOMPARE(info->rightButton()->maxY(), 80);
}

void TestEqGraph::qDragChangesQOnly()
{
    buildChannel(CH, BANDS);
    GraphWindow g(CH);
    QVERIFY(g.exposed());
    const int id = 15;
    PushButtonEQ* h = g.handle(id);
    // The band is clicked first, because the arrows have to be shown at it before they can be
    // pressed.
    QTest::mouseClick(g.window(), Qt::LeftButton, Qt::NoModifier, g.centreInWindow(h));
    InfoShowGroup* info = g.painting()->infoGroup();
    PushButtonQ* left = info->leftButton();
    PushButtonQ* right = info->rightButton();
    const CurveInfo old = record(CH, id);
    QSignalSpy changed(g.curve, &WidgetCurve::evt_CurveChanged);
    QSignalSpy clicked(g.curve, &WidgetCurve::evt_EQButtonClick);
    const int hx = h->x();

    // Left arrow to its left end: Q 0.4; the right arrow mirrors it.
    g.drag(left, QPoint(-200, 15));
    QCOMPARE(clicked.count(), 1);
    // Pressing an arrow reports the id of the band it belongs to, just as pressing the band's
    // handle does.
    QCOMPARE(clicked.first().at(0).toInt(), id);
    QVERIFY(changed.count() >= 1);
    QCOMPARE(changed.last().at(0).toInt(), id);
    QCOMPARE(left->pos(), QPoint(hx - 84, h->y()));
    QCOMPARE(right->pos(), QPoint(hx + 87, h->y()));
    QCOMPARE(record(CH, id).q, 0.4f);
    QCOMPARE(record(CH, id).freq, old.freq);
    QCOMPARE(record(CH, id).gain, old.gain);
    QCOMPARE(h->x(), hx);
    QVERIFY(info->label()->text().endsWith(QStringLiteral("Q:0.4")));

    // To its right end: Q 15.
    g.drag(left, QPoint(200, 0));
    QCOMPARE(left->pos(), QPoint(hx - 19, h->y()));
    QCOMPARE(right->pos(), QPoint(hx + 22, h->y()));
    QCOMPARE(record(CH, id).q, 15.0f);
    QVERIFY(info->label()->text().endsWith(QStringLiteral("Q:15.0")));

    // The right arrow 13 pixels out from the handle: 52 pixels from its
    // outer end.
    g.drag(right, QPoint(13, 0));
    // The right arrow goes from 22 to 35 pixels right of the handle's left edge, and its outer end
    // is at 87, so 52 remain: 0.4 + 14.6 * 52 / 65 = 12.08. Counting from the outer end makes Q
    // rise as the arrow comes closer.
    QCOMPARE(record(CH, id).q, 0.4f + 14.6f * 52 / 65);
    // The other arrow is moved by the same 13 pixels in the opposite direction.
    QCOMPARE(left->x(), hx - 19 - 13);
    QCOMPARE(clicked.last().at(0).toInt(), id);
    QCOMPARE(record(CH, id).freq, old.freq);
}

void TestEqGraph::infoText_data()
{
    QTest::addColumn<float>("freq");
    QTest::addColumn<float>("gain");
    QTest::addColumn<float>("q");
    QTest::addColumn<QString>("text");

    QTest::newRow("the worked band") << 1000.0f << -3.5f << 4.3f << "F:1000.0Hz. G:-3.5dB. Q:4.3";
    QTest::newRow("low band, boost") << 19.7f << 12.0f << 0.4f << "F:19.7Hz. G:12.0dB. Q:0.4";
    QTest::newRow("high band, cut") << 20600.0f << -12.0f << 15.0f << "F:20600.0Hz. G:-12.0dB. Q:15.0";
    // All three values are rounded to one decimal: 123.456 becomes 123.5, 0.04 becomes 0.0 and
    // 2.24 becomes 2.2.
    QTest::newRow("rounding") << 123.456f << 0.04f << 2.24f << "F:123.5Hz. G:0.0dB. Q:2.2";
    QTest::newRow("small cut") << 63.0f << -0.06f << 1.0f << "F:63.0Hz. G:-0.1dB. Q:1.0";
}

void TestEqGraph::infoText()
{
    QFETCH(float, freq);
    QFETCH(float, gain);
    QFETCH(float, q);
    QFETCH(QString, text);
    // The text is checked twice: from the formatting function alone, then from the label after the
    // same values have gone through the record and the change signal.
    QCOMPARE(InfoShowGroup::infoText(freq, gain, q), text);

    buildChannel(CH, BANDS);
    CurveDataManager::instance()->updatePoint(CH, 10, band(freq, gain, q));
    GraphWindow g(CH);
    QVERIFY(g.exposed());
    emit g.curve->evt_ConfigChanged(10);
    QCOMPARE(g.painting()->infoGroup()->label()->text(), text);
}

void TestEqGraph::infoLabelSide_data()
{
    // The side follows the gain as it is displayed, rounded to one decimal, not the raw value.
    // That is why 0.04 dB, though positive, counts as 0.0 and keeps the label above the handle.
    QTest::addColumn<float>("gain");
    QTest::addColumn<bool>("below");
    QTest::newRow("0.04 dB shows 0.0: above") << 0.04f << false;
    QTest::newRow("0.05 dB shows 0.1: below") << 0.05f << true;
    QTest::newRow("cut: above") << -6.0f << false;
    QTest::newRow("boost: below") << 6.0f << true;
}

void TestEqGraph::infoLabelSide()
{
    QFETCH(float, gain);
    QFETCH(bool, below);
    buildChannel(CH, BANDS);
    CurveDataManager::instance()->updatePoint(CH, 18, band(2000, gain, 2));
    GraphWindow g(CH);
    QVERIFY(g.exposed());
    emit g.curve->evt_ConfigChanged(18);
    PushButtonEQ* h = g.handle(18);
    Label* label = g.painting()->infoGroup()->label();
    QVERIFY(label->isVisible());
    QCOMPARE(label->y(), below ? h->y() + h->height() : h->y() - label->height());
    QCOMPARE(label->x(), h->x() + h->width() / 2 - label->width() / 2);
    // The label may cover neighbouring handles. With this attribute mouse presses pass through it
    // and still reach them.
    QVERIFY(label->testAttribute(Qt::WA_TransparentForMouseEvents));
}

void TestEqGraph::infoNeverAtCrossoverHandles()
{
    buildChannel(CH, BANDS);
    GraphWindow g(CH);
    QVERIFY(g.exposed());
    InfoShowGroup* info = g.painting()->infoGroup();
    emit g.curve->evt_ConfigLightChanged(6, true);
    QVERIFY(info->label()->isVisible());
    QVERIFY(g.handle(6)->isActive());
    // Switching the light off changes only the look of the handle; the group stays where it is.
    emit g.curve->evt_ConfigLightChanged(6, false);
    QVERIFY(!g.handle(6)->isActive());
    QVERIFY(info->label()->isVisible());

    // A crossover handle can be lit like a band, but doing so hides the group that was showing at
    // band 6.
    emit g.curve->evt_ConfigLightChanged(HPF_POINT_ID, true);
    QVERIFY(g.handle(HPF_POINT_ID)->isActive());
    QVERIFY(!info->label()->isVisible());
    QVERIFY(!info->leftButton()->isVisible());
    emit g.curve->evt_ConfigLightChanged(4711, true);  // no such handle
}

void TestEqGraph::infoInsideThePlot_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<float>("freq");
    QTest::addColumn<float>("gain");
    QTest::addColumn<float>("q");

    // The first and the last band, each at both ends of the frequency range
    // the handles reach, with a wide, a middle and a narrow Q, cut and boost.
    QTest::newRow("first band, low end, wide, cut") << 1 << HANDLE_FREQ_MIN << -12.0f << 0.4f;
    QTest::newRow("first band, 20 Hz, boost") << 1 << 20.0f << 12.0f << 4.3f;
    QTest::newRow("first band, high end, narrow") << 1 << HANDLE_FREQ_MAX << 0.0f << 15.0f;
    QTest::newRow("last band, 20 kHz, flat") << BANDS << 20000.0f << 0.0f << 4.3f;
    QTest::newRow("last band, high end, wide, boost") << BANDS << HANDLE_FREQ_MAX << 12.0f << 0.4f;
    QTest::newRow("last band, high end, narrow, cut") << BANDS << HANDLE_FREQ_MAX << -12.0f << 15.0f;
    QTest::newRow("last band, low end, wide") << BANDS << HANDLE_FREQ_MIN << 3.0f << 0.4f;
}

void TestEqGraph::infoInsideThePlot()
{
    QFETCH(int, id);
    QFETCH(float, freq);
    QFETCH(float, gain);
    QFETCH(float, q);
    CurveData* curve = buildChannel(CH, BANDS);
    CurveDataManager::instance()->updatePoint(CH, id, band(freq, gain, q));
    GraphWindow g(CH);
    QVERIFY(g.exposed());
    emit g.curve->evt_ConfigChanged(id);
    // QRect::right() is left + width - 1, so the checks below use left() + width() as the edge
    // just outside the plot.
    const QRect plot(curve->left(), curve->top(), curve->plotWidth(), curve->plotHeight());
    PushButtonEQ* h = g.handle(id);
    InfoShowGroup* info = g.painting()->infoGroup();

    // The label says what it always says, lies inside the plot (right of the
    // gain labels, left of the right edge), centred on the handle unless
    // that would take it out.
    Label* label = info->label();
    QVERIFY(label->isVisible());
    QCOMPARE(label->text(), InfoShowGroup::infoText(record(CH, id).freq, record(CH, id).gain, record(CH, id).q));
    QVERIFY2(plot.contains(label->geometry()),
             qPrintable(QStringLiteral("label %1,%2 %3x%4").arg(label->x()).arg(label->y())
                            .arg(label->width()).arg(label->height())));
    const int centred = h->x() + h->width() / 2 - label->width() / 2;
    // The centred place is limited on both sides. With a plot from 40 to 900 and a label 100 wide,
    // for example, a centred place of 10 gives 40 and one of 870 gives 800.
    QCOMPARE(label->x(), qBound(plot.left(), centred, plot.left() + plot.width() - label->width()));

    // Each arrow shown sits at its place for the Q, on the handle's row,
    // inside the plot, and cannot be dragged out of it; an arrow whose place
    // lies outside is not shown. At least one arrow is always there.
    const int qw = InfoShowGroup::ARROW_WIDTH;
    // The pixels both arrows move inwards for this Q: 0 at Q 0.4 and 65 at Q 15.
    const float d = InfoShowGroup::qOffset(q);
    // For a 16 pixel handle the left place runs from x - 84 to x - 19, and the right place below
    // from x + 87 down to x + 22. The halves are integer divisions, 13 / 2 = 6.
    const int leftPlace = int(h->x() - 6 * qw - qw / 2 + d);
    const int rightPlace = int(h->x() + h->width() + qw / 2 + 5 * qw - d);
    const auto inside = [&plot, qw](int x) { return x >= plot.left() && x + qw <= plot.left() + plot.width(); };
    PushButtonQ* left = info->leftButton();
    PushButtonQ* right = info->rightButton();
    // An arrow that would stick out is hidden instead of being moved in, because its distance from
    // the handle stands for the Q and a shifted arrow would show a wrong one.
    QCOMPARE(left->isVisible(), inside(leftPlace));
    QCOMPARE(right->isVisible(), inside(rightPlace));
    QVERIFY(left->isVisible() || right->isVisible());
    for (PushButtonQ* arrow : {left, right}) {
        if (!arrow->isVisible())
            continue;
        QCOMPARE(arrow->pos(), QPoint(arrow == left ? leftPlace : rightPlace, h->y()));
        // The travel of a shown arrow is cut at the plot's edge as well. At a handle near the edge
        // it can therefore be shorter than 65 pixels.
        QVERIFY(arrow->minX() >= plot.left());
        QVERIFY(arrow->maxX() + qw <= plot.left() + plot.width());
    }
}

namespace {

// A handle painted by the button itself, every time.
class PlainHandle : public PushButtonEQ {
public:
    using PushButtonEQ::PushButtonEQ;

protected:
    // Goes past the paintEvent of PushButtonEQ straight to QPushButton, which makes this handle
    // the reference the kept look is compared with.
    void paintEvent(QPaintEvent* e) override { QPushButton::paintEvent(e); }
};

}  // namespace

void TestEqGraph::handleLookFollowsState()
{
    // The kept look of a handle is the look the button paints, in every
    // state it passes through.
    QWidget host;
    host.resize(100, 40);
    // Both handles get the same id, text, size and styles and differ only in position and class,
    // so any difference between their pictures comes from the painting. The host owns them and
    // deletes them at the end of the test.
    auto* kept = new PushButtonEQ(3, CH, nullptr, &host);
    PushButtonEQ* plain = new PlainHandle(3, CH, nullptr, &host);
    PushButtonEQ::initButton(kept, "3", 10, 10, 16, 16, stylePushButtonEQ, stylePushButtonEQ_on);
    PushButtonEQ::initButton(plain, "3", 40, 10, 16, 16, stylePushButtonEQ, stylePushButtonEQ_on);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    // Compares the handles pixel by pixel, so a look left over from an earlier state shows up as a
    // difference.
    auto same = [&] { return kept->grab().toImage() == plain->grab().toImage(); };
    QVERIFY(same());
    const QImage normal = kept->grab().toImage();
    for (PushButtonEQ* h : {kept, plain})
        h->setActive(true);
    QVERIFY(kept->isActive());
    QVERIFY(same());
    // The active look must differ from the normal one. Without this check the comparison would
    // also pass if setActive changed nothing in either handle.
    QVERIFY(kept->grab().toImage() != normal);
    for (PushButtonEQ* h : {kept, plain}) {
        h->setActive(false);
        h->setDown(true);
    }
    QVERIFY(same());
    // Changes three things at once, released, disabled and a new text, so the kept look must
    // follow the text as well as the state.
    for (PushButtonEQ* h : {kept, plain}) {
        h->setDown(false);
        h->setEnabled(false);
        h->setText("L");
    }
    QVERIFY(same());
}

void TestEqGraph::panelChangesMoveHandles()
{
    CurveData* curve = buildChannel(CH, BANDS);
    GraphWindow g(CH);
    QVERIFY(g.exposed());
    CurveDataManager* m = CurveDataManager::instance();
    InfoShowGroup* info = g.painting()->infoGroup();

    // A band changed in its editor: the handle follows, the group shows it.
    m->updatePoint(CH, 8, band(3000, -7.5f, 3));
    emit g.curve->evt_ConfigChanged(8);
    QCOMPARE(g.handle(8)->pos(), QPoint(int(curve->hzToX(3000) - 8), int(curve->dbToY(-7.5f) - 8)));
    QVERIFY(info->label()->isVisible());
    QCOMPARE(info->currentHandle(), g.handle(8));

    // The whole panel: the group hides.
    emit g.curve->evt_ConfigChanged(ALL_BANDS_ID);
    QVERIFY(!info->label()->isVisible());
    QVERIFY(!info->rightButton()->isVisible());
    emit g.curve->evt_ConfigChanged(8);
    QVERIFY(info->label()->isVisible());
    g.painting()->on_hideShowInfoWidget();
    QVERIFY(!info->label()->isVisible());

    // A crossover frequency from its editor: on the -3 dB row, the other
    // crossover handle's bound follows.
    m->updatePoint(CH, HPF_POINT_ID, pass(FILTER_HPF_24DB, 300));
    emit g.curve->evt_ConfigPFChanged(HPF_POINT_ID);
    QCOMPARE(g.handle(HPF_POINT_ID)->pos(), QPoint(int(curve->hzToX(300) - 8), int(curve->dbToY(-3) - 8)));
    // The lower bound of "L" moves as soon as "H" is set from its editor, not only when "H" is
    // dragged.
    QCOMPARE(g.handle(LPF_POINT_ID)->minX(), int(curve->hzToX(300) - 8));
    emit g.curve->evt_ConfigChanged(4711);  // ids without a handle do nothing
    emit g.curve->evt_ConfigPFChanged(4711);
}

void TestEqGraph::passThroughText()
{
    buildChannel(CH, BANDS);
    GraphWindow g(CH);
    QVERIFY(g.exposed());
    WidgetOnPainting* p = g.painting();
    QVERIFY(!p->passThrough());
    // Both 1 and 2 switch the text on; only 0 takes it away.
    emit g.curve->evt_PEQPASSChanged(1);
    QVERIFY(p->passThrough());
    emit g.curve->evt_PEQPASSChanged(2);
    QVERIFY(p->passThrough());
    // Grabbing renders the graph once with the text switched on, so that drawing path is run too.
    QVERIFY(QTest::qWaitFor([&] { return !p->grab().isNull(); }));
    emit g.curve->evt_PEQPASSChanged(0);
    QVERIFY(!p->passThrough());

    // The text is drawn in a font that holds its Chinese characters.
    const QFont font = WidgetOnPainting::passThroughFont(996);
    QCOMPARE(font.pointSize(), 70);
    QCOMPARE(font.weight(), 75);
    QCOMPARE(font.letterSpacing(), 10.0);
    const QFontMetrics metrics(font);
    // Each character is looked up on its own, and the family actually chosen is printed on
    // failure, since the system may substitute another font for the one requested.
    for (const QChar c : QStringLiteral("直通"))
        QVERIFY2(metrics.inFont(c), qPrintable(QFontInfo(font).family()));
    QCOMPARE(WidgetOnPainting::passThroughFont(1920).pointSize(), 134);
    QCOMPARE(WidgetOnPainting::axisFont(1920).pointSize(), 15);
}

void TestEqGraph::background()
{
    // The record: marker, little-endian length, data.
    QCOMPARE(sizeof(EqBackgroundSlot), std::size_t(100000));
    QCOMPARE(QByteArray(EqBackgroundSlot.marker, 6), QByteArray("VTEQBG"));
    // The marker bytes stay zero in this record, yet the pictures below decode: the length and the
    // data decide, not the marker. A length of 0 means there is no picture.
    std::vector<std::uint8_t> record(EQ_BACKGROUND_SLOT_SIZE, 0);
    QVERIFY(decodeEqBackground(record.data(), record.size()).isNull());
    const QByteArray png = pngOf(Qt::red);
    std::copy(png.begin(), png.end(), record.begin() + EQ_BACKGROUND_HEADER_SIZE);
    storeLength(record.data(), png.size());
    QCOMPARE(decodeEqBackground(record.data(), record.size()).pixelColor(1, 1), QColor(Qt::red));
    // The largest length allowed: 100000 bytes minus the 10 of the header. The zeros behind the
    // PNG are part of the data then and do not disturb the decoding.
    storeLength(record.data(), 99990);
    QCOMPARE(decodeEqBackground(record.data(), record.size()).size(), QSize(20, 10));
    // One byte more would end at 10 + 99991 = 100001, outside the record.
    storeLength(record.data(), 99991);
    QVERIFY(decodeEqBackground(record.data(), record.size()).isNull());
    // Adding the header to this length in 32 bits would wrap round to 9 and look small enough, so
    // the check must not depend on such a sum.
    storeLength(record.data(), 0xFFFFFFFFu);
    QVERIFY(decodeEqBackground(record.data(), record.size()).isNull());
    storeLength(record.data(), png.size() - 20);  // cut short
    QVERIFY(decodeEqBackground(record.data(), record.size()).isNull());
    // Nine bytes are fewer than the header, so the length field is not complete.
    QVERIFY(decodeEqBackground(record.data(), 9).isNull());

    buildChannel(CH, BANDS);
    GraphWindow g(CH);
    QVERIFY(g.exposed());
    // Empty slot: the resource picture, stretched to the frame.
    QImage resource(QStringLiteral(":/res/img/VT40A_PC/EQ_bg.png"));
    QVERIFY(!resource.isNull());
    // The slot's length is 0 here, so changeLogo falls back to the resource picture.
    g.curve->changeLogo();
    QVERIFY(g.curve->autoFillBackground());
    QCOMPARE(g.curve->palette().brush(g.curve->backgroundRole()).texture().size(), g.curve->size());
    const QColor fromResource = backgroundColour(g.curve);

    // A picture in the program's own slot replaces it; a length above the
    // room is refused and the resource picture used.
    auto* slot = reinterpret_cast<std::uint8_t*>(&EqBackgroundSlot);
    const QByteArray green = pngOf(Qt::green);
    std::copy(green.begin(), green.end(), EqBackgroundSlot.data);
    storeLength(slot, green.size());
    g.curve->changeLogo();
    QCOMPARE(backgroundColour(g.curve), QColor(Qt::green));
    // The brush has to be set for the inactive palette group too, or the picture would change when
    // the window loses the focus.
    QCOMPARE(g.curve->palette().brush(QPalette::Inactive, g.curve->backgroundRole()).texture().size(),
             g.curve->size());
    storeLength(slot, 100000);
    g.curve->changeLogo();
    QCOMPARE(backgroundColour(g.curve), fromResource);
    // The slot is a global of the program. It is emptied again so that later graphs start with the
    // resource picture.
    storeLength(slot, 0);
    std::fill(std::begin(EqBackgroundSlot.data), std::end(EqBackgroundSlot.data), 0);

    // Resizing stretches the background anew on its own, without another call of changeLogo.
    g.curve->resize(500, 100);
    QCOMPARE(g.curve->palette().brush(g.curve->backgroundRole()).texture().size(), QSize(500, 100));
    g.curve->setDefaultBackground();
    QCOMPARE(g.curve->palette().brush(g.curve->backgroundRole()).texture().size(), QSize(500, 100));
}

void TestEqGraph::repaintsCoalescedAndLayoutOnlyOnResize()
{
    CurveData* curve = buildChannel(CH, BANDS);
    GraphWindow g(CH);
    QVERIFY(g.exposed());
    // Waits until the layout has filled the ticks; before that there is no first tick to remember.
    QTRY_VERIFY(curve->xTicks().size() == 30);
    PaintCounter paints(g.painting());
    QCoreApplication::processEvents();
    // Serves as a mark for the layout: as long as the same tick object comes first, the ticks have
    // not been built again.
    const CoordinatePointInfo* firstTick = curve->xTicks().first();
    paints.count = 0;

    // Five drag steps in one pass of the event loop: one paint.
    PushButtonEQ* h = g.handle(11);
    const QPoint global = h->mapToGlobal(h->rect().center());
    QMouseEvent press(QEvent::MouseButtonPress, h->rect().center(), global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(h, &press);
    // The button repaints itself at once when pressed; the drag steps
    // that follow only schedule.
    QCoreApplication::processEvents();
    paints.count = 0;
    for (int i = 1; i <= 5; ++i) {
        // Only the global position advances, the local one stays at the centre. A drag measured by
        // the local position would see no movement here.
        QMouseEvent move(QEvent::MouseMove, h->rect().center(), global + QPoint(i, -3 * i), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(h, &move);
    }
    // sendEvent delivers at once without running the event loop. A count of 0 therefore shows that
    // no step painted immediately.
    QCOMPARE(paints.count, 0);
    QTRY_COMPARE(paints.count, 1);
    // Another pass of the event loop shows that no second paint was still waiting.
    QCoreApplication::processEvents();
    QCOMPARE(paints.count, 1);
    QMouseEvent release(QEvent::MouseButtonRelease, h->rect().center(), global + QPoint(5, -15), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(h, &release);

    // Painting at the same size keeps the layout (the ticks are the same).
    QCOMPARE(curve->xTicks().first(), firstTick);
    // An explicit request to draw adds one paint, the second in all, and still does not lay out
    // again.
    g.curve->on_drawOnPainting();
    QTRY_COMPARE(paints.count, 2);
    QCOMPARE(curve->xTicks().first(), firstTick);
}

void TestEqGraph::resizeRelaysOut()
{
    CurveData* curve = buildChannel(CH, BANDS);
    GraphWindow g(CH);
    QVERIFY(g.exposed());
    // A band pressed before: the layout step shows the group there again.
    QTest::mouseClick(g.window(), Qt::LeftButton, Qt::NoModifier, g.centreInWindow(g.handle(14)));
    // Hides the group but leaves band 14 remembered as the current handle, which is what the
    // layout step goes by.
    emit g.curve->evt_ConfigChanged(ALL_BANDS_ID);
    QVERIFY(!g.painting()->infoGroup()->label()->isVisible());

    g.host.resize(2000, 500);
    // The expected width is 1920 * 996 / 995 = 1921.93, rounded to 1922.
    g.curve->resize(1920, 333);
    // The graph keeps its one pixel more, in proportion.
    QCOMPARE(g.painting()->size(), QSize(1922, 333));
    // The size changes at once but the layout comes later, so this has to wait. The checks after
    // it rely on the new mapping being in place.
    QTRY_COMPARE(curve->plotWidth(), int(1922 * PLOT_WIDTH_RATIO));
    QCOMPARE(curve->plotHeight(), int(333 * PLOT_HEIGHT_RATIO));
    // Handles grow with the graph and are placed by their new halves.
    QCOMPARE(g.handle(1)->size(), QSize(31, 31));
    // Half of a 31 pixel handle is 15 in whole numbers, used in both directions.
    for (int id : {1, 14, 31, LPF_POINT_ID, HPF_POINT_ID}) {
        const CurveInfo& r = record(CH, id);
        // The record of a crossover point holds gain 0, so its row has to be given as -3 dB. Ids
        // above BANDS are the crossover ones.
        const double cy = curve->dbToY(id > BANDS ? -3.0f : r.gain);
        QCOMPARE(g.handle(id)->pos(), QPoint(int(curve->hzToX(r.freq) - 15), int(cy - 15)));
    }
    QVERIFY(g.painting()->infoGroup()->label()->isVisible());
    QCOMPARE(g.painting()->infoGroup()->currentHandle(), g.handle(14));
    // Bounds follow the new mapping.
    QCOMPARE(g.handle(1)->maxX(), int(curve->hzToX(20600) - 15 + 1));
}

void TestEqGraph::graphWithoutModel()
{
    // A channel number without a curve: an empty graph, no crash.
    WidgetCurve curve(99);
    QCOMPARE(curve.m_painting->handles().size(), 0);
    QVERIFY(!curve.m_painting->infoGroup());
    curve.m_painting->setBalance(true);
    emit curve.evt_ConfigChanged(1);
    emit curve.evt_ConfigChanged(ALL_BANDS_ID);
    emit curve.evt_ConfigLightChanged(1, true);
    curve.m_painting->on_hideShowInfoWidget();
    // Grabbing runs the painting code as well, which must work without curve data.
    QVERIFY(!curve.grab().isNull());
}

QTEST_MAIN(TestEqGraph)
#include "tst_eq_graph.moc"
