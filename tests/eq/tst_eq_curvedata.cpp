// Curve model of one channel: points and records, plot geometry, axes,
// columns, mappings, and the painting of grid and summed curve.
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include "BandPoint.h"
#include "CurveData.h"

namespace {

// Band ids run from 1 to this number, so a channel from makeChannel holds BANDS + 2 points once
// both crossovers are registered.
constexpr int BANDS = 31;

using eqtest::band;

// Builds the record of a crossover point. The braces zero the fields not set here, among them
// gain, spare and kind. A zero kind has no effect, because setPoint keeps the kind given at
// registration.
CurveInfo pass(int filterType, float freq)
{
    CurveInfo info{};
    info.filterType = filterType;
    info.q = 0.64f;
    info.freq = freq;
    info.passType = PASS_LINKWITZ;
    info.passSlope = SLOPE_24DB;
    return info;
}

// A channel as its page builds it: crossover points, then the bands with
// their start values, then the graph's layout at width x height.
std::unique_ptr<CurveData> makeChannel(int width = PLOT_DESIGN_WIDTH, int height = PLOT_DESIGN_HEIGHT,
                                       int bands = BANDS)
{
    // The order matters: layoutPlot hands columns to the points registered so far, and setPoint
    // stores only the record while a point has no columns. The channel therefore starts with every
    // column at 0 dB, whatever the records say. A test that wants a shape calls setPoint again
    // afterwards.
    auto curve = std::make_unique<CurveData>(1);
    curve->registerPoint(LPF_POINT_ID, POINT_KIND_LPF);
    curve->registerPoint(HPF_POINT_ID, POINT_KIND_HPF);
    curve->setPoint(LPF_POINT_ID, pass(FILTER_LPF_24DB, 20600.0f));
    curve->setPoint(HPF_POINT_ID, pass(FILTER_HPF_24DB, 19.6f));
    for (int k = 1; k <= bands; ++k) {
        curve->registerPoint(k, POINT_KIND_BAND);
        curve->setPoint(k, band(20.0f * k, 0.0f, 4.3f));
    }
    curve->layoutPlot(width, height);
    return curve;
}

// LINE and FILL share their red, green and blue and differ only in alpha. LINE, GRID and
// BACKGROUND are opaque, so a fully covered pixel can be compared with them exactly, while filled
// pixels need the blend computed in isFillOverBackground.
const QColor LINE(141, 153, 153, 255);
const QColor FILL(141, 153, 153, 50);
const QColor GRID(77, 77, 77, 255);
const QColor TEXT(255, 255, 255, 255);
const QColor BACKGROUND(0, 0, 0, 255);

QImage blankImage(int w = PLOT_DESIGN_WIDTH, int h = PLOT_DESIGN_HEIGHT)
{
    // A 32-bit format lets compareImages read each scan line as QRgb values. Starting from opaque
    // black, premultiplied and plain colour values are the same.
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(BACKGROUND);
    return image;
}

// Writes the gains straight into the columns and leaves the point's record alone, so a test can
// feed the sum with values no band shape would give, such as infinities. The next setPoint on a
// visible point, or a recompute(), overwrites them. The id must be registered; a point without
// columns is left as it is.
void setAllColumns(CurveData &curve, int id, float gain)
{
    EQPointInfo *point = curve.pointInfo(id);
    for (int i = 0; i < point->columnCount(); ++i)
        point->column(i)->gain = gain;
}

// Takes device pixels, so the coordinates match the plot's own only on images with a pixel ratio
// of 1. Going through fromRgba keeps the alpha, which makes QCOMPARE check opacity as well as
// colour.
QColor pixel(const QImage &image, int x, int y)
{
    return QColor::fromRgba(image.pixel(x, y));
}

// Fill colour (alpha 50) painted over the opaque background.
bool isFillOverBackground(const QColor &c)
{
    // Source-over blending on an opaque ground. For red this gives 141 * 50 / 255 = 27.6 and for
    // green 153 * 50 / 255 = 30; the tolerance of 2 levels absorbs integer rounding in the
    // painter.
    auto blend = [](int fg, int bg) { return (fg * 50 + bg * (255 - 50)) / 255.0; };
    return std::fabs(c.red() - blend(FILL.red(), BACKGROUND.red())) <= 2
           && std::fabs(c.green() - blend(FILL.green(), BACKGROUND.green())) <= 2
           && std::fabs(c.blue() - blend(FILL.blue(), BACKGROUND.blue())) <= 2;
}

}  // namespace

// Qt Test runs each private slot as one test, in declaration order. A slot whose name ends in
// _data is not a test itself: it fills the table from which the slot of the same base name is run
// once per row. Every test builds its own curve, so none depends on what an earlier one left
// behind.
class TestEqCurveData : public QObject
{
    Q_OBJECT

private slots:
    // points and records
    void registry();
    void updateKeepsKindAndSpareWord();
    void hiddenPointIgnoresUpdates();
    void updateBeforeLayoutStoresRecordOnly();
    void pointRegisteredAfterLayout();
    void bandShapeOnItsColumn();
    void frequencyBeyondLastColumnCentresOnColumnZero();
    void nearestColumn_data();
    void nearestColumn();

    // geometry, ticks and columns
    void designGeometry();
    void tickPixels_data();
    void tickPixels();
    void columns();
    void relayoutKeepsColumnFrequencies();
    void tickKinds();

    // mappings
    void mappings_data();
    void mappings();
    void mappingsOutsideTicks();
    void handleBounds();

    // summed curve and painting
    void summedCurveClampsAndIgnoresNotANumber();
    void drawGridLines();
    void drawFlatCurve();
    void drawClampedCurve();
    void drawCurveBelowPlot();
    void drawBandPeak();
    void drawWithoutColumnsOrDevice();
    void drawCurveMatchesPainterPath_data();
    void drawCurveMatchesPainterPath();
    void drawGridMatchesPainterLinesAndText();
};

// ---------------------------------------------------------------- points

void TestEqCurveData::registry()
{
    auto curve = makeChannel();
    QCOMPARE(curve->pointCount(), BANDS + 2);
    QVERIFY(curve->pointParams(LPF_POINT_ID));
    QCOMPARE(curve->pointParams(LPF_POINT_ID)->kind, int(POINT_KIND_LPF));
    QCOMPARE(curve->pointParams(HPF_POINT_ID)->kind, int(POINT_KIND_HPF));
    QCOMPARE(curve->pointParams(5)->kind, int(POINT_KIND_BAND));
    // Lookups of unknown ids return null instead of creating an entry. Ids start at 1, so 0 is
    // unknown, and so is ALL_BANDS_ID, which is not a point of its own.
    QVERIFY(!curve->pointParams(0));
    QVERIFY(!curve->pointParams(ALL_BANDS_ID));
    QVERIFY(!curve->pointInfo(BANDS + 1));

    // Unregistered ids are ignored.
    curve->setPoint(ALL_BANDS_ID, band(1000, 6, 1));
    curve->hidePoint(ALL_BANDS_ID);
    curve->showPoint(ALL_BANDS_ID);
    QCOMPARE(curve->pointCount(), BANDS + 2);

    // Ids iterate in ascending order: bands, then 2049, 2050.
    const QList<int> ids = curve->points().keys();
    // Callers may rely on this order when they walk the points; with 31 bands the keys are 1 to 31
    // at indices 0 to 30, then the two crossovers at 31 and 32.
    QCOMPARE(ids.first(), 1);
    QCOMPARE(ids.at(BANDS - 1), BANDS);
    QCOMPARE(ids.at(BANDS), LPF_POINT_ID);
    QCOMPARE(ids.last(), HPF_POINT_ID);
}

