// Round trips of the serial transport (over a pseudo-terminal pair) and the
// TCP transport (over 127.0.0.1) against a peer that accepts every frame at
// once. A request that finds the queue empty is written at once and the
// answer completes it, so no tick is waited for: a round trip is what the
// worker, the medium and the peer add. The worker runs on the benchmark's
// thread with its event loop.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "CommunicationComWorker.h"
#include "CommunicationTcpWorker.h"
#include "TcpCommunicationInfo.h"

namespace {

void quietDebug(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        fprintf(stderr, "%s\n", qPrintable(text));
}

const QByteArray kAccepted("\xEE\xBB", 2);

// Counts whole frames (E0 A2, uint16 length n, n bytes) in a byte stream.
struct FrameCounter {
    QByteArray buffer;
    int take(const QByteArray& bytes)
    {
        buffer += bytes;
        int frames = 0;
        for (;;) {
            const int at = buffer.indexOf("\xE0\xA2");
            if (at < 0) {
                buffer.clear();
                return frames;
            }
            buffer.remove(0, at);
            if (buffer.size() < 4)
                return frames;
            const int n = std::uint8_t(buffer[2]) | (std::uint8_t(buffer[3]) << 8);
            if (buffer.size() < 4 + n)
                return frames;
            buffer.remove(0, 4 + n);
            ++frames;
        }
    }
};

SystemRequest* makeRequest(int payload)
{
    auto* request = new SystemRequest{};
    request->requestData = new RequestData{};
    std::uint8_t* f = request->sendBuf;
    const int n = payload;
    f[0] = 0xE0;
    f[1] = 0xA2;
    f[2] = std::uint8_t((n + 4) & 0xFF);
    f[3] = std::uint8_t((n + 4) >> 8);
    f[4] = 0xB7;
    f[5] = 0x01;
    f[6] = 0x03;
    unsigned sum = 0xE0u + 0xB7 + 0x01 + 0x03;
    for (int i = 0; i < n; ++i) {
        f[7 + i] = std::uint8_t(i);
        sum += f[7 + i];
    }
    f[7 + n] = std::uint8_t(sum);
    request->sendLen = n + 8;
    return request;
}

// Sends one request after the other and waits for each answer.
void runRoundTrips(benchmark::State& state, CommunicationWorker& worker, int payload)
{
    QEventLoop loop;
    int failed = 0;
    QObject::connect(&worker, &CommunicationWorker::evt_recvMessage, &loop, [&](SystemRequest* request) {
        failed += request->status != COMMUNICATION_OK ? 1 : 0;
        CommunicationWorker::freeRequest(request);
        loop.quit();
    });
    for (auto _ : state) {
        worker.on_sendPacket(makeRequest(payload));
        loop.exec();
    }
    state.counters["failed"] = failed;
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * (payload + 8));
}

void BM_SerialRoundTrip(benchmark::State& state)
{
    qInstallMessageHandler(quietDebug);
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        state.SkipWithError("no pseudo-terminals");
        return;
    }
    char name[128] = {};
    ptsname_r(master, name, sizeof name);
    std::atomic_bool run{true};
    std::thread peer([master, &run] {
        FrameCounter counter;
        char buffer[4096];
        while (run) {
            pollfd fd{master, POLLIN, 0};
            if (::poll(&fd, 1, 5) <= 0 || !(fd.revents & POLLIN))
                continue;
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n <= 0) {
                ::usleep(1000);
                continue;
            }
            for (int frames = counter.take(QByteArray(buffer, int(n))); frames > 0; --frames)
                (void)::write(master, kAccepted.constData(), size_t(kAccepted.size()));
        }
    });
    {
        CommunicationComWorker worker;
        worker.on_startThread();
        worker.on_changeCommunicationInfo(new QString(QString::fromLocal8Bit(name)));
        if (!worker.isConnected())
            state.SkipWithError("the port did not open");
        else
            runRoundTrips(state, worker, int(state.range(0)));
    }
    run = false;
    peer.join();
    ::close(master);
    qInstallMessageHandler(nullptr);
}

void BM_TcpRoundTrip(benchmark::State& state)
{
    qInstallMessageHandler(quietDebug);
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost)) {
        state.SkipWithError("cannot listen on 127.0.0.1");
        return;
    }
    FrameCounter counter;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        QTcpSocket* client = server.nextPendingConnection();
        QObject::connect(client, &QTcpSocket::readyRead, client, [client, &counter] {
            for (int frames = counter.take(client->readAll()); frames > 0; --frames)
                client->write(kAccepted);
        });
    });
    {
        CommunicationTcpWorker worker;
        worker.on_startThread();
        worker.on_changeCommunicationInfo(new TcpCommunicationInfo{QStringLiteral("127.0.0.1"), server.serverPort()});
        QEventLoop wait;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &wait, [&] {
            if (worker.isConnected())
                wait.quit();
        });
        poll.start(1);
        QTimer::singleShot(5000, &wait, &QEventLoop::quit);
        wait.exec();
        if (!worker.isConnected())
            state.SkipWithError("no connection");
        else
            runRoundTrips(state, worker, int(state.range(0)));
    }
    qInstallMessageHandler(nullptr);
}

}  // namespace

// Payload bytes: a read, a float write, an archive piece, a frame longer than
// one HID report.
BENCHMARK(BM_SerialRoundTrip)->Arg(0)->Arg(4)->Arg(246)->Arg(600)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TcpRoundTrip)->Arg(0)->Arg(4)->Arg(246)->Arg(600)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
