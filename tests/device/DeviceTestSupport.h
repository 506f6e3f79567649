// Helpers of the device executor tests: a recording sink for the frames that
// leave the executor (it owns them until they are answered), collectors of
// the records handed to the window, and a transport stand-in.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QVector>

#include <cstring>
#include <functional>
#include <memory>

#include "DeviceRecords.h"
#include "DeviceTransport.h"
#include "HidCommunicationInfo.h"
#include "VirtualDeviceDW510Executor.h"

inline QByteArray bytesOf(const std::uint8_t* p, int n)
{
    return QByteArray(reinterpret_cast<const char*>(p), n);
}

inline QByteArray hexBytes(const char* hex)
{
    return QByteArray::fromHex(QByteArray(hex).replace(' ', ""));
}

// Frames leaving the executor, in order. Requests stay owned by the sink until
// answered (handed back to the executor) or the sink is destroyed.
class RecordingSink : public QObject {
    Q_OBJECT
public:
    struct Sent {
        SystemRequest* request;
        QByteArray frame;
        qint64 atMs;
        int id;
    };

    explicit RecordingSink(VirtualDeviceExecutor* executor)
        : m_executor(executor)
    {
        m_clock.start();
        connect(executor, &VirtualDeviceExecutor::evt_sendMsg, this, &RecordingSink::on_sendMsg,
                Qt::DirectConnection);
    }
    ~RecordingSink() override { clear(); }

    int count() const { return m_sent.size(); }
    const Sent& at(int i) const { return m_sent.at(i); }
    QByteArray frame(int i) const { return m_sent.at(i).frame; }
    RequestData* record(int i) const { return m_sent.at(i).request->requestData; }
    int idAt(int i) const { return m_sent.at(i).id; }
    qint64 elapsedMs() const { return m_clock.elapsed(); }
    QList<QByteArray> frames() const
    {
        QList<QByteArray> out;
        for (const Sent& s : m_sent)
            out << s.frame;
        return out;
    }
    QVector<int> ids() const
    {
        QVector<int> out;
        for (const Sent& s : m_sent)
            out << s.id;
        return out;
    }
    // Requests not yet answered.
    int unanswered() const
    {
        int n = 0;
        for (const Sent& s : m_sent)
            n += s.request ? 1 : 0;
        return n;
    }

    // Hands request i back to the executor with an answer and a status.
    void answer(int i, const QByteArray& bytes, int status = COMMUNICATION_OK)
    {
        SystemRequest* r = takeRequest(i);
        if (!r)
            return;
        const int n = std::min<int>(bytes.size(), FRAME_BUFFER_SIZE);
        std::memcpy(r->recvBuf, bytes.constData(), static_cast<size_t>(n));
        r->recvLen = n;
        r->status = status;
        m_executor->on_recvMsg(r);
    }
    void timeout(int i) { answer(i, QByteArray(), COMMUNICATION_ERROR_TIMEOUT); }
    void discard(int i) { answer(i, QByteArray(), COMMUNICATION_ERROR_DISCARD); }

    void clear()
    {
        for (Sent& s : m_sent) {
            if (s.request) {
                delete s.request->requestData;
                delete s.request;
            }
        }
        m_sent.clear();
    }

public slots:
    void on_sendMsg(void* p)
    {
        auto* r = static_cast<SystemRequest*>(p);
        m_sent.append({r, bytesOf(r->sendBuf, r->sendLen), m_clock.elapsed(), r->requestData->id});
    }

private:
    SystemRequest* takeRequest(int i)
    {
        SystemRequest* r = m_sent[i].request;
        m_sent[i].request = nullptr;  // frame and id kept, ownership returns
        return r;
    }

    VirtualDeviceExecutor* m_executor;
    QList<Sent> m_sent;
    QElapsedTimer m_clock;
};

