// Mode files and the preset archive through the real managers, the USB HID
// worker and the platform layer, against the simulated VT40.
#include <QtTest>

#include "E2EDeviceFixture.h"
#include "ModeImageSamples.h"
#include "TestFiles.h"
#include "TestWaits.h"

class TestE2EFiles : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void modeFileRoundTrip();
    void uploadRefusedReadsBack();
    void archiveRoundTrip();
    void archiveRealInterval();
    void transfersWithoutLinkEnd();

public:
    // Set by the real-interval executable.
    static bool s_realIntervalOnly;

private:
    bool connectAndRead(E2EDeviceFixture& f);
    void archiveRoundTripAt(int limitMs);

    QTemporaryDir m_dir;
};

bool TestE2EFiles::s_realIntervalOnly = false;

namespace {

// A preset whose values the tool could have set: only such files are sent.
QByteArray presetImage(int seed)
{
    return ModeSample::modeImage(seed);
}

}  // namespace

void TestE2EFiles::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

bool TestE2EFiles::connectAndRead(E2EDeviceFixture& f)
{
    f.deviceManager()->setHeartInterval(600);
    f.connectDevice();
    return QTest::qWaitFor([&f] { return f.window.countUpdates(DW510_System_DSPEnable) >= 1; }, 10000);
}

void TestE2EFiles::modeFileRoundTrip()
{
    if (s_realIntervalOnly)
        QSKIP("real-interval run");
    E2EDeviceFixture f;
    f.deviceManager()->setLimitInterval(5);
    QVERIFY(connectAndRead(f));

    // A mode image made from other settings: another device's blocks, changed.
    SimulatedVT40 other;
    QByteArray ch3 = other.block(3);
    ch3[1] = 1;                         // muted
    ch3[2] = 1;                         // inverted
    ch3.replace(3, 4, QByteArray::fromHex("0000c0c0"));  // -6 dB
    ch3[24 + 6 * 4 + 4] = char(150);    // band 5 +3 dB
    QVERIFY(other.setBlock(3, ch3));
    QByteArray tone = other.block(0x21);
    tone[4] = char(140);
    QVERIFY(other.setBlock(0x20, tone) && other.setBlock(0x21, tone) && other.setBlock(0x22, tone)
            && other.setBlock(0x23, tone));
    const QByteArray image = other.modeImage();
    QVERIFY(image != f.device().modeImage());

    // Save it, as the window does.
    const QString path = m_dir.filePath(QString::fromUtf8("场景 3.dat"));
    char* buffer = newModeImage();
    std::memcpy(buffer, image.constData(), MODE_IMAGE_SIZE);
    f.fileRequest(FUNC_SAVE_MODE_FILE, path, buffer);
    QTRY_COMPARE_WITH_TIMEOUT(readFile(path), image, kWaitMs);

    // Load it: its blocks reach the window, in order, as the file holds them.
    const int before = f.window.countUpdates(DW510_System_DSPEnable);
    f.fileRequest(FUNC_LOAD_MODE_FILE, path);
    QTRY_COMPARE_WITH_TIMEOUT(f.window.resultInts(FUNC_LOAD_MODE_FILE).size(), 11, kWaitMs);
    int i = 0;
    for (const WindowStandIn::Result& r : f.window.results) {
        if (r.funcId != FUNC_LOAD_MODE_FILE)
            continue;
        const int block = std::uint8_t(r.data[0]);
        const int expectedBlock = i < 7 ? i + 1 : 0x20 + (i - 7);
        QCOMPARE(block, expectedBlock);
        if (block <= 7)
            QCOMPARE(r.blockBytes, image.mid(modeChannelOffset(block), MODE_CHANNEL_RECORD_SIZE));
        else
            QCOMPARE(r.blockBytes, image.mid(MODE_TONE_TAIL_OFFSET, 18));
        ++i;
    }

    // Uploaded: the device now holds what the file holds, and is read back.
    QTRY_COMPARE_WITH_TIMEOUT(f.device().uploadsApplied(), 1, kWaitMs);
    QCOMPARE(f.device().lastUpload(), image);
    QCOMPARE(f.device().modeImage(), image);
    QTRY_COMPARE_WITH_TIMEOUT(f.window.countUpdates(DW510_System_DSPEnable), before + 1, kWaitMs);
    QCOMPARE(f.window.lastBlock(3).left(24), f.device().block(3).left(24));
    QCOMPARE(f.window.lastBlock(0x22), tone);

    // On the wire: the size message, 33 pieces, then the read-out.
    int pieces = 0;
    for (const SimulatedVT40::Request& r : f.device().requests())
        pieces += r.frame.module == 0 && r.frame.address == 5;
    QCOMPARE(pieces, 1 + 33);
}

