// The executor keeps the window showing what the device holds: a block that
// does not arrive whole is asked for again and, failing that, named to the
// window; a write the device does not accept is read back; a read answered
// from before a write to its block is read again; the unmute an archive
// import owes the device is sent again on the next verified link to it.
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

#include "DeviceBlocks.h"
#include "DeviceTestSupport.h"
#include "ModeImageSamples.h"
#include "TestFiles.h"
#include "TestWaits.h"
#include "VirtualDeviceDW510Executor.h"
#include "WriteStamps.h"

namespace {

QByteArray pattern(int n, int seed)
{
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i)
        b[i] = char((seed + 7 * i) & 0xFF);
    return b;
}

QByteArray wholeBlock(int block, int seed = 1)
{
    return dataAnswer(block, pattern(blockSize(block), seed + block)) + char(0x5C);
}

// The frame of a read of `block`, without its checksum.
QByteArray readFrameHead(int block)
{
    return hexBytes("E0 A2 05 00 B0 00 04") + char(block);
}

QByteArray identity(const char* prefix, char fill)
{
    QByteArray t(prefix);
    while (t.size() < IDENTITY_TEXT_SIZE)
        t.append(fill);
    return t;
}

const QByteArray kMuteFrame = hexBytes("E0 A2 05 00 B7 00 0D 01 A5");
const QByteArray kUnmuteFrame = hexBytes("E0 A2 05 00 B7 00 0D 00 A4");
const QByteArray kDspReadFrame = hexBytes("E0 A2 04 00 B0 00 27 B7");

enum Fault { Refused, Accepted, Cut, Empty, OtherBlock, UnknownBlock, Timeout };

}  // namespace

class TestDeviceReadBack : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void blockNotWholeIsAskedAgain_data();
    void blockNotWholeIsAskedAgain();
    void readOutNamesWhatItCannotKnow();
    void linkReadOutReportsItsEnd_data();
    void linkReadOutReportsItsEnd();
    void answerFromBeforeAWriteIsReadAgain_data();
    void answerFromBeforeAWriteIsReadAgain();
    void readsCarryTheWritesBeforeThem_data();
    void readsCarryTheWritesBeforeThem();
    void refusedWriteIsReadBack_data();
    void refusedWriteIsReadBack();
    void refusedReadBackEnds();
    void importUnmuteIsOwed_data();
    void importUnmuteIsOwed();
    void importMuteTakenLate_data();
    void importMuteTakenLate();

private:
    void readBlock(int block);
    void answerFault(int i, int fault, int block);
    // Connects with `text` as identity and answers the read-out whole; the
    // sink keeps what was sent from the identity answer on.
    bool link(const QByteArray& text);
    // Answers every request from `from` on whole, until none is left.
    void answerRest(int from);

    std::unique_ptr<VirtualDeviceDW510Executor> m_executor;
    std::unique_ptr<RecordingSink> m_sink;
    std::unique_ptr<ResultCollector> m_results;
    FakeTransport m_transport;
    QTemporaryDir m_dir;
};

void TestDeviceReadBack::init()
{
    m_transport = FakeTransport();
    startExecutor(m_executor, m_transport, m_sink, m_results, [](VirtualDeviceDW510Executor& e) {
        e.setHeartInterval(3600 * 1000);  // ticks are fired by the tests
        e.setLimitInterval(3600 * 1000);  // a held change stays held
    });
}

void TestDeviceReadBack::cleanup()
{
    stopExecutor(m_executor, m_sink, m_results);
}

void TestDeviceReadBack::readBlock(int block)
{
    RequestData* rd = newRequest(DATA_TYPE_U8, System_Read_Module, CMD_READ);
    rd->data[0] = std::uint8_t(block);
    m_executor->on_dataChanged(rd);
}

void TestDeviceReadBack::answerFault(int i, int fault, int block)
{
    switch (fault) {
    case Refused: m_sink->answer(i, refusedAnswer()); break;
    case Accepted: m_sink->answer(i, acceptedAnswer()); break;
    case Cut: m_sink->answer(i, wholeBlock(block).left(12)); break;
    case Empty: m_sink->answer(i, QByteArray()); break;
    case OtherBlock: m_sink->answer(i, wholeBlock(block == 5 ? 6 : 5)); break;
    case UnknownBlock: m_sink->answer(i, wholeBlock(8).left(40)); break;
    case Timeout: m_sink->timeout(i); break;
    }
}