// Records handed to the window; the collector owns and frees them.
class ResultCollector : public QObject {
    Q_OBJECT
public:
    explicit ResultCollector(VirtualDeviceExecutor* executor)
    {
        connect(executor, &VirtualDeviceExecutor::evt_updateUi, this, &ResultCollector::on_updateUi,
                Qt::DirectConnection);
        connect(executor, &VirtualDeviceExecutor::evt_systemResult, this, &ResultCollector::on_systemResult,
                Qt::DirectConnection);
    }
    ~ResultCollector() override { clear(); }

    QList<RequestData*> updates;
    QList<SystemData*> results;

    QVector<int> resultFuncs() const
    {
        QVector<int> out;
        for (SystemData* d : results)
            out << d->funcId;
        return out;
    }
    QVector<int> resultInts(int funcId) const
    {
        QVector<int> out;
        for (SystemData* d : results)
            if (d->funcId == funcId)
                out << d->data_int;
        return out;
    }
    // The FUNC_FILE_REFUSED results, in order.
    QList<FileRefusal> refusals() const
    {
        QList<FileRefusal> out;
        for (SystemData* d : results)
            if (d->funcId == FUNC_FILE_REFUSED)
                out << fileRefusalOf(d);
        return out;
    }
    // The FUNC_FILE_CORRECTED results, in order.
    QList<FileCorrected> corrections() const
    {
        QList<FileCorrected> out;
        for (SystemData* d : results)
            if (d->funcId == FUNC_FILE_CORRECTED)
                out << fileCorrectedOf(d);
        return out;
    }
    void clear()
    {
        qDeleteAll(updates);
        updates.clear();
        qDeleteAll(results);
        results.clear();
    }

public slots:
    void on_updateUi(RequestData* d) { updates.append(d); }
    void on_systemResult(SystemData* d) { results.append(d); }
};

// Transport stand-in: a settable link status and a record of the calls.
class FakeTransport : public DeviceTransport {
public:
    int status = TRANSPORT_STATUS_OPEN;
    int closes = 0;
    QVector<int> connectIndexes;

    void changeCommunicationInfo(void* info) override
    {
        auto* hid = static_cast<HidCommunicationInfo*>(info);
        connectIndexes << hid->deviceIndex;
        lastVendor = hid->vendorId;
        lastProduct = hid->productId;
        delete hid;
    }
    int getConnectStatus() override { return status; }
    void closeCommunication() override { ++closes; }

    std::uint16_t lastVendor = 0;
    std::uint16_t lastProduct = 0;
};

// Makes `executor` anew on `transport`, lets `configure` set it up (its
// intervals), starts it and puts a new sink and collector on it.
inline void startExecutor(std::unique_ptr<VirtualDeviceDW510Executor>& executor, FakeTransport& transport,
                          std::unique_ptr<RecordingSink>& sink, std::unique_ptr<ResultCollector>& results,
                          const std::function<void(VirtualDeviceDW510Executor&)>& configure = {})
{
    executor.reset(new VirtualDeviceDW510Executor);
    executor->setTransport(&transport);
    if (configure)
        configure(*executor);
    executor->on_startThread();
    sink.reset(new RecordingSink(executor.get()));
    results.reset(new ResultCollector(executor.get()));
}

// The sink and the collector go first: they hand back and free what they hold.
inline void stopExecutor(std::unique_ptr<VirtualDeviceDW510Executor>& executor, std::unique_ptr<RecordingSink>& sink,
                         std::unique_ptr<ResultCollector>& results)
{
    sink.reset();
    results.reset();
    executor.reset();
}

// A device answer carrying a value: EE, a length byte, command, module,
// address, ..., value from byte 7.
inline QByteArray dataAnswer(int module, const QByteArray& value, int command = CMD_READ)
{
    QByteArray a(7, '\0');
    a[0] = char(ANSWER_HEAD);
    a[1] = char(0xA2);
    a[2] = char((value.size() + 4) & 0xFF);
    a[3] = char(((value.size() + 4) >> 8) & 0xFF);
    a[4] = char(command);
    a[5] = char(module);
    a[6] = 0;
    return a + value;
}

inline QByteArray acceptedAnswer() { return hexBytes("EE BB"); }
inline QByteArray refusedAnswer() { return hexBytes("EE 55"); }