void TestEqCurveData::updateKeepsKindAndSpareWord()
{
    auto curve = makeChannel();
    CurveInfo info = band(1000, -3.5f, 2.0f);
    // A kind that contradicts the registration: point 7 is a band, and the record claims to be a
    // high-pass. Every other field must arrive unchanged, even pass type and slope, which are
    // stored for a peaking filter too.
    info.kind = POINT_KIND_HPF;
    info.spare = 123.25f;
    info.passType = PASS_BESSEL;
    info.passSlope = SLOPE_48DB;
    curve->setPoint(7, info);

    const CurveInfo *stored = curve->pointParams(7);
    QCOMPARE(stored->kind, int(POINT_KIND_BAND));
    QCOMPARE(stored->filterType, int(FILTER_PEAKING));
    QCOMPARE(stored->q, 2.0f);
    QCOMPARE(stored->gain, -3.5f);
    QCOMPARE(stored->freq, 1000.0f);
    QCOMPARE(stored->spare, 123.25f);
    QCOMPARE(stored->passType, int(PASS_BESSEL));
    QCOMPARE(stored->passSlope, int(SLOPE_48DB));
    // The record must read the same through the point object as through pointParams.
    QCOMPARE(curve->pointInfo(7)->curveInfo().spare, 123.25f);
}

void TestEqCurveData::hiddenPointIgnoresUpdates()
{
    auto curve = makeChannel();
    curve->setPoint(3, band(1000, 6, 1));
    // The centre is looked up once, before the point is hidden. It stays valid below because an
    // ignored update must leave both the record and the columns as they were.
    const int centre = curve->pointInfo(3)->nearestColumn(1000);
    QCOMPARE(curve->pointInfo(3)->column(centre)->gain, 6.0f);

    curve->hidePoint(3);
    curve->setPoint(3, band(2000, -9, 3));
    curve->showPoint(3);
    // The update sent while hidden is lost: old record, old shape.
    QCOMPARE(curve->pointParams(3)->gain, 6.0f);
    QCOMPARE(curve->pointParams(3)->freq, 1000.0f);
    QCOMPARE(curve->pointInfo(3)->column(centre)->gain, 6.0f);

    // The same update counts once the point is visible again, which shows that the earlier one was
    // dropped because of the hiding and not because of its values.
    curve->setPoint(3, band(2000, -9, 3));
    QCOMPARE(curve->pointParams(3)->gain, -9.0f);
    QCOMPARE(curve->pointInfo(3)->column(curve->pointInfo(3)->nearestColumn(2000))->gain, -9.0f);
}

void TestEqCurveData::updateBeforeLayoutStoresRecordOnly()
{
    // No layout yet, so the point exists without columns. column(0) returns null in that state
    // rather than pointing at nothing, and callers have to check for it.
    CurveData curve(2);
    curve.registerPoint(1, POINT_KIND_BAND);
    curve.setPoint(1, band(1000, 6, 1));
    QCOMPARE(curve.pointParams(1)->gain, 6.0f);
    QVERIFY(!curve.pointInfo(1)->isCreated());
    QCOMPARE(curve.pointInfo(1)->columnCount(), 0);
    QVERIFY(!curve.pointInfo(1)->column(0));

    // The first layout creates the columns with 0 dB and does not draw the stored record into
    // them, so the 6 dB set above are in the record only until the next setPoint.
    curve.layoutPlot(PLOT_DESIGN_WIDTH, PLOT_DESIGN_HEIGHT);
    EQPointInfo *point = curve.pointInfo(1);
    QVERIFY(point->isCreated());
    QCOMPARE(point->columnCount(), CURVE_COLUMN_COUNT);
    for (int i = 0; i < CURVE_COLUMN_COUNT; ++i)
        QCOMPARE(point->column(i)->gain, 0.0f);

    // The pointer fetched before this call still sees the new gain, because an update rewrites the
    // existing columns in place. Column 296 is the one at 1000 Hz.
    curve.setPoint(1, band(1000, 6, 1));
    QCOMPARE(point->column(296)->gain, 6.0f);
}

void TestEqCurveData::pointRegisteredAfterLayout()
{
    auto curve = makeChannel();
    curve->setPoint(1, band(1000, 3, 1));
    // Registering after the layout leaves this point with no columns, while its neighbours have
    // theirs. The returned pointer is kept and used again after the next layout, so registration
    // has to yield the same object that the curve lays out later.
    EQPointInfo *late = curve->registerPoint(40, POINT_KIND_BAND);
    curve->setPoint(40, band(1000, 6, 1));
    QCOMPARE(late->columnCount(), 0);

    // The sum skips the point without columns instead of reading past them.
    float x[CURVE_COLUMN_COUNT];
    // Only point 1 contributes here: its 3 dB at 1000 Hz are the whole sum at column 296. After
    // the second layout and another update, point 40 adds its 6 dB and the sum becomes 9.
    float sum[CURVE_COLUMN_COUNT];
    QVERIFY(curve->summedCurve(x, sum));
    QCOMPARE(sum[296], 3.0f);
    QImage image = blankImage();
    curve->drawCurve(&image, LINE, FILL, true);

    // The next layout gives it its columns; its next update draws it.
    curve->layoutPlot(PLOT_DESIGN_WIDTH, PLOT_DESIGN_HEIGHT);
    QCOMPARE(late->columnCount(), CURVE_COLUMN_COUNT);
    QCOMPARE(late->column(100)->freq, curve->pointInfo(1)->column(100)->freq);
    // Needed because the layout brought the late point's columns up at 0 dB; without this call the
    // sum would stay at 3 dB.
    curve->setPoint(40, band(1000, 6, 1));
    QVERIFY(curve->summedCurve(x, sum));
    QCOMPARE(sum[296], 9.0f);
}

