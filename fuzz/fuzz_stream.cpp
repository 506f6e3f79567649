// Bytes from a serial port or TCP socket into the transports' common part:
// batches (as long as length bytes of the input say) with the device's
// notices stripped complete the requests in the queue; also the pieces a
// frame is written in over Bluetooth LE.
#include "FuzzSupport.h"

#include "CommunicationTickedWorker.h"
#include "TransportWire.h"

namespace {

// The ticked rhythm with a medium that takes every frame.
class StreamWorker : public CommunicationTickedWorker {
public:
    void feed(const QByteArray& batch)
    {
        const QByteArray answer = stripDeviceNotices(batch);
        if (!answer.isEmpty())
            answerArrived(answer);
    }
    void on_startThread() override {}
    void on_changeCommunicationInfo(void* info) override { Q_UNUSED(info) }
    bool isConnected() override { return true; }
    int getConnectStatus() override { return 1; }

protected:
    bool canSend() const override { return true; }
    void writeFrame(const std::uint8_t*, int) override {}
    void closeLink() override {}
    void stopLink() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzInit();
    FuzzInput in(data, size);
    const int pieceSize = in.byte();
    const QByteArray frame = in.take(in.byte() * 8u);
    const QList<QByteArray> pieces =
        splitFrame(reinterpret_cast<const std::uint8_t*>(frame.constData()), frame.size(), pieceSize);
    int joined = 0;
    for (const QByteArray& piece : pieces)
        joined += piece.size();
    if (pieceSize > 0 && joined != frame.size())
        abort();

    StreamWorker worker;
    QObject::connect(&worker, &CommunicationWorker::evt_recvMessage, &worker, [](void* p) {
        auto* r = static_cast<SystemRequest*>(p);
        if (r->recvLen < 0 || r->recvLen > FRAME_BUFFER_SIZE)
            abort();
        delete r->requestData;
        delete r;
    }, Qt::DirectConnection);
    const int queued = 1 + in.byte() % 8;
    for (int i = 0; i < queued; ++i) {
        SystemRequest* r = fuzzRequest(System_Status, DATA_TYPE_NONE, CMD_READ);
        r->sendLen = 8;
        worker.on_sendPacket(r);
    }
    while (!in.atEnd()) {
        const int length = in.byte() | ((in.byte() & 0x07) << 8);
        worker.feed(in.take(static_cast<std::size_t>(length)));
    }
    return 0;
}
