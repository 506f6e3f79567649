// Frame format and the address table.
#include <QtTest>

#include "DeviceAddressTable.h"
#include "DeviceTestSupport.h"
#include "FrameBuilder.h"
#include "VirtualDeviceDW510Executor.h"

// Checks buildFrame byte for byte against expected frames, then checks that the executor resolves
// attribute ids to the right module and address. Each test takes its rows from the matching _data
// function. Frame rows carry a heap-allocated RequestData pointer, which needs the metatype
// declared here to travel through a column, and the test that fetches it becomes its owner.
// Refused lengths are tried twice, once on buildFrame alone and once through a started executor
// with a sink attached. The lookup tests likewise start an executor before asking it for
// attributes.
Q_DECLARE_METATYPE(RequestData*)

class TestDeviceProtocol : public QObject {
    Q_OBJECT
private slots:
    void frames_data();
    void frames();
    void refusedLengths_data();
    void refusedLengths();
    void lookups_data();
    void lookups();
    void tableIsComplete();
};

namespace {

// Returns a record the caller must delete. The whole payload is copied into the data area whatever
// the data type, so a row can place more bytes there than the frame may carry; the payload must
// fit that area.
RequestData* record(int dataType, int cmd, int module, int address, const QByteArray& payload = {})
{
    RequestData* rd = newRequest(dataType, 0, static_cast<std::uint8_t>(cmd));
    rd->module = static_cast<std::uint8_t>(module);
    rd->address = static_cast<std::uint8_t>(address);
    std::memcpy(rd->data, payload.constData(), static_cast<size_t>(payload.size()));
    return rd;
}

// Neighbouring bytes differ by 7 modulo 256, so the sequence repeats only after 256 bytes and a
// shifted, dropped or doubled byte shows up in a comparison.
QByteArray pattern(int n, int seed)
{
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i)
        b[i] = char((seed + 7 * i) & 0xFF);
    return b;
}

// Builds the expected frame independently of buildFrame. The total is the payload plus 8 bytes:
// two start bytes, two length bytes, command, module, address and checksum.
QByteArray frameOf(int cmd, int module, int address, const QByteArray& payload)
{
    QByteArray f;
    f.append(char(0xE0)).append(char(0xA2));
    // The length counts everything after the length field, including the checksum, and goes out
    // low byte first. One payload byte gives 05 00.
    const int len = payload.size() + 4;
    f.append(char(len & 0xFF)).append(char(len >> 8));
    f.append(char(cmd)).append(char(module)).append(char(address));
    f.append(payload);
    // The second start byte and the length field stay out of the sum. For the status read, E0 + B0
    // + 00 + 15 = 1A5, which is sent as A5.
    unsigned sum = 0xE0u + unsigned(cmd) + unsigned(module) + unsigned(address);
    for (char c : payload)
        sum += static_cast<unsigned char>(c);
    f.append(char(sum & 0xFF));
    return f;
}

}  // namespace

