// The alternate mode image through the real device side: saved with its exact
// 1911 bytes, loaded back as seven 238-byte records, never uploaded; files of
// another length or without the marker are refused.
#include <QtTest>

#include "Bytes.h"
#include "E2EDeviceFixture.h"
#include "ModeImageSamples.h"
#include "TestFiles.h"

#include <limits>

namespace {

// An image whose values the window's controls could have set.
QByteArray altImage(int seed)
{
    return ModeSample::modeImage2(seed);
}

}  // namespace

// Both directions run through an E2EDeviceFixture. Results arrive later than the request, so the
// cases poll with a timeout and then wait a little longer to catch a result too many.
class TestAltModeFile : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void roundTrip();
    void refused_data();
    void refused();
    void fourThousandPathUnchanged();

private:
    QTemporaryDir m_dir;
};

void TestAltModeFile::roundTrip()
{
    E2EDeviceFixture f;
    const QString path = m_dir.filePath("alt.dat");
    const QByteArray image = altImage(3);
    char* buffer = newModeImage2();
    // The file must later equal image, so the test keeps its own copy and does not touch or free
    // buffer once the request has it.
    std::memcpy(buffer, image.constData(), MODE_IMAGE_2_SIZE);
    f.fileRequest(FUNC_SAVE_MODE_FILE_2, path, buffer);
    // Waiting for the full length first keeps the content comparison from reading a half-written
    // file.
    QTRY_COMPARE_WITH_TIMEOUT(readFile(path).size(), MODE_IMAGE_2_SIZE, 10000);
    QCOMPARE(readFile(path), image);

    f.fileRequest(FUNC_LOAD_MODE_FILE_2, path);
    QTRY_COMPARE_WITH_TIMEOUT(f.window.results.size(), 7, 10000);
    for (int n = 1; n <= 7; ++n) {
        const WindowStandIn::Result& r = f.window.results[n - 1];
        // The alternate load answers with the ordinary FUNC_LOAD_MODE_FILE id, not with the id
        // that was requested.
        QCOMPARE(r.funcId, int(FUNC_LOAD_MODE_FILE));
        QCOMPARE(int(std::uint8_t(r.data[0])), n);
        // Channels count from 1 and follow a five-byte marker: n = 2 starts at 5 + 238 = 243. The
        // left() call cuts the delivered block to the record's length before comparing.
        QCOMPARE(r.blockBytes.left(MODE_CHANNEL_RECORD_2_SIZE),
                 image.mid(modeChannelOffset2(n), MODE_CHANNEL_RECORD_2_SIZE));
    }
    // Nothing went to the device.
    QTest::qWait(300);
    // A late eighth result would show up here, after the extra wait.
    QCOMPARE(f.window.results.size(), 7);
    QCOMPARE(f.device().requestCount(), 0);
    QCOMPARE(f.device().uploadsApplied(), 0);
}

void TestAltModeFile::refused_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("reason");
    QTest::addColumn<int>("field");
    const int size = FILE_REFUSED_SIZE;
    const int magic = FILE_REFUSED_MAGIC;
    const int value = FILE_REFUSED_VALUE;
    QTest::newRow("one byte short") << altImage(1).left(MODE_IMAGE_2_SIZE - 1) << size << 0;
    QTest::newRow("one byte long") << altImage(1) + QByteArray(1, '\0') << size << 0;
    QByteArray mode(MODE_IMAGE_SIZE, '\0');
    // This content carries its own marker, yet the expected reason is the length.
    mode.replace(0, 5, "UVT40");
    QTest::newRow("a 4199-byte mode file") << mode << size << 0;
    QTest::newRow("wrong marker") << altImage(1).replace(0, 5, "UVT41") << magic << 0;
    // Changing just the fifth byte proves that the whole marker counts; a comparison of four bytes
    // would accept this file.
    QTest::newRow("marker of four bytes") << altImage(1).replace(4, 1, "X") << magic << 0;
    QTest::newRow("empty") << QByteArray() << size << 0;
    // Values the window's controls could not have set, each alone.
    using namespace ModeSample;
    // The replacement is as long as what it overwrites, so length and marker stay valid and the
    // load gets as far as checking values. For channel 2 the change lands at 243 + at.
    auto spoil = [](int ch, int at, const QByteArray& bytes) {
        return altImage(1).replace(modeChannelOffset2(ch) + at, bytes.size(), bytes);
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    QTest::newRow("level NaN") << spoil(2, R2_LEVEL, floatBytes(nan)) << value << int(MODE_FIELD_LEVEL);
    QTest::newRow("level +500 dB") << spoil(2, R2_LEVEL, floatBytes(500)) << value << int(MODE_FIELD_LEVEL);
    QTest::newRow("delay +Inf") << spoil(7, R2_DELAY, floatBytes(std::numeric_limits<float>::infinity())) << value
                                << int(MODE_FIELD_DELAY);
    QTest::newRow("mute 7") << spoil(1, R2_MUTE, QByteArray(1, 7)) << value << int(MODE_FIELD_MUTE);
    QTest::newRow("slope 200") << spoil(3, ModeRecord2::HPF_SLOPE, QByteArray(1, char(200))) << value
                               << int(MODE_FIELD_HPF_SLOPE);
    QTest::newRow("low-pass at 1e30 Hz") << spoil(4, R2_LPF, floatBytes(1e30f)) << value << int(MODE_FIELD_LPF_FREQ);
    QTest::newRow("band at 1e30 Hz") << spoil(1, r2band(5), floatBytes(1e30f)) << value << int(MODE_FIELD_BAND_FREQ);
    // Code 240 stands for +12 dB, so 241 is the first code above the range.
    QTest::newRow("band gain code 241") << spoil(5, r2band(15) + ModeRecord2::BAND_GAIN_CODE, QByteArray(1, char(241)))
                                        << value << int(MODE_FIELD_BAND_GAIN);
    QTest::newRow("band Q code 3") << spoil(6, r2band(1) + ModeRecord2::BAND_Q_CODE, QByteArray(1, 3)) << value
                                   << int(MODE_FIELD_BAND_Q);
    QTest::newRow("audio type 0") << spoil(3, R2_AUDIO_TYPE, QByteArray(1, 0)) << value << int(MODE_FIELD_AUDIO_TYPE);
    QTest::newRow("audio type 7") << spoil(3, R2_AUDIO_TYPE, QByteArray(1, 7)) << value << int(MODE_FIELD_AUDIO_TYPE);
}