void TestEqCurveData::bandShapeOnItsColumn()
{
    auto curve = makeChannel();
    curve->setPoint(4, band(1000, 12, 4.3f));
    const EQPointInfo *p = curve->pointInfo(4);
    // At the centre column the gain equals the band's gain exactly. Ten columns further right the
    // Q of 4.3 has brought 12 dB down to about 4.03, which pins the width of the bell as well as
    // its height.
    QCOMPARE(p->nearestColumn(1000), 296);
    QCOMPARE(p->column(296)->gain, 12.0f);
    QVERIFY(std::fabs(p->column(306)->gain - 4.03f) < 0.005f);

    // A new frequency moves the same shape sideways.
    float before[CURVE_COLUMN_COUNT];
    for (int i = 0; i < CURVE_COLUMN_COUNT; ++i)
        before[i] = p->column(i)->gain;
    curve->setPoint(4, band(200, 12, 4.3f));
    // The shape depends on the distance in columns, not in Hz. The nearest column to 200 Hz is
    // 189, so the bell moves left by 296 - 189 = 107 columns, and column i now holds what column i
    // + 107 held before.
    const int c = p->nearestColumn(200);
    QVERIFY(c < 296);
    // The loop stops where i + shift would leave the array. The columns at the right end have no
    // counterpart in the old shape and are not compared.
    for (int i = 0; i + (296 - c) < CURVE_COLUMN_COUNT; ++i)
        QCOMPARE(p->column(i)->gain, before[i + (296 - c)]);

    // recompute() reproduces the stored shape.
    for (int i = 0; i < CURVE_COLUMN_COUNT; ++i)
        before[i] = p->column(i)->gain;
    // Spoils every column first, so that recompute() passes only if it rewrites all of them from
    // the record.
    setAllColumns(*curve, 4, 99.0f);
    curve->pointInfo(4)->recompute();
    for (int i = 0; i < CURVE_COLUMN_COUNT; ++i)
        QCOMPARE(p->column(i)->gain, before[i]);
}

void TestEqCurveData::frequencyBeyondLastColumnCentresOnColumnZero()
{
    auto curve = makeChannel();
    const EQPointInfo *p = curve->pointInfo(2);
    // The lookup reports -1 at or above the last column's frequency. An update turns that -1 into
    // column 0, so a band at 21000 Hz peaks at the left edge and has faded to almost nothing at
    // column 511.
    QCOMPARE(p->nearestColumn(20977.78), -1);
    curve->setPoint(2, band(21000, 6, 1));
    QCOMPARE(p->column(0)->gain, 6.0f);
    QVERIFY(p->column(511)->gain < 0.01f);

    // A non-finite frequency (from a file or a device) adds nothing.
    curve->setPoint(2, band(std::numeric_limits<float>::quiet_NaN(), 6, 1));
    for (int i = 0; i < CURVE_COLUMN_COUNT; ++i)
        QCOMPARE(p->column(i)->gain, 0.0f);
}

void TestEqCurveData::nearestColumn_data()
{
    QTest::addColumn<double>("hz");
    QTest::addColumn<int>("column");

    QTest::newRow("0 Hz") << 0.0 << 0;
    QTest::newRow("20 Hz") << 20.0 << 42;
    QTest::newRow("512.5 Hz") << 512.5 << 256;
    QTest::newRow("1000 Hz") << 1000.0 << 296;
    QTest::newRow("below axis") << -1.0 << -1;
    // The bound is exclusive: the frequency of the last column itself already yields -1. The value
    // goes through float because column frequencies are stored as float, and a plain double
    // literal would differ slightly from the stored one.
    QTest::newRow("at last column") << double(20977.777f) << -1;
    // A comparison with not-a-number is false in either direction, so this row guards against
    // range checks that let it through as a valid frequency.
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << -1;
}

void TestEqCurveData::nearestColumn()
{
    QFETCH(double, hz);
    QFETCH(int, column);
    auto curve = makeChannel();
    QCOMPARE(curve->pointInfo(1)->nearestColumn(hz), column);

    // A tie goes to the lower column.
    const EQPointInfo *p = curve->pointInfo(1);
    // Adding as double keeps the midpoint free of float rounding; otherwise the value could fall
    // nearer to one side and there would be no tie to test.
    const double mid = (double(p->column(100)->freq) + p->column(101)->freq) / 2;
    QCOMPARE(p->nearestColumn(mid), 100);

    // A point that was never laid out has no column to offer, so even an ordinary frequency gives
    // -1.
    EQPointInfo bare(1, POINT_KIND_BAND);
    QCOMPARE(bare.nearestColumn(100), -1);
}

// ---------------------------------------------------------------- geometry

void TestEqCurveData::designGeometry()
{
    auto curve = makeChannel();
    // These numbers are the base for the pixel values expected in the other tests: the plot's left
    // edge is x = 34 and its lower edge is row 4 + 153 = 157. Tick pixels count right from 34 and
    // up from 157.
    QCOMPARE(curve->top(), 4);
    QCOMPARE(curve->bottomMargin(), 14);
    QCOMPARE(curve->left(), 34);
    QCOMPARE(curve->rightMargin(), 0);
    QCOMPARE(curve->plotWidth(), 958);
    QCOMPARE(curve->plotHeight(), 153);
    QCOMPARE(curve->xMin(), 0);
    QCOMPARE(curve->xMax(), 21000);
    QCOMPARE(curve->yMin(), -12);
    QCOMPARE(curve->yMax(), 12);
    QCOMPARE(curve->xTicks().size(), STANDARD_X_TICK_COUNT);
    QCOMPARE(curve->yTicks().size(), STANDARD_Y_TICK_COUNT);

    // Full-HD width: still ascending ticks and a plot inside the widget.
    const PlotGeometry g = CurveData::plotGeometryFor(1920, 333);
    QVERIFY(g.left + g.plotWidth <= 1920);
    QVERIFY(g.top + g.plotHeight <= 333);
    const QVector<CoordinateTick> ticks = CurveData::standardTicks(1920, 333, g.plotHeight);
    // Checks the x ticks only, which come first in the list; the y ticks after them start again
    // from the lower edge.
    for (int i = 1; i < STANDARD_X_TICK_COUNT; ++i)
        QVERIFY(ticks[i].pixel > ticks[i - 1].pixel);
}