void TestDeviceProtocol::frames_data()
{
    QTest::addColumn<RequestData*>("rd");
    QTest::addColumn<QByteArray>("expected");

    // These first rows spell out all their bytes, so they pin the format without relying on
    // frameOf.
    QTest::newRow("DSP switch on") << record(DATA_TYPE_U8, CMD_WRITE, 0, 0x27, hexBytes("01"))
                                   << hexBytes("E0 A2 05 00 B7 00 27 01 BF");
    QTest::newRow("status read") << record(DATA_TYPE_NONE, CMD_READ, 0, 0x15)
                                 << hexBytes("E0 A2 04 00 B0 00 15 A5");
    QTest::newRow("connect command") << record(DATA_TYPE_U8, CMD_WRITE, 0, 3, hexBytes("11"))
                                     << hexBytes("E0 A2 05 00 B7 00 03 11 AB");
    QTest::newRow("read block 0x20") << record(DATA_TYPE_U8, CMD_READ, 0, 4, hexBytes("20"))
                                     << hexBytes("E0 A2 05 00 B0 00 04 20 B4");
    // -6.5 as a 32-bit float is C0D00000, sent low byte first as 00 00 D0 C0. The length is 4 + 4
    // = 8.
    QTest::newRow("level CH1 -6.5 dB") << record(DATA_TYPE_FLOAT, CMD_WRITE, 1, 3, hexBytes("00 00 D0 C0"))
                                       << hexBytes("E0 A2 08 00 B7 01 03 00 00 D0 C0 2B");

    // A read carries no payload whatever `data` holds.
    QTest::newRow("read ignores data") << record(DATA_TYPE_NONE, CMD_READ, 2, 0x10, pattern(40, 3))
                                       << frameOf(CMD_READ, 2, 0x10, {});

    const QByteArray peq = pattern(14, 11);
    // The data type alone sets the payload to 14 bytes; the 20 bytes behind them must not reach
    // the frame.
    QTest::newRow("PEQ band") << record(DATA_TYPE_PEQ_BAND, CMD_WRITE, 3, 8, peq + pattern(20, 1))
                              << frameOf(CMD_WRITE, 3, 8, peq);

    {
        // Upload piece of 128 bytes: flag, 128 file bytes; the length field is not sent.
        RequestData* rd = record(DATA_TYPE_UPLOAD_PIECE, CMD_WRITE, 0, 5);
        const QByteArray body = char(0) + pattern(128, 9);
        std::memcpy(rd->data, body.constData(), 129);
        // The piece length is read from its own field inside the data area. With 128 there, the
        // payload is 129 bytes because the flag byte is added.
        putValue<int>(rd->data + UPLOAD_PIECE_LEN_OFFSET, 128);
        QTest::newRow("upload piece L=128") << rd << frameOf(CMD_WRITE, 0, 5, body);
    }
    {
        RequestData* rd = record(DATA_TYPE_UPLOAD_PIECE, CMD_WRITE, 0, 5);
        // The last piece carries flag 1 and may be shorter: 103 file bytes make a payload of 104
        // and a frame of 112.
        const QByteArray body = char(1) + pattern(103, 5);
        std::memcpy(rd->data, body.constData(), 104);
        putValue<int>(rd->data + UPLOAD_PIECE_LEN_OFFSET, 103);
        QTest::newRow("last upload piece L=103") << rd << frameOf(CMD_WRITE, 0, 5, body);
    }
    {
        // Archive piece: 6 header bytes, then `count` data bytes.
        QByteArray header = hexBytes("F0 0F 77 67 10 03");
        // The third header byte, 0x77, is the count of 119, so 6 + 119 = 125 payload bytes are
        // sent and the 30 that follow are left out.
        const QByteArray body = header + pattern(119, 2);
        RequestData* rd = record(DATA_TYPE_ARCHIVE_PIECE, CMD_WRITE, 0, 0xF1, body + pattern(30, 8));
        QTest::newRow("archive piece count 119") << rd << frameOf(CMD_WRITE, 0, 0xF1, body);
    }
    {
        // A read sends just the 6 header bytes. Its third byte is F0, yet no data follows, and the
        // trailing AA is dropped.
        RequestData* rd = record(DATA_TYPE_ARCHIVE_READ, CMD_READ, 0, 0xF1, hexBytes("00 00 F0 67 10 01 AA"));
        QTest::newRow("archive read") << rd << frameOf(CMD_READ, 0, 0xF1, hexBytes("00 00 F0 67 10 01"));
    }
    {
        RequestData* rd = record(DATA_TYPE_LEN, CMD_WRITE, 4, 4, pattern(300, 4));
        // Here the record's len decides: 200 of the 300 bytes present are sent.
        rd->len = 200;
        QTest::newRow("length from len") << rd << frameOf(CMD_WRITE, 4, 4, pattern(200, 4));
    }
    {
        RequestData* rd = record(DATA_TYPE_LEN, CMD_WRITE, 4, 4, pattern(MAX_FRAME_PAYLOAD, 6));
        rd->len = MAX_FRAME_PAYLOAD;
        QByteArray expected = frameOf(CMD_WRITE, 4, 4, pattern(MAX_FRAME_PAYLOAD, 6));
        // Ties the two constants together: the buffer must hold the largest payload plus the 8
        // bytes around it.
        QCOMPARE(expected.size(), FRAME_BUFFER_SIZE);
        QTest::newRow("largest frame fills the buffer") << rd << expected;
    }
    QTest::newRow("scene command") << record(DATA_TYPE_SCENE, CMD_WRITE, 0, 6, hexBytes("83 00 00 00"))
                                   << frameOf(CMD_WRITE, 0, 6, hexBytes("83 00 00 00"));
    // A data type without a known payload size still yields a valid frame, just with no payload;
    // the 20 bytes in the record are ignored.
    QTest::newRow("unknown data type 40") << record(40, CMD_WRITE, 0, 1, pattern(20, 1))
                                          << frameOf(CMD_WRITE, 0, 1, {});
    QTest::newRow("negative data type") << record(-3, CMD_WRITE, 5, 2, pattern(20, 1))
                                        << frameOf(CMD_WRITE, 5, 2, {});
    QTest::newRow("answer-only type 25") << record(DATA_TYPE_BLOCK, CMD_READ, 0, 4, pattern(20, 1))
                                         << frameOf(CMD_READ, 0, 4, {});
    // The sum is E0 + B7 + 6 × FF = 791, so the checksum byte is 91.
    QTest::newRow("checksum wraps") << record(DATA_TYPE_INT, CMD_WRITE, 0xFF, 0xFF, hexBytes("FF FF FF FF"))
                                    << frameOf(CMD_WRITE, 0xFF, 0xFF, hexBytes("FF FF FF FF"));
}