void TestDeviceReadBack::answerRest(int from)
{
    for (int i = from; i < m_sink->count(); ++i) {
        if (!m_sink->at(i).request)
            continue;
        const QByteArray f = m_sink->frame(i);
        if (m_sink->idAt(i) == System_Read_Module)
            m_sink->answer(i, wholeBlock(std::uint8_t(f[7])));
        else if (m_sink->idAt(i) == DW510_System_DSPEnable && f[4] == char(CMD_READ))
            m_sink->answer(i, dataAnswer(0, hexBytes("01")));
        else
            m_sink->answer(i, acceptedAnswer());
    }
}

bool TestDeviceReadBack::link(const QByteArray& text)
{
    const int identityRead = connectWithIdentity(*m_executor, *m_sink, text);
    if (identityRead < 0)
        return false;
    answerRest(identityRead + 1);
    return true;
}

// A refused, acknowledged, cut, empty or mislabelled answer to a block read
// asks for the block twice more; whole at last, it is shown and nothing is
// reported. Never whole, the window is told which block it cannot know.
// A read the transport gave up on (four sends) is not asked again.
void TestDeviceReadBack::blockNotWholeIsAskedAgain_data()
{
    QTest::addColumn<int>("block");
    QTest::addColumn<int>("fault");
    QTest::addColumn<bool>("recovers");
    const struct {
        const char* name;
        int fault;
    } faults[] = {{"refused", Refused}, {"EE BB", Accepted}, {"cut", Cut}, {"empty", Empty},
                  {"other block", OtherBlock}, {"unknown block", UnknownBlock}};
    for (int block : {0, 5, 0x22}) {
        for (const auto& f : faults) {
            for (bool recovers : {true, false})
                QTest::addRow("block %d %s, %s", block, f.name, recovers ? "then whole" : "always")
                    << block << f.fault << recovers;
        }
        QTest::addRow("block %d timed out", block) << block << int(Timeout) << false;
    }
}

void TestDeviceReadBack::blockNotWholeIsAskedAgain()
{
    QFETCH(int, block);
    QFETCH(int, fault);
    QFETCH(bool, recovers);
    const QByteArray imageBefore = bytesOf(m_executor->deviceImageBytes(), DEVICE_IMAGE_SIZE);

    readBlock(block);
    QCOMPARE(m_sink->count(), 1);
    const int asks = fault == Timeout ? 1 : 3;
    for (int i = 0; i < asks; ++i) {
        QCOMPARE(m_sink->count(), i + 1);
        QCOMPARE(m_sink->frame(i).left(8), readFrameHead(block));
        if (recovers && i == 1) {
            m_sink->answer(i, wholeBlock(block));
            QCOMPARE(m_results->updates.size(), 1);
            QCOMPARE(int(m_results->updates[0]->data[0]), block);
            QCOMPARE(m_results->updates[0]->id, int(System_Read_Module));
            QCOMPARE(m_sink->count(), 2);
            QVERIFY(m_results->results.isEmpty());
            QCOMPARE(m_executor->unknownBlocks(), 0);
            return;
        }
        answerFault(i, fault, block);
    }
    // Asked three times at most, then named.
    QCOMPARE(m_sink->count(), asks);
    QVERIFY(m_results->updates.isEmpty());
    QCOMPARE(m_results->resultFuncs(), QVector<int>{FUNC_READ_ALL_MODULES});
    QCOMPARE(m_results->results[0]->data_int, deviceBlockBit(block));
    QCOMPARE(m_executor->unknownBlocks(), deviceBlockBit(block));
    QCOMPARE(bytesOf(m_executor->deviceImageBytes(), DEVICE_IMAGE_SIZE), imageBefore);

    // A later whole read clears it.
    readBlock(block);
    m_sink->answer(m_sink->count() - 1, wholeBlock(block));
    QCOMPARE(m_results->resultInts(FUNC_READ_ALL_MODULES), (QVector<int>{deviceBlockBit(block), 0}));
    QCOMPARE(m_executor->unknownBlocks(), 0);
}