void TestEqCurveData::tickPixels_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<float>("value");
    QTest::addColumn<int>("pixel");
    QTest::addColumn<QString>("label");

    struct Row {
        float value;
        int pixel;
        const char *label;
    };
    // Value, pixel offset from the plot's left edge, and label. An empty label marks a tick that
    // gets a grid line but no text. The spacing is not linear in Hz: 100 to 200 Hz takes 78
    // pixels, and so does 10 to 20 Hz counted from 0 to 20.
    const Row xs[] = {
        {0, 0, ""},          {20, 78, "20Hz"},     {30, 133, ""},       {40, 174, ""},     {50, 199, "50Hz"},
        {60, 216, ""},       {70, 231, ""},        {80, 247, ""},       {90, 261, ""},     {100, 277, "100Hz"},
        {200, 355, "200Hz"}, {300, 410, "300Hz"},  {400, 451, ""},      {500, 477, "500Hz"}, {600, 493, ""},
        {700, 508, ""},      {800, 523, ""},       {900, 538, ""},      {1000, 554, "1KHz"}, {2000, 631, "2KHz"},
        {3000, 687, "3KHz"}, {4000, 727, ""},      {5000, 753, "5KHz"}, {6000, 769, ""},   {7000, 784, ""},
        {8000, 799, ""},     {9000, 814, ""},      {10000, 831, "10KHz"}, {20000, 914, "20KHz"}, {21000, 959, ""},
    };
    // Offsets count upwards from the plot's lower edge. The top tick at 154 is one more than the
    // plot height of 153, so the 12 dB line lies on row 3, just above the plot.
    const Row ys[] = {
        {-12, 0, "-12dB"}, {-9, 17, "-9dB"}, {-6, 36, "-6dB"}, {-3, 57, "-3dB"}, {0, 74, "0dB"},
        {3, 95, "3dB"},    {6, 114, "6dB"},  {9, 133, "9dB"},  {12, 154, "12dB"},
    };
    // One index runs through both tables, x ticks first. The test subtracts STANDARD_X_TICK_COUNT
    // to get back to a position in the y list, so the rows must stay in the order of the ticks.
    int i = 0;
    for (const Row &r : xs) {
        QTest::addRow("x %g Hz", double(r.value)) << i << r.value << r.pixel << QString::fromLatin1(r.label);
        ++i;
    }
    for (const Row &r : ys) {
        QTest::addRow("y %g dB", double(r.value)) << i << r.value << r.pixel << QString::fromLatin1(r.label);
        ++i;
    }
}

void TestEqCurveData::tickPixels()
{
    QFETCH(int, index);
    QFETCH(float, value);
    QFETCH(int, pixel);
    QFETCH(QString, label);

    auto curve = makeChannel();
    const bool isX = index < STANDARD_X_TICK_COUNT;
    const CoordinatePointInfo *tick =
        isX ? curve->xTicks().at(index) : curve->yTicks().at(index - STANDARD_X_TICK_COUNT);
    QCOMPARE(tick->value(), value);
    QCOMPARE(tick->pixel(), pixel);
    QCOMPARE(tick->label(), label);
    QCOMPARE(tick->axisKind(), int(isX ? AXIS_X : AXIS_Y));
    // Ticks of both axes carry the plot height as their span, not only the x ticks whose lines run
    // along it.
    QCOMPARE(tick->span(), 153);
}

void TestEqCurveData::columns()
{
    auto curve = makeChannel();
    const EQPointInfo *p = curve->pointInfo(LPF_POINT_ID);
    QCOMPARE(p->columnCount(), CURVE_COLUMN_COUNT);
    // The plot width divided over the gaps between 512 columns: 958 / 511 = 1.8747554. The last
    // column therefore lands on 34 + 958 = 992.
    const float step = 1.8747554f;
    QCOMPARE(p->column(0)->x, 34.0f);
    QCOMPARE(p->column(1)->x, 34.0f + step);
    QVERIFY(std::fabs(p->column(511)->x - 992.0f) < 1e-3f);
    QCOMPARE(p->column(0)->freq, 0.0f);
    // A column's frequency comes from its whole pixel offset. Column 42 sits at 78.74, cut to 78,
    // the tick of 20 Hz. Column 256 sits at 479.9, cut to 479, which is 2 of the 16 pixels between
    // 500 Hz (477) and 600 Hz (493), hence 512.5 Hz.
    QCOMPARE(p->column(42)->freq, 20.0f);
    QCOMPARE(p->column(256)->freq, 512.5f);
    QVERIFY(std::fabs(p->column(511)->freq - 20977.78f) < 0.005f);
    QCOMPARE(p->column(511)->reserved, 0);
    // Every point has the same columns.
    for (int i = 0; i < CURVE_COLUMN_COUNT; i += 37)
        QCOMPARE(curve->pointInfo(9)->column(i)->freq, p->column(i)->freq);
    // Frequencies never decrease from left to right.
    for (int i = 1; i < CURVE_COLUMN_COUNT; ++i)
        QVERIFY(p->column(i)->freq >= p->column(i - 1)->freq);
}

void TestEqCurveData::relayoutKeepsColumnFrequencies()
{
    auto curve = makeChannel();
    curve->setPoint(1, band(1000, 6, 1));
    const float freq100 = curve->pointInfo(1)->column(100)->freq;

    // A later layout moves the columns but leaves their frequencies and gains alone, unlike the
    // first one, which creates them at 0 dB. Band shapes thus survive a resize without another
    // setPoint.
    curve->layoutPlot(1920, 333);
    const EQPointInfo *p = curve->pointInfo(1);
    QCOMPARE(p->columnCount(), CURVE_COLUMN_COUNT);
    QCOMPARE(p->column(100)->freq, freq100);
    // Follows the same arithmetic as the curve: the step is rounded to float once, then multiplied
    // in long double. Rounding at another place could change the last bit of x.
    const float step = static_cast<float>(curve->plotWidth() / 511.0L);
    QCOMPARE(p->column(100)->x, float(curve->left() + 100.0L * step));
    QCOMPARE(p->column(296)->gain, 6.0f);
    // Ticks are replaced by a layout, not appended; otherwise the counts would double here.
    QCOMPARE(curve->xTicks().size(), STANDARD_X_TICK_COUNT);
    QCOMPARE(curve->yTicks().size(), STANDARD_Y_TICK_COUNT);
}

void TestEqCurveData::tickKinds()
{
    CurveData curve(1);
    CoordinateTick tick;
    // An axis kind of 3 ends up in the x list alone, so such a tick is kept rather than dropped.
    tick.axisKind = 3;
    tick.value = 5;
    curve.addTick(tick);
    QCOMPARE(curve.xTicks().size(), 1);
    QCOMPARE(curve.yTicks().size(), 0);

    tick.axisKind = AXIS_XY;
    curve.addTick(tick);
    QCOMPARE(curve.xTicks().size(), 2);
    QCOMPARE(curve.yTicks().size(), 1);
    // Separate copies: clearing frees each once.
    QVERIFY(curve.xTicks().last() != curve.yTicks().last());
    curve.clearTicks();
    QVERIFY(curve.xTicks().isEmpty());
    QVERIFY(curve.yTicks().isEmpty());
}

// ---------------------------------------------------------------- mappings

