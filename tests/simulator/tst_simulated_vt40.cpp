// The simulated VT40 answering hand-written frames through the simulated
// backend: answers, state changes and read-back, transfers and faults.
#include "HidBackendChoice.h"
#include "SimTestHost.h"
#include "SimulatedVT40.h"
#include "TestWaits.h"

#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <cstring>
#include <thread>

using namespace SimTest;

namespace {
// Command byte of a request: 0xB0 asks for a value, 0xB7 carries one to set. A request is E0 A2, a
// two-byte little-endian length, command, module, address, payload and one checksum byte.
constexpr std::uint8_t R = 0xB0;
constexpr std::uint8_t W = 0xB7;
// The two short answers are bare two-byte codes without the E0 A2 start, a length or a checksum,
// so tests compare them whole.
const QByteArray kAccepted = hex("EEBB");
const QByteArray kRefused = hex("EE55");

QByteArray u8(int v)
{
    return QByteArray(1, char(v));
}

// Low byte first, as the protocol's lengths and offsets are: 4199 is 0x1067 and becomes 67 10.
QByteArray u16le(int v)
{
    QByteArray b;
    b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
    return b;
}

// Six bytes that open an archive request: start offset, piece length, total image size and preset
// number. For start 4080, count 119 and preset 4 they are F0 0F 77 67 10 04. The count has one
// byte, so a piece cannot pass 255 bytes.
QByteArray archiveHeader(int start, int count, int mode)
{
    return u16le(start) + u8(count) + u16le(4199) + u8(mode);
}

// Value bytes of a data answer (from byte 7), checking its frame.
QByteArray valueOf(const Answer& a)
{
    // Seven header bytes and one checksum byte surround the value, so anything shorter than eight
    // holds none. A bare EEBB or EE55 therefore gives an empty array instead of a negative length
    // for mid().
    if (a.bytes.size() < 8)
        return QByteArray();
    // The last byte is dropped as the checksum. In an answer cut to fit the report that byte is
    // still value data, so tests that need the full carried part index the answer directly.
    return a.bytes.mid(7, a.bytes.size() - 8);
}
}  // namespace

// Drives the simulated device from both sides: requests go in as raw frames through m_host, and
// the effect is checked on m_device directly or by reading it back through m_host. Qt Test runs
// init() and cleanup() around each test function and each data row, so state written in one row
// never reaches the next.
class TestSimulatedVT40 : public QObject {
    Q_OBJECT

private:
    // Declared in the order they are built; the device is attached to the backend and the host
    // holds a handle opened from it, so they are released in the reverse order.
    std::unique_ptr<SimulatedHidBackend> m_backend;
    std::unique_ptr<SimulatedVT40> m_device;
    std::unique_ptr<Host> m_host;

    // On failure QVERIFY leaves just this helper, not its caller. init() calls it as its last
    // statement, so nothing there runs on with a closed host.
    void openHost()
    {
        m_host = std::make_unique<Host>(m_backend->open(m_device->path(), HID_ACCESS_READ_WRITE));
        QVERIFY(m_host->isOpen());
    }

private slots:
    void init()
    {
        m_backend = std::make_unique<SimulatedHidBackend>();
        m_device = std::make_unique<SimulatedVT40>(SimulatedVT40::VT40B);
        // attach() returns the path of the new interface; an empty one means the device did not
        // get onto the backend, and openHost() would have nothing to open.
        QVERIFY(!m_device->attach(*m_backend).isEmpty());
        openHost();
    }

    // Handle first, then device, then backend. Tests that need another order, such as a backend
    // going first, build their own objects.
    void cleanup()
    {
        m_host.reset();
        m_device.reset();
        m_backend.reset();
    }