// A read-out reports once every block has settled: nothing when it is
// complete and was complete before, the blocks it could not read when it is
// incomplete (again), and the all-clear when a complete one follows.
void TestDeviceReadBack::readOutNamesWhatItCannotKnow()
{
    auto readOut = [this](const QList<int>& refusing) {
        const int from = m_sink->count();
        m_executor->on_systemFunc(newSystemData(FUNC_READ_ALL_MODULES, CATEGORY_READ_ALL), false);
        for (int i = from; i < m_sink->count(); ++i) {
            const int block = std::uint8_t(m_sink->frame(i)[7]);
            if (m_sink->idAt(i) == System_Read_Module && refusing.contains(block))
                m_sink->answer(i, refusedAnswer());
            else if (m_sink->idAt(i) == System_Read_Module)
                m_sink->answer(i, wholeBlock(block));
            else
                m_sink->answer(i, dataAnswer(0, hexBytes("01")));
        }
    };
    auto blockUpdates = [this] {
        int n = 0;
        for (RequestData* u : m_results->updates)
            n += u->id == System_Read_Module;
        return n;
    };
    readOut({});
    QVERIFY(m_results->results.isEmpty());
    QCOMPARE(blockUpdates(), 12);

    m_results->clear();
    readOut({2, 0x22});
    const int both = deviceBlockBit(2) | deviceBlockBit(0x22);
    QCOMPARE(m_results->resultInts(FUNC_READ_ALL_MODULES), QVector<int>{both});
    QCOMPARE(blockUpdates(), 10);
    // The report follows the last block: nothing is read after it.
    for (int i = 0; i < m_sink->count(); ++i)
        QVERIFY(!m_sink->at(i).request);

    readOut({2, 0x22});
    QCOMPARE(m_results->resultInts(FUNC_READ_ALL_MODULES), (QVector<int>{both, both}));
    readOut({});
    QCOMPARE(m_results->resultInts(FUNC_READ_ALL_MODULES), (QVector<int>{both, both, 0}));
    readOut({});
    QCOMPARE(m_results->resultInts(FUNC_READ_ALL_MODULES), (QVector<int>{both, both, 0}));
}

// The read-out of a newly verified link always reports its end, complete
// or not, after its last block: the window waits for it before it saves a
// mode file. Other complete read-outs still report nothing.
void TestDeviceReadBack::linkReadOutReportsItsEnd_data()
{
    QTest::addColumn<int>("refusedBlock");  // -1: none
    QTest::newRow("complete") << -1;
    QTest::newRow("block 3 never whole") << 3;
}

void TestDeviceReadBack::linkReadOutReportsItsEnd()
{
    QFETCH(int, refusedBlock);
    const QByteArray text = identity("R950-A-VT40B", 'x');
    const int expected = refusedBlock < 0 ? 0 : deviceBlockBit(refusedBlock);
    for (int link = 1; link <= 2; ++link) {
        m_executor->on_systemFunc(newSystemData(FUNC_CONNECT), false);
        m_executor->on_heartTimeOut();
        const int connect = m_sink->count() - 1;
        QCOMPARE(m_sink->idAt(connect), int(System_Connect_Status));
        m_sink->answer(connect, acceptedAnswer());
        m_sink->answer(m_sink->count() - 1, dataAnswer(0, text));
        QVERIFY(m_executor->isLinkReady());
        for (int i = connect + 2; i < m_sink->count(); ++i) {
            if (m_sink->idAt(i) != System_Read_Module) {
                m_sink->answer(i, dataAnswer(0, hexBytes("01")));
                continue;
            }
            // Nothing reported while a block read is on its way.
            QCOMPARE(m_results->resultInts(FUNC_READ_ALL_MODULES).size(), link - 1);
            const int block = std::uint8_t(m_sink->frame(i)[7]);
            m_sink->answer(i, block == refusedBlock ? refusedAnswer() : wholeBlock(block));
        }
        QCOMPARE(m_results->resultInts(FUNC_READ_ALL_MODULES), QVector<int>(link, expected));
        QCOMPARE(m_executor->unknownBlocks(), expected);
    }
    // A read-out asked for afterwards that changes nothing reports nothing.
    m_results->clear();
    const int from = m_sink->count();
    m_executor->on_systemFunc(newSystemData(FUNC_READ_ALL_MODULES, CATEGORY_READ_ALL), false);
    for (int i = from; i < m_sink->count(); ++i) {
        const int block = std::uint8_t(m_sink->frame(i)[7]);
        if (m_sink->idAt(i) == System_Read_Module && block != refusedBlock)
            m_sink->answer(i, wholeBlock(block));
        else if (m_sink->idAt(i) == System_Read_Module)
            m_sink->answer(i, refusedAnswer());
        else
            m_sink->answer(i, dataAnswer(0, hexBytes("01")));
    }
    QCOMPARE(m_results->resultInts(FUNC_READ_ALL_MODULES), refusedBlock < 0 ? QVector<int>() : QVector<int>{expected});
}