void TestDeviceProtocol::frames()
{
    QFETCH(RequestData*, rd);
    QFETCH(QByteArray, expected);
    // Taken over before the first check, because a failing QCOMPARE returns from the function at
    // once. The row's pointer is dead afterwards.
    std::unique_ptr<RequestData> owner(rd);

    // The 16 extra bytes leave room to detect an overrun even when the largest frame fills the
    // whole buffer.
    std::uint8_t buffer[FRAME_BUFFER_SIZE + 16];
    std::memset(buffer, 0x5A, sizeof buffer);
    const int n = buildFrame(buffer, rd);
    QCOMPARE(n, expected.size());
    QCOMPARE(bytesOf(buffer, n), expected);
    // Nothing written past the frame.
    for (size_t i = static_cast<size_t>(n); i < sizeof buffer; ++i)
        QCOMPARE(int(buffer[i]), 0x5A);
}

void TestDeviceProtocol::refusedLengths_data()
{
    QTest::addColumn<int>("dataType");
    QTest::addColumn<int>("length");

    // The smallest refused length, one above the largest frame accepted in frames_data.
    QTest::newRow("len one past the buffer") << int(DATA_TYPE_LEN) << MAX_FRAME_PAYLOAD + 1;
    // The largest int: adding the frame overhead before checking the range would overflow.
    QTest::newRow("len huge") << int(DATA_TYPE_LEN) << 0x7FFFFFFF;
    QTest::newRow("len negative") << int(DATA_TYPE_LEN) << -1;
    QTest::newRow("piece longer than a piece") << int(DATA_TYPE_UPLOAD_PIECE) << UPLOAD_PIECE_SIZE + 1;
    QTest::newRow("piece huge") << int(DATA_TYPE_UPLOAD_PIECE) << 5000;
    QTest::newRow("piece negative") << int(DATA_TYPE_UPLOAD_PIECE) << -100;
}

void TestDeviceProtocol::refusedLengths()
{
    QFETCH(int, dataType);
    QFETCH(int, length);
    std::unique_ptr<RequestData> rd(newRequest(dataType, System_Mode_File, CMD_WRITE));
    // The length under test lives in len for one type and inside the data area for the other.
    if (dataType == DATA_TYPE_LEN)
        rd->len = length;
    else
        putValue<int>(rd->data + UPLOAD_PIECE_LEN_OFFSET, length);

    std::uint8_t buffer[FRAME_BUFFER_SIZE];
    std::memset(buffer, 0x5A, sizeof buffer);
    // Each call covers a single message, and the test fails if that message never comes, so the
    // executor's attempt below needs its own.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^buildFrame refused"));
    QCOMPARE(buildFrame(buffer, rd.get()), 0);
    for (std::uint8_t b : buffer)
        QCOMPARE(int(b), 0x5A);

    // The executor sends nothing for it and releases the record.
    VirtualDeviceDW510Executor executor;
    executor.on_startThread();
    RecordingSink sink(&executor);
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^buildFrame refused"));
    // The executor takes ownership, so the smart pointer must let go first or the record would be
    // deleted twice.
    executor.on_dataChanged(rd.release());
    QCOMPARE(sink.count(), 0);
}