void TestE2EFiles::uploadRefusedReadsBack()
{
    if (s_realIntervalOnly)
        QSKIP("real-interval run");
    E2EDeviceFixture f;
    f.deviceManager()->setLimitInterval(5);
    QVERIFY(connectAndRead(f));
    const QString path = m_dir.filePath("refused.dat");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(presetImage(4));
    }
    const int before = f.window.countUpdates(DW510_System_DSPEnable);
    f.device().clearRequests();
    f.device().setRefuseTarget(0, 5);  // every mode-file frame refused
    f.fileRequest(FUNC_LOAD_MODE_FILE, path);
    QTRY_COMPARE_WITH_TIMEOUT(f.window.countUpdates(DW510_System_DSPEnable), before + 1, kWaitMs);
    int pieces = 0;
    for (const SimulatedVT40::Request& r : f.device().requests())
        pieces += r.frame.module == 0 && r.frame.address == 5;
    QCOMPARE(pieces, 1);  // the size message only
    QCOMPARE(f.device().uploadsApplied(), 0);
}

void TestE2EFiles::archiveRoundTripAt(int limitMs)
{
    E2EDeviceFixture f;
    f.deviceManager()->setLimitInterval(limitMs);
    QVERIFY(connectAndRead(f));
    QByteArray presets[ARCHIVE_MODE_COUNT];
    for (int m = 1; m <= ARCHIVE_MODE_COUNT; ++m) {
        presets[m - 1] = presetImage(m);
        QVERIFY(f.device().setPreset(m, presets[m - 1]));
    }

    // Export: the file holds the six presets after a zero header.
    const QString path = m_dir.filePath(QString("all-%1.datAll").arg(limitMs));
    QElapsedTimer clock;
    clock.start();
    f.fileRequest(FUNC_EXPORT_ALL_FILE, path);
    const int timeout = 108 * (limitMs + 150) + 5000;
    QTRY_VERIFY_WITH_TIMEOUT(f.window.resultInts(FUNC_EXPORT_ALL_FILE).contains(TRANSFER_DONE), timeout);
    const qint64 exportMs = clock.elapsed();
    QByteArray expected(ARCHIVE_HEADER_SIZE, '\0');
    for (const QByteArray& p : presets)
        expected += p;
    QCOMPARE(readFile(path), expected);
    const QVector<int> exportProgress = f.window.resultInts(FUNC_EXPORT_ALL_FILE);
    QCOMPARE(exportProgress.first(), 0);
    QVERIFY(exportProgress.contains(16));
    QVERIFY(!exportProgress.contains(TRANSFER_FAILED));

    // The device forgets them; the import brings them back byte for byte.
    for (int m = 1; m <= ARCHIVE_MODE_COUNT; ++m)
        QVERIFY(f.device().setPreset(m, presetImage(100 + m)));
    f.device().clearRequests();
    const int reads = f.window.countUpdates(DW510_System_DSPEnable);
    clock.restart();
    f.fileRequest(FUNC_IMPORT_ALL_FILE, path);
    QTRY_VERIFY_WITH_TIMEOUT(f.window.resultInts(FUNC_IMPORT_ALL_FILE).contains(TRANSFER_DONE), timeout);
    const qint64 importMs = clock.elapsed();
    for (int m = 1; m <= ARCHIVE_MODE_COUNT; ++m)
        QCOMPARE(f.device().preset(m), presets[m - 1]);
    QVERIFY(!f.window.resultInts(FUNC_IMPORT_ALL_FILE).contains(TRANSFER_FAILED));

    // Muted during the transfer, unmuted after, then read back.
    QTRY_COMPARE_WITH_TIMEOUT(f.window.countUpdates(DW510_System_DSPEnable), reads + 1, kWaitMs);
    QList<SimulatedVT40::Request> requests = f.device().requests();
    QVector<QByteArray> mutes;
    int pieces = 0;
    for (const SimulatedVT40::Request& r : requests) {
        if (r.frame.module == 0 && r.frame.address == 13)
            mutes << r.frame.payload;
        pieces += r.frame.module == 0 && r.frame.address == 0xF1;
    }
    QCOMPARE(mutes, (QVector<QByteArray>{QByteArray(1, '\x01'), QByteArray(1, '\0')}));
    // The mute is the first frame of the import (status reads aside).
    for (const SimulatedVT40::Request& r : requests) {
        if (r.frame.module == 0 && r.frame.address == 0x15)
            continue;
        QCOMPARE(int(r.frame.address), 13);
        break;
    }
    QCOMPARE(pieces, 108);
    QCOMPARE(int(f.device().block(0)[40]), 0);
    qDebug() << "archive at" << limitMs << "ms: export" << exportMs << "ms, import" << importMs << "ms";
}

