// Cost of one parameter change, from evt_dataChanged to the SystemRequest
// leaving the executor (address looked up, frame built).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QThread>

#include <atomic>

#include "DeviceRecords.h"
#include "VirtualDeviceDW510Executor.h"
#include "VirtualDeviceManager.h"

namespace {

RequestData* levelChange(int channel, float db)
{
    RequestData* rd = newRequest(DATA_TYPE_FLOAT, channelBase(channel) + Channel_Level, CMD_WRITE);
    putValue<float>(rd->data, db);
    return rd;
}

RequestData* bandChange(int channel, int band, float gain)
{
    RequestData* rd = newRequest(DATA_TYPE_PEQ_BAND, channelBase(channel) + Channel_EQ_Band + band - 1, CMD_WRITE);
    putValue<float>(rd->data + 2, 1000.0f);
    putValue<float>(rd->data + 6, gain);
    putValue<float>(rd->data + 10, 1.4f);
    return rd;
}

// Frees every request that leaves, as the transport would after the answer.
struct Sink {
    std::atomic<long> count{0};
    void take(void* p)
    {
        auto* r = static_cast<SystemRequest*>(p);
        delete r->requestData;
        delete r;
        count.fetch_add(1, std::memory_order_relaxed);
    }
};

// The executor alone, called in this thread.
void BM_ChangeSpreadOverTargets(benchmark::State& state)
{
    VirtualDeviceDW510Executor executor;
    executor.on_startThread();
    Sink sink;
    QObject::connect(&executor, &VirtualDeviceExecutor::evt_sendMsg, [&sink](void* p) { sink.take(p); });
    long i = 0;
    for (auto _ : state) {
        // Every change names another target: each leaves at once.
        const int channel = 1 + int(i % 7);
        const int band = 1 + int((i / 7) % 31);
        executor.on_dataChanged(bandChange(channel, band, float(i % 12)));
        ++i;
    }
    state.counters["sent"] = double(sink.count.load());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ChangeSpreadOverTargets);

void BM_ChangeBurstOneTarget(benchmark::State& state)
{
    VirtualDeviceDW510Executor executor;
    executor.on_startThread();
    executor.setLimitInterval(3600 * 1000);  // the burst is timed, not the wait
    Sink sink;
    QObject::connect(&executor, &VirtualDeviceExecutor::evt_sendMsg, [&sink](void* p) { sink.take(p); });
    long i = 0;
    for (auto _ : state) {
        // The first leaves, every later one replaces the held value.
        executor.on_dataChanged(levelChange(1, -float(i % 600) / 10.0f));
        ++i;
    }
    state.counters["sent"] = double(sink.count.load());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ChangeBurstOneTarget);

// The whole device side: the manager's queued hop into the device thread,
// the limiter, the lookup and the frame, measured over bursts of changes.
void BM_ChangeThroughManager(benchmark::State& state)
{
    const int burst = int(state.range(0));
    const bool spread = state.range(1) != 0;
    auto* manager = new VirtualDeviceManager;
    manager->setLimitInterval(3600 * 1000);
    Sink sink;
    // The sink takes the frames in the device thread, in place of the transport.
    QObject::disconnect(manager->executor(), &VirtualDeviceExecutor::evt_sendMsg, manager, nullptr);
    QObject::connect(manager->executor(), &VirtualDeviceExecutor::evt_sendMsg, manager->executor(),
                     [&sink](void* p) { sink.take(p); }, Qt::DirectConnection);
    // Each burst ends with a change of another target, which sends a held
    // value: when it has left, the whole burst has been handled.
    long expected = 0;
    for (auto _ : state) {
        const long before = sink.count.load();
        for (int k = 0; k < burst; ++k) {
            if (spread)
                emit manager->evt_dataChanged(bandChange(1 + k % 7, 1 + (k / 7) % 31, 1.0f));
            else
                emit manager->evt_dataChanged(levelChange(2, -float(k % 600) / 10.0f));
        }
        emit manager->evt_dataChanged(levelChange(7, -1.0f));
        emit manager->evt_dataChanged(levelChange(6, -1.0f));
        expected = spread ? burst + 2 : 4;
        while (sink.count.load() - before < expected)
            QThread::yieldCurrentThread();
    }
    state.SetItemsProcessed(state.iterations() * burst);
    state.counters["per_change_us"] = benchmark::Counter(double(state.iterations()) * burst,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    delete manager;
}
BENCHMARK(BM_ChangeThroughManager)->Args({1000, 1})->Args({1000, 0})->UseRealTime()->Unit(benchmark::kMicrosecond);

// For comparison: the bare cost of Qt's queued hop of one pointer into
// another thread, with nothing done there but freeing it.
class HopReceiver : public QObject {
    Q_OBJECT
public:
    std::atomic<long> count{0};
public slots:
    void on_record(RequestData* data)
    {
        delete data;
        count.fetch_add(1, std::memory_order_relaxed);
    }
};

class HopSender : public QObject {
    Q_OBJECT
signals:
    void evt_record(RequestData* data);
};

void BM_QueuedHopBaseline(benchmark::State& state)
{
    const int burst = int(state.range(0));
    qRegisterMetaType<RequestData*>("RequestData*");
    QThread thread;
    HopSender sender;
    HopReceiver receiver;
    receiver.moveToThread(&thread);
    QObject::connect(&sender, SIGNAL(evt_record(RequestData*)), &receiver, SLOT(on_record(RequestData*)),
                     Qt::QueuedConnection);
    thread.start();
    for (auto _ : state) {
        const long before = receiver.count.load();
        for (int k = 0; k < burst; ++k)
            emit sender.evt_record(levelChange(1 + k % 7, -1.0f));
        while (receiver.count.load() - before < burst)
            QThread::yieldCurrentThread();
    }
    thread.quit();
    thread.wait();
    state.SetItemsProcessed(state.iterations() * burst);
    state.counters["per_change_us"] = benchmark::Counter(double(state.iterations()) * burst,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_QueuedHopBaseline)->Arg(1000)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Debug lines are formatted as always and handed to a handler that drops
    // them (the log window's handler stores them instead).
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#include "bench_device_change.moc"
