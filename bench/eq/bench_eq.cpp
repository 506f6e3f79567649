// One drag step of the EQ graph: a band of a channel in a link group of four
// is moved, every member recomputes that band's shape, and the visible graph
// sums its 33 points and paints grid and curve. Goal: under 1 ms at the
// design width and at full-HD width.
#include <benchmark/benchmark.h>

#include <cmath>

#include <QFont>
#include <QGuiApplication>
#include <QImage>

#include "CurveDataManager.h"
#include "GlobalConstants.h"

namespace {

constexpr int BANDS = 31;
constexpr int GROUP = 4;

// The graph's own background (its style sheet's colour).
const QColor BACKGROUND(87, 86, 92, 255);

CurveInfo band(float freq, float gain, float q)
{
    CurveInfo info{};
    info.kind = POINT_KIND_BAND;
    info.filterType = FILTER_PEAKING;
    info.q = q;
    info.gain = gain;
    info.freq = freq;
    return info;
}

CurveInfo pass(int filterType, float freq)
{
    CurveInfo info{};
    info.filterType = filterType;
    info.q = 0.64f;
    info.freq = freq;
    info.passSlope = SLOPE_24DB;
    return info;
}

int heightFor(int width)
{
    return PLOT_DESIGN_HEIGHT * width / PLOT_DESIGN_WIDTH;
}

// Four channels of 31 bands and two crossover points, laid out at the
// graph's size and linked into one group under channel 1.
void buildGroup(CurveDataManager &m, int width)
{
    for (int ch = 1; ch <= GROUP; ++ch) {
        m.createCurveData(ch);
        CurveData *curve = m.getCurveData(ch);
        curve->registerPoint(LPF_POINT_ID, POINT_KIND_LPF);
        curve->registerPoint(HPF_POINT_ID, POINT_KIND_HPF);
        m.updatePoint(ch, LPF_POINT_ID, pass(FILTER_LPF_24DB, 12000.0f));
        m.updatePoint(ch, HPF_POINT_ID, pass(FILTER_HPF_24DB, 40.0f));
        for (int k = 1; k <= BANDS; ++k) {
            curve->registerPoint(k, POINT_KIND_BAND);
            m.updatePoint(ch, k, band(20.0f * float(std::pow(1.25, k)), float(k % 7) - 3.0f, 2.0f));
        }
        curve->layoutPlot(width, heightFor(width));
    }
    for (int ch = 1; ch <= GROUP; ++ch)
        m.setLink({ch, 1});
}

QFont axisFont(int width)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(8 * width / PLOT_DESIGN_WIDTH);
    font.setWeight(50);
    return font;
}

void paintGraph(const CurveDataManager &m, QImage &image, const QFont &font)
{
    image.fill(BACKGROUND);
    m.drawGrid(&image, 1, COLOR_GRID, font, COLOR_AXIS_TEXT);
    m.drawCurve(&image, 1, COLOR_CURVE_LINE, COLOR_CURVE_FILL, true);
}