// A block read answered after a write to its block went out (or while one
// is held back) shows the block from before the write: it is not shown, the
// held write goes out, and the block is read once more after it.
void TestDeviceReadBack::answerFromBeforeAWriteIsReadAgain_data()
{
    QTest::addColumn<bool>("held");
    QTest::newRow("write sent after the read") << false;
    QTest::newRow("write held back") << true;
}

void TestDeviceReadBack::answerFromBeforeAWriteIsReadAgain()
{
    QFETCH(bool, held);
    m_executor->on_dataChanged(makeLevel(3, -4.0f));
    if (held) {
        // Same target again: held by the limiter (its timer is an hour).
        readBlock(3);
        m_executor->on_dataChanged(makeLevel(3, -5.0f));
        QCOMPARE(m_sink->count(), 2);
        m_sink->answer(0, acceptedAnswer());
    } else {
        m_sink->answer(0, acceptedAnswer());
        readBlock(3);
        m_executor->on_dataChanged(makeLevel(4, -5.0f));  // another block: no effect
        m_executor->on_dataChanged(makeLevel(3, -5.0f));  // another target: sent at once
        QCOMPARE(m_sink->count(), 4);
    }
    const int read = 1;
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^block 3 answer predates a write"));
    m_sink->answer(read, wholeBlock(3, 1));
    QVERIFY(m_results->updates.isEmpty());
    // The newest value went out, then the block is read after it.
    const int write = m_sink->count() - 2;
    QCOMPARE(m_sink->idAt(write), channelBase(3) + Channel_Level);
    QCOMPARE(getValue<float>(reinterpret_cast<const std::uint8_t*>(m_sink->frame(write).constData()) + 7), -5.0f);
    QCOMPARE(m_sink->frame(m_sink->count() - 1).left(8), readFrameHead(3));
    answerRest(2);
    QCOMPARE(m_results->updates.size(), 1);
    QCOMPARE(bytesOf(getPointer(m_results->updates[0]->data + 1), CHANNEL_BLOCK_SIZE), pattern(CHANNEL_BLOCK_SIZE, 4));
    QVERIFY(m_results->results.isEmpty());
}

// Every read of what the user writes goes out stamped with the user's writes
// to it that reach the device first (taken before it, none held back), and
// its answer carries the stamp to the window. A read of the DSP switch, which
// waits in the limiter, sends the switch's held write first rather than
// taking its place; block and status reads pass a held write by.
void TestDeviceReadBack::readsCarryTheWritesBeforeThem_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("heldStamp");  // of a read made while the second write is held
    QTest::newRow("block 3") << 3 << 1;
    QTest::newRow("DSP switch") << int(READ_TARGET_DSP) << 2;
    QTest::newRow("status master level") << int(READ_TARGET_MASTER_LEVEL) << 1;
}

