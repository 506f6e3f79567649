// Input reports from a HID device into the USB transport: the real worker
// and its two loops, on the simulated backend, with an interface whose
// input reports are the fuzzer's bytes (257 at a time).
#include "FuzzSupport.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QThread>

#include "CommunicationWHidWorker.h"
#include "SimulatedHidBackend.h"

namespace {

// Plays back a list of reports, one per read, and returns false once the list is empty. The mutex
// guards the list because the worker's loops read it outside the thread that fills it.
class ReportEndpoint : public SimulatedHidEndpoint {
public:
    HidInterfaceInfo endpointInfo() const override
    {
        HidInterfaceInfo info;
        info.vendorId = HID_VENDOR_ID;
        info.productId = HID_PRODUCT_ID;
        info.usagePage = 0xFF00;
        info.usage = 1;
        info.inputReportLength = CommunicationWHidWorker::REPORT_SIZE;
        info.outputReportLength = CommunicationWHidWorker::REPORT_SIZE;
        return info;
    }
    // Every write succeeds and its bytes are ignored, so the answers depend on the input alone.
    bool outputReport(const std::uint8_t*, int) override { return true; }
    bool inputReport(std::uint8_t* data, int length) override
    {
        QMutexLocker lock(&m_mutex);
        if (m_reports.isEmpty())
            return false;
        const QByteArray report = m_reports.takeFirst();
        // Zeroed first because the last report may be short: 600 input bytes give reports of 257,
        // 257 and 86, and the third is padded with 171 zeros.
        std::memset(data, 0, static_cast<size_t>(length));
        std::memcpy(data, report.constData(), static_cast<size_t>(std::min<int>(length, report.size())));
        return true;
    }
    bool featureReport(const std::uint8_t*, int) override { return false; }

    void setReports(const QList<QByteArray>& reports)
    {
        QMutexLocker lock(&m_mutex);
        m_reports = reports;
    }

private:
    QMutex m_mutex;
    QList<QByteArray> m_reports;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzInit();
    static SimulatedHidBackend backend;
    static ReportEndpoint endpoint;
    // Done once per process; backend and endpoint are static because the registration outlasts a
    // single input.
    static const bool ready = [] {
        HidPlatform::setBackend(&backend);
        backend.attach(&endpoint);
        return true;
    }();
    Q_UNUSED(ready)

    FuzzInput in(data, size);
    QList<QByteArray> reports;
    // Four reports at most, so input past 1028 bytes is left unread.
    while (!in.atEnd() && reports.size() < 4)
        reports << in.take(CommunicationWHidWorker::REPORT_SIZE);
    endpoint.setReports(reports);

    int returned = 0;
    {
        CommunicationWHidWorker worker;
        CommunicationWHidWorker::Timing timing;
        timing.pollMs = 1;
        timing.answerWindowMs = 10;
        timing.recvPauseMs = 0;
        timing.closeWaitMs = 0;
        worker.setTiming(timing);
        // A direct connection, since the wait below sleeps without running an event loop and a
        // queued call would not be delivered.
        QObject::connect(&worker, &CommunicationWorker::evt_recvMessage, &worker, [&returned](void* p) {
            auto* r = static_cast<SystemRequest*>(p);
            delete r->requestData;
            delete r;
            ++returned;
        }, Qt::DirectConnection);
        worker.on_startThread();
        worker.on_changeCommunicationInfo(new HidCommunicationInfo{HID_VENDOR_ID, HID_PRODUCT_ID, 0});
        // Empty input still sends one request, which then finds no report to read.
        const int sent = std::max(1, static_cast<int>(reports.size()));
        for (int i = 0; i < sent; ++i) {
            SystemRequest* r = fuzzRequest(System_Status, DATA_TYPE_NONE, CMD_READ);
            r->sendLen = 8;
            worker.on_sendPacket(r);
        }
        QElapsedTimer clock;
        clock.start();
        // Gives up after five seconds, so a request that never comes back cannot hang the run.
        while (returned < sent && clock.elapsed() < 5000)
            QThread::msleep(1);
    }
    endpoint.setReports({});
    return 0;
}
