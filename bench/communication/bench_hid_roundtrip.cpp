// Round trips of the USB HID transport against a simulated VT40 that answers
// at once, with the loops' rhythm at its real values and shortened.
//
// In steady state one answered request takes one receive pause plus two
// polls: the send loop writes one poll after the previous window closed, the
// receive loop opens the next window one pause plus one poll after it, and
// reads the answer one poll into the window (5 + 10 + 10 = 25 ms at the real
// values). "host_ms" is what the host adds to that rhythm per round trip.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QSemaphore>

#include <cstring>

#include "CommunicationWHidWorker.h"
#include "HidCommunicationInfo.h"
#include "SimulatedHidBackend.h"
#include "SimulatedVT40.h"

namespace {

void quietDebug(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        fprintf(stderr, "%s\n", qPrintable(text));
}

SystemRequest* statusRead()
{
    static const std::uint8_t frame[] = {0xE0, 0xA2, 0x04, 0x00, 0xB0, 0x00, 0x15, 0xA5};
    auto* request = new SystemRequest{};
    request->requestData = new RequestData{};
    std::memcpy(request->sendBuf, frame, sizeof frame);
    request->sendLen = sizeof frame;
    return request;
}

void BM_HidRoundTrip(benchmark::State& state)
{
    qInstallMessageHandler(quietDebug);
    CommunicationWHidWorker::Timing timing;
    timing.pollMs = static_cast<int>(state.range(0));
    timing.answerWindowMs = static_cast<int>(state.range(1));
    timing.recvPauseMs = static_cast<int>(state.range(2));
    const double rhythmMs = timing.recvPauseMs + 2.0 * timing.pollMs;

    SimulatedHidBackend backend;
    SimulatedVT40::attachDefault(backend);
    HidBackend* previous = HidPlatform::setBackend(&backend);
    {
        CommunicationWHidWorker worker;
        worker.setTiming(timing);
        QSemaphore back;
        int failed = 0;
        QObject::connect(&worker, &CommunicationWorker::evt_recvMessage, [&back, &failed](SystemRequest* request) {
            failed += request->status != COMMUNICATION_OK ? 1 : 0;
            CommunicationWorker::freeRequest(request);
            back.release();
        });
        worker.on_startThread();
        worker.on_changeCommunicationInfo(new HidCommunicationInfo{HID_VENDOR_ID, HID_PRODUCT_ID, 0});

        // One round trip to fall into step.
        worker.on_sendPacket(statusRead());
        back.acquire();

        QElapsedTimer clock;
        clock.start();
        for (auto _ : state) {
            worker.on_sendPacket(statusRead());
            back.acquire();
        }
        const double perRoundTripMs = double(clock.nsecsElapsed()) / 1e6 / double(state.iterations());
        state.counters["round_trips_per_s"] = 1000.0 / perRoundTripMs;
        state.counters["ms_per_round_trip"] = perRoundTripMs;
        state.counters["rhythm_ms"] = rhythmMs;
        state.counters["host_ms"] = perRoundTripMs - rhythmMs;
        if (failed > 0)
            state.SkipWithError("a request was not answered");
    }
    HidPlatform::setBackend(previous);
    qInstallMessageHandler(nullptr);
}

}  // namespace

// {poll, answer window, receive pause} in ms.
BENCHMARK(BM_HidRoundTrip)
    ->ArgNames({"poll", "window", "pause"})
    ->Args({10, 100, 5})
    ->Iterations(80)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_HidRoundTrip)
    ->ArgNames({"poll", "window", "pause"})
    ->Args({2, 20, 1})
    ->Iterations(500)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_HidRoundTrip)
    ->ArgNames({"poll", "window", "pause"})
    ->Args({1, 10, 1})
    ->Iterations(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