inline RequestData* makeWrite(int id, int dataType, const QByteArray& payload)
{
    RequestData* rd = newRequest(dataType, id, CMD_WRITE);
    std::memcpy(rd->data, payload.constData(), static_cast<size_t>(payload.size()));
    return rd;
}

inline RequestData* makeLevel(int channel, float db)
{
    RequestData* rd = newRequest(DATA_TYPE_FLOAT, channelBase(channel) + Channel_Level, CMD_WRITE);
    putValue<float>(rd->data, db);
    return rd;
}

// Bytes of parameter block `block`: 0 the system, 1..7 a channel, 0x20..0x23 a tone.
inline int blockSize(int block)
{
    return block == 0 ? SYSTEM_BLOCK_SIZE : block <= OUTPUT_CHANNEL_COUNT ? CHANNEL_BLOCK_SIZE : TONE_BLOCK_SIZE;
}

// Answers the block reads and the DSP-switch read sent from frame `from` on,
// whole, as a device would: every block byte `fill`, the switch on.
inline void answerReadOut(RecordingSink& sink, int from, char fill = '\0')
{
    for (int i = from; i < sink.count(); ++i) {
        if (sink.idAt(i) == System_Read_Module) {
            const int block = std::uint8_t(sink.frame(i)[7]);
            sink.answer(i, dataAnswer(block, QByteArray(blockSize(block), fill)));
        } else if (sink.idAt(i) == DW510_System_DSPEnable) {
            sink.answer(i, dataAnswer(0, hexBytes("01")));
        }
    }
}

// Connects through the executor's own exchange: connect, one heart-beat
// tick (fired here), the acceptance and the identity `text`; an identity read
// waiting in the limiter (behind an earlier one) is let go. Returns the index
// of the identity read in the sink once the link is verified, else -1; what
// follows it (the read-out) is left unanswered.
inline int connectWithIdentity(VirtualDeviceDW510Executor& executor, RecordingSink& sink, const QByteArray& text)
{
    executor.on_systemFunc(newSystemData(FUNC_CONNECT), false);
    executor.on_heartTimeOut();
    const int connect = sink.count() - 1;
    if (connect < 0 || sink.idAt(connect) != System_Connect_Status)
        return -1;
    sink.answer(connect, acceptedAnswer());
    if (sink.idAt(sink.count() - 1) != System_Version)
        executor.on_limitTimeOut();
    const int identityRead = sink.count() - 1;
    if (sink.idAt(identityRead) != System_Version)
        return -1;
    sink.answer(identityRead, dataAnswer(0, text));
    return executor.isLinkReady() ? identityRead : -1;
}

// Brings the executor to a verified link through its own exchange: connect,
// one heart-beat tick (fired here; the heart-beat's own timer is set beyond
// any test's length), the acceptance, the identity and the read-out that
// follows. The frames it sent and the results it gave are then cleared, so a
// test starts from an empty sink.
inline bool verifyLink(VirtualDeviceDW510Executor& executor, RecordingSink& sink, ResultCollector& results,
                       const char* identity = "R950-A-VT40B")
{
    executor.setHeartInterval(3600 * 1000);
    SystemData* request = newSystemData(FUNC_CONNECT);
    executor.on_systemFunc(request, false);
    executor.on_heartTimeOut();
    if (sink.count() != 1)
        return false;
    sink.answer(0, acceptedAnswer());
    if (sink.count() != 2)
        return false;
    QByteArray text(identity);
    text.append(QByteArray(IDENTITY_TEXT_SIZE - text.size(), 'x'));
    sink.answer(1, dataAnswer(0, text));
    const bool ready = executor.isLinkReady();
    // The read-out the link starts, answered whole (zeros) as a device would.
    answerReadOut(sink, 2);
    // The read-out ended on the DSP switch; a write elsewhere leaves the
    // limiter's last target where no test holds a change back.
    executor.on_dataChanged(makeLevel(7, 0.0f));
    sink.clear();
    results.clear();
    return ready;
}
