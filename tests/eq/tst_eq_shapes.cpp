// Response shapes of curve points on the 512 plot columns.
#include <QtTest>

#include <cmath>
#include <limits>

#include "CurveInfo.h"
#include "FilterShapes.h"

namespace {

// Checks computeShape(), which fills one dB value per plot column from a filter code, frequency,
// gain, Q and centre column, together with isPassFilterOff() and shapePhi(). Nearly all tests go
// through shape(), which returns the array by value so that two results can be compared column by
// column. The table tests pin dB values, the frequencies where pass filters go flat, slope factors
// and inputs that must give a flat line. The others compare whole shapes: moved, cut off at an
// edge or asked for again.
constexpr int CENTRE = 256;

struct Shape {
    float v[CURVE_COLUMN_COUNT];
};

Shape shape(int code, float freq, float gain, float q, int centre = CENTRE)
{
    // s.v starts uninitialised, so computeShape() must write every column, also where the shape is
    // flat; a column left out would hold an indeterminate value.
    Shape s;
    computeShape(code, freq, gain, q, centre, s.v);
    return s;
}

bool allZero(const Shape &s)
{
    // The comparison is exact: -0.0f passes as zero, while NaN is unequal to zero and makes the
    // result false, so a NaN in a shape is caught here too.
    for (float v : s.v) {
        if (v != 0.0f)
            return false;
    }
    return true;
}

}  // namespace

class TestEqShapes : public QObject
{
    Q_OBJECT

private slots:
    void values_data();
    void values();
    void flatPeakingAtZeroGain();
    void shapeFollowsCentre();
    void halfShapesAtTheEdges();
    void centreOutsideColumnsIsClamped();
    void passFilterOff_data();
    void passFilterOff();
    void slopeFactor_data();
    void slopeFactor();
    void degenerateInputsGiveFlatShape_data();
    void degenerateInputsGiveFlatShape();
    void samplePositions();
    void repeatedInputs();
};