void TestEqCurveData::mappings_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<double>("input");
    QTest::addColumn<double>("expected");

    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Ticks give exact positions: 1000 Hz has offset 554, and 34 + 554 = 588. Above the last tick
    // the result is the plot's right edge 992, one less than the 993 of the 21000 Hz tick itself.
    // Negative and not-a-number inputs fall back to the left edge.
    QTest::newRow("hzToX 1000") << "hzToX" << 1000.0 << 588.0;
    QTest::newRow("hzToX 21000") << "hzToX" << 21000.0 << 993.0;
    QTest::newRow("hzToX 25000") << "hzToX" << 25000.0 << 992.0;
    QTest::newRow("hzToX -20") << "hzToX" << -20.0 << 34.0;
    QTest::newRow("hzToX 0") << "hzToX" << 0.0 << 34.0;
    // Between ticks the mapping is linear. 1500 Hz is halfway from 1000 Hz (554) to 2000 Hz (631),
    // so half of the 77 pixels is added: 34 + 554 + 38.5 = 626.5.
    QTest::newRow("hzToX 1500") << "hzToX" << 1500.0 << 34 + 554 + 77 * 0.5;
    QTest::newRow("hzToX nan") << "hzToX" << nan << 34.0;
    QTest::newRow("dbToY -12") << "dbToY" << -12.0 << 157.0;
    QTest::newRow("dbToY 0") << "dbToY" << 0.0 << 83.0;
    QTest::newRow("dbToY 12") << "dbToY" << 12.0 << 3.0;
    // Values outside the range stop at fixed rows: 158, one below the plot's lower edge, or 3, the
    // row of +12 dB. Not-a-number goes to 158 as well, so a bad gain cannot produce a bad
    // coordinate.
    QTest::newRow("dbToY -12.5") << "dbToY" << -12.5 << 158.0;
    QTest::newRow("dbToY 12.5") << "dbToY" << 12.5 << 3.0;
    QTest::newRow("dbToY -3") << "dbToY" << -3.0 << 100.0;
    QTest::newRow("dbToY nan") << "dbToY" << nan << 158.0;
    QTest::newRow("xToHz 34") << "xToHz" << 34.0 << 0.0;
    // The pixel-to-value direction answers not-a-number outside the ticks instead of clamping, so
    // callers can tell a miss from a real value. Valid x runs from 34 to 993, the tick of 21000
    // Hz.
    QTest::newRow("xToHz 33") << "xToHz" << 33.0 << nan;
    QTest::newRow("xToHz 993") << "xToHz" << 993.0 << 21000.0;
    QTest::newRow("xToHz 994") << "xToHz" << 994.0 << nan;
    QTest::newRow("xToHz 588") << "xToHz" << 588.0 << 1000.0;
    QTest::newRow("columnPixelToHz 959") << "columnPixelToHz" << 959.0 << nan;
    // columnPixelToHz takes an offset from the plot's left edge, not a widget x. Offset 958 lies
    // 44 of 45 pixels from 20000 Hz (914) to 21000 Hz (959), giving about 20977.78 Hz. The tick at
    // 959 is already out of range here, although xToHz accepts it.
    QTest::newRow("columnPixelToHz 958") << "columnPixelToHz" << 958.0 << double(20000 + 44 / 45.0L * 1000);
    QTest::newRow("columnPixelToHz 0") << "columnPixelToHz" << 0.0 << 0.0;
    QTest::newRow("columnPixelToHz -1") << "columnPixelToHz" << -1.0 << nan;
    QTest::newRow("yToDb 157") << "yToDb" << 157.0 << -12.0;
    // Row 4 is offset 157 - 4 = 153, which is 20 of the 21 pixels between 9 dB (133) and 12 dB
    // (154), so the result is about 11.86 dB.
    QTest::newRow("yToDb 4") << "yToDb" << 4.0 << double(9 + 20 / 21.0L * 3);
    QTest::newRow("yToDb 3") << "yToDb" << 3.0 << 12.0;
    QTest::newRow("yToDb 2") << "yToDb" << 2.0 << nan;
    QTest::newRow("yToDb 158") << "yToDb" << 158.0 << nan;
}

void TestEqCurveData::mappings()
{
    QFETCH(QString, op);
    QFETCH(double, input);
    QFETCH(double, expected);

    auto curve = makeChannel();
    double got = 0;
    if (op == "hzToX")
        got = curve->hzToX(float(input));
    else if (op == "dbToY")
        got = curve->dbToY(float(input));
    else if (op == "xToHz")
        got = curve->xToHz(int(input));
    else if (op == "yToDb")
        got = curve->yToDb(int(input));
    else
        got = curve->columnPixelToHz(int(input));

    // Not-a-number is unequal to itself, so an expected one needs its own branch. Results of the
    // value mappings are compared as float, since the table computes its fractions with more
    // precision than those functions return.
    if (std::isnan(expected)) {
        QVERIFY2(std::isnan(got), qPrintable(QString::number(got)));
    } else if (op == "hzToX" || op == "dbToY") {
        QCOMPARE(got, expected);
    } else {
        QCOMPARE(float(got), float(expected));
    }
}

void TestEqCurveData::mappingsOutsideTicks()
{
    // No ticks yet: mappings stay defined and finite.
    CurveData curve(1);
    // Supplies the design geometry without any ticks. In-range inputs then find no interval and
    // take the fallbacks: left edge 34 for Hz and row 158 for dB. Values above the range still go
    // to 992 and 3, while the reverse mapping has nothing to interpolate and answers not-a-number.
    curve.setGeometry(4, 14, 34, 0, 958, 153, 0, 21000, -12, 12);
    QCOMPARE(curve.hzToX(1000), 34.0);
    QCOMPARE(curve.hzToX(30000), 992.0);
    QCOMPARE(curve.dbToY(5), 158.0);
    QCOMPARE(curve.dbToY(20), 3.0);
    QVERIFY(std::isnan(curve.xToHz(100)));

    // A graph so small that ticks share pixels never divides by zero.
    auto tiny = makeChannel(20, 4, 3);
    for (int x = 0; x < 20; ++x) {
        const float hz = tiny->xToHz(x);
        QVERIFY(std::isnan(hz) || std::isfinite(hz));
    }
    for (int y = 0; y < 4; ++y) {
        const float db = tiny->yToDb(y);
        QVERIFY(std::isnan(db) || std::isfinite(db));
    }
    QVERIFY(std::isfinite(tiny->hzToX(1000)));
    QVERIFY(std::isfinite(tiny->dbToY(0)));
}

void TestEqCurveData::handleBounds()
{
    auto curve = makeChannel();
    // The two crossovers limit each other's handles, so they are set to clearly different
    // frequencies, 5000 and 100 Hz, whose tick offsets are 753 and 277.
    curve->setPoint(LPF_POINT_ID, pass(FILTER_LPF_24DB, 5000));
    curve->setPoint(HPF_POINT_ID, pass(FILTER_HPF_24DB, 100));

    // Bounds refer to a handle's top-left corner, so its half size of 8 is subtracted from the
    // curve position. 19.7 Hz gives 34 + 78 * 19.7 / 20 = 110.8, less 8 and cut to 102. 20600 Hz
    // gives 34 + 914 + 27 = 975, less 8 plus 1, so 968.
    const int x197 = int(curve->hzToX(19.7f) - 8);
    const int x20600 = int(curve->hzToX(20600.0f) - 8 + 1);
    QCOMPARE(x197, 102);
    QCOMPARE(x20600, 968);

    const HandleBounds b = curve->bandHandleBounds(8, 8);
    QCOMPARE(b.minX, x197);
    QCOMPARE(b.maxX, x20600);
    // Vertically a band handle's centre may travel the whole plot: from the top row, 4 - 8 = -4,
    // to the lower edge, 157 - 8 = 149.
    QCOMPARE(b.minY, -4);
    QCOMPARE(b.maxY, 149);

    const HandleBounds h = curve->highPassHandleBounds(8, 8);
    QCOMPARE(h.minX, x197);
    // The high-pass handle may go right only as far as the low-pass at 5000 Hz: 34 + 753 - 8 =
    // 779. The low-pass is bounded the same way on its left by the high-pass at 100 Hz, at 34 +
    // 277 - 8 = 303.
    QCOMPARE(h.maxX, 34 + 753 - 8);
    // Equal minimum and maximum pin the handle to one row, so it moves sideways only. Row 92 puts
    // its centre on row 100, which is where dbToY places -3 dB.
    QCOMPARE(h.minY, 92);
    QCOMPARE(h.maxY, 92);

    const HandleBounds l = curve->lowPassHandleBounds(8, 8);
    QCOMPARE(l.minX, 34 + 277 - 8);
    QCOMPARE(l.maxX, x20600);
    QCOMPARE(l.minY, 92);
    QCOMPARE(l.maxY, 92);
}

