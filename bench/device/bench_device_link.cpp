// The device link against a simulated VT40 that answers at once:
//  - the read-out of all blocks after the identity is accepted (twelve
//    block reads, to the last block answer handed on), against the rhythm
//    of the USB HID loops;
//  - archive export and import, against the floor the limiter sets
//    (108 pieces, one per 200 ms).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "DeviceBenchFixture.h"

namespace {

// The designed rhythm of one request on the USB HID loops: the send loop's
// pass before the send and the first poll of the answer window.
double hidRhythmMs(int pollMs)
{
    return 2.0 * pollMs;
}

void BM_ReadOut(benchmark::State& state)
{
    const int pollMs = int(state.range(0));
    DeviceBenchFixture f(LIMIT_INTERVAL_MS, pollMs);
    if (!f.connectAndSettle()) {
        state.SkipWithError("connect failed");
        return;
    }
    double wallMs = 0;
    double cpuMs = 0;
    for (auto _ : state) {
        const int before = f.window.blockUpdates;
        QElapsedTimer clock;
        clock.start();
        const double cpu0 = processCpuMs();
        emit f.manager->evt_systemFunc(newSystemData(FUNC_READ_ALL_MODULES, CATEGORY_READ_ALL), false);
        if (!f.waitFor([&] { return f.window.blockUpdates >= before + 12; }, 10000)) {
            state.SkipWithError("read-out incomplete");
            return;
        }
        wallMs += clock.nsecsElapsed() / 1e6;
        cpuMs += processCpuMs() - cpu0;
    }
    const double n = double(state.iterations());
    const double rhythm = 12 * hidRhythmMs(pollMs);
    state.counters["wall_ms"] = wallMs / n;
    state.counters["cpu_ms"] = cpuMs / n;                  // every thread of the process, simulator included
    state.counters["rhythm_ms"] = rhythm;                   // 12 x (send pass + first answer poll)
    state.counters["wall_per_rhythm"] = wallMs / n / rhythm;
    state.counters["cpu_share"] = cpuMs / wallMs;          // the host's share of the time
}
BENCHMARK(BM_ReadOut)->Arg(10)->Arg(1)->Iterations(20)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_Archive(benchmark::State& state)
{
    const int limitMs = int(state.range(0));
    const int pollMs = int(state.range(1));
    const bool import = state.range(2) != 0;
    DeviceBenchFixture f(limitMs, pollMs);
    if (!f.connectAndSettle()) {
        state.SkipWithError("connect failed");
        return;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("bench.datAll");
    // An archive to import: exported once.
    if (import) {
        f.fileRequest(FUNC_EXPORT_ALL_FILE, path);
        if (!f.waitFor([&] { return f.window.lastFunc == FUNC_EXPORT_ALL_FILE && f.window.lastValue < 0; },
                       120000)) {
            state.SkipWithError("export failed");
            return;
        }
    }
    const int func = import ? FUNC_IMPORT_ALL_FILE : FUNC_EXPORT_ALL_FILE;
    double wallMs = 0;
    double cpuMs = 0;
    for (auto _ : state) {
        f.window.lastFunc = -1;
        QElapsedTimer clock;
        clock.start();
        const double cpu0 = processCpuMs();
        f.fileRequest(func, path);
        if (!f.waitFor([&] { return f.window.lastFunc == func && f.window.lastValue < 0; }, 120000)
            || f.window.lastValue != TRANSFER_DONE) {
            state.SkipWithError("transfer failed");
            return;
        }
        wallMs += clock.nsecsElapsed() / 1e6;
        cpuMs += processCpuMs() - cpu0;
    }
    const double n = double(state.iterations());
    const double floorMs = 108.0 * limitMs;
    state.counters["wall_s"] = wallMs / n / 1e3;
    state.counters["floor_s"] = floorMs / 1e3;
    state.counters["added_pct"] = (wallMs / n / floorMs - 1.0) * 100.0;
    state.counters["cpu_ms"] = cpuMs / n;
    state.counters["cpu_pct_of_floor"] = cpuMs / n / floorMs * 100.0;
}
// limiter ms, HID poll ms, import
BENCHMARK(BM_Archive)
    ->Args({200, 10, 0})->Args({200, 10, 1})
    ->Args({200, 1, 0})->Args({200, 1, 1})
    ->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