void TestDeviceReadBack::readsCarryTheWritesBeforeThem()
{
    QFETCH(int, target);
    QFETCH(int, heldStamp);
    const auto write = [&](float v) {
        if (target == READ_TARGET_DSP)
            return makeWrite(DW510_System_DSPEnable, DATA_TYPE_U8, QByteArray(1, char(v)));
        if (target == READ_TARGET_MASTER_LEVEL) {
            RequestData* rd = newRequest(DATA_TYPE_FLOAT, System_Master_Level, CMD_WRITE);
            putValue<float>(rd->data, v);
            return rd;
        }
        return makeLevel(target, v);
    };
    // Sends the read; its index in the sink.
    const auto read = [&] {
        if (target == READ_TARGET_DSP)
            m_executor->on_dataChanged(newRequest(DATA_TYPE_NONE, DW510_System_DSPEnable, CMD_READ));
        else if (target == READ_TARGET_MASTER_LEVEL)
            m_executor->on_dataChanged(newRequest(DATA_TYPE_NONE, System_Status, CMD_READ));
        else
            readBlock(target);
        return m_sink->count() - 1;
    };
    const auto answer = [&](int i) {
        const QByteArray value = target == READ_TARGET_DSP ? hexBytes("01")
                               : target == READ_TARGET_MASTER_LEVEL ? QByteArray(STATUS_SIZE, '\x01')
                                                                    : QByteArray();
        m_sink->answer(i, value.isEmpty() ? wholeBlock(target) : dataAnswer(0, value));
        return m_results->updates.isEmpty() ? nullptr : m_results->updates.last();
    };
    const auto stampAt = [&](int i) { return writeStampOf(m_sink->record(i)); };

    // Nothing written yet.
    int r = read();
    QCOMPARE(stampAt(r), 0u);
    RequestData* shown = answer(r);
    QVERIFY(shown);
    QCOMPARE(readTargetOf(shown), target);
    QCOMPARE(writeStampOf(shown), 0u);

    // One write, then the read: the write goes first (held ones included).
    m_executor->on_dataChanged(write(1));
    QCOMPARE(m_executor->takenWrites(target), 1u);
    r = read();
    QCOMPARE(stampAt(r), 1u);
    const int written = m_sink->ids().indexOf(target == READ_TARGET_DSP ? int(DW510_System_DSPEnable)
                                              : target == READ_TARGET_MASTER_LEVEL ? int(System_Master_Level)
                                                                                   : channelBase(target) + Channel_Level);
    QVERIFY(written >= 0 && written < r);
    QCOMPARE(writeStampOf(answer(r)), 1u);

    // A second write, held back by the limiter (its timer is an hour).
    const int sentBefore = m_sink->count();
    m_executor->on_dataChanged(write(0));
    QCOMPARE(m_sink->count(), sentBefore);
    QCOMPARE(m_executor->takenWrites(target), 2u);
    r = read();
    QCOMPARE(stampAt(r), std::uint32_t(heldStamp));
    QVERIFY(WriteCounts::isBehind(stampAt(r), 2u) == (heldStamp < 2));
    if (target == READ_TARGET_DSP) {
        // The held write went out, then the read; nothing was dropped.
        QCOMPARE(r, sentBefore + 1);
        QCOMPARE(m_sink->frame(sentBefore), hexBytes("E0 A2 05 00 B7 00 27 00 BE"));
        QCOMPARE(m_sink->frame(r), kDspReadFrame);
    } else {
        QCOMPARE(r, sentBefore);
    }
    // The executor's own reads count nothing.
    m_executor->on_systemFunc(newSystemData(FUNC_READ_ALL_MODULES, CATEGORY_READ_ALL), false);
    QCOMPARE(m_executor->takenWrites(target), 2u);
}

// A write answered with anything but EE BB is read back: the block that
// shows it, or the DSP switch itself; commands and parameters no block shows
// read nothing.
void TestDeviceReadBack::refusedWriteIsReadBack_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("dataType");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("block");  // -1: nothing read, -2: the DSP switch
    const QByteArray refused = refusedAnswer();
    QTest::newRow("CH3 level") << channelBase(3) + int(Channel_Level) << int(DATA_TYPE_FLOAT) << refused << 3;
    QTest::newRow("CH7 band 15") << channelBase(7) + int(Channel_EQ_Band) + 14 << int(DATA_TYPE_PEQ_BAND) << refused << 7;
    QTest::newRow("CH1 band 31") << channelBase(1) + int(Channel_EQ_Band) + 30 << int(DATA_TYPE_PEQ_BAND) << refused << 1;
    QTest::newRow("CH2 mute, garbled answer") << channelBase(2) + int(Channel_Mute) << int(DATA_TYPE_U8)
                                             << hexBytes("EE 00") << 2;
    QTest::newRow("CH5 mute, empty answer") << channelBase(5) + int(Channel_Mute) << int(DATA_TYPE_U8)
                                           << QByteArray() << 5;
    QTest::newRow("tone 0x21 treble") << toneAttribute(1, Tone_Treble) << int(DATA_TYPE_TONE_BAND) << refused << 0x21;
    QTest::newRow("master level") << int(System_Master_Level) << int(DATA_TYPE_FLOAT) << refused << 0;
    QTest::newRow("noise threshold") << int(System_Noise) << int(DATA_TYPE_FLOAT) << refused << 0;
    QTest::newRow("whole-car link") << int(System_Link_Whole) << int(DATA_TYPE_U8) << refused << 0;
    QTest::newRow("noise gate") << int(System_Noise_Gate) << int(DATA_TYPE_U8) << refused << 0;
    QTest::newRow("DSP switch") << int(DW510_System_DSPEnable) << int(DATA_TYPE_U8) << refused << -2;
    QTest::newRow("scene recall") << int(System_Scene) << int(DATA_TYPE_SCENE) << refused << -1;
    QTest::newRow("factory reset") << int(System_Factory_Reset) << int(DATA_TYPE_U8) << refused << -1;
    QTest::newRow("EQ reset") << int(System_EQ_Reset) << int(DATA_TYPE_U8) << refused << -1;
    QTest::newRow("CH1 audio type") << channelBase(1) + int(Channel_Audio_Type) << int(DATA_TYPE_U8) << refused << -1;
    QTest::newRow("module 8 level") << channelBase(8) + int(Channel_Level) << int(DATA_TYPE_FLOAT) << refused << -1;
    QTest::newRow("CH3 level accepted") << channelBase(3) + int(Channel_Level) << int(DATA_TYPE_FLOAT)
                                        << acceptedAnswer() << -1;
}