// ---------------------------------------------------------------- painting

void TestEqCurveData::summedCurveClampsAndIgnoresNotANumber()
{
    auto curve = makeChannel();
    curve->setPoint(1, band(1000, 9, 1));
    curve->setPoint(2, band(1000, 9, 1));
    // A Q of 0 from a file: the band adds nothing instead of poisoning the sum.
    curve->setPoint(3, band(1000, 6, 0));
    float x[CURVE_COLUMN_COUNT];
    float sum[CURVE_COLUMN_COUNT];
    QVERIFY(curve->summedCurve(x, sum));
    QCOMPARE(sum[296], 12.0f);   // 18 clamped
    QCOMPARE(x[296], curve->pointInfo(1)->column(296)->x);

    // +inf of one point and -inf of another meet as not-a-number: 0 dB.
    setAllColumns(*curve, 4, std::numeric_limits<float>::infinity());
    setAllColumns(*curve, 5, -std::numeric_limits<float>::infinity());
    QVERIFY(curve->summedCurve(x, sum));
    for (int i = 0; i < CURVE_COLUMN_COUNT; ++i)
        QVERIFY(std::isfinite(sum[i]) && sum[i] >= -12 && sum[i] <= 12);
    QCOMPARE(sum[0], 0.0f);

    // With only one infinity left the sum is infinite but ordered, so the clamp handles it: +12
    // here and -12 after the sign is turned.
    setAllColumns(*curve, 5, 0);
    QVERIFY(curve->summedCurve(x, sum));
    QCOMPARE(sum[0], 12.0f);
    setAllColumns(*curve, 4, -std::numeric_limits<float>::infinity());
    QVERIFY(curve->summedCurve(x, sum));
    QCOMPARE(sum[0], -12.0f);

    QImage image = blankImage();
    // Painting with infinite columns still present only has to finish; the pixels are not checked.
    curve->drawCurve(&image, LINE, FILL, true);
}

void TestEqCurveData::drawGridLines()
{
    auto curve = makeChannel();
    QImage image = blankImage();
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(8);
    curve->drawGrid(&image, GRID, font, TEXT);

    // x ticks: vertical lines from the top row to the bottom row of the plot.
    for (const CoordinatePointInfo *tick : curve->xTicks()) {
        // Row 110 is no y tick, so a grid pixel there can come only from the vertical line; rows 4
        // and 157 show that both ends are included.
        const int x = 34 + tick->pixel();
        QCOMPARE(pixel(image, x, 4), GRID);
        QCOMPARE(pixel(image, x, 110), GRID);
        QCOMPARE(pixel(image, x, 157), GRID);
    }
    // One pixel right of the 1000 Hz line must be empty, which proves the pen is a single pixel
    // wide. Row 2 lies above the plot, where x lines do not reach.
    QCOMPARE(pixel(image, 589, 110), BACKGROUND);
    QCOMPARE(pixel(image, 588, 2), BACKGROUND);
    // y ticks: horizontal lines across the plot width.
    for (const CoordinatePointInfo *tick : curve->yTicks()) {
        // Column 300 is no x tick, so it shows the horizontal lines alone. The 12 dB tick gives
        // row 157 - 154 = 3, above the plot's top row, and is painted all the same.
        const int y = 157 - tick->pixel();
        QCOMPARE(pixel(image, 300, y), GRID);
        QCOMPARE(pixel(image, 34 + 958, y), GRID);
    }
    QCOMPARE(pixel(image, 300, 84), BACKGROUND);
    QCOMPARE(pixel(image, 993 + 1, 83), BACKGROUND);
}

void TestEqCurveData::drawFlatCurve()
{
    auto curve = makeChannel();
    QImage image = blankImage();
    curve->drawCurve(&image, LINE, FILL, true);

    // 0 dB is row 83: a 2-pixel line over rows 82 and 83, fill below it
    // down to the clip's last row 155.
    for (int x : {40, 300, 588, 990}) {
        QCOMPARE(pixel(image, x, 81), BACKGROUND);
        QCOMPARE(pixel(image, x, 82), LINE);
        QVERIFY(isFillOverBackground(pixel(image, x, 120)));
        QVERIFY(isFillOverBackground(pixel(image, x, 155)));
        QCOMPARE(pixel(image, x, 156), BACKGROUND);
    }
    // Clip: nothing left of the plot or in its last column.
    QCOMPARE(pixel(image, 33, 82), BACKGROUND);
    QCOMPARE(pixel(image, 992, 82), BACKGROUND);

    QImage lineOnly = blankImage();
    curve->drawCurve(&lineOnly, LINE, FILL, false);
    QCOMPARE(pixel(lineOnly, 300, 82), LINE);
    QCOMPARE(pixel(lineOnly, 300, 120), BACKGROUND);
}

void TestEqCurveData::drawClampedCurve()
{
    auto curve = makeChannel();
    // Bypasses setPoint, so the sum is 20 dB at every column and the clamp is reached across the
    // whole width, including both edges.
    setAllColumns(*curve, 1, 20.0f);
    QImage image = blankImage();
    curve->drawCurve(&image, LINE, FILL, true);

    // +20 dB is clamped to +12 (row 3), above the clip: no line, the fill
    // covers the whole clip rectangle.
    for (int x : {34, 300, 991}) {
        QCOMPARE(pixel(image, x, 4), BACKGROUND);
        QVERIFY(isFillOverBackground(pixel(image, x, 5)));
        QVERIFY(isFillOverBackground(pixel(image, x, 83)));
        QVERIFY(isFillOverBackground(pixel(image, x, 155)));
        QCOMPARE(pixel(image, x, 156), BACKGROUND);
    }
}

void TestEqCurveData::drawCurveBelowPlot()
{
    auto curve = makeChannel();
    // Clamped to -12 dB the line is centred on y = 157 and covers rows 156 and 157, both below the
    // clip's last row 155. The fill would end at 156 as well, so nothing at all appears.
    setAllColumns(*curve, 1, -30.0f);
    QImage image = blankImage();
    curve->drawCurve(&image, LINE, FILL, true);
    for (int y = 0; y < PLOT_DESIGN_HEIGHT; ++y)
        QCOMPARE(pixel(image, 500, y), BACKGROUND);
}