void TestEqShapes::values_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<float>("gain");
    QTest::addColumn<float>("q");
    // Counted in columns from CENTRE, so -256 to 255 reaches columns 0 to 511.
    QTest::addColumn<int>("offset");
    QTest::addColumn<double>("expected");

    const double minusInf = -std::numeric_limits<double>::infinity();
    struct Row {
        const char *name;
        int code;
        float gain;
        float q;
        int offset;
        double expected;
    };
    // Peaking rows come in pairs because the shape is symmetric around column 256. The pass
    // filters have 20 log10(0.64) = -3.876 at the centre; lpf24 doubles that unrounded value to
    // -7.753, hence -7.75 and not -7.76. At +116 the low-pass reaches its zero, while +117 and
    // +255 share one finite value, -100.53. Shelves pass through half their gain, 3 of 6 dB, at
    // the centre.
    const Row rows[] = {
        {"peak +12 Q4.3 centre", FILTER_PEAKING, 12, 4.3f, 0, 12.00},
        {"peak +12 Q4.3 +10", FILTER_PEAKING, 12, 4.3f, 10, 4.03},
        {"peak +12 Q4.3 -10", FILTER_PEAKING, 12, 4.3f, -10, 4.03},
        {"peak +12 Q4.3 +20", FILTER_PEAKING, 12, 4.3f, 20, 1.50},
        {"peak +12 Q4.3 -20", FILTER_PEAKING, 12, 4.3f, -20, 1.50},
        {"peak +12 Q4.3 +50", FILTER_PEAKING, 12, 4.3f, 50, 0.27},
        {"peak +12 Q4.3 -50", FILTER_PEAKING, 12, 4.3f, -50, 0.27},
        {"peak -6 Q1 centre", FILTER_PEAKING, -6, 1, 0, -6.00},
        {"peak -6 Q1 +30", FILTER_PEAKING, -6, 1, 30, -2.88},
        {"peak -6 Q1 -30", FILTER_PEAKING, -6, 1, -30, -2.88},
        {"peak -6 Q1 +100", FILTER_PEAKING, -6, 1, 100, -0.39},
        {"peak -6 Q1 -100", FILTER_PEAKING, -6, 1, -100, -0.39},
        {"lpf12 centre", FILTER_LPF_12DB, 0, 0.64f, 0, -3.88},
        {"lpf12 -56", FILTER_LPF_12DB, 0, 0.64f, -56, -0.48},
        {"lpf12 +44", FILTER_LPF_12DB, 0, 0.64f, 44, -11.83},
        {"lpf12 +116 zero", FILTER_LPF_12DB, 0, 0.64f, 116, minusInf},
        {"lpf12 +117", FILTER_LPF_12DB, 0, 0.64f, 117, -100.53},
        {"lpf12 +255", FILTER_LPF_12DB, 0, 0.64f, 255, -100.53},
        {"lpf12 -256", FILTER_LPF_12DB, 0, 0.64f, -256, 0.00},
        {"lpf24 centre", FILTER_LPF_24DB, 0, 0.64f, 0, -7.75},
        {"hpf12 centre", FILTER_HPF_12DB, 0, 0.64f, 0, -3.88},
        {"hpf12 +56", FILTER_HPF_12DB, 0, 0.64f, 56, -0.48},
        {"hpf12 -44", FILTER_HPF_12DB, 0, 0.64f, -44, -11.83},
        {"hpf12 -116 zero", FILTER_HPF_12DB, 0, 0.64f, -116, minusInf},
        {"hpf12 -117", FILTER_HPF_12DB, 0, 0.64f, -117, -100.53},
        {"low shelf far left", FILTER_LOW_SHELF, 6, 1, -256, 6.00},
        {"low shelf centre", FILTER_LOW_SHELF, 6, 1, 0, 3.00},
        {"low shelf far right", FILTER_LOW_SHELF, 6, 1, 255, 0.00},
        {"high shelf far left", FILTER_HIGH_SHELF, 6, 1, -256, 0.00},
        {"high shelf centre", FILTER_HIGH_SHELF, 6, 1, 0, 3.00},
        {"high shelf far right", FILTER_HIGH_SHELF, 6, 1, 255, 6.00},
    };
    for (const Row &r : rows)
        QTest::newRow(r.name) << r.code << r.gain << r.q << r.offset << r.expected;
}

void TestEqShapes::values()
{
    QFETCH(int, code);
    QFETCH(float, gain);
    QFETCH(float, q);
    QFETCH(int, offset);
    QFETCH(double, expected);

    const Shape s = shape(code, 1000.0f, gain, q);
    const double got = s.v[CENTRE + offset];
    // Infinity needs its own branch: -inf minus -inf is NaN, and NaN <= 0.005 is false, so a
    // correct result would fail the tolerance check.
    if (std::isinf(expected)) {
        QVERIFY2(std::isinf(got) && got < 0, qPrintable(QString::number(got)));
    } else {
        // The values are given to 0.01 dB.
        QVERIFY2(std::fabs(got - expected) <= 0.005, qPrintable(QString::number(got, 'f', 4)));
    }
}

void TestEqShapes::flatPeakingAtZeroGain()
{
    QVERIFY(allZero(shape(FILTER_PEAKING, 1000.0f, 0.0f, 4.3f)));
    QVERIFY(allZero(shape(FILTER_PEAKING, 50.0f, 0.0f, 0.4f, 10)));
}

void TestEqShapes::shapeFollowsCentre()
{
    const Shape a = shape(FILTER_PEAKING, 1000.0f, 12.0f, 4.3f, 200);
    const Shape b = shape(FILTER_PEAKING, 1000.0f, 12.0f, 4.3f, 300);
    for (int c = 0; c + 100 < CURVE_COLUMN_COUNT; ++c)
        QCOMPARE(b.v[c + 100], a.v[c]);
    QCOMPARE(a.v[200], 12.0f);
    QCOMPARE(b.v[300], 12.0f);
}

