// Filling a channel page's 31 bands from a channel block: the entries
// decoded, every band's curve point and editor updated, and the one repaint
// of the graph in the next pass of the event loop. Goal: under 2 ms, so the
// twelve blocks of a connect fill the window within one frame.
#include <benchmark/benchmark.h>

#include <cstring>

#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>

#include "CurveDataManager.h"
#include "DeviceRecords.h"
#include "StyleSheets.h"
#include "WidgetCurve.h"
#include "WidgetCurveConfig.h"
#include "WidgetTop.h"

namespace {

constexpr int CHANNEL = 1;
constexpr int BANDS = 31;
constexpr int BLOCK_BANDS = 24;   // the bands' offset in a channel block
constexpr int BLOCK_BYPASS = 23;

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

// A channel block whose bands differ with `variant`.
QByteArray channelBlock(int variant)
{
    QByteArray b(CHANNEL_BLOCK_SIZE, '\0');
    for (int k = 1; k <= BANDS; ++k) {
        std::uint8_t *e = reinterpret_cast<std::uint8_t *>(b.data()) + BLOCK_BANDS + 6 * (k - 1);
        putValue(e, 20.0f * float(k * k) + float(variant));
        e[4] = std::uint8_t((k * 7 + variant * 31) % 241);
        e[5] = std::uint8_t(4 + (k * 5 + variant) % 147);
    }
    b[BLOCK_BYPASS] = char(variant & 1);
    return b;
}

void BM_FillPageFromBlock(benchmark::State &state)
{
    QWidget window;
    window.resize(1200, 420);
    auto *page = new WidgetTop(channelBase(CHANNEL), CHANNEL, BANDS, &window);
    window.show();
    for (int i = 0; i < 1000 && !(window.windowHandle() && window.windowHandle()->isExposed()); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();

    const QByteArray blocks[2] = {channelBlock(1), channelBlock(2)};
    PaintCounter paints;
    page->curve()->m_painting->installEventFilter(&paints);
    WidgetCurveConfig *panel = page->curveConfig();
    std::int64_t step = 0;
    double fillNs = 0;
    double paintNs = 0;
    for (auto _ : state) {
        const QByteArray &block = blocks[step++ & 1];
        const auto *bytes = reinterpret_cast<const std::uint8_t *>(block.constData());
        QElapsedTimer timer;
        timer.start();
        panel->updateFromDevice(bytes + BLOCK_BANDS, bytes[BLOCK_BYPASS]);
        fillNs += timer.nsecsElapsed();
        timer.restart();
        QCoreApplication::processEvents();
        paintNs += timer.nsecsElapsed();
    }
    const double steps = double(step ? step : 1);
    state.counters["fill_us"] = benchmark::Counter(fillNs / 1000.0 / steps);
    state.counters["paint_us"] = benchmark::Counter(paintNs / 1000.0 / steps);
    state.counters["paints/fill"] = benchmark::Counter(double(paints.count) / steps);
}
BENCHMARK(BM_FillPageFromBlock)->Unit(benchmark::kMicrosecond);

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