void TestDeviceReadBack::refusedWriteIsReadBack()
{
    QFETCH(int, id);
    QFETCH(int, dataType);
    QFETCH(QByteArray, answer);
    QFETCH(int, block);
    m_executor->on_dataChanged(makeWrite(id, dataType, hexBytes("01 00 00 00")));
    QCOMPARE(m_sink->count(), 1);
    m_sink->answer(0, answer);
    if (block == -1) {
        QCOMPARE(m_sink->count(), 1);
        return;
    }
    QCOMPARE(m_sink->count(), 2);
    if (block == -2) {
        QCOMPARE(m_sink->frame(1), kDspReadFrame);
        m_sink->answer(1, dataAnswer(0, hexBytes("00")));
        QCOMPARE(m_results->updates.size(), 1);
        QCOMPARE(m_results->updates[0]->id, int(DW510_System_DSPEnable));
        QCOMPARE(int(m_results->updates[0]->data[0]), 0);
        return;
    }
    QCOMPARE(m_sink->frame(1).left(8), readFrameHead(block));
    m_sink->answer(1, wholeBlock(block));
    QCOMPARE(m_results->updates.size(), 1);
    QCOMPARE(int(m_results->updates[0]->data[0]), block);
    QCOMPARE(m_sink->count(), 2);
}

// A device that refuses a channel's writes and reads: one write, the read
// back asked three times, the block named; no read follows by itself.
void TestDeviceReadBack::refusedReadBackEnds()
{
    m_executor->on_dataChanged(makeLevel(4, -9.0f));
    for (int i = 0; i < m_sink->count(); ++i)
        m_sink->answer(i, refusedAnswer());
    QCOMPARE(m_sink->count(), 4);
    for (int i = 1; i < 4; ++i)
        QCOMPARE(m_sink->frame(i).left(8), readFrameHead(4));
    QCOMPARE(m_results->resultInts(FUNC_READ_ALL_MODULES), QVector<int>{deviceBlockBit(4)});
    // Each further refused write reads once more, no more.
    m_executor->on_dataChanged(makeLevel(4, -9.5f));
    m_executor->on_dataChanged(makeLevel(3, 0.0f));  // sends the held one
    for (int i = 4; i < m_sink->count(); ++i)
        m_sink->answer(i, refusedAnswer());
    int reads = 0;
    for (int i = 4; i < m_sink->count(); ++i)
        reads += m_sink->idAt(i) == System_Read_Module;
    QCOMPARE(reads, 3 + 3);  // block 4 and block 3, three times each
    QTest::qWait(50);
    for (int i = 0; i < m_sink->count(); ++i)
        QVERIFY(!m_sink->at(i).request);
}