void TestEqCurveData::drawBandPeak()
{
    auto curve = makeChannel();
    curve->setPoint(10, band(1000, 6, 1));
    QImage image = blankImage();
    curve->drawCurve(&image, LINE, FILL, false);

    // The peak of the line lies at dbToY(6) = 43 on the band's column.
    const int x = int(curve->pointInfo(10)->column(296)->x);
    int firstLineRow = -1;
    for (int y = 0; y < PLOT_DESIGN_HEIGHT && firstLineRow < 0; ++y) {
        if (pixel(image, x, y).green() > 100)
            firstLineRow = y;
    }
    // A 2-pixel line centred on 43 starts at row 42. One row of slack is allowed because the peak
    // is curved and its edge pixels are only partly covered.
    QVERIFY2(std::abs(firstLineRow - 42) <= 1, qPrintable(QString::number(firstLineRow)));
    // Far from the band the line is back on 0 dB.
    const QColor flat = pixel(image, 60, 82);
    QVERIFY(std::abs(flat.red() - LINE.red()) <= 2 && std::abs(flat.green() - LINE.green()) <= 2);
    QCOMPARE(pixel(image, 60, 80), BACKGROUND);
}

void TestEqCurveData::drawWithoutColumnsOrDevice()
{
    CurveData curve(1);
    curve.registerPoint(1, POINT_KIND_BAND);
    QImage image = blankImage();
    curve.drawCurve(&image, LINE, FILL, true);
    curve.drawGrid(&image, GRID, QFont(), TEXT);
    // The grid needs the ticks and the curve needs the columns, and both come from the layout.
    // Without it, neither call may touch a pixel.
    QCOMPARE(image, blankImage());
    // A null device has to be ignored, so these calls pass when they return.
    curve.drawCurve(nullptr, LINE, FILL, true);
    curve.drawGrid(nullptr, GRID, QFont(), TEXT);
}

// The curve as a QPainterPath stroked and filled by QPainter itself.
QImage referenceCurve(const CurveData &curve, const QImage &background, bool fill)
{
    float x[CURVE_COLUMN_COUNT];
    float sum[CURVE_COLUMN_COUNT];
    QImage image = background;
    // False means there is no curve to draw, and the arrays hold nothing usable; the background
    // then counts as the expected picture.
    if (!curve.summedCurve(x, sum))
        return image;
    QPainterPath path;
    path.moveTo(x[0], curve.dbToY(sum[0]));
    for (int i = 1; i < CURVE_COLUMN_COUNT; ++i)
        path.lineTo(x[i], curve.dbToY(sum[i]));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const int l = curve.left(), t = curve.top(), w = curve.plotWidth(), h = curve.plotHeight();
    // Rows top + 1 to top + height - 2, for the design size 5 to 155, and columns 34 to 991. The
    // two corner points are inclusive in this QRect constructor.
    painter.setClipRect(QRect(QPoint(l, t + 1), QPoint(l + w - 1, t + h - 2)));
    painter.save();
    // The stroke comes before the path is extended for the fill. In the other order the floor and
    // the side edges would be stroked as well and show up as a frame.
    painter.setPen(QPen(QBrush(LINE), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.drawPath(path);
    painter.restore();
    if (fill) {
        // The floor is one pixel above the -12 dB row, at the design size 157 - 1 = 156. From
        // there the outline returns to the first curve point, which closes the area under the
        // curve.
        const double floorY = curve.dbToY(curve.yMin()) - 1;
        path.lineTo(x[511], floorY);
        path.lineTo(x[0], floorY);
        path.lineTo(x[0], curve.dbToY(sum[0]));
        painter.fillPath(path, QBrush(FILL));
    }
    return image;
}

struct ImageDifference {
    int largest = 0;
    int pixelsOff = 0;  // by more than 3 levels in a channel
};

// Compares the raw 32-bit pixels channel by channel and notes the largest deviation. Both images
// must have the same size and a 32-bit format, since the rows of b are read with the bounds of a.
ImageDifference compareImages(const QImage &a, const QImage &b)
{
    ImageDifference d;
    for (int y = 0; y < a.height(); ++y) {
        const auto *rowA = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *rowB = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = rowA[x], q = rowB[x];
            const int diff = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                       std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            d.largest = std::max(d.largest, diff);
            if (diff > 3)
                ++d.pixelsOff;
        }
    }
    return d;
}

void TestEqCurveData::drawCurveMatchesPainterPath_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("width");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<bool>("fill");

    // Ratio is device pixels per plot unit; non-whole ratios put the line's edges between device
    // pixels and so exercise partial coverage.
    QTest::newRow("flat") << "flat" << PLOT_DESIGN_WIDTH << 1.0 << true;
    QTest::newRow("bands") << "bands" << PLOT_DESIGN_WIDTH << 1.0 << true;
    QTest::newRow("bands, line only") << "bands" << PLOT_DESIGN_WIDTH << 1.0 << false;
    QTest::newRow("sharp peaks and cuts") << "sharp" << PLOT_DESIGN_WIDTH << 1.0 << true;
    QTest::newRow("crossovers") << "pass" << PLOT_DESIGN_WIDTH << 1.0 << true;
    QTest::newRow("clamped") << "clamped" << PLOT_DESIGN_WIDTH << 1.0 << true;
    QTest::newRow("bands at ratio 2") << "bands" << PLOT_DESIGN_WIDTH << 2.0 << true;
    QTest::newRow("crossovers at ratio 2, line only") << "pass" << PLOT_DESIGN_WIDTH << 2.0 << false;
    QTest::newRow("bands at ratio 1.5") << "bands" << PLOT_DESIGN_WIDTH << 1.5 << true;
    QTest::newRow("clamped at ratio 1.25") << "clamped" << PLOT_DESIGN_WIDTH << 1.25 << true;
    // Several curve points per pixel column.
    QTest::newRow("bands, narrow graph") << "bands" << 300 << 1.0 << true;
    QTest::newRow("sharp peaks, narrow graph") << "sharp" << 300 << 1.0 << true;
    // Several pixel columns per curve step.
    QTest::newRow("bands at full HD") << "bands" << 1920 << 1.0 << true;
    QTest::newRow("sharp peaks at full HD") << "sharp" << 1920 << 1.0 << true;
    QTest::newRow("clamped at full HD, line only") << "clamped" << 1920 << 1.0 << false;
}