void TestEqShapes::halfShapesAtTheEdges()
{
    // The full shape has 256 columns left of its peak but only 255 to the right, which is why the
    // loops below have different limits: first runs out of samples after column 255 and repeats
    // full.v[511], last runs out below column 255 and repeats full.v[0].
    const Shape full = shape(FILTER_PEAKING, 1000.0f, 12.0f, 1.0f, CENTRE);
    const Shape first = shape(FILTER_PEAKING, 1000.0f, 12.0f, 1.0f, 0);
    const Shape last = shape(FILTER_PEAKING, 1000.0f, 12.0f, 1.0f, 511);

    // Centred on column 0 only the right half shows, then s[511].
    for (int k = 0; k <= 255; ++k)
        QCOMPARE(first.v[k], full.v[CENTRE + k]);
    for (int c = 256; c < CURVE_COLUMN_COUNT; ++c)
        QCOMPARE(first.v[c], full.v[511]);
    // Centred on column 511 only the left half shows, then s[0].
    for (int k = 0; k <= 256; ++k)
        QCOMPARE(last.v[511 - k], full.v[CENTRE - k]);
    for (int c = 0; c < 255; ++c)
        QCOMPARE(last.v[c], full.v[0]);
    QCOMPARE(first.v[0], 12.0f);
    QCOMPARE(last.v[511], 12.0f);
}

void TestEqShapes::centreOutsideColumnsIsClamped()
{
    // The centre is a column index, so -40 must act as column 0 and 900 as column 511. The peak
    // value, equal to the gain, shows where the shape ended up.
    const Shape low = shape(FILTER_PEAKING, 1000.0f, 6.0f, 2.0f, -40);
    const Shape high = shape(FILTER_PEAKING, 1000.0f, 6.0f, 2.0f, 900);
    QCOMPARE(low.v[0], 6.0f);
    QCOMPARE(high.v[511], 6.0f);
}

void TestEqShapes::passFilterOff_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<float>("freq");
    QTest::addColumn<bool>("flat");

    QTest::newRow("hpf at 19.6 (editor OFF)") << int(FILTER_HPF_12DB) << 19.6f << true;
    // The float nearest to 19.7 is about 19.7000008, so a comparison against the double 19.7
    // already counts it as on.
    QTest::newRow("hpf at 19.7f (above 19.7 in double)") << int(FILTER_HPF_24DB) << 19.7f << false;
    QTest::newRow("hpf at 20") << int(FILTER_HPF_12DB) << 20.0f << false;
    QTest::newRow("hpf48 at 19.6") << int(FILTER_HPF_48DB) << 19.6f << true;
    QTest::newRow("hpf6 at 5") << int(FILTER_HPF_6DB) << 5.0f << true;
    QTest::newRow("hpf at 20600 still on") << int(FILTER_HPF_36DB) << 20600.0f << false;
    QTest::newRow("lpf at 20600 (editor OFF)") << int(FILTER_LPF_12DB) << 20600.0f << true;
    QTest::newRow("lpf24 at 20600") << int(FILTER_LPF_24DB) << 20600.0f << true;
    QTest::newRow("lpf48 above 20600") << int(FILTER_LPF_48DB) << 21000.0f << true;
    // Floats are 1/512 apart here, so this is the largest one below 20600 and the row pins the
    // limit to 20600 itself.
    QTest::newRow("lpf just below 20600") << int(FILTER_LPF_12DB) << 20599.998f << false;
    QTest::newRow("lpf at 19.6 still on") << int(FILTER_LPF_36DB) << 19.6f << false;
    QTest::newRow("peaking at 19.6 not a pass filter") << int(FILTER_PEAKING) << 19.6f << false;
}

