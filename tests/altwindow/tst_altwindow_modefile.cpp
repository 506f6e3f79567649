// The alternate mode image through the real device side: saved with its exact
// 1911 bytes, loaded back as seven 238-byte records, never uploaded; files of
// another length or without the marker are refused.
#include <QtTest>

#include "E2EDeviceFixture.h"

namespace {

QByteArray altImage(int seed)
{
    QByteArray image(MODE_IMAGE_2_SIZE, '\0');
    for (int i = 5; i < modeChannelOffset2(8); ++i)
        image[i] = char((seed * 31 + i * 13 + (i >> 7)) & 0xFF);
    image.replace(0, 5, "UVT40");
    return image;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace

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
    std::memcpy(buffer, image.constData(), MODE_IMAGE_2_SIZE);
    f.fileRequest(FUNC_SAVE_MODE_FILE_2, path, buffer);
    QTRY_COMPARE_WITH_TIMEOUT(readAll(path).size(), MODE_IMAGE_2_SIZE, 10000);
    QCOMPARE(readAll(path), image);

    f.fileRequest(FUNC_LOAD_MODE_FILE_2, path);
    QTRY_COMPARE_WITH_TIMEOUT(f.window.results.size(), 7, 10000);
    for (int n = 1; n <= 7; ++n) {
        const WindowStandIn::Result& r = f.window.results[n - 1];
        QCOMPARE(r.funcId, int(FUNC_LOAD_MODE_FILE));
        QCOMPARE(int(std::uint8_t(r.data[0])), n);
        QCOMPARE(r.blockBytes.left(MODE_CHANNEL_RECORD_2_SIZE),
                 image.mid(modeChannelOffset2(n), MODE_CHANNEL_RECORD_2_SIZE));
    }
    // Nothing went to the device.
    QTest::qWait(300);
    QCOMPARE(f.window.results.size(), 7);
    QCOMPARE(f.device->requestCount(), 0);
    QCOMPARE(f.device->uploadsApplied(), 0);
}

void TestAltModeFile::refused_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("one byte short") << altImage(1).left(MODE_IMAGE_2_SIZE - 1);
    QTest::newRow("one byte long") << altImage(1) + QByteArray(1, '\0');
    QByteArray mode(MODE_IMAGE_SIZE, '\0');
    mode.replace(0, 5, "UVT40");
    QTest::newRow("a 4199-byte mode file") << mode;
    QTest::newRow("wrong marker") << altImage(1).replace(0, 5, "UVT41");
    QTest::newRow("marker of four bytes") << altImage(1).replace(4, 1, "X");
    QTest::newRow("empty") << QByteArray();
}

void TestAltModeFile::refused()
{
    QFETCH(QByteArray, content);
    E2EDeviceFixture f;
    f.manager->setHeartInterval(400);
    f.connectDevice();
    QVERIFY(QTest::qWaitFor([&f] { return f.window.countUpdates(DW510_System_DSPEnable) >= 1; }, 10000));
    const int before = f.window.results.size();
    const QString path = m_dir.filePath(QString("bad_%1.dat").arg(QTest::currentDataTag()));
    QVERIFY(writeAll(path, content));
    f.device->clearRequests();
    f.fileRequest(FUNC_LOAD_MODE_FILE_2, path);
    QTest::qWait(500);
    QCOMPARE(f.window.results.size(), before);
    for (int target : f.targets())
        QVERIFY(target != System_Mode_File);  // module 0, address 5: no upload
    QCOMPARE(f.device->uploadsApplied(), 0);

    f.fileRequest(FUNC_LOAD_MODE_FILE_2, m_dir.filePath("missing.dat"));
    QTest::qWait(200);
    QCOMPARE(f.window.results.size(), before);
}

void TestAltModeFile::fourThousandPathUnchanged()
{
    // The live window's request still writes 4199 bytes.
    E2EDeviceFixture f;
    const QString path = m_dir.filePath("live.dat");
    char* image = newModeImage();
    std::memcpy(image, "UVT40", 5);
    f.fileRequest(FUNC_SAVE_MODE_FILE, path, image);
    QTRY_COMPARE_WITH_TIMEOUT(readAll(path).size(), MODE_IMAGE_SIZE, 10000);
}

QTEST_GUILESS_MAIN(TestAltModeFile)
#include "tst_altwindow_modefile.moc"
