// Proportional re-layout of a window-sized tree of panels: the cost of one
// resize (maximise / restore) of the main window.
#include <QApplication>
#include <QLabel>

#include <benchmark/benchmark.h>

#include "LineEdit.h"
#include "Slider.h"
#include "StyleSheets.h"
#include "Widget.h"

namespace {

// A 1200 x 700 window with seven pages of `perPage` controls each, as the
// main window holds them (one page shown), and a bottom strip of seven
// channel strips.
struct Tree {
    Widget window;
    explicit Tree(int perPage)
    {
        window.resize(1200, 700);
        for (int p = 0; p < 7; ++p) {
            auto* page = new Widget(&window);
            page->setGeometry(8, 56, 1184, 400);
            for (int i = 0; i < perPage; ++i) {
                auto* s = new Slider(page);
                s->setGeometry(10 + (i % 31) * 37, 20 + (i / 31) * 120, 30, 110);
            }
            page->setVisible(p == 0);
        }
        auto* bottom = new Widget(&window);
        bottom->setGeometry(13, 463, 1170, 230);
        for (int ch = 0; ch < 7; ++ch) {
            auto* strip = new Widget(bottom);
            strip->setGeometry(95 * ch, 0, 87, 203);
            new Slider(strip);
            new LineEditNum(strip);
            new QLabel(strip);
        }
        window.show();
        window.captureLayout();
    }
};

void BM_ResizeWindow(benchmark::State& state)
{
    Tree tree(static_cast<int>(state.range(0)));
    bool big = false;
    for (auto _ : state) {
        big = !big;
        tree.window.resize(big ? QSize(1800, 1050) : QSize(1200, 700));
    }
    state.SetItemsProcessed(state.iterations() * (7 * state.range(0) + 7 * 4 + 8));
}
BENCHMARK(BM_ResizeWindow)->Arg(31)->Arg(93)->Unit(benchmark::kMicrosecond);

void BM_CaptureLayout(benchmark::State& state)
{
    Tree tree(93);
    for (auto _ : state)
        tree.window.captureLayout();
}
BENCHMARK(BM_CaptureLayout)->Unit(benchmark::kMicrosecond);

void BM_LoadStyleSheets(benchmark::State& state)
{
    for (auto _ : state)
        loadStyleSheets();
}
BENCHMARK(BM_LoadStyleSheets)->Unit(benchmark::kMicrosecond);

}  // namespace

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

int main(int argc, char** argv)
{
    qInstallMessageHandler(quiet);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