void TestEqShapes::passFilterOff()
{
    QFETCH(int, code);
    QFETCH(float, freq);
    QFETCH(bool, flat);
    // A peaking filter with 0 dB is flat anyway, so it needs some gain to show that 19.6 Hz does
    // not switch it off.
    const float gain = code == FILTER_PEAKING ? 6.0f : 0.0f;
    const Shape s = shape(code, freq, gain, 0.64f);
    QCOMPARE(allZero(s), flat);
    QCOMPARE(isPassFilterOff(code, freq), flat);
}

void TestEqShapes::slopeFactor_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("base");
    QTest::addColumn<float>("factor");

    // Factors are the slope divided by the 12 dB base: 6 gives 0.5, 18 gives 1.5, 48 gives 4. A
    // value streamed into a row must have exactly its column's type, hence int(...) around the
    // codes and the f suffix on the factors.
    const int lp = FILTER_LPF_12DB;
    const int hp = FILTER_HPF_12DB;
    QTest::newRow("lpf24") << int(FILTER_LPF_24DB) << lp << 2.0f;
    QTest::newRow("hpf24") << int(FILTER_HPF_24DB) << hp << 2.0f;
    QTest::newRow("hpf6") << int(FILTER_HPF_6DB) << hp << 0.5f;
    QTest::newRow("lpf6") << int(FILTER_LPF_6DB) << lp << 0.5f;
    QTest::newRow("hpf18") << int(FILTER_HPF_18DB) << hp << 1.5f;
    QTest::newRow("lpf18") << int(FILTER_LPF_18DB) << lp << 1.5f;
    QTest::newRow("hpf30") << int(FILTER_HPF_30DB) << hp << 2.5f;
    QTest::newRow("lpf30") << int(FILTER_LPF_30DB) << lp << 2.5f;
    QTest::newRow("hpf36") << int(FILTER_HPF_36DB) << hp << 3.0f;
    QTest::newRow("lpf36") << int(FILTER_LPF_36DB) << lp << 3.0f;
    QTest::newRow("hpf42") << int(FILTER_HPF_42DB) << hp << 3.5f;
    QTest::newRow("lpf42") << int(FILTER_LPF_42DB) << lp << 3.5f;
    QTest::newRow("hpf48") << int(FILTER_HPF_48DB) << hp << 4.0f;
    QTest::newRow("lpf48") << int(FILTER_LPF_48DB) << lp << 4.0f;
}

void TestEqShapes::slopeFactor()
{
    QFETCH(int, code);
    QFETCH(int, base);
    QFETCH(float, factor);
    // Frequency, Q and centre are the same for both, so only the code differs. In dB a steeper
    // slope multiplies: a column at -3 dB in the 12 dB shape must be at -12 dB with lpf48.
    const Shape a = shape(code, 800.0f, 0.0f, 0.72f, 300);
    const Shape b = shape(base, 800.0f, 0.0f, 0.72f, 300);
    for (int i = 0; i < CURVE_COLUMN_COUNT; ++i)
        QCOMPARE(a.v[i], b.v[i] * factor);
}