    // A valueLength of -1 marks a request answered by the bare accept code; other rows give the
    // number of value bytes between header and checksum.
    void workedExamples_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("answerHead");  // expected first bytes
        QTest::addColumn<int>("valueLength");
        // The length 05 00 counts command, module, address, one payload byte and the checksum. The
        // checksum adds 0xE0 and the bytes after the length: E0 + B7 + 00 + 27 + 01 = 0x1BF, kept
        // as BF.
        QTest::newRow("dsp on") << hex("E0A20500B7002701BF") << kAccepted << -1;
        QTest::newRow("status read") << hex("E0A20400B00015A5") << hex("E0A20B00B00015") << 7;
        QTest::newRow("connect") << hex("E0A20500B7000311AB") << kAccepted << -1;
        // A block read names the block in the payload, but the answer carries that number in the
        // module position, hence B0 20 04 where the request had B0 00 04. Length 0x16 is 22: 18
        // value bytes plus four.
        QTest::newRow("block 0x20") << hex("E0A20500B0000420B4") << hex("E0A21600B02004") << 18;
        // 0000D0C0 is the float -6.5 with its low byte first. The checksum runs E0 + B7 + 01 + 03
        // + D0 + C0 = 0x32B, kept as 2B.
        QTest::newRow("level ch1") << hex("E0A20800B70103" "0000D0C0" "2B") << kAccepted << -1;
        QTest::newRow("identity") << frame(R, 0, 0x09) << hex("E0A22100B00009") << 29;
        QTest::newRow("block 0") << frame(R, 0, 0x04, u8(0)) << hex("E0A25600B00004") << 82;
    }

    void workedExamples()
    {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, answerHead);
        QFETCH(int, valueLength);
        const Answer a = m_host->exchange(request);
        QVERIFY(a.present);
        QVERIFY2(a.bytes.startsWith(answerHead), a.bytes.left(8).toHex().constData());
        // The accept code has no value and no checksum, so the frame checks further down would not
        // apply to it.
        if (valueLength < 0) {
            QCOMPARE(a.claimedLength, 2);
            return;
        }
        // claimedLength covers the whole frame, four bytes more than its length field says: a
        // status answer has 0x0B = 11 in the field and 15 in all, which is 8 + 7.
        QCOMPARE(a.claimedLength, 8 + valueLength);
        // The answer's own checksum covers command, module, address and value.
        unsigned sum = 0xE0;
        // Starts at the command byte, leaving out the length field, and stops before the checksum
        // itself. 0xE0 is the seed, as in requests.
        for (int i = 4; i < a.bytes.size() - 1; ++i)
            sum += std::uint8_t(a.bytes[i]);
        QCOMPARE(std::uint8_t(a.bytes.back()), std::uint8_t(sum & 0xFF));
    }

    void examplesChangeState()
    {
        // The system block is zeroed first, yet the DSP switch is still expected to be on below,
        // so the switch must not be taken from that block's bytes.
        m_device->setBlock(0, QByteArray(82, '\0'));
        QCOMPARE(m_host->exchange(hex("E0A20500B7002700BF") /* bad sum for 00 */).bytes, kRefused);
        QVERIFY(m_device->dspEnabled());
        // One less in the payload is one less in the sum: BE for 00 where 01 needs BF. The refused
        // frame above differs from this one in its checksum alone.
        QCOMPARE(m_host->exchange(hex("E0A20500B7002700BE")).bytes, kAccepted);
        QVERIFY(!m_device->dspEnabled());
        QCOMPARE(valueOf(m_host->exchange(frame(R, 0, 0x27))), u8(0));

        QCOMPARE(m_host->exchange(hex("E0A20500B7000311AB")).bytes, kAccepted);
        QVERIFY(m_device->linkOpen());
        QCOMPARE(m_host->exchange(hex("E0A20800B70103" "0000D0C0" "2B")).bytes, kAccepted);
        // The channel level is a float at offset 3 of the channel's block, after one byte each for
        // route, mute and phase.
        QCOMPARE(floatAt(m_device->block(1), 3), -6.5f);
    }

    void identityOfEachVariant_data()
    {
        QTest::addColumn<int>("variant");
        QTest::addColumn<QByteArray>("prefix");
        QTest::newRow("VT40") << int(SimulatedVT40::VT40) << QByteArray("R950-A-VT40-");
        QTest::newRow("VT40B") << int(SimulatedVT40::VT40B) << QByteArray("R950-A-VT40B");
        QTest::newRow("VT40C") << int(SimulatedVT40::VT40C) << QByteArray("R950-A-VT40C");
        QTest::newRow("wrong") << int(SimulatedVT40::WrongIdentity) << QByteArray("R950-A-VT40D");
    }

    // Each variant is attached next to the fixture's own device and opened by the path attach()
    // returns, so the answer is known to come from the new one. The host is declared after the
    // device and so closes its handle first.
    void identityOfEachVariant()
    {
        QFETCH(int, variant);
        QFETCH(QByteArray, prefix);
        SimulatedVT40 device{SimulatedVT40::Variant(variant)};
        Host host(m_backend->open(device.attach(*m_backend), HID_ACCESS_READ_WRITE));
        const QByteArray text = valueOf(host.exchange(frame(R, 0, 0x09)));
        // The identity text has a fixed width of 29 bytes whatever the variant, so readers can
        // rely on the answer length.
        QCOMPARE(text.size(), 29);
        QVERIFY(text.startsWith(prefix));
        QCOMPARE(device.identity(), text);
    }

    // The rows take a block from each family and its limits: system block 0, channels 1 to 7 and
    // tone blocks 0x20 to 0x23.
    void blockReadsHaveTheirSizes_data()
    {
        QTest::addColumn<int>("block");
        QTest::addColumn<int>("size");
        QTest::newRow("system") << 0 << 82;
        QTest::newRow("channel 1") << 1 << 267;
        QTest::newRow("channel 7") << 7 << 267;
        QTest::newRow("tone 0x20") << 0x20 << 18;
        QTest::newRow("tone 0x23") << 0x23 << 18;
    }

    void blockReadsHaveTheirSizes()
    {
        QFETCH(int, block);
        QFETCH(int, size);
        const Answer a = m_host->exchange(frame(R, 0, 0x04, u8(block)));
        QCOMPARE(a.claimedLength, 8 + size);
        QCOMPARE(std::uint8_t(a.bytes[5]), std::uint8_t(block));
        // A channel block does not fit one report: its tail is cut, its
        // length stays true.
        const int carried = qMin(size, 254 - 7);
        QCOMPARE(a.bytes.mid(7, carried), m_device->block(block).left(carried));
    }

    // Frames that start with E0 A2 but name something that does not exist, carry the wrong payload
    // or have a bad length. They get the refusal code, unlike bytes without that start, which get
    // no answer.
    void unknownTargetsAreRefused_data()
    {
        QTest::addColumn<QByteArray>("request");
        // 8 and 0x24 lie just past the last channel block and the last tone block.
        QTest::newRow("block 8") << frame(R, 0, 0x04, u8(8));
        QTest::newRow("block 0x24") << frame(R, 0, 0x04, u8(0x24));
        QTest::newRow("block read without number") << frame(R, 0, 0x04);
        QTest::newRow("channel module 8") << frame(W, 8, 0x01, u8(1));
        // A level is a four-byte float, so a single byte must not be taken as part of one.
        QTest::newRow("level with one byte") << frame(W, 1, 0x03, u8(1));
        // The factory reset acts on the code 0xCC, as resets() shows; another value at the same
        // address must not wipe the device.
        QTest::newRow("factory reset code") << frame(W, 0, 0x01, u8(0x12));
        QTest::newRow("scene 7") << frame(W, 0, 0x06, u8(7) + QByteArray(3, '\0'));
        QTest::newRow("eq reset 9") << frame(W, 0, 0x07, u8(9));
        QTest::newRow("unknown command") << frame(0x11, 0, 0x15);
        // The field claims 255 bytes after it where four follow.
        QTest::newRow("length beyond frame") << hex("E0A2FF00B00015A5");
        // Four is the least a request needs here, for command, module, address and checksum; two
        // cannot hold them.
        QTest::newRow("length below header") << hex("E0A20200B00015A5");
    }

    void unknownTargetsAreRefused()
    {
        QFETCH(QByteArray, request);
        // Taken before the request so that a refusal which still changed part of the stored
        // settings shows up as a difference.
        const QByteArray before = m_device->modeImage();
        const Answer a = m_host->exchange(request);
        QVERIFY(a.present);
        QCOMPARE(a.bytes, kRefused);
        QCOMPARE(m_device->modeImage(), before);
    }

    // Without the E0 A2 start there is no answer at all, not even a refusal. Both attempts still
    // count as requests, the empty one too, and the log keeps the reason the parse failed.
    void garbageIsNotAnswered()
    {
        QVERIFY(!m_host->exchange(hex("0102030405060708")).present);
        QVERIFY(!m_host->exchange(QByteArray()).present);
        QCOMPARE(m_device->requestCount(), 2);
        QCOMPARE(m_device->requests().at(0).parse, SimFrame::ParseStatus::BadStart);
    }

    // One answer slot: reading empties it and a new request overwrites it. A host that reads late
    // gets the answer to its latest request, never a queue of older ones.
    void answerOnlyAfterRequestAndReadOnce()
    {
        QVERIFY(!m_host->read().present);
        m_host->send(frame(R, 0, 0x15));
        QVERIFY(m_host->read().present);
        QVERIFY(!m_host->read().present);
        // A newer request replaces an answer that was never read.
        m_host->send(frame(R, 0, 0x09));
        m_host->send(frame(W, 0, 0x27, u8(1)));
        const Answer a = m_host->read();
        QCOMPARE(a.bytes, kAccepted);
        QVERIFY(!m_host->read().present);
        // Counts answers handed over: the first status answer and the accept code. The overwritten
        // identity answer and the empty reads do not add to it.
        QCOMPARE(m_device->answersRead(), 2);
    }

    // Each row writes a payload to a module and address, then names the block and offset where a
    // read must show it. Module and block number agree in these rows. Where expected differs from
    // payload, the device stores a converted form.
    void writesShowInReadBack_data()
    {
        QTest::addColumn<int>("module");
        QTest::addColumn<int>("address");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<int>("block");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QByteArray>("expected");

        // -12.5 is exact in binary, so the four bytes come back unchanged; the same value serves
        // the level and gain rows.
        const QByteArray lvl = floatBytes(-12.5f);
        QTest::newRow("delay unit") << 0 << 0x0B << u8(2) << 0 << 35 << u8(2);
        QTest::newRow("master level") << 0 << 0x0C << lvl << 0 << 36 << lvl;
        QTest::newRow("master mute") << 0 << 0x0D << u8(1) << 0 << 40 << u8(1);
        QTest::newRow("source high") << 0 << 0x0E << u8(1) << 0 << 41 << u8(1);
        QTest::newRow("gain high") << 0 << 0x0F << lvl << 0 << 42 << lvl;
        QTest::newRow("gain bt") << 0 << 0x10 << lvl << 0 << 46 << lvl;
        QTest::newRow("gain usb") << 0 << 0x11 << lvl << 0 << 50 << lvl;
        QTest::newRow("noise") << 0 << 0x12 << floatBytes(-70) << 0 << 54 << floatBytes(-70);
        QTest::newRow("source low") << 0 << 0x19 << u8(2) << 0 << 63 << u8(2);
        QTest::newRow("link 12") << 0 << 0x1D << u8(2) << 0 << 64 << u8(2);
        QTest::newRow("link 34") << 0 << 0x1E << u8(1) << 0 << 65 << u8(1);
        QTest::newRow("link 56") << 0 << 0x1F << u8(2) << 0 << 66 << u8(2);
        QTest::newRow("link whole") << 0 << 0x20 << u8(3) << 0 << 67 << u8(3);
        QTest::newRow("noise gate") << 0 << 0x29 << u8(0) << 0 << 77 << u8(0);
        // Channel settings lie back to back in their block: route 0, mute 1, phase 2, level 3 to
        // 6, delay 7 to 10, high-pass 11 to 16, low-pass 17 to 22, bypass 23, and bands from 24.
        QTest::newRow("route ch3") << 3 << 0x00 << u8(0x2C) << 3 << 0 << u8(0x2C);
        QTest::newRow("mute ch2") << 2 << 0x01 << u8(1) << 2 << 1 << u8(1);
        QTest::newRow("phase ch7") << 7 << 0x02 << u8(1) << 7 << 2 << u8(1);
        QTest::newRow("level ch4") << 4 << 0x03 << lvl << 4 << 3 << lvl;
        QTest::newRow("delay ch5") << 5 << 0x04 << floatBytes(3.2f) << 5 << 7 << floatBytes(3.2f);
        // A crossover filter is six bytes, a float frequency and two single-byte settings, and is
        // kept in the block just as it was sent.
        const QByteArray hpf = floatBytes(80) + u8(5) + u8(2);
        const QByteArray lpf = floatBytes(3000) + u8(1) + u8(1);
        QTest::newRow("hpf ch1") << 1 << 0x05 << hpf << 1 << 11 << hpf;
        QTest::newRow("lpf ch6") << 6 << 0x06 << lpf << 6 << 17 << lpf;
        QTest::newRow("bypass ch1") << 1 << 0x07 << u8(1) << 1 << 23 << u8(1);
        // Band 1: {0, 0, 1000 Hz, +3 dB, Q 4.3} kept as {1000, 150, 43}.
        const QByteArray band = u8(0) + u8(0) + floatBytes(1000) + floatBytes(3) + floatBytes(4.3f);
        // A band is written as 14 bytes but read as six: float frequency, gain as 120 + 10 times
        // dB, Q times 10. So +3 dB reads 150 and Q 4.3 reads 43; the two leading bytes do not
        // appear.
        QTest::newRow("band 1 ch1") << 1 << 0x08 << band << 1 << 24 << (floatBytes(1000) + u8(150) + u8(43));
        const QByteArray cut = u8(0) + u8(0) + floatBytes(50) + floatBytes(-9.5f) + floatBytes(0.7f);
        // Band n has address 0x07 + n and offset 24 + 6 * (n - 1), so band 31 is at 0x26 and
        // offset 204. That still lies inside the 247 value bytes a cut channel answer carries. Its
        // gain is 120 - 95 = 25.
        QTest::newRow("band 31 ch2") << 2 << 0x26 << cut << 2 << 24 + 6 * 30 << (floatBytes(50) + u8(25) + u8(7));
        const QByteArray tone = floatBytes(1000) + u8(135) + u8(10);
        // Tone bands use the six-byte form in both directions. Address 1 is the second of three in
        // the 18-byte block, so it starts at offset 6.
        QTest::newRow("tone mid 0x21") << 0x21 << 0x01 << tone << 0x21 << 6 << tone;
    }

    void writesShowInReadBack()
    {
        QFETCH(int, module);
        QFETCH(int, address);
        QFETCH(QByteArray, payload);
        QFETCH(int, block);
        QFETCH(int, offset);
        QFETCH(QByteArray, expected);

        QCOMPARE(m_host->exchange(frame(W, module, address, payload)).bytes, kAccepted);
        const Answer a = m_host->exchange(frame(R, 0, 0x04, u8(block)));
        QCOMPARE(std::uint8_t(a.bytes[5]), std::uint8_t(block));
        // Compared as hex so that a failure prints readable bytes; the value holds raw floats and
        // zeros.
        QCOMPARE(valueOf(a).mid(offset, expected.size()).toHex(), expected.toHex());
    }

    // Noise reads back as the float that was written. The seven status bytes hold the active
    // sources at 1 and 2 and the master level as a float from 3, so the answer follows both host
    // writes and changes made on the device.
    void noiseAndStatusReads()
    {
        m_host->exchange(frame(W, 0, 0x12, floatBytes(-42.5f)));
        QCOMPARE(floatAt(valueOf(m_host->exchange(frame(R, 0, 0x12))), 0), -42.5f);
        m_host->exchange(frame(W, 0, 0x0C, floatBytes(-7)));
        m_device->setActiveSource(1, 2);
        const QByteArray status = valueOf(m_host->exchange(frame(R, 0, 0x15)));
        QCOMPARE(status.size(), 7);
        QCOMPARE(int(status[1]), 1);
        QCOMPARE(int(status[2]), 2);
        QCOMPARE(floatAt(status, 3), -7.0f);
    }

    // Scene requests share one address: the top bit of the first byte stores the current settings,
    // and without it the numbered preset is recalled. 0x83 stores into preset 3, 0x03 recalls it.
    // Three zero bytes follow the number.
    void scenesStoreAndRecall()
    {
        m_host->exchange(frame(W, 1, 0x03, floatBytes(-20)));
        m_host->exchange(frame(W, 0x20, 0x00, floatBytes(80.3f) + u8(100) + u8(10)));
        QCOMPARE(m_host->exchange(frame(W, 0, 0x06, u8(0x83) + QByteArray(3, '\0'))).bytes, kAccepted);
        // Storing also makes that preset the current one, as offset 6 of the system block shows.
        QCOMPARE(std::uint8_t(m_device->block(0)[6]), std::uint8_t(3));
        const QByteArray stored = m_device->preset(3);
        QVERIFY(stored.startsWith("UVT40"));
        // In a stored image channel 1 begins right after the five magic bytes, and its level keeps
        // offset 3 within the channel.
        QCOMPARE(floatAt(stored, 5 + 3), -20.0f);
        // Tone block 0x20 begins at 4125 in the image; byte 4 is the gain of its first band, after
        // the four-byte frequency.
        QCOMPARE(std::uint8_t(stored[4125 + 4]), std::uint8_t(100));

        // Moves the level away from the stored -20, so the recalls below have something to change.
        m_host->exchange(frame(W, 1, 0x03, floatBytes(-1)));
        m_host->exchange(frame(W, 0, 0x06, u8(1) + QByteArray(3, '\0')));
        QCOMPARE(floatAt(m_device->block(1), 3), 0.0f);  // preset 1 is factory
        QCOMPARE(std::uint8_t(m_device->block(0)[6]), std::uint8_t(1));
        m_host->exchange(frame(W, 0, 0x06, u8(3) + QByteArray(3, '\0')));
        QCOMPARE(floatAt(m_device->block(1), 3), -20.0f);
        QCOMPARE(std::uint8_t(m_device->block(0x20)[4]), std::uint8_t(100));
        // Storing and recalling leaves the blocks as they were.
        QCOMPARE(m_device->modeImage(), stored);
    }

    void resets()
    {
        // Taken before any write, to compare with what the output defaults bring back.
        const QByteArray factory1 = m_device->block(1);
        const QByteArray band = u8(0) + u8(0) + floatBytes(999) + floatBytes(6) + floatBytes(2);
        for (int ch = 1; ch <= 7; ++ch) {
            // Address 0x09 is band 2, whose six bytes start at 24 + 6 = 30 in the channel block;
            // the checks below read its frequency there.
            m_host->exchange(frame(W, ch, 0x09, band));
            m_host->exchange(frame(W, ch, 0x04, floatBytes(5)));
        }
        // EQ reset of one channel, then of all.
        QCOMPARE(m_host->exchange(frame(W, 0, 0x07, u8(2))).bytes, kAccepted);
        // 186 bytes are the 31 bands of six. A freshly built device of the same variant supplies
        // the factory values, so they are not repeated here.
        QCOMPARE(m_device->block(2).mid(24, 186), SimulatedVT40(SimulatedVT40::VT40B).block(2).mid(24, 186));
        QCOMPARE(floatAt(m_device->block(3), 30), 999.0f);
        QCOMPARE(floatAt(m_device->block(2), 7), 5.0f);  // delay untouched
        // 0xFF stands for all channels where 1 to 7 name one. Channel 3 still held 999 Hz until
        // now and goes back to its default of 25 Hz.
        QCOMPARE(m_host->exchange(frame(W, 0, 0x07, u8(0xFF))).bytes, kAccepted);
        QCOMPARE(floatAt(m_device->block(3), 30), 25.0f);

        // Output reset: cleared, then defaults.
        QCOMPARE(m_host->exchange(frame(W, 0, 0x02, u8(0xC0))).bytes, kAccepted);
        // 0xC0 leaves the outputs unrouted with zero delay, which is not the factory state; 0xC1
        // has to follow to restore that.
        QCOMPARE(int(m_device->block(1)[0]), 0);
        QCOMPARE(floatAt(m_device->block(1), 7), 0.0f);
        QCOMPARE(m_host->exchange(frame(W, 0, 0x02, u8(0xC1))).bytes, kAccepted);
        QCOMPARE(m_device->block(1), factory1);

        // Factory reset brings presets back too.
        m_host->exchange(frame(W, 0, 0x0C, floatBytes(-30)));
        // 0x85 stores the present settings in preset 5, so the reset has to deal with a preset
        // that was written to.
        m_host->exchange(frame(W, 0, 0x06, u8(0x85) + QByteArray(3, '\0')));
        m_host->exchange(frame(W, 0, 0x27, u8(0)));
        QCOMPARE(m_host->exchange(frame(W, 0, 0x01, u8(0xCC))).bytes, kAccepted);
        QCOMPARE(floatAt(m_device->block(0), 36), 0.0f);
        // After the reset preset 5 is compared with preset 1, which stands for the factory image
        // as nothing in this test stores to it.
        QCOMPARE(m_device->preset(5), m_device->preset(1));
        QVERIFY(m_device->dspEnabled());
    }

    // 4199 is a whole image, in 32 pieces of 128 and one of 103. 4096 ends on a full piece. 4099
    // ends with three bytes, which with the flag byte make four, the same payload length as a size
    // message at the same address, so length alone cannot tell them apart.
    void modeFileUpload_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("4199 bytes") << 4199;
        QTest::newRow("4096 bytes") << 4096;
        QTest::newRow("last piece of three") << 4099;
    }

    void modeFileUpload()
    {
        QFETCH(int, size);
        // A mode image with distinct channel levels and a band.
        QByteArray image = m_device->modeImage();
        // Channels are 515 bytes apart in the image, starting after the magic; channel 2 has its
        // level at 5 + 515 + 3 = 523. Each channel gets its own value so that a wrong stride
        // shows.
        for (int ch = 1; ch <= 7; ++ch)
            std::memcpy(image.data() + 5 + 515 * (ch - 1) + 3, floatBytes(-float(ch)).constData(), 4);
        // Third band of channel 2: 5 + 515 + 24 + 28 = 572. In the image a band takes 14 bytes,
        // two single bytes and then frequency, gain and Q as floats at 2, 6 and 10.
        const int band3 = 5 + 515 * 1 + 24 + 14 * 2;
        std::memcpy(image.data() + band3 + 2, floatBytes(2222).constData(), 4);
        std::memcpy(image.data() + band3 + 6, floatBytes(-4.5f).constData(), 4);
        std::memcpy(image.data() + band3 + 10, floatBytes(1.5f).constData(), 4);
        image[4125 + 16] = char(77);
        image = image.left(size);

        qint32 le = size;
        // A four-byte payload opens the transfer by announcing the total size. The integer is sent
        // as it lies in memory, so this matches the protocol's byte order on a little-endian
        // machine.
        QCOMPARE(m_host->exchange(frame(W, 0, 0x05, QByteArray(reinterpret_cast<char*>(&le), 4))).bytes, kAccepted);
        int pos = 0;
        int pieces = 0;
        while (pos < size) {
            const int n = qMin(128, size - pos);
            const bool last = pos + n == size;
            // Nothing may take effect while pieces are still missing, or a broken transfer would
            // leave half a file in use. Channel 1 gets -1 in the image, so seeing that value early
            // gives it away.
            QVERIFY2(m_device->block(1).mid(3, 4) != floatBytes(-1), "applied before the last piece");
            // The leading flag byte is 1 on the final piece and 0 before it; that piece triggers
            // the checks and the applying.
            const Answer a = m_host->exchange(frame(W, 0, 0x05, u8(last ? 1 : 0) + image.mid(pos, n)));
            QCOMPARE(a.bytes, kAccepted);
            pos += n;
            ++pieces;
        }
        // Rounded up: 4096 gives 32 pieces, 4099 and 4199 give 33.
        QCOMPARE(pieces, (size + 127) / 128);
        QCOMPARE(m_device->uploadsApplied(), 1);
        QCOMPARE(m_device->lastUpload(), image);
        for (int ch = 1; ch <= 7; ++ch)
            QCOMPARE(floatAt(m_device->block(ch), 3), -float(ch));
        const QByteArray b2 = m_device->block(2);
        // The third band sits at 24 + 12 in the block, since the block keeps six bytes per band
        // where the image has 14. -4.5 dB becomes 120 - 45 = 75 and Q 1.5 becomes 15.
        QCOMPARE(floatAt(b2, 24 + 12), 2222.0f);
        QCOMPARE(std::uint8_t(b2[24 + 12 + 4]), std::uint8_t(75));
        QCOMPARE(std::uint8_t(b2[24 + 12 + 5]), std::uint8_t(15));
        // The two shorter files end before the tone blocks begin at 4125, so they carry no value
        // to check here.
        if (size > 4125 + 16)
            QCOMPARE(int(m_device->block(0x20)[16]), 77);
    }

    // Each refused transfer must leave nothing applied. A new size message starts over after a
    // refusal.
    void uploadRefusals()
    {
        qint32 size = 300;
        const QByteArray sizeMsg(reinterpret_cast<char*>(&size), 4);
        // A piece without a size message, an oversized size, a piece beyond
        // the size, a file without the magic.
        QCOMPARE(m_host->exchange(frame(W, 0, 0x05, u8(1) + QByteArray(10, 'x'))).bytes, kRefused);
        qint32 huge = 12801;
        QCOMPARE(m_host->exchange(frame(W, 0, 0x05, QByteArray(reinterpret_cast<char*>(&huge), 4))).bytes, kRefused);
        QCOMPARE(m_host->exchange(frame(W, 0, 0x05, sizeMsg)).bytes, kAccepted);
        QCOMPARE(m_host->exchange(frame(W, 0, 0x05, u8(0) + QByteArray(128, 'x'))).bytes, kAccepted);
        QCOMPARE(m_host->exchange(frame(W, 0, 0x05, u8(0) + QByteArray(128, 'x'))).bytes, kAccepted);
        // Two pieces of 128 leave 44 of the announced 300 bytes, so 45 is one too many.
        QCOMPARE(m_host->exchange(frame(W, 0, 0x05, u8(1) + QByteArray(45, 'x'))).bytes, kRefused);
        QCOMPARE(m_host->exchange(frame(W, 0, 0x05, sizeMsg)).bytes, kAccepted);
        m_host->exchange(frame(W, 0, 0x05, u8(0) + QByteArray(128, 'x')));
        m_host->exchange(frame(W, 0, 0x05, u8(0) + QByteArray(128, 'x')));
        // This time the sizes add up to exactly 300; the refusal is for the content, which does
        // not begin with UVT40.
        QCOMPARE(m_host->exchange(frame(W, 0, 0x05, u8(1) + QByteArray(44, 'x'))).bytes, kRefused);
        QCOMPARE(m_device->uploadsApplied(), 0);
    }

    void archiveReadAndWrite()
    {
        QByteArray image = m_device->preset(4);
        // The five magic bytes stay so that the image remains a valid one. The pattern makes
        // shifted pieces visible: an offset wrong by 240 changes each byte by 240 * 7 mod 256 =
        // 144.
        for (int i = 5; i < image.size(); ++i)
            image[i] = char(i * 7);
        QVERIFY(m_device->setPreset(4, image));

        // Reads: header echoed at 7..12, data from 13.
        const Answer a = m_host->exchange(frame(R, 0, 0xF1, archiveHeader(4080, 119, 4)));
        QCOMPARE(a.claimedLength, 8 + 6 + 119);
        QCOMPARE(a.bytes.mid(7, 6), archiveHeader(4080, 119, 4));
        QCOMPARE(a.bytes.mid(13, 119), image.mid(4080, 119));
        const Answer full = m_host->exchange(frame(R, 0, 0xF1, archiveHeader(240, 240, 4)));
        // 240 is the largest piece whose answer arrives whole: eight frame bytes, six header bytes
        // and 240 of data make 254, the most an answer carries.
        QCOMPARE(full.claimedLength, 254);
        QCOMPARE(full.bytes.mid(13, 240), image.mid(240, 240));

        // Pieces written into preset 2, then recalled.
        QByteArray target = image;
        // Puts a known level into channel 1, as the byte pattern does not give a float worth
        // comparing after the recall.
        std::memcpy(target.data() + 5 + 3, floatBytes(-33).constData(), 4);
        // Eighteen pieces, 17 of 240 and one of 119. Each names its own start and carries its own
        // count, so there is no size message beforehand as with a mode file.
        for (int start = 0; start < 4199; start += 240) {
            const int count = qMin(240, 4199 - start);
            QCOMPARE(m_host->exchange(frame(W, 0, 0xF1, archiveHeader(start, count, 2) + target.mid(start, count))).bytes,
                     kAccepted);
        }
        QCOMPARE(m_device->preset(2), target);
        m_host->exchange(frame(W, 0, 0x06, u8(2) + QByteArray(3, '\0')));
        QCOMPARE(floatAt(m_device->block(1), 3), -33.0f);

        // Beyond the image, mode 0 or 7, a count that the piece does not carry.
        QCOMPARE(m_host->exchange(frame(R, 0, 0xF1, archiveHeader(4100, 100, 1))).bytes, kRefused);
        QCOMPARE(m_host->exchange(frame(R, 0, 0xF1, archiveHeader(0, 10, 0))).bytes, kRefused);
        QCOMPARE(m_host->exchange(frame(R, 0, 0xF1, archiveHeader(0, 10, 7))).bytes, kRefused);
        // The header promises ten bytes and nine follow.
        QCOMPARE(m_host->exchange(frame(W, 0, 0xF1, archiveHeader(0, 10, 1) + QByteArray(9, 'x'))).bytes, kRefused);
    }

    // --- faults

    void silentDevice()
    {
        m_device->setSilent(true);
        QVERIFY(!m_host->exchange(frame(R, 0, 0x15)).present);
        m_device->setSilent(false);
        QVERIFY(m_host->exchange(frame(R, 0, 0x15)).present);
    }

    // The count starts when the fault is set, and the silence lasts from that request on until
    // setSilent(false). The request that meets it is dropped before it takes effect, so the mute
    // byte at offset 40 stays 0.
    void silentFromNthRequest()
    {
        m_device->setSilentAt(2);
        QVERIFY(m_host->exchange(frame(R, 0, 0x15)).present);
        QVERIFY(!m_host->exchange(frame(W, 0, 0x0D, u8(1))).present);
        QCOMPARE(int(m_device->block(0)[40]), 0);  // not carried out
        QVERIFY(!m_host->exchange(frame(R, 0, 0x15)).present);
        m_device->setSilent(false);
        QVERIFY(m_host->exchange(frame(R, 0, 0x15)).present);
    }

    void refusedAtNthRequest()
    {
        // An earlier request, to show that the number given to setRefuseAt counts from the call
        // and not from the first request the device ever had: the next one still gets data and the
        // one after is refused.
        m_host->exchange(frame(R, 0, 0x15));
        m_device->setRefuseAt(2);
        QVERIFY(m_host->exchange(frame(R, 0, 0x15)).bytes.startsWith(hex("E0A2")));
        QCOMPARE(m_host->exchange(frame(W, 0, 0x0D, u8(1))).bytes, kRefused);
        QCOMPARE(int(m_device->block(0)[40]), 0);  // a refused write changes nothing
        // The refusal is used up after one request; the same write now goes through.
        QCOMPARE(m_host->exchange(frame(W, 0, 0x0D, u8(1))).bytes, kAccepted);

        // A refused target stays refused until module -1 clears it, while requests to other
        // addresses work as usual.
        m_device->setRefuseTarget(0, 0xF1);
        QCOMPARE(m_host->exchange(frame(R, 0, 0xF1, archiveHeader(0, 240, 1))).bytes, kRefused);
        QCOMPARE(m_host->exchange(frame(W, 0, 0x0D, u8(0))).bytes, kAccepted);
        m_device->setRefuseTarget(-1, 0);
        QVERIFY(m_host->exchange(frame(R, 0, 0xF1, archiveHeader(0, 240, 1))).bytes.startsWith(hex("E0A2")));
        // Writes only: the switch is read, not set.
        m_device->setRefuseTarget(0, 0x27, true);
        QCOMPARE(m_host->exchange(frame(W, 0, 0x27, u8(0))).bytes, kRefused);
        QCOMPARE(valueOf(m_host->exchange(frame(R, 0, 0x27))), u8(1));
        m_device->setRefuseTarget(-1, 0);
    }

    // A fault at the n-th request to one target: requests to other targets
    // do not count.
    void faultAtNthRequestToATarget()
    {
        // Fires on the second request to module 0, address 0x0D. The status read in between would
        // be the second overall, and its answer shows it is not counted. The fault is spent once
        // it has fired.
        m_device->setTargetFaultAt(0, 0x0D, 2, SimulatedVT40::TargetFault::Refused);
        QCOMPARE(m_host->exchange(frame(W, 0, 0x0D, u8(0))).bytes, kAccepted);
        QVERIFY(m_host->exchange(frame(R, 0, 0x15)).present);
        QCOMPARE(m_host->exchange(frame(W, 0, 0x0D, u8(1))).bytes, kRefused);
        QCOMPARE(int(m_device->block(0)[40]), 0);
        QCOMPARE(m_host->exchange(frame(W, 0, 0x0D, u8(1))).bytes, kAccepted);

        m_device->setTargetFaultAt(0, 0x0D, 2, SimulatedVT40::TargetFault::Silent);
        // Sets the byte back to 0, so the check after the dropped write can tell whether the 1 got
        // through.
        QCOMPARE(m_host->exchange(frame(W, 0, 0x0D, u8(0))).bytes, kAccepted);
        QVERIFY(m_host->exchange(frame(R, 0, 0x15)).present);
        QVERIFY(!m_host->exchange(frame(W, 0, 0x0D, u8(1))).present);
        QCOMPARE(int(m_device->block(0)[40]), 0);
        // The Silent kind is triggered by one target but then mutes the whole device until
        // setSilent(false); Unanswered, used below, keeps to its target.
        QVERIFY(!m_host->exchange(frame(R, 0, 0x15)).present);
        m_device->setSilent(false);

        // From the second on, that target alone goes unanswered, until cleared.
        m_device->setTargetFaultAt(0, 0x15, 2, SimulatedVT40::TargetFault::Unanswered);
        QVERIFY(m_host->exchange(frame(R, 0, 0x15)).present);
        QVERIFY(!m_host->exchange(frame(R, 0, 0x15)).present);
        QCOMPARE(m_host->exchange(frame(W, 0, 0x0D, u8(1))).bytes, kAccepted);
        QVERIFY(!m_host->exchange(frame(R, 0, 0x15)).present);
        QCOMPARE(int(m_device->block(0)[40]), 1);
        // A count of 0 takes the fault away.
        m_device->setTargetFaultAt(0, 0x15, 0, SimulatedVT40::TargetFault::Unanswered);
        QVERIFY(m_host->exchange(frame(R, 0, 0x15)).present);
        QCOMPARE(m_host->exchange(frame(W, 0, 0x0D, u8(0))).bytes, kAccepted);

        m_device->setTargetFaultAt(0, 0x0D, 1, SimulatedVT40::TargetFault::Removed);
        QVERIFY(m_host->exchange(frame(R, 0, 0x15)).present);
        // The send itself succeeds, because the device disappears while handling the report; the
        // host learns of it from the missing answer. The write is not carried out.
        QVERIFY(m_host->send(frame(W, 0, 0x0D, u8(1))));
        QVERIFY(!m_host->read().present);
        QVERIFY(!m_device->isAttached());
        QCOMPARE(int(m_device->block(0)[40]), 0);
    }

    void wrongIdentityAndBlockNumber()
    {
        m_device->setIdentity("XYZ");
        const QByteArray text = valueOf(m_host->exchange(frame(R, 0, 0x09)));
        // A shorter text is filled with zeros to the fixed 29 bytes: three letters and 26 zeros.
        QCOMPARE(text, QByteArray("XYZ") + QByteArray(26, '\0'));
        m_device->setWrongBlockNumber(9);
        const Answer a = m_host->exchange(frame(R, 0, 0x04, u8(0)));
        QCOMPARE(int(a.bytes[5]), 9);
        // Only the block number in the answer is wrong; the content is still that of the block
        // asked for, so a host can notice this by comparing the number.
        QCOMPARE(valueOf(a), m_device->block(0));
    }

    // Faults on the reads of one block: that block's answers only, for as
    // many reads as asked.
    void blockReadFaults()
    {
        // Kept from before the faults, to show that the answer after the refused one is the same
        // to the byte.
        const QByteArray whole = m_host->exchange(frame(R, 0, 0x04, u8(3))).bytes;
        m_device->setBlockReadFault(3, SimulatedVT40::BlockFault::Refused, 1);
        m_device->setBlockReadFault(0x21, SimulatedVT40::BlockFault::Cut, 2, 9);
        // Without a count the fault stays until it is set again with 0. The other two wear off
        // after one and two reads.
        m_device->setBlockReadFault(0, SimulatedVT40::BlockFault::Empty);
        QCOMPARE(m_host->exchange(frame(R, 0, 0x04, u8(3))).bytes, kRefused);
        QCOMPARE(m_host->exchange(frame(R, 0, 0x04, u8(3))).bytes, whole);
        // The neighbour of the cut block is read between the faults, and must come back whole.
        QCOMPARE(valueOf(m_host->exchange(frame(R, 0, 0x04, u8(0x22)))), m_device->block(0x22));
        for (int i = 0; i < 2; ++i)
            QCOMPARE(m_host->exchange(frame(R, 0, 0x04, u8(0x21))).bytes.size(), 9);
        QCOMPARE(valueOf(m_host->exchange(frame(R, 0, 0x04, u8(0x21)))), m_device->block(0x21));
        for (int i = 0; i < 3; ++i) {
            const Answer a = m_host->exchange(frame(R, 0, 0x04, u8(0)));
            QVERIFY(a.present);
            // An empty answer still arrives as a report, which sets it apart from silence; its
            // claimed length is 0.
            QCOMPARE(a.claimedLength, 0);
        }
        m_device->setBlockReadFault(0, SimulatedVT40::BlockFault::Empty, 0);
        QCOMPARE(valueOf(m_host->exchange(frame(R, 0, 0x04, u8(0)))), m_device->block(0));
    }

    // claimed is the length the answer states, carried the number of bytes a host gets. Claims
    // above 254 deliver 254 bytes; 100 fits, although it is more than the 15 bytes of a normal
    // status answer.
    void answerForms_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("claimed");
        QTest::addColumn<int>("carried");
        QTest::newRow("short") << int(SimulatedVT40::AnswerForm::Short) << 3 << 3 << 3;
        QTest::newRow("empty") << int(SimulatedVT40::AnswerForm::Empty) << 0 << 0 << 0;
        QTest::newRow("1025") << int(SimulatedVT40::AnswerForm::OverLong) << 1025 << 1025 << 254;
        QTest::newRow("1026") << int(SimulatedVT40::AnswerForm::OverLong) << 1026 << 1026 << 254;
        QTest::newRow("65535") << int(SimulatedVT40::AnswerForm::OverLong) << 65535 << 65535 << 254;
        QTest::newRow("100") << int(SimulatedVT40::AnswerForm::OverLong) << 100 << 100 << 100;
    }

    void answerForms()
    {
        QFETCH(int, form);
        QFETCH(int, length);
        QFETCH(int, claimed);
        QFETCH(int, carried);
        const QByteArray normal = m_host->exchange(frame(R, 0, 0x15)).bytes;
        m_device->setAnswerForm(SimulatedVT40::AnswerForm(form), length, 1);
        const Answer a = m_host->exchange(frame(R, 0, 0x15));
        QCOMPARE(a.claimedLength, claimed);
        QCOMPARE(a.bytes.size(), carried);
        // Compares the part both answers have. For the 254-byte forms that is the first 15 bytes,
        // for the short one three, for the empty one none.
        QCOMPARE(a.bytes.left(qMin(carried, int(normal.size()))), normal.left(carried));
        // One answer only: the next is whole again.
        QCOMPARE(m_host->exchange(frame(R, 0, 0x15)).bytes, normal);
    }

    // Until the delay has passed, a read reports no answer and does not use it up. The loop polls
    // for up to two seconds, so a slow machine does not fail the test.
    void answerDelay()
    {
        m_device->setAnswerDelay(60);
        QElapsedTimer clock;
        clock.start();
        m_host->send(frame(R, 0, 0x15));
        QVERIFY(!m_host->read().present);
        Answer a;
        while (!(a = m_host->read()).present && clock.elapsed() < 2000)
            QTest::qWait(5);
        QVERIFY(a.present);
        // The clock was started before the send, so it cannot show less than the delay when the
        // answer comes on time.
        QVERIFY(clock.elapsed() >= 60);
    }

    void removalAtNthRequest()
    {
        HidDeviceWatcher* watcher = m_backend->createWatcher(this);
        QSignalSpy removed(watcher, &HidDeviceWatcher::evt_deviceRemoved);
        QVERIFY(watcher->start());
        m_device->setRemoveAt(2);
        QVERIFY(m_host->exchange(frame(R, 0, 0x15)).present);
        // The second request is accepted by the handle and removes the device; sends after that
        // fail. It is still counted, which is why requestCount stays at 2 afterwards.
        QVERIFY(m_host->send(frame(R, 0, 0x15)));
        QVERIFY(!m_host->read().present);
        QVERIFY(!m_device->isAttached());
        QVERIFY(m_backend->enumerate().isEmpty());
        QVERIFY(!m_host->send(frame(R, 0, 0x15)));
        QCOMPARE(m_device->requestCount(), 2);
        // The watcher's signal may come later than the removal, so the test lets events run until
        // it does.
        QTRY_COMPARE_WITH_TIMEOUT(removed.count(), 1, kWaitMs);
        // Plugged in again: a new path.
        const QString path = m_device->attach(*m_backend);
        QVERIFY(!path.isEmpty());
        Host again(m_backend->open(path, HID_ACCESS_READ_WRITE));
        QVERIFY(again.exchange(frame(R, 0, 0x15)).present);
    }

    // Mirrors an interface another program holds: it is listed and can be queried, but not opened
    // for reading and writing.
    void interfaceThatCannotBeOpened()
    {
        m_device->setOpenable(false);
        QVERIFY(!m_backend->open(m_device->path(), HID_ACCESS_READ_WRITE));
        QVERIFY(m_backend->open(m_device->path(), HID_ACCESS_QUERY));
        QCOMPARE(m_backend->enumerate().size(), 1);
    }

    void severalDevicesAtOnce()
    {
        SimulatedVT40 second{SimulatedVT40::VT40C};
        SimulatedPassiveEndpoint foreign(0x1111, 0x2222, 0x0001, 0x0006);
        SimulatedVT40 third{SimulatedVT40::VT40};
        second.attach(*m_backend);
        m_backend->attach(&foreign);
        third.attach(*m_backend);
        const QList<HidInterfaceInfo> list = m_backend->enumerate();
        QCOMPARE(list.size(), 4);
        // In order of attaching, the fixture's device first. The empty entry marks the foreign
        // endpoint, which is checked by its vendor number and sent no requests.
        const QByteArray expected[] = {"R950-A-VT40B", "R950-A-VT40C", "", "R950-A-VT40-"};
        for (int i = 0; i < list.size(); ++i) {
            if (expected[i].isEmpty()) {
                QCOMPARE(list[i].vendorId, std::uint16_t(0x1111));
                continue;
            }
            QCOMPARE(list[i].vendorId, std::uint16_t(0x8888));
            QCOMPARE(list[i].productId, std::uint16_t(0x1234));
            QCOMPARE(list[i].usagePage, std::uint16_t(0xFF00));
            QCOMPARE(list[i].usage, std::uint16_t(1));
            Host host(m_backend->open(list[i].path, HID_ACCESS_READ_WRITE));
            QVERIFY(valueOf(host.exchange(frame(R, 0, 0x09))).startsWith(expected[i]));
        }
        // Each keeps its own state.
        Host host2(m_backend->open(second.path(), HID_ACCESS_READ_WRITE));
        host2.exchange(frame(W, 0, 0x0D, u8(1)));
        QCOMPARE(int(second.block(0)[40]), 1);
        QCOMPARE(int(m_device->block(0)[40]), 0);
    }

    // Two threads keep sending and reading while this one sets faults and swaps the handle. There
    // is no check on single answers; the test passes if nothing crashes or hangs, requests arrive
    // and at least one answer is read.
    void faultsWhileThreadsReport()
    {
        // The transport's two loops report from pool threads while the test
        // thread injects faults and pulls the device out and in.
        std::shared_ptr<HidDevice> handle(m_backend->open(m_device->path(), HID_ACCESS_READ_WRITE));
        QMutex handleLock;
        std::atomic<bool> run{true};
        std::atomic<int> answers{0};
        // Hands out a copy of the shared pointer made under the lock. The copy keeps the device
        // object alive during a report even if the main thread replaces the handle, and the lock
        // is not held while the report runs.
        auto current = [&]() {
            QMutexLocker lock(&handleLock);
            return handle;
        };
        const QByteArray status = frame(R, 0, 0x15);
        std::thread sender([&]() {
            std::uint8_t report[257] = {};
            // Byte 0 is the report number, so the frame starts at byte 1 of the 257.
            std::memcpy(report + 1, status.constData(), size_t(status.size()));
            while (run)
                current()->setOutputReport(report, 257);
        });
        std::thread receiver([&]() {
            std::uint8_t report[257] = {};
            while (run) {
                if (current()->getInputReport(report, 257))
                    ++answers;
            }
        });
        QElapsedTimer clock;
        clock.start();
        // At least 100 rounds. If no answer has been seen by then it goes on until one is, for ten
        // seconds at most, so a slow start of the threads does not decide the result.
        for (int i = 0; i < 100 || (answers.load() == 0 && clock.elapsed() < 10000); ++i) {
            m_device->setAnswerForm(SimulatedVT40::AnswerForm(i % 4), 1025, 3);
            m_device->setRefuseAt(i % 5);
            m_device->setWrongBlockNumber(i % 3 - 1);
            m_device->setSilent(i % 7 == 0);
            if (i % 10 == 0)
                m_device->setRemoveAt(2);
            // Brings the device back after a removal, and every 13th round attaches it even if it
            // is still there.
            if (!m_device->isAttached() || i % 13 == 0) {
                m_device->attach(*m_backend);
                std::shared_ptr<HidDevice> fresh(m_backend->open(m_device->path(), HID_ACCESS_READ_WRITE));
                // The sender may have removed the device again between attach and open, which
                // gives a null handle. The loops call through the handle unchecked, so the old one
                // is kept then.
                if (fresh) {
                    QMutexLocker lock(&handleLock);
                    handle = fresh;
                }
            }
            QTest::qWait(1);
        }
        // Both threads are joined before the first QVERIFY, since a failing one returns at once
        // and destroying a thread that was not joined ends the program.
        run = false;
        sender.join();
        receiver.join();
        QVERIFY(m_device->requestCount() > 0);
        QVERIFY(answers.load() > 0);
    }

    void backendChoice_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("name");
        QTest::newRow("simulated") << "simulated" << "simulated";
        QTest::newRow("any case, blanks") << " Simulated " << "simulated";
        QTest::newRow("unset") << QString() << "hidapi";
        QTest::newRow("other") << "hidapi" << "hidapi";
    }

    void backendChoice()
    {
        QFETCH(QString, choice);
        QFETCH(QString, name);
        // The variable belongs to the whole process. It is put back right after the backend is
        // made, ahead of the first check that could leave the function.
        const QByteArray saved = qgetenv(HidBackendChoice::environmentVariable());
        qputenv(HidBackendChoice::environmentVariable(), choice.toUtf8());
        std::unique_ptr<HidBackend> backend = HidBackendChoice::createFromEnvironment();
        qputenv(HidBackendChoice::environmentVariable(), saved);
        QCOMPARE(backend->name(), name);
        // What the real backend lists depends on the machine, so just its name is checked.
        if (name != "simulated")
            return;
        const QList<HidInterfaceInfo> list = backend->enumerate();
        QCOMPARE(list.size(), 1);
        QCOMPARE(list[0].vendorId, std::uint16_t(0x8888));
        QCOMPARE(list[0].productId, std::uint16_t(0x1234));
        Host host(backend->open(list[0].path, HID_ACCESS_READ_WRITE));
        QVERIFY(valueOf(host.exchange(frame(R, 0, 0x09))).startsWith("R950-A-VT40B"));
    }

    // The backend is destroyed while two devices and an open handle still refer to it. The devices
    // must then count as detached, detach() and leaveBootloader() must do nothing harmful, and the
    // handle must fail its reports.
    void outlivesItsBackend()
    {
        auto backend = std::make_unique<SimulatedHidBackend>();
        SimulatedVT40 plain{SimulatedVT40::VT40};
        SimulatedVT40 inLoader{SimulatedVT40::VT40C};
        plain.attach(*backend);
        inLoader.attach(*backend);
        inLoader.enterBootloader();
        auto handle = backend->open(backend->pathOf(&inLoader.bootloader()), HID_ACCESS_READ_WRITE);
        QVERIFY(handle);
        backend.reset();
        QVERIFY(!plain.isAttached());
        QVERIFY(plain.path().isEmpty());
        plain.detach();
        inLoader.leaveBootloader();
        std::uint8_t report[257] = {};
        QVERIFY(!handle->setOutputReport(report, 257));
    }

    // Plays a whole upgrade from the host's side: enter, header, code blocks, a constants block,
    // closing report, return. The watcher is started first so that neither change of interface is
    // missed.
    void bootloaderExchange()
    {
        HidDeviceWatcher* watcher = m_backend->createWatcher(this);
        QSignalSpy arrived(watcher, &HidDeviceWatcher::evt_deviceArrived);
        QSignalSpy removed(watcher, &HidDeviceWatcher::evt_deviceRemoved);
        watcher->start();

        // Enter: the application leaves, the bootloader arrives.
        std::uint8_t enter[2] = {0x00, 0x55};
        // A handle opened for queries alone is enough for the feature report that asks for the
        // restart.
        auto query = m_backend->open(m_device->path(), HID_ACCESS_QUERY);
        QVERIFY(query->setFeatureReport(enter, 2));
        QVERIFY(m_device->inBootloader());
        QTRY_COMPARE_WITH_TIMEOUT(arrived.count(), 1, kWaitMs);
        // The removal has been reported by the time the arrival is, so the two interfaces are
        // never announced as present together.
        QCOMPARE(removed.count(), 1);
        const HidInterfaceInfo boot = arrived.at(0).at(0).value<HidInterfaceInfo>();
        QCOMPARE(boot.usagePage, std::uint16_t(0xFF00));
        QCOMPARE(boot.usage, std::uint16_t(0xAA55));
        QCOMPARE(removed.at(0).at(0).value<HidInterfaceInfo>().usage, std::uint16_t(1));
        QCOMPARE(m_backend->enumerate().size(), 1);
        QVERIFY(!m_host->send(frame(R, 0, 0x15)));  // the old handle is dead

        auto bl = m_backend->open(boot.path, HID_ACCESS_READ_WRITE);
        QVERIFY(bl);
        // Puts the body after the report number and pads it with zeros to 256 bytes, so short
        // markers still go out as full reports.
        auto write = [&](const QByteArray& body) {
            std::uint8_t r[257] = {};
            std::memcpy(r + 1, body.constData(), size_t(qMin(256, int(body.size()))));
            return bl->setOutputReport(r, 257);
        };
        auto read = [&](QByteArray* body) {
            std::uint8_t r[257] = {};
            if (!bl->getInputReport(r, 257))
                return false;
            *body = QByteArray(reinterpret_cast<char*>(r + 1), 256);
            return true;
        };

        // Header: 5000 bytes of code, 300 of constants, word 0x11223344, flag 7.
        QByteArray header("cxxx", 4);
        // Fields sit at fixed places: code length at 8, constants length at 12, the word at 16 and
        // the flag at 20, all little-endian. These four zeros fill bytes 4 to 7.
        header += QByteArray(4, '\0');
        auto le32 = [](quint32 v) { QByteArray b(4, '\0'); qToLittleEndian(v, b.data()); return b; };
        header += le32(5000) + le32(300) + le32(0x11223344) + u8(7);
        QByteArray body;
        QVERIFY(!read(&body));
        QVERIFY(write(header));
        QVERIFY(read(&body));
        // Bytes 8 and 9 answer for code and constants in turn; U means that part is wanted. The
        // header announces both, so both are set.
        QCOMPARE(body[8], 'U');
        QCOMPARE(body[9], 'U');
        QVERIFY(!read(&body));

        m_device->bootloader().setFailBlock(2);
        // The marker that opens the code section gets no answer; the next one comes after a full
        // block.
        QVERIFY(write(QByteArray("codedata")));
        QVERIFY(!read(&body));
        QByteArray code;
        // 5000 bytes need two blocks of 4096, each sent as 16 reports of 256. Each report is
        // filled with its own number, 0 to 31, so lost or swapped ones show in the comparison of
        // code().
        for (int block = 0; block < 2; ++block) {
            for (int r = 0; r < 16; ++r) {
                const QByteArray data(256, char(block * 16 + r));
                code += data;
                write(data);
                if (r < 15)
                    QVERIFY(!read(&body));
            }
            QVERIFY(read(&body));
            // The answer comes after the 16th report of a block. Block 2 was set to fail, so it is
            // answered with ! in place of U.
            QCOMPARE(body[8], block == 0 ? 'U' : '!');
        }
        // The sender moves on after the failed block without repeating it. 300 bytes of constants
        // fit one block, filled up to 4096.
        QVERIFY(write(QByteArray("constdat")));
        for (int r = 0; r < 16; ++r)
            write(QByteArray(256, 'k'));
        QVERIFY(read(&body));
        QCOMPARE(body[8], 'U');

        // The length is given because the text holds zeros inside; it would otherwise end at the
        // first. The result letters sit at bytes 8 and 9.
        QByteArray closing("upinfo\0\0er", 10);
        QVERIFY(write(closing));
        QVERIFY(!read(&body));

        SimulatedBootloader& loader = m_device->bootloader();
        QCOMPARE(loader.codeLength(), quint32(5000));
        QCOMPARE(loader.constantLength(), quint32(300));
        QCOMPARE(loader.constantWord(), quint32(0x11223344));
        QCOMPARE(int(loader.flagByte()), 7);
        // The failed block is kept as well, so the code is 8192 bytes long while the announced
        // length stays 5000.
        QCOMPARE(loader.code(), code);
        QCOMPARE(loader.constants(), QByteArray(4096, 'k'));
        QCOMPARE(loader.blockAnswers(), 3);
        QCOMPARE(loader.failedBlocks(), 1);
        QCOMPARE(loader.closingResult(), QByteArray("er"));
        // Every report is logged: header, code marker, 32 code reports, constants marker, 16
        // constants reports and the closing one, 52 in all.
        QCOMPARE(loader.bodies().size(), 1 + 1 + 32 + 1 + 16 + 1);

        // The application comes back after the closing report.
        QVERIFY(!m_device->inBootloader());
        QTRY_COMPARE_WITH_TIMEOUT(arrived.count(), 2, kWaitMs);
        QCOMPARE(removed.count(), 2);
        QCOMPARE(arrived.at(1).at(0).value<HidInterfaceInfo>().usage, std::uint16_t(1));
    }

    // A device that fails the enter-bootloader request, or takes it and does
    // not restart, stays the application and keeps answering.
    void restartFaults_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<bool>("taken");
        QTest::newRow("refused") << int(SimulatedVT40::RestartFault::Refused) << false;
        QTest::newRow("ignored") << int(SimulatedVT40::RestartFault::Ignored) << true;
    }

    void restartFaults()
    {
        QFETCH(int, fault);
        QFETCH(bool, taken);
        m_device->setRestartFault(SimulatedVT40::RestartFault(fault));
        const std::uint8_t enter[2] = {0x00, 0x55};
        // The refusal shows in the result of the call. In the ignored case the call succeeds, so a
        // host notices only by the bootloader never arriving.
        QCOMPARE(m_host->device()->setFeatureReport(enter, 2), taken);
        QCOMPARE(m_device->bootloaderRequests(), 1);
        QVERIFY(!m_device->inBootloader());
        QVERIFY(m_host->exchange(frame(R, 0, 0x15)).present);
        QCOMPARE(m_backend->enumerate().size(), 1);
        QCOMPARE(m_backend->enumerate().at(0).usage, std::uint16_t(1));

        // Cleared, the next request restarts it.
        m_device->setRestartFault(SimulatedVT40::RestartFault::None);
        QVERIFY(m_host->device()->setFeatureReport(enter, 2));
        QVERIFY(m_device->inBootloader());
        m_device->leaveBootloader();
    }

    void bootloaderDelayAndStay()
    {
        m_device->setBootloaderDelay(50);
        m_device->setReturnAfterUpgrade(false);
        const std::uint8_t enter[2] = {0x00, 0x55};
        const std::uint8_t other[2] = {0x00, 0x56};
        // Another value in the same feature report is accepted but is no request to restart, so
        // the counter stays at 1 after both.
        QVERIFY(m_host->device()->setFeatureReport(other, 2));
        QVERIFY(m_host->device()->setFeatureReport(enter, 2));
        QCOMPARE(m_device->bootloaderRequests(), 1);
        QVERIFY(!m_device->inBootloader());  // not yet
        // During the delay the application is still there and answers.
        QVERIFY(m_host->exchange(frame(R, 0, 0x15)).present);
        QTRY_VERIFY_WITH_TIMEOUT(m_device->inBootloader(), kWaitMs);
        auto bl = m_backend->open(m_backend->pathOf(&m_device->bootloader()), HID_ACCESS_READ_WRITE);
        QVERIFY(bl);
        std::uint8_t r[257] = {0, 'c', 'x', 'x', 'x'};
        QVERIFY(bl->setOutputReport(r, 257));
        // Overwrites the first ten bytes of the header report. The rest of the buffer is still
        // zero, so this is a complete closing report, sent here without any data blocks before it.
        std::memcpy(r + 1, "upinfo\0\0ok", 10);
        QVERIFY(bl->setOutputReport(r, 257));
        QCOMPARE(m_device->bootloader().closingResult(), QByteArray("ok"));
        QVERIFY(m_device->inBootloader());  // told to stay
        m_device->leaveBootloader();
        QVERIFY(!bl->setOutputReport(r, 257));
        QCOMPARE(m_backend->enumerate().size(), 1);
        QCOMPARE(m_backend->enumerate().at(0).usage, std::uint16_t(1));
    }

    // askCode and askConst set the two answer bytes: -1 lets the announced length decide, so a
    // length of 0 is not asked for; 1 asks regardless and 0 never asks.
    void headerAnswerSettings_data()
    {
        QTest::addColumn<quint32>("codeLength");
        QTest::addColumn<quint32>("constLength");
        QTest::addColumn<int>("askCode");
        QTest::addColumn<int>("askConst");
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("only constants") << 0u << 100u << -1 << -1 << QByteArray("\0U", 2);
        QTest::newRow("only code") << 100u << 0u << -1 << -1 << QByteArray("U\0", 2);
        QTest::newRow("nothing") << 0u << 0u << -1 << -1 << QByteArray("\0\0", 2);
        QTest::newRow("code forced") << 0u << 100u << 1 << -1 << QByteArray("UU", 2);
        QTest::newRow("refuses all") << 100u << 100u << 0 << 0 << QByteArray("\0\0", 2);
    }

    void headerAnswerSettings()
    {
        QFETCH(quint32, codeLength);
        QFETCH(quint32, constLength);
        QFETCH(int, askCode);
        QFETCH(int, askConst);
        QFETCH(QByteArray, answer);
        m_device->bootloader().setHeaderAnswer(askCode, askConst);
        m_device->enterBootloader();
        auto bl = m_backend->open(m_backend->pathOf(&m_device->bootloader()), HID_ACCESS_READ_WRITE);
        QVERIFY(bl);
        std::uint8_t r[257] = {0, 'c', 'x', 'x', 'x'};
        qToLittleEndian(codeLength, r + 1 + 8);
        qToLittleEndian(constLength, r + 1 + 12);
        QVERIFY(bl->setOutputReport(r, 257));
        std::uint8_t in[257];
        QVERIFY(bl->getInputReport(in, 257));
        // The report number takes byte 0, so bytes 8 and 9 of the body are at 9 and 10 here.
        QCOMPARE(QByteArray(reinterpret_cast<char*>(in + 9), 2), answer);
    }

    // A header answer held back (a flash erase) comes once the delay is
    // lowered; block answers do not wait for it.
    void headerAnswerDelay()
    {
        SimulatedBootloader& loader = m_device->bootloader();
        // Far longer than the test runs, so an answer read before the delay is lowered would be an
        // error.
        loader.setHeaderAnswerDelay(600000);
        m_device->enterBootloader();
        auto bl = m_backend->open(m_backend->pathOf(&loader), HID_ACCESS_READ_WRITE);
        QVERIFY(bl);
        std::uint8_t r[257] = {0, 'c', 'x', 'x', 'x'};
        qToLittleEndian(quint32(4096), r + 1 + 8);
        QVERIFY(bl->setOutputReport(r, 257));
        std::uint8_t in[257];
        QVERIFY(!bl->getInputReport(in, 257));
        // The delay is looked at when the answer is read, so lowering it releases one that is
        // already waiting.
        loader.setHeaderAnswerDelay(0);
        QVERIFY(bl->getInputReport(in, 257));
        QCOMPARE(in[1 + 8], std::uint8_t('U'));

        loader.setHeaderAnswerDelay(600000);
        std::memset(r, 0, sizeof r);
        std::memcpy(r + 1, "codedata", 8);
        QVERIFY(bl->setOutputReport(r, 257));
        // The same buffer is sent as data, so each report begins with the marker text; inside a
        // block that must count as content, and the 16th completes it.
        for (int i = 0; i < 16; ++i)
            QVERIFY(bl->setOutputReport(r, 257));
        QVERIFY(bl->getInputReport(in, 257));
        QCOMPARE(in[1 + 8], std::uint8_t('U'));
        loader.setHeaderAnswerDelay(-1);
    }
};

// Runs the tests under a core application without a GUI; the waits above need its event loop but
// no window system.
QTEST_GUILESS_MAIN(TestSimulatedVT40)
#include "tst_simulated_vt40.moc"