// An import that fails with the device silent or gone leaves it muted: the
// unmute is owed until the device accepts a master-mute write, and goes out
// again, ahead of the read-out, when the link to the same device is verified.
void TestDeviceReadBack::importUnmuteIsOwed_data()
{
    QTest::addColumn<QString>("unmuteAnswer");  // of the unmute sent into the failure
    QTest::addColumn<bool>("linkLost");          // the link was lost before the failure
    QTest::addColumn<bool>("userMute");          // the user's own mute is accepted meanwhile
    QTest::addColumn<QString>("nextDevice");     // identity the next link verifies
    QTest::addColumn<bool>("unmuteAgain");
    QTest::newRow("unmute timed out, same device") << "timeout" << false << false << "same" << true;
    QTest::newRow("link lost first (discarded at reconnect)") << "" << true << false << "same" << true;
    QTest::newRow("unmute accepted") << "accepted" << false << false << "same" << false;
    QTest::newRow("unmute refused") << "refused" << false << false << "same" << true;
    QTest::newRow("user muted meanwhile") << "timeout" << false << true << "same" << false;
    QTest::newRow("another device") << "timeout" << false << false << "other" << false;
}

void TestDeviceReadBack::importUnmuteIsOwed()
{
    QFETCH(QString, unmuteAnswer);
    QFETCH(bool, linkLost);
    QFETCH(bool, userMute);
    QFETCH(QString, nextDevice);
    QFETCH(bool, unmuteAgain);
    m_executor->setLimitInterval(1);
    const QByteArray same = identity("R950-A-VT40B", 's');
    const QByteArray other = identity("R950-A-VT40B", 'o');
    QVERIFY(link(same));

    const QString path = m_dir.filePath("in.datAll");
    QVERIFY(writeFile(path, ModeSample::archive(1)));
    const QByteArray utf8 = path.toUtf8();
    int from = m_sink->count();
    m_executor->on_systemFunc(
        newFileRequest(FUNC_IMPORT_ALL_FILE, CATEGORY_FILE, newPathBuffer(utf8.constData(), size_t(utf8.size()))),
        false);
    QCOMPARE(m_sink->frame(from), kMuteFrame);
    // Ninety pieces go in, then the device falls silent.
    int pieces = 0;
    int i = from;
    while (pieces < 90) {
        QVERIFY(QTest::qWaitFor([&] { return i < m_sink->count(); }, kWaitMs));
        pieces += m_sink->idAt(i) == System_All_Mode;
        m_sink->answer(i++, acceptedAnswer());
    }
    QVERIFY(QTest::qWaitFor([&] { return i < m_sink->count(); }, kWaitMs));
    if (linkLost) {
        // The status read timed out, which ends the import; the piece comes
        // back unsent at the next connect.
        m_executor->on_heartTimeOut();
        m_sink->timeout(m_sink->count() - 1);
        QVERIFY(!m_executor->isLinkReady());
        m_executor->on_systemFunc(newSystemData(FUNC_CONNECT), false);
        m_sink->discard(i);
        QCOMPARE(m_sink->count(), i + 2);  // the status read, nothing after the discard
    } else {
        m_sink->timeout(i);
        QCOMPARE(m_sink->frames().last(), kUnmuteFrame);
        if (unmuteAnswer == "timeout")
            m_sink->timeout(m_sink->count() - 1);
        else
            m_sink->answer(m_sink->count() - 1, unmuteAnswer == "accepted" ? acceptedAnswer() : refusedAnswer());
        answerRest(i + 1);  // a refusal reads block 0 back
    }
    QCOMPARE(m_results->resultInts(FUNC_IMPORT_ALL_FILE).last(), int(TRANSFER_FAILED));
    QVERIFY(!m_executor->isImportActive());
    if (userMute) {
        const int before = m_sink->count();
        m_executor->on_dataChanged(makeWrite(System_Master_Mute, DATA_TYPE_U8, hexBytes("01")));
        QVERIFY(QTest::qWaitFor([&] { return m_sink->count() > before; }, kWaitMs));
        QCOMPARE(m_sink->frame(before), kMuteFrame);
        m_sink->answer(before, acceptedAnswer());
    }

    // The next verified link: the unmute goes out before the read-out.
    auto reconnect = [this](const QByteArray& text) -> int {
        const int at = m_sink->count();
        if (!link(text))
            return -1;
        return at;
    };
    from = reconnect(nextDevice == "same" ? same : other);
    QVERIFY(from >= 0);
    int unmutes = 0;
    int firstRead = -1;
    int unmuteAt = -1;
    for (int k = from; k < m_sink->count(); ++k) {
        if (m_sink->frame(k) == kUnmuteFrame) {
            ++unmutes;
            unmuteAt = k;
        }
        if (firstRead < 0 && m_sink->idAt(k) == System_Read_Module)
            firstRead = k;
    }
    QCOMPARE(unmutes, unmuteAgain ? 1 : 0);
    if (unmuteAgain) {
        QVERIFY(unmuteAt < firstRead);
        QVERIFY(!m_executor->isUnmuteOwed());  // accepted by answerRest
        // Owed no more: the link after that sends none.
        from = reconnect(same);
        for (int k = from; k < m_sink->count(); ++k)
            QVERIFY(m_sink->frame(k) != kUnmuteFrame);
    } else if (nextDevice == "other") {
        // Still owed to the device it muted.
        QVERIFY(m_executor->isUnmuteOwed());
        from = reconnect(same);
        int again = 0;
        for (int k = from; k < m_sink->count(); ++k)
            again += m_sink->frame(k) == kUnmuteFrame;
        QCOMPARE(again, 1);
    }
}