void TestDeviceProtocol::lookups_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("found");
    QTest::addColumn<int>("module");
    QTest::addColumn<int>("address");

    QTest::newRow("0") << 0 << true << 0 << 0;
    QTest::newRow("status 21") << 21 << true << 0 << 0x15;
    QTest::newRow("41") << 41 << true << 0 << 0x29;
    QTest::newRow("block F0") << 42 << true << 0 << 0xF0;
    QTest::newRow("all modes") << 43 << true << 0 << 0xF1;
    QTest::newRow("CH1 route") << 44 << true << 1 << 0;
    QTest::newRow("CH1 level") << 47 << true << 1 << 3;
    QTest::newRow("CH1 band 31") << 82 << true << 1 << 0x26;
    QTest::newRow("CH1 last") << 83 << true << 1 << 0x30;
    QTest::newRow("CH7 base") << channelBase(7) << true << 7 << 0;
    // Each of the modules 1 to 12 takes 40 consecutive ids from 44 on, so this is id 504. Position
    // and address agree up to 0x26, while the last id of a module maps to 0x30.
    QTest::newRow("module 12 band") << 44 + 40 * 11 + 20 << true << 12 << 20;
    QTest::newRow("module 12 last") << 523 << true << 12 << 0x30;
    QTest::newRow("tone 0x20 bass") << 524 << true << 0x20 << 0;
    // Tone ids start at 524, three to a module: 524 + 3 × 1 + 2 = 529.
    QTest::newRow("tone 0x21 treble") << 529 << true << 0x21 << 2;
    QTest::newRow("tone 0x23 treble") << 535 << true << 0x23 << 2;
    QTest::newRow("low 16 bits only") << 65536 + 5 << true << 0 << 5;
    QTest::newRow("high bits ignored") << (0x7FFF0000 | 47) << true << 1 << 3;
    QTest::newRow("536 beyond") << 536 << false << 0 << 0;
    QTest::newRow("65535 beyond") << 65535 << false << 0 << 0;
    // The low 16 bits of -1 are 65535, which lies beyond the last id, 535.
    QTest::newRow("negative -1") << -1 << false << 0 << 0;
}

void TestDeviceProtocol::lookups()
{
    QFETCH(int, id);
    QFETCH(bool, found);
    QFETCH(int, module);
    QFETCH(int, address);

    VirtualDeviceDW510Executor executor;
    executor.on_startThread();
    HXDeviceAttribute* entry = executor.getAttribute(id);
    // Rows that expect no entry stop here; their module and address values are not compared.
    QCOMPARE(entry != nullptr, found);
    if (entry) {
        QCOMPARE(int(entry->id()), id & 0xFFFF);
        QCOMPARE(int(entry->module()), module);
        QCOMPARE(int(entry->address()), address);
    }
}

void TestDeviceProtocol::tableIsComplete()
{
    // 536 entries, each id at its index, every (module, address) pair distinct;
    // a second start rebuilds the same table.
    VirtualDeviceDW510Executor executor;
    executor.on_startThread();
    executor.on_startThread();
    QSet<int> pairs;
    for (int id = 0; id < ATTRIBUTE_COUNT; ++id) {
        HXDeviceAttribute* entry = executor.getAttribute(id);
        QVERIFY(entry);
        QCOMPARE(int(entry->id()), id);
        const DeviceAddress& e = DeviceAddressTable::entries[static_cast<size_t>(id)];
        QCOMPARE(entry->module(), e.module);
        QCOMPARE(entry->address(), e.address);
        // Packs the pair into one int with the address in the low byte. The set drops duplicates,
        // so a repeated pair would leave it smaller than the table.
        pairs.insert(entry->module() << 8 | entry->address());
    }
    QCOMPARE(pairs.size(), ATTRIBUTE_COUNT);
}

QTEST_GUILESS_MAIN(TestDeviceProtocol)
#include "tst_device_protocol.moc"