void TestE2EFiles::archiveRoundTrip()
{
    if (s_realIntervalOnly)
        QSKIP("real-interval run");
    archiveRoundTripAt(5);
}

void TestE2EFiles::archiveRealInterval()
{
    if (!s_realIntervalOnly)
        QSKIP("runs in its own executable");
    archiveRoundTripAt(LIMIT_INTERVAL_MS);
}

// A transfer never waits for a link that is not there: refused at once
// before any connect and after a disconnect, and a link closed under a
// running export ends it as failed (its next piece times out unsent).
void TestE2EFiles::transfersWithoutLinkEnd()
{
    if (s_realIntervalOnly)
        QSKIP("real-interval run");
    E2EDeviceFixture f;
    f.deviceManager()->setLimitInterval(5);
    const QString path = m_dir.filePath("nolink.datAll");
    auto pieces = [&f] {
        int n = 0;
        for (const SimulatedVT40::Request& r : f.device().requests())
            n += r.frame.module == 0 && r.frame.address == 0xF1;
        return n;
    };

    f.fileRequest(FUNC_EXPORT_ALL_FILE, path);
    f.fileRequest(FUNC_IMPORT_ALL_FILE, path);
    QTRY_COMPARE_WITH_TIMEOUT(f.window.resultInts(FUNC_EXPORT_ALL_FILE), QVector<int>{TRANSFER_FAILED}, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(f.window.resultInts(FUNC_IMPORT_ALL_FILE), QVector<int>{TRANSFER_FAILED}, kWaitMs);
    QCOMPARE(f.device().requests().size(), 0);

    // Connected, an export runs; the link closes under it.
    QVERIFY(connectAndRead(f));
    const int earlier = f.window.resultInts(FUNC_EXPORT_ALL_FILE).size();
    auto exportResults = [&f, earlier] { return f.window.resultInts(FUNC_EXPORT_ALL_FILE).mid(earlier); };
    f.fileRequest(FUNC_EXPORT_ALL_FILE, path);
    QTRY_VERIFY_WITH_TIMEOUT(pieces() >= 3, kWaitMs);
    f.systemFunc(FUNC_DISCONNECT);
    QTRY_VERIFY_WITH_TIMEOUT(exportResults().contains(TRANSFER_FAILED), kWaitMs);
    QVERIFY(!exportResults().contains(TRANSFER_DONE));
    QVERIFY(!QFileInfo::exists(path));

    // After the disconnect: refused at once, nothing reaches the device.
    const int before = f.device().requests().size();
    const int failures = f.window.resultInts(FUNC_IMPORT_ALL_FILE).size();
    f.fileRequest(FUNC_IMPORT_ALL_FILE, path);
    QTRY_COMPARE_WITH_TIMEOUT(f.window.resultInts(FUNC_IMPORT_ALL_FILE).size(), failures + 1, kWaitMs);
    QCOMPARE(f.window.resultInts(FUNC_IMPORT_ALL_FILE).last(), int(TRANSFER_FAILED));
    QCOMPARE(f.device().requests().size(), before);
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
#ifdef E2E_REAL_INTERVAL
    TestE2EFiles::s_realIntervalOnly = true;
#endif
    TestE2EFiles test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_e2e_files.moc"