// The device falls silent at one of the import's first pieces while the
// import's own mute is still unanswered; that mute is taken after the
// time-outs. It is the transfer's own write: the unmute stays owed and the
// next verified link sends exactly one, unless the user's own mute was
// accepted in between.
void TestDeviceReadBack::importMuteTakenLate_data()
{
    QTest::addColumn<int>("silentAtPiece");
    QTest::addColumn<bool>("userMute");
    for (int piece : {1, 2, 3}) {
        QTest::addRow("silent at piece %d", piece) << piece << false;
        QTest::addRow("silent at piece %d, the user mutes", piece) << piece << true;
    }
}

void TestDeviceReadBack::importMuteTakenLate()
{
    QFETCH(int, silentAtPiece);
    QFETCH(bool, userMute);
    m_executor->setLimitInterval(1);
    const QByteArray text = identity("R950-A-VT40B", 's');
    QVERIFY(link(text));

    const QString path = m_dir.filePath("in.datAll");
    QVERIFY(writeFile(path, ModeSample::archive(1)));
    const QByteArray utf8 = path.toUtf8();
    const int mute = m_sink->count();
    m_executor->on_systemFunc(
        newFileRequest(FUNC_IMPORT_ALL_FILE, CATEGORY_FILE, newPathBuffer(utf8.constData(), size_t(utf8.size()))),
        false);
    QCOMPARE(m_sink->frame(mute), kMuteFrame);  // left unanswered for now
    int i = mute + 1;
    for (int piece = 1;; ++i) {
        QVERIFY(QTest::qWaitFor([&] { return i < m_sink->count(); }, kWaitMs));
        QCOMPARE(m_sink->idAt(i), int(System_All_Mode));
        if (piece++ == silentAtPiece)
            break;
        m_sink->answer(i, acceptedAnswer());
    }
    m_sink->timeout(i);
    QCOMPARE(m_results->resultInts(FUNC_IMPORT_ALL_FILE).last(), int(TRANSFER_FAILED));
    QCOMPARE(m_sink->frames().last(), kUnmuteFrame);
    m_sink->timeout(m_sink->count() - 1);
    QVERIFY(m_executor->isUnmuteOwed());

    // The device answers again: the queued mute is taken now.
    m_sink->answer(mute, acceptedAnswer());
    QVERIFY(m_executor->isUnmuteOwed());
    if (userMute) {
        const int at = m_sink->count();
        m_executor->on_dataChanged(makeWrite(System_Master_Mute, DATA_TYPE_U8, hexBytes("01")));
        QVERIFY(QTest::qWaitFor([&] { return m_sink->count() > at; }, kWaitMs));
        QCOMPARE(m_sink->frame(at), kMuteFrame);
        m_sink->answer(at, acceptedAnswer());
        QVERIFY(!m_executor->isUnmuteOwed());
    }

    // The link is lost and verified again.
    m_executor->on_heartTimeOut();
    m_sink->timeout(m_sink->count() - 1);
    QVERIFY(!m_executor->isLinkReady());
    const int from = m_sink->count();
    QVERIFY(link(text));
    int unmutes = 0;
    for (int k = from; k < m_sink->count(); ++k)
        unmutes += m_sink->frame(k) == kUnmuteFrame;
    QCOMPARE(unmutes, userMute ? 0 : 1);
    QVERIFY(!m_executor->isUnmuteOwed());
}

QTEST_GUILESS_MAIN(TestDeviceReadBack)
#include "tst_device_readback.moc"