void TestEqShapes::degenerateInputsGiveFlatShape_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<float>("freq");
    QTest::addColumn<float>("gain");
    QTest::addColumn<float>("q");

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    QTest::newRow("peaking Q 0") << int(FILTER_PEAKING) << 1000.0f << 6.0f << 0.0f;
    QTest::newRow("lpf Q 0") << int(FILTER_LPF_24DB) << 1000.0f << 0.0f << 0.0f;
    QTest::newRow("hpf Q 0") << int(FILTER_HPF_48DB) << 1000.0f << 0.0f << 0.0f;
    QTest::newRow("low shelf S 0") << int(FILTER_LOW_SHELF) << 1000.0f << 6.0f << 0.0f;
    QTest::newRow("high shelf negative S") << int(FILTER_HIGH_SHELF) << 1000.0f << 6.0f << -2.0f;
    QTest::newRow("gain nan") << int(FILTER_PEAKING) << 1000.0f << nan << 1.0f;
    QTest::newRow("gain inf") << int(FILTER_PEAKING) << 1000.0f << inf << 1.0f;
    QTest::newRow("gain -inf") << int(FILTER_LOW_SHELF) << 1000.0f << -inf << 1.0f;
    QTest::newRow("q nan") << int(FILTER_LPF_12DB) << 1000.0f << 0.0f << nan;
    QTest::newRow("q inf") << int(FILTER_PEAKING) << 1000.0f << 6.0f << inf;
    QTest::newRow("freq nan") << int(FILTER_PEAKING) << nan << 6.0f << 1.0f;
    QTest::newRow("freq inf") << int(FILTER_HPF_12DB) << inf << 0.0f << 0.64f;
    // Finite as a float, whose maximum is about 3.4e38, so a check for infinite input does not
    // catch it; turning that many dB into a linear factor overflows.
    QTest::newRow("huge gain") << int(FILTER_PEAKING) << 1000.0f << 3.0e38f << 1.0f;
    QTest::newRow("code 19") << 19 << 1000.0f << 6.0f << 1.0f;
    QTest::newRow("code -1") << -1 << 1000.0f << 6.0f << 1.0f;
}

void TestEqShapes::degenerateInputsGiveFlatShape()
{
    QFETCH(int, code);
    QFETCH(float, freq);
    QFETCH(float, gain);
    QFETCH(float, q);
    const Shape s = shape(code, freq, gain, q);
    QVERIFY(allZero(s));
}

void TestEqShapes::samplePositions()
{
    // phi = 4 sin^2(x pi / 1024): the flat ends of squeezed shapes hold the
    // values at x = 1 and x = 511, and x = 512 is exactly Nyquist.
    QCOMPARE(shapePhi(0), 0.0);
    QCOMPARE(shapePhi(1), 3.764943479771468e-05);
    QCOMPARE(shapePhi(511), 3.9999623505652027);
    QCOMPARE(shapePhi(512), 4.0);
}

void TestEqShapes::repeatedInputs()
{
    // Linked curves ask for the same shape in a row; any other input must
    // give its own shape.
    const Shape a = shape(FILTER_PEAKING, 1000.0f, 9.0f, 2.0f, 300);
    const Shape b = shape(FILTER_PEAKING, 1000.0f, 9.0f, 2.0f, 301);
    const Shape again = shape(FILTER_PEAKING, 1000.0f, 9.0f, 2.0f, 300);
    QCOMPARE(b.v[301], 9.0f);
    QVERIFY(a.v[301] != 9.0f);
    for (int i = 0; i < CURVE_COLUMN_COUNT; ++i)
        QCOMPARE(again.v[i], a.v[i]);
    // Only the frequency changes between these three calls, off, on and off again, so each result
    // must depend on freq.
    QVERIFY(allZero(shape(FILTER_HPF_12DB, 19.6f, 0.0f, 0.64f, 100)));
    QVERIFY(!allZero(shape(FILTER_HPF_12DB, 20.0f, 0.0f, 0.64f, 100)));
    QVERIFY(allZero(shape(FILTER_HPF_12DB, 19.6f, 0.0f, 0.64f, 100)));
    QCOMPARE(shape(FILTER_PEAKING, 1000.0f, 6.0f, 2.0f, 300).v[300], 6.0f);
    QCOMPARE(shape(FILTER_PEAKING, 1000.0f, 6.0f, 2.5f, 300).v[300], 6.0f);
    // The peak equals the gain at either Q, so the two checks above cannot tell 2.0 from 2.5; ten
    // columns off the centre the widths differ.
    QVERIFY(shape(FILTER_PEAKING, 1000.0f, 6.0f, 2.5f, 300).v[310] != shape(FILTER_PEAKING, 1000.0f, 6.0f, 2.0f, 300).v[310]);
}

QTEST_GUILESS_MAIN(TestEqShapes)
#include "tst_eq_shapes.moc"
