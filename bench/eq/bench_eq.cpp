// One drag step of the EQ graph: a band of a channel in a link group of four
// is moved, every member recomputes that band's shape, and the visible graph
// sums its 33 points and paints grid and curve. Goals: the model and paint
// under 1 ms at the graph's own size and under 2 ms at full-HD width; the
// whole step through the widget (a mouse move on a band handle until the
// graph's paint has finished) under 1 ms.
#include <benchmark/benchmark.h>

#include <cmath>

#include <QApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QImage>
#include <QMouseEvent>
#include <QWindow>

#include "CurveDataManager.h"
#include "GlobalConstants.h"
#include "PushButtonEQ.h"
#include "StyleSheets.h"
#include "WidgetCurve.h"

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
        m.drawCurve(&image, 1, COLOR_CURVE_LINE, COLOR_CURVE_FILL, state.range(1) != 0);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_Curve)->ArgNames({"width", "fill"})->Args({996, 1})->Args({1920, 1})->Args({996, 0})->Args({1920, 0})->Unit(benchmark::kMicrosecond);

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

// ---------------------------------------------------------------- through the widget

// Counts the paints of the graph.
class PaintCounter : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

// The step a user makes: a mouse move on band 12's handle of channel 1 (in a
// group of four), its drag through the model and the link group, and the
// repaint of the graph in the next pass of the event loop, until the paint
// has finished. Argument: the frame's width; its height keeps the design
// proportion (995 x 173, 1920 x 333).
void BM_WidgetDragStep(benchmark::State &state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = (WidgetCurve::FRAME_HEIGHT * width + WidgetCurve::FRAME_WIDTH / 2) / WidgetCurve::FRAME_WIDTH;
    CurveDataManager *m = CurveDataManager::instance();
    for (int ch = 1; ch <= GROUP; ++ch) {
        m->setLink({ch, 0});
        m->createCurveData(ch);
        CurveData *curve = m->getCurveData(ch);
        curve->registerPoint(LPF_POINT_ID, POINT_KIND_LPF);
        curve->registerPoint(HPF_POINT_ID, POINT_KIND_HPF);
        m->updatePoint(ch, LPF_POINT_ID, pass(FILTER_LPF_24DB, 12000.0f));
        m->updatePoint(ch, HPF_POINT_ID, pass(FILTER_HPF_24DB, 40.0f));
        for (int k = 1; k <= BANDS; ++k) {
            curve->registerPoint(k, POINT_KIND_BAND);
            m->updatePoint(ch, k, band(20.0f * float(std::pow(1.25, k)), float(k % 7) - 3.0f, 2.0f));
        }
    }
    for (int ch = 1; ch <= GROUP; ++ch)
        m->setLink({ch, 1});

    QWidget window;
    window.resize(width + 20, height + 20);
    auto *graph = new WidgetCurve(1, &window);
    graph->move(10, 10);
    graph->resize(width, height);
    window.show();
    for (int i = 0; i < 1000 && !(window.windowHandle() && window.windowHandle()->isExposed()); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();
    // The values again, as a device read-out brings them once the graph has
    // laid out the columns: every band shaped, not only the dragged one.
    for (int ch = 1; ch <= GROUP; ++ch) {
        for (int k = 1; k <= BANDS; ++k)
            m->updatePoint(ch, k, band(20.0f * float(std::pow(1.25, k)), float(k % 7) - 3.0f, 2.0f));
        m->updatePoint(ch, LPF_POINT_ID, pass(FILTER_LPF_24DB, 12000.0f));
        m->updatePoint(ch, HPF_POINT_ID, pass(FILTER_HPF_24DB, 40.0f));
    }
    QCoreApplication::processEvents();

    PushButtonEQ *handle = graph->m_painting->handle(12);
    const QPoint local = handle->rect().center();
    const QPoint start = handle->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, start, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &press);
    QCoreApplication::processEvents();

    PaintCounter paints;
    graph->m_painting->installEventFilter(&paints);
    std::int64_t step = 0;
    // Time of the move event (model, link group, handle and information
    // group) and of the event-loop pass that paints.
    double moveNs = 0;
    double paintNs = 0;
    for (auto _ : state) {
        // Back and forth across about 200 x 80 pixels.
        const int dx = static_cast<int>(std::abs(step % 200 - 100)) - 50;
        const int dy = static_cast<int>(std::abs(step % 80 - 40)) - 20;
        ++step;
        QMouseEvent move(QEvent::MouseMove, local, start + QPoint(dx, dy), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QElapsedTimer timer;
        timer.start();
        QApplication::sendEvent(handle, &move);
        moveNs += timer.nsecsElapsed();
        timer.restart();
        QCoreApplication::processEvents();
        paintNs += timer.nsecsElapsed();
    }
    const double steps = double(step ? step : 1);
    state.counters["move_us"] = benchmark::Counter(moveNs / 1000.0 / steps);
    state.counters["paint_us"] = benchmark::Counter(paintNs / 1000.0 / steps);
    state.counters["paints/step"] = benchmark::Counter(double(paints.count) / steps);
    QMouseEvent release(QEvent::MouseButtonRelease, local, start, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &release);
    for (int ch = 1; ch <= GROUP; ++ch)
        m->setLink({ch, 0});
}
BENCHMARK(BM_WidgetDragStep)->Arg(995)->Arg(1920)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "*.debug=false");
    QApplication app(argc, argv);
    loadStyleSheets();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