void TestEqCurveData::drawCurveMatchesPainterPath()
{
    QFETCH(QString, setup);
    QFETCH(int, width);
    QFETCH(qreal, ratio);
    QFETCH(bool, fill);

    // Keeps the design proportions in integer arithmetic, so the height is cut to whole pixels.
    // The background must be sized from the same height.
    const int height = PLOT_DESIGN_HEIGHT * width / PLOT_DESIGN_WIDTH;
    auto curve = makeChannel(width, height);
    if (setup == "bands") {
        // Spreads 31 bands evenly in pitch from 25 Hz (20 * 1.25) to about 20 kHz, with gains
        // cycling through -3 to 3 dB, so that neighbouring shapes overlap in the sum.
        for (int k = 1; k <= BANDS; ++k)
            curve->setPoint(k, band(20.0f * std::pow(1.25f, k), float(k % 7) - 3.0f, 2.0f));
    } else if (setup == "sharp") {
        // High Q values and opposite signs close together give the steepest line segments, where
        // joins and coverage are hardest to match.
        curve->setPoint(1, band(100, 12, 15));
        curve->setPoint(2, band(1000, -12, 15));
        curve->setPoint(3, band(5000, 11, 8));
        curve->setPoint(4, band(6000, -11, 8));
    } else if (setup == "pass") {
        curve->setPoint(LPF_POINT_ID, pass(FILTER_LPF_48DB, 3000));
        curve->setPoint(HPF_POINT_ID, pass(FILTER_HPF_36DB, 60));
        curve->setPoint(5, band(400, 5, 1));
    } else if (setup == "clamped") {
        // Two equal wide bands stack up beyond +12 dB around 500 Hz and two cuts beyond -12 dB
        // around 8000 Hz, so the curve has flat clamped stretches with corners where it leaves the
        // limit.
        curve->setPoint(1, band(500, 12, 0.4f));
        curve->setPoint(2, band(500, 12, 0.4f));
        curve->setPoint(3, band(8000, -12, 0.5f));
        curve->setPoint(4, band(8000, -12, 0.5f));
    }

    QImage background(int(width * ratio), int(height * ratio), QImage::Format_ARGB32_Premultiplied);
    // The ratio is set before painting, and copies of the image keep it. QPainter then scales plot
    // coordinates to device pixels, so the reference can use the curve's logical positions
    // unchanged.
    background.setDevicePixelRatio(ratio);
    background.fill(QColor(87, 86, 92));
    const QImage reference = referenceCurve(*curve, background, fill);
    QImage image = background;
    curve->drawCurve(&image, LINE, FILL, fill);

    // Same coverage rule and outline as the raster engine: pixels differ at
    // most by rounding.
    const ImageDifference d = compareImages(image, reference);
    QVERIFY2(d.largest <= 1, qPrintable(QString::number(d.largest)));
    QCOMPARE(d.pixelsOff, 0);

    // The next paint starts from a clean slate: the same pixels again.
    QImage again = background;
    // Any coverage left over from the first paint inside the curve object would change the second
    // picture.
    curve->drawCurve(&again, LINE, FILL, fill);
    QCOMPARE(again, image);
}

// Grid lines with a 1-pixel pen and labels by their baseline, as QPainter
// draws them.
QImage referenceGrid(const CurveData &curve, const QImage &background, const QFont &font, const QColor &text)
{
    QImage image = background;
    QPainter painter(&image);
    // Antialiasing stays off, so lines at whole coordinates fill whole pixels and the comparison
    // can demand identity.
    painter.setPen(QPen(QBrush(GRID), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    // b is the lower edge of the plot, from which y ticks count upwards and x labels hang down.
    const int l = curve.left(), t = curve.top(), w = curve.plotWidth(), b = t + curve.plotHeight();
    for (const CoordinatePointInfo *tick : curve.xTicks())
        painter.drawLine(l + tick->pixel(), t, l + tick->pixel(), b);
    for (const CoordinatePointInfo *tick : curve.yTicks())
        painter.drawLine(l, b - tick->pixel(), l + w, b - tick->pixel());
    painter.setFont(font);
    painter.setPen(text);
    // Metrics are taken from the painter, after setFont, because they depend on the device as well
    // as on the font. X labels are centred on their line, one text height below the plot. Y labels
    // end 2 pixels left of it, lowered by half the ascent so that the text is centred on its line.
    const QFontMetrics m = painter.fontMetrics();
    for (const CoordinatePointInfo *tick : curve.xTicks())
        painter.drawText(l + tick->pixel() - m.horizontalAdvance(tick->label()) / 2, b + m.height(), tick->label());
    for (const CoordinatePointInfo *tick : curve.yTicks())
        painter.drawText(l - m.horizontalAdvance(tick->label()) - 2, b - tick->pixel() + m.ascent() / 2, tick->label());
    return image;
}

void TestEqCurveData::drawGridMatchesPainterLinesAndText()
{
    // One curve through a sequence of paints: the kept labels follow every
    // change of layout, font, colour and pixel ratio.
    struct Paint {
        const char *name;
        int width;
        qreal ratio;
        int pointSize;
        QColor text;
    };
    // The order of rows is part of the test. Each row changes something against the one before,
    // except the second, which repeats the first, and the last returns to the first setup after
    // others have replaced its labels.
    const Paint paints[] = {
        {"design size", PLOT_DESIGN_WIDTH, 1, 8, TEXT},
        {"again, from the kept labels", PLOT_DESIGN_WIDTH, 1, 8, TEXT},
        {"larger font", PLOT_DESIGN_WIDTH, 1, 10, TEXT},
        {"other colour", PLOT_DESIGN_WIDTH, 1, 10, QColor(255, 0, 0)},
        {"full HD", 1920, 1, 15, TEXT},
        {"ratio 2", PLOT_DESIGN_WIDTH, 2, 8, TEXT},
        {"design size once more", PLOT_DESIGN_WIDTH, 1, 8, TEXT},
    };
    // Declared outside the loop on purpose: a new curve for each paint would start without kept
    // labels and could not show stale ones. It has no points, since the grid needs only the
    // layout.
    CurveData curve(1);
    for (const Paint &paint : paints) {
        const int height = PLOT_DESIGN_HEIGHT * paint.width / PLOT_DESIGN_WIDTH;
        curve.layoutPlot(paint.width, height);
        // Applies to the two 10-point rows. Repeating an identical layout rebuilds nothing visible
        // and must leave the grid correct.
        if (paint.width == PLOT_DESIGN_WIDTH && paint.pointSize == 10)
            curve.layoutPlot(paint.width, height);  // the same layout again
        QFont font(QStringLiteral("Arial"));
        font.setPointSize(paint.pointSize);
        font.setWeight(50);
        QImage background(int(paint.width * paint.ratio), int(height * paint.ratio), QImage::Format_ARGB32_Premultiplied);
        background.setDevicePixelRatio(paint.ratio);
        background.fill(BACKGROUND);
        QImage image = background;
        curve.drawGrid(&image, GRID, font, paint.text);
        // Demands pixel equality, text included. The row's name is the failure message, because
        // all paints share one test function.
        QVERIFY2(image == referenceGrid(curve, background, font, paint.text), paint.name);
    }
}

// Creates the application object that fonts and text painting need, then runs the slots. The moc
// include after it is required because a class with Q_OBJECT is defined in this source file and
// not in a header.
QTEST_MAIN(TestEqCurveData)
#include "tst_eq_curvedata.moc"