void BM_DragStep(benchmark::State &state)
{
    const int width = static_cast<int>(state.range(0));
    CurveDataManager m;
    buildGroup(m, width);
    QImage image(width, heightFor(width), QImage::Format_ARGB32_Premultiplied);
    const QFont font = axisFont(width);
    float freq = 100;
    for (auto _ : state) {
        freq = freq > 15000 ? 100 : freq * 1.01f;
        m.updatePoint(1, 12, band(freq, 7.5f, 3.0f));
        paintGraph(m, image, font);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_DragStep)->Arg(996)->Arg(1920)->Unit(benchmark::kMicrosecond);

// The same step on a channel as it starts: every other band flat, the
// crossovers off.
void BM_DragStepFlatChannel(benchmark::State &state)
{
    const int width = static_cast<int>(state.range(0));
    CurveDataManager m;
    buildGroup(m, width);
    for (int k = 1; k <= BANDS; ++k)
        m.updatePoint(1, k, band(20.0f * float(std::pow(1.25, k)), 0.0f, 4.3f));
    m.updatePoint(1, LPF_POINT_ID, pass(FILTER_LPF_24DB, 20600.0f));
    m.updatePoint(1, HPF_POINT_ID, pass(FILTER_HPF_24DB, 19.6f));
    QImage image(width, heightFor(width), QImage::Format_ARGB32_Premultiplied);
    const QFont font = axisFont(width);
    float freq = 100;
    for (auto _ : state) {
        freq = freq > 15000 ? 100 : freq * 1.01f;
        m.updatePoint(1, 12, band(freq, 7.5f, 3.0f));
        paintGraph(m, image, font);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_DragStepFlatChannel)->Arg(996)->Arg(1920)->Unit(benchmark::kMicrosecond);

void BM_ShapesOfGroup(benchmark::State &state)
{
    CurveDataManager m;
    buildGroup(m, PLOT_DESIGN_WIDTH);
    float freq = 100;
    for (auto _ : state) {
        freq = freq > 15000 ? 100 : freq * 1.01f;
        m.updatePoint(1, 12, band(freq, 7.5f, 3.0f));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ShapesOfGroup)->Unit(benchmark::kMicrosecond);

void BM_SumOfPoints(benchmark::State &state)
{
    CurveDataManager m;
    buildGroup(m, PLOT_DESIGN_WIDTH);
    const CurveData *curve = m.getCurveData(1);
    float x[CURVE_COLUMN_COUNT];
    float sum[CURVE_COLUMN_COUNT];
    for (auto _ : state) {
        benchmark::DoNotOptimize(curve->summedCurve(x, sum));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SumOfPoints)->Unit(benchmark::kMicrosecond);

void BM_Paint(benchmark::State &state)
{
    const int width = static_cast<int>(state.range(0));
    CurveDataManager m;
    buildGroup(m, width);
    QImage image(width, heightFor(width), QImage::Format_ARGB32_Premultiplied);
    const QFont font = axisFont(width);
    for (auto _ : state) {
        paintGraph(m, image, font);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_Paint)->Arg(996)->Arg(1920)->Unit(benchmark::kMicrosecond);

// The parts of a paint: the grid with its labels, and the summed curve.
void BM_Grid(benchmark::State &state)
{
    const int width = static_cast<int>(state.range(0));
    CurveDataManager m;
    buildGroup(m, width);
    QImage image(width, heightFor(width), QImage::Format_ARGB32_Premultiplied);
    image.fill(BACKGROUND);
    const QFont font = axisFont(width);
    for (auto _ : state) {
        m.drawGrid(&image, 1, COLOR_GRID, font, COLOR_AXIS_TEXT);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_Grid)->Arg(996)->Arg(1920)->Unit(benchmark::kMicrosecond);

void BM_Curve(benchmark::State &state)
{
    const int width = static_cast<int>(state.range(0));
    CurveDataManager m;
    buildGroup(m, width);
    QImage image(width, heightFor(width), QImage::Format_ARGB32_Premultiplied);
    image.fill(BACKGROUND);
    for (auto _ : state) {
        m.drawCurve(&image, 1, COLOR_CURVE_LINE, COLOR_CURVE_FILL, true);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_Curve)->Arg(996)->Arg(1920)->Unit(benchmark::kMicrosecond);

void BM_Layout(benchmark::State &state)
{
    CurveDataManager m;
    buildGroup(m, PLOT_DESIGN_WIDTH);
    CurveData *curve = m.getCurveData(1);
    int width = PLOT_DESIGN_WIDTH;
    for (auto _ : state) {
        width = width == PLOT_DESIGN_WIDTH ? 1920 : PLOT_DESIGN_WIDTH;
        curve->layoutPlot(width, heightFor(width));
    }
}
BENCHMARK(BM_Layout)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "*.debug=false");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