void TestAltModeFile::refused()
{
    QFETCH(QByteArray, content);
    QFETCH(int, reason);
    QFETCH(int, field);
    E2EDeviceFixture f;
    f.deviceManager()->setHeartInterval(400);
    f.connectDevice();
    QVERIFY(QTest::qWaitFor([&f] { return f.window.countUpdates(DW510_System_DSPEnable) >= 1; }, 10000));
    // Connecting may already have produced results, so the later counts are relative to this one.
    const int before = f.window.results.size();
    const QString path = m_dir.filePath(QString("bad_%1.dat").arg(QTest::currentDataTag()));
    QVERIFY(writeFile(path, content));
    // Forgets the traffic of connecting, so that the target check below concerns the load.
    f.device().clearRequests();
    f.fileRequest(FUNC_LOAD_MODE_FILE_2, path);
    // No record, only the refusal with its reason.
    QTRY_COMPARE_WITH_TIMEOUT(f.window.results.size(), before + 1, 10000);
    QTest::qWait(300);
    QCOMPARE(f.window.results.size(), before + 1);
    const WindowStandIn::Result refused = f.window.results.last();
    QCOMPARE(refused.funcId, int(FUNC_FILE_REFUSED));
    FileRefusal refusal;
    // Copying into a local struct avoids reading it through a possibly misaligned pointer. The
    // payload must hold at least sizeof refusal bytes.
    std::memcpy(&refusal, refused.data.constData(), sizeof refusal);
    QCOMPARE(refusal.request, int(FUNC_LOAD_MODE_FILE_2));
    QCOMPARE(refusal.reason, reason);
    // Refusals for length or marker name no field and expect 0; a bad value expects the field that
    // was spoiled.
    QCOMPARE(refusal.field, field);
    // The device is connected here and may get other requests, so the test looks for the one
    // forbidden target instead of expecting silence as roundTrip() does.
    for (int target : f.targets())
        QVERIFY(target != System_Mode_File);  // module 0, address 5: no upload
    QCOMPARE(f.device().uploadsApplied(), 0);

    // A file that cannot be opened is reported the same way, as one more result with a reason of
    // its own.
    f.fileRequest(FUNC_LOAD_MODE_FILE_2, m_dir.filePath("missing.dat"));
    QTRY_COMPARE_WITH_TIMEOUT(f.window.results.size(), before + 2, 10000);
    std::memcpy(&refusal, f.window.results.last().data.constData(), sizeof refusal);
    QCOMPARE(refusal.reason, int(FILE_REFUSED_UNREADABLE));
}

void TestAltModeFile::fourThousandPathUnchanged()
{
    // The live window's request still writes 4199 bytes.
    E2EDeviceFixture f;
    const QString path = m_dir.filePath("live.dat");
    char* image = newModeImage();
    std::memcpy(image, "UVT40", 5);
    f.fileRequest(FUNC_SAVE_MODE_FILE, path, image);
    // Just the length is compared, since the test fills in no more than the first five bytes.
    QTRY_COMPARE_WITH_TIMEOUT(readFile(path).size(), MODE_IMAGE_SIZE, 10000);
}

QTEST_GUILESS_MAIN(TestAltModeFile)
#include "tst_altwindow_modefile.moc"
