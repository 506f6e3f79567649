// Mode files and the preset archive, driven by crafted device answers.
#include <QtTest>

#include <functional>
#include <memory>

#include "DeviceTestSupport.h"
#include "VirtualDeviceDW510Executor.h"

class TestDeviceFiles : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void saveWritesTheImage();
    void saveToUnwritablePath_data();
    void saveToUnwritablePath();
    void loadPublishesAndUploads_data();
    void loadPublishesAndUploads();
    void loadRefused_data();
    void loadRefused();
    void refusedPieceEndsAndReadsBack_data();
    void refusedPieceEndsAndReadsBack();
    void unansweredPieceEndsUpload();

    void exportWritesArchive();
    void exportRejectsBadAnswers_data();
    void exportRejectsBadAnswers();
    void exportFileCannotBeWritten();
    void importSendsArchive();
    void importRefused_data();
    void importRefused();
    void importStalls_data();
    void importStalls();
    void importRefusesMalformedFiles_data();
    void importRefusesMalformedFiles();

private:
    using Device = std::function<QByteArray(int index)>;
    // Answers every frame with `device` until `done` holds (or time runs out).
    bool serve(const Device& device, const std::function<bool()>& done, int timeoutMs = 10000);
    void sendFileRequest(int funcId, const QString& path, char* image = nullptr);
    QString tempPath(const QString& name) const { return m_dir.filePath(name); }
    QByteArray presetImage(int mode) const;
    QByteArray archiveAnswer(int index) const;  // an export read answered from m_presets

    QTemporaryDir m_dir;
    std::unique_ptr<VirtualDeviceDW510Executor> m_executor;
    std::unique_ptr<RecordingSink> m_sink;
    std::unique_ptr<ResultCollector> m_results;
    FakeTransport m_transport;
    int m_answered = 0;
    QByteArray m_presets[ARCHIVE_MODE_COUNT];
};

namespace {

QByteArray modeFile(int size, int seed)
{
    QByteArray f(size, '\0');
    for (int i = 0; i < size; ++i)
        f[i] = char((seed + 31 * i + (i >> 8)) & 0xFF);
    f.replace(0, 5, "UVT40");
    return f.left(size);
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int u16(const QByteArray& b, int at)
{
    return std::uint8_t(b[at]) | std::uint8_t(b[at + 1]) << 8;
}

}  // namespace

void TestDeviceFiles::init()
{
    QVERIFY(m_dir.isValid());
    m_transport = FakeTransport();
    m_executor.reset(new VirtualDeviceDW510Executor);
    m_executor->setTransport(&m_transport);
    m_executor->setLimitInterval(1);
    m_executor->on_startThread();
    m_sink.reset(new RecordingSink(m_executor.get()));
    m_results.reset(new ResultCollector(m_executor.get()));
    m_answered = 0;
    for (int m = 0; m < ARCHIVE_MODE_COUNT; ++m)
        m_presets[m] = presetImage(m + 1);
}

void TestDeviceFiles::cleanup()
{
    m_sink.reset();
    m_results.reset();
    m_executor.reset();
}

bool TestDeviceFiles::serve(const Device& device, const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        if (m_answered < m_sink->count()) {
            const int i = m_answered++;
            const QByteArray answer = device(i);
            if (!answer.isNull())
                m_sink->answer(i, answer);
        } else {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QTest::qSleep(1);
        }
    }
    return true;
}

void TestDeviceFiles::sendFileRequest(int funcId, const QString& path, char* image)
{
    const QByteArray utf8 = path.toUtf8();
    const int category = funcId == FUNC_SAVE_MODE_FILE ? CATEGORY_SAVE_FILE : CATEGORY_FILE;
    m_executor->on_systemFunc(
        newFileRequest(funcId, category, newPathBuffer(utf8.constData(), size_t(utf8.size())), image), false);
}

QByteArray TestDeviceFiles::presetImage(int mode) const
{
    return modeFile(MODE_IMAGE_SIZE, 17 * mode);
}

QByteArray TestDeviceFiles::archiveAnswer(int index) const
{
    const QByteArray frame = m_sink->frame(index);
    const int start = u16(frame, 7);
    const int count = std::uint8_t(frame[9]);
    const int mode = std::uint8_t(frame[12]);
    return dataAnswer(0, frame.mid(7, 6) + m_presets[mode - 1].mid(start, count)) + char(0x33);
}

// ---------------------------------------------------------------- mode files

void TestDeviceFiles::saveWritesTheImage()
{
    char* image = newModeImage();
    const QByteArray content = modeFile(MODE_IMAGE_SIZE, 5);
    std::memcpy(image, content.constData(), MODE_IMAGE_SIZE);
    const QString path = tempPath(QString::fromUtf8("模式 1.dat"));
    sendFileRequest(FUNC_SAVE_MODE_FILE, path, image);  // the image is released by the executor
    QCOMPARE(readBytes(path), content);
    QCOMPARE(m_sink->count(), 0);
    QVERIFY(m_results->results.isEmpty());

    // Saving again replaces the file whole.
    char* second = newModeImage();
    std::memcpy(second, "UVT40", 5);
    sendFileRequest(FUNC_SAVE_MODE_FILE, path, second);
    QCOMPARE(readBytes(path), QByteArray("UVT40") + QByteArray(MODE_IMAGE_SIZE - 5, '\0'));
}

void TestDeviceFiles::saveToUnwritablePath_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("missing folder") << "missing/folder/mode.dat";
    QTest::newRow("a folder") << ".";
    QTest::newRow("empty path") << "";
}

void TestDeviceFiles::saveToUnwritablePath()
{
    QFETCH(QString, path);
    const QString full = path.isEmpty() ? QString() : tempPath(path);
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^saveModeFile: cannot write"));
    sendFileRequest(FUNC_SAVE_MODE_FILE, full, newModeImage());
    QCOMPARE(m_sink->count(), 0);
    QVERIFY(m_results->results.isEmpty());
    QVERIFY(QFileInfo(tempPath("missing")).exists() == false);
}

void TestDeviceFiles::loadPublishesAndUploads_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("fullPieces");
    QTest::addColumn<int>("lastPiece");
    QTest::newRow("4199 bytes") << 4199 << 32 << 103;
    QTest::newRow("4096 bytes") << 4096 << 31 << 128;
    QTest::newRow("fifth byte free") << 4199 << 32 << 103;
}

void TestDeviceFiles::loadPublishesAndUploads()
{
    QFETCH(int, size);
    QFETCH(int, fullPieces);
    QFETCH(int, lastPiece);

    QByteArray content = modeFile(size, 9);
    if (QByteArray(QTest::currentDataTag()) == "fifth byte free")
        content[4] = 'Z';
    const QString path = tempPath("load.sce");
    QVERIFY(writeBytes(path, content));
    sendFileRequest(FUNC_LOAD_MODE_FILE, path);

    // Eleven results, in order, each carrying its own copy of its block.
    const QByteArray padded = content + QByteArray(MODE_IMAGE_SIZE - size, '\0');
    const int order[] = {1, 2, 3, 4, 5, 6, 7, 0x20, 0x21, 0x22, 0x23};
    QCOMPARE(m_results->results.size(), 11);
    for (int i = 0; i < 11; ++i) {
        SystemData* r = m_results->results[i];
        QCOMPARE(r->funcId, int(FUNC_LOAD_MODE_FILE));
        QCOMPARE(int(r->data[0]), order[i]);
        const std::uint8_t* block = getPointer(r->data + 1);
        QVERIFY(block >= r->data && block < r->data + RECORD_DATA_SIZE);
        if (order[i] <= 7)
            QCOMPARE(bytesOf(block, MODE_CHANNEL_RECORD_SIZE), padded.mid(modeChannelOffset(order[i]), 515));
        else
            QCOMPARE(bytesOf(block, 18), padded.mid(MODE_TONE_TAIL_OFFSET, 18));
    }
    QCOMPARE(bytesOf(m_executor->deviceImageBytes(), MODE_IMAGE_SIZE), padded);

    // The size message, then one piece per acceptance.
    QCOMPARE(m_sink->count(), 1);
    QByteArray sizeFrame = hexBytes("E0 A2 08 00 B7 00 05");
    sizeFrame.append(char(size & 0xFF)).append(char(size >> 8)).append(2, '\0');
    QCOMPARE(m_sink->frame(0).left(11), sizeFrame);
    QVERIFY(serve([](int) { return acceptedAnswer(); },
                  [this] { return !m_executor->isUploadRunning(); }));

    const int pieces = fullPieces + 1;
    QCOMPARE(m_sink->count(), 1 + pieces + 13);
    QByteArray uploaded;
    for (int p = 0; p < pieces; ++p) {
        const QByteArray f = m_sink->frame(1 + p);
        const bool last = p == pieces - 1;
        const int n = last ? lastPiece : UPLOAD_PIECE_SIZE;
        QCOMPARE(f.size(), n + 9);
        QCOMPARE(m_sink->idAt(1 + p), int(System_Mode_File));
        QCOMPARE(int(f[7]), last ? 1 : 0);
        uploaded += f.mid(8, n);
    }
    QCOMPARE(uploaded, content);
    // The read-out follows the last piece at once.
    for (int i = 1 + pieces; i < 1 + pieces + 12; ++i)
        QCOMPARE(m_sink->idAt(i), int(System_Read_Module));
    QCOMPARE(m_sink->idAt(1 + pieces + 12), int(DW510_System_DSPEnable));
}

void TestDeviceFiles::loadRefused_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("exists");
    QTest::newRow("wrong marker") << modeFile(MODE_IMAGE_SIZE, 1).replace(0, 4, "UVT3") << true;
    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("shorter than the marker") << QByteArray("UVT") << true;
    QTest::newRow("one byte too long") << modeFile(MODE_IMAGE_SIZE + 1, 1) << true;
    QTest::newRow("far too long") << modeFile(20000, 1) << true;
    QTest::newRow("missing file") << QByteArray() << false;
}

void TestDeviceFiles::loadRefused()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, exists);
    const QByteArray image = bytesOf(m_executor->deviceImageBytes(), DEVICE_IMAGE_SIZE);
    const QString path = tempPath("bad.dat");
    if (exists)
        QVERIFY(writeBytes(path, content));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^parseFileData: "));
    sendFileRequest(FUNC_LOAD_MODE_FILE, path);
    QVERIFY(m_results->results.isEmpty());
    QCOMPARE(m_sink->count(), 0);
    QVERIFY(!m_executor->isUploadRunning());
    QCOMPARE(bytesOf(m_executor->deviceImageBytes(), DEVICE_IMAGE_SIZE), image);
}

void TestDeviceFiles::refusedPieceEndsAndReadsBack_data()
{
    QTest::addColumn<int>("refuseAt");  // frame index: 0 the size message
    QTest::addColumn<bool>("readBack");
    QTest::newRow("size message") << 0 << true;
    QTest::newRow("fifth piece") << 5 << true;
    // The last piece already started the read-out: no second one.
    QTest::newRow("last piece") << 33 << false;
}

void TestDeviceFiles::refusedPieceEndsAndReadsBack()
{
    QFETCH(int, refuseAt);
    QFETCH(bool, readBack);
    const QString path = tempPath("up.dat");
    QVERIFY(writeBytes(path, modeFile(MODE_IMAGE_SIZE, 3)));
    sendFileRequest(FUNC_LOAD_MODE_FILE, path);
    QTest::ignoreMessage(QtDebugMsg, "uploadModeFile: piece refused, upload ended");
    QVERIFY(serve([&](int i) { return i == refuseAt ? refusedAnswer() : acceptedAnswer(); },
                  [this] { return !m_executor->isUploadRunning(); }));
    QCOMPARE(m_sink->idAt(refuseAt), int(System_Mode_File));
    int modePieces = 0;
    for (int id : m_sink->ids())
        modePieces += id == System_Mode_File;
    QCOMPARE(modePieces, refuseAt + 1);  // nothing after the refusal
    const int reads = m_sink->count() - modePieces;
    QCOMPARE(reads, readBack || refuseAt == 33 ? 13 : 0);
    QCOMPARE(m_sink->ids().last(), int(DW510_System_DSPEnable));

    // A stray acceptance later does not resume anything.
    const int before = m_sink->count();
    m_sink->answer(m_sink->count() - 1, acceptedAnswer());
    QCOMPARE(m_sink->count(), before);
}

void TestDeviceFiles::unansweredPieceEndsUpload()
{
    const QString path = tempPath("up.dat");
    QVERIFY(writeBytes(path, modeFile(MODE_IMAGE_SIZE, 3)));
    sendFileRequest(FUNC_LOAD_MODE_FILE, path);
    QVERIFY(serve([](int) { return acceptedAnswer(); }, [this] { return m_sink->count() >= 4; }));
    QTest::ignoreMessage(QtDebugMsg, "uploadModeFile: no answer, upload ended");
    m_sink->timeout(3);
    QVERIFY(!m_executor->isUploadRunning());
    QCOMPARE(m_sink->count(), 4);

    // The next load starts afresh.
    sendFileRequest(FUNC_LOAD_MODE_FILE, path);
    QVERIFY(m_executor->isUploadRunning());
    QCOMPARE(m_sink->count(), 5);
    QCOMPARE(m_sink->frame(4).mid(4, 7), hexBytes("B7 00 05 67 10 00 00"));
}

// ---------------------------------------------------------------- archive

void TestDeviceFiles::exportWritesArchive()
{
    const QString path = tempPath("all.datAll");
    sendFileRequest(FUNC_EXPORT_ALL_FILE, path);
    QVERIFY(m_executor->isExportActive());
    QCOMPARE(m_results->resultInts(FUNC_EXPORT_ALL_FILE), QVector<int>{0});
    QVERIFY(serve([this](int i) { return archiveAnswer(i); }, [this] { return !m_executor->isExportActive(); }));

    // 108 reads: per mode 17 of 240 bytes and one of 119.
    QCOMPARE(m_sink->count(), 108);
    for (int i = 0; i < 108; ++i) {
        const QByteArray f = m_sink->frame(i);
        const int mode = 1 + i / 18;
        const int k = i % 18;
        QCOMPARE(m_sink->idAt(i), int(System_All_Mode));
        QCOMPARE(f.size(), 14);
        QCOMPARE(int(std::uint8_t(f[4])), int(CMD_READ));
        QCOMPARE(u16(f, 7), 240 * k);
        QCOMPARE(int(std::uint8_t(f[9])), k < 17 ? 240 : 119);
        QCOMPARE(u16(f, 10), MODE_IMAGE_SIZE);
        QCOMPARE(int(f[12]), mode);
    }
    const QVector<int> progress = m_results->resultInts(FUNC_EXPORT_ALL_FILE);
    QCOMPARE(progress.size(), 1 + 107 + 1);
    QCOMPARE(progress[1], 0);    // 240 of 25194
    QCOMPARE(progress[18], 16);  // end of mode 1: 4199 of 25194
    QCOMPARE(progress[107], 99);
    QCOMPARE(progress.last(), int(TRANSFER_DONE));
    for (int i = 1; i < progress.size() - 1; ++i)
        QVERIFY(progress[i] >= progress[i - 1]);

    QByteArray expected(ARCHIVE_HEADER_SIZE, '\0');
    for (const QByteArray& p : m_presets)
        expected += p;
    QCOMPARE(readBytes(path), expected);
}

void TestDeviceFiles::exportRejectsBadAnswers_data()
{
    QTest::addColumn<int>("at");
    QTest::addColumn<QString>("fault");
    QTest::newRow("refused") << 3 << "refused";
    QTest::newRow("start plus count past the image") << 17 << "overrun";
    QTest::newRow("mode 0") << 4 << "mode0";
    QTest::newRow("mode 7") << 4 << "mode7";
    QTest::newRow("another mode") << 20 << "othermode";
    QTest::newRow("another start") << 2 << "otherstart";
    QTest::newRow("count 0") << 2 << "count0";
    QTest::newRow("data missing from the answer") << 5 << "short";
    QTest::newRow("acceptance instead of data") << 0 << "ack";
    QTest::newRow("no answer") << 6 << "timeout";
}

void TestDeviceFiles::exportRejectsBadAnswers()
{
    QFETCH(int, at);
    QFETCH(QString, fault);
    const QString path = tempPath("bad.datAll");
    sendFileRequest(FUNC_EXPORT_ALL_FILE, path);
    bool failed = false;
    QVERIFY(serve([&](int i) -> QByteArray {
        QByteArray a = archiveAnswer(i);
        if (i != at)
            return a;
        if (fault == "refused")
            return refusedAnswer();
        if (fault == "overrun") {
            // At start 4080 only 119 bytes are left: 200 would run past the image.
            a[9] = char(200);
            a.insert(a.size() - 1, QByteArray(81, '\x44'));
        }
        if (fault == "mode0")
            a[12] = 0;
        if (fault == "mode7")
            a[12] = 7;
        if (fault == "othermode")
            a[12] = 3;
        if (fault == "otherstart")
            a[7] = char(a[7] + 1);
        if (fault == "count0")
            a[9] = 0;
        if (fault == "short")
            a.chop(60);
        if (fault == "ack")
            return acceptedAnswer();
        if (fault == "timeout") {
            m_sink->timeout(i);
            return QByteArray();
        }
        return a;
    }, [&] { return (failed = !m_executor->isExportActive()); }));
    QVERIFY(failed);
    QCOMPARE(m_sink->count(), at + 1);  // nothing read after it
    QCOMPARE(m_results->resultInts(FUNC_EXPORT_ALL_FILE).last(), int(TRANSFER_FAILED));
    QVERIFY(!QFileInfo::exists(path));
}

void TestDeviceFiles::exportFileCannotBeWritten()
{
    const QString path = tempPath("missing/folder/all.datAll");
    sendFileRequest(FUNC_EXPORT_ALL_FILE, path);
    QVERIFY(serve([this](int i) { return archiveAnswer(i); }, [this] { return !m_executor->isExportActive(); }));
    QCOMPARE(m_sink->count(), 108);
    QCOMPARE(m_results->resultInts(FUNC_EXPORT_ALL_FILE).last(), int(TRANSFER_FAILED));
}

void TestDeviceFiles::importSendsArchive()
{
    QByteArray file(ARCHIVE_HEADER_SIZE, '\x7E');
    for (const QByteArray& p : m_presets)
        file += p;
    const QString path = tempPath("in.datAll");
    QVERIFY(writeBytes(path, file));
    sendFileRequest(FUNC_IMPORT_ALL_FILE, path);

    // The mute comes first, then the first piece: file bytes 128..367.
    QCOMPARE(m_sink->count(), 2);
    QCOMPARE(m_sink->frame(0), hexBytes("E0 A2 05 00 B7 00 0D 01 A5"));
    QCOMPARE(m_sink->frame(1).mid(13, 240), file.mid(128, 240));
    QVERIFY(serve([](int) { return acceptedAnswer(); }, [this] { return !m_executor->isImportActive(); }));

    // 108 pieces, then the unmute and the read-out.
    QByteArray received[ARCHIVE_MODE_COUNT];
    for (QByteArray& r : received)
        r = QByteArray(MODE_IMAGE_SIZE, '\0');
    int pieces = 0;
    for (int i = 1; i < m_sink->count(); ++i) {
        if (m_sink->idAt(i) != System_All_Mode)
            continue;
        ++pieces;
        const QByteArray f = m_sink->frame(i);
        const int start = u16(f, 7);
        const int count = std::uint8_t(f[9]);
        const int mode = f[12];
        QVERIFY(mode >= 1 && mode <= 6);
        QVERIFY(start + count <= MODE_IMAGE_SIZE);
        QCOMPARE(u16(f, 10), MODE_IMAGE_SIZE);
        QCOMPARE(f.size(), 8 + 6 + count);
        received[mode - 1].replace(start, count, f.mid(13, count));
    }
    QCOMPARE(pieces, 108);
    QCOMPARE(int(m_sink->frame(108)[12]), 6);
    for (int m = 0; m < ARCHIVE_MODE_COUNT; ++m)
        QCOMPARE(received[m], m_presets[m]);
    QCOMPARE(m_sink->frame(109), hexBytes("E0 A2 05 00 B7 00 0D 00 A4"));
    QCOMPARE(m_sink->count(), 110 + 13);

    const QVector<int> progress = m_results->resultInts(FUNC_IMPORT_ALL_FILE);
    QCOMPARE(progress.first(), 0);
    QCOMPARE(progress[progress.size() - 2], 100);
    QCOMPARE(progress.last(), int(TRANSFER_DONE));
}

void TestDeviceFiles::importRefused_data()
{
    QTest::addColumn<int>("piece");
    QTest::newRow("fifth piece") << 5;
    QTest::newRow("first piece") << 1;
    // A refusal of the last piece is a failure too.
    QTest::newRow("last piece") << 108;
}

void TestDeviceFiles::importRefused()
{
    QFETCH(int, piece);
    QByteArray file(ARCHIVE_FILE_SIZE, '\x11');
    const QString path = tempPath("in.datAll");
    QVERIFY(writeBytes(path, file));
    sendFileRequest(FUNC_IMPORT_ALL_FILE, path);
    QVERIFY(serve([&](int i) { return i == piece ? refusedAnswer() : acceptedAnswer(); },
                  [this] { return !m_executor->isImportActive(); }));
    QCOMPARE(m_results->resultInts(FUNC_IMPORT_ALL_FILE).last(), int(TRANSFER_FAILED));
    QVERIFY(!m_results->resultInts(FUNC_IMPORT_ALL_FILE).contains(TRANSFER_DONE));
    // Unmuted, and nothing else: no further piece, no read-out.
    QCOMPARE(m_sink->count(), piece + 2);
    QCOMPARE(m_sink->frames().last(), hexBytes("E0 A2 05 00 B7 00 0D 00 A4"));
}

void TestDeviceFiles::importStalls_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("no answer") << int(COMMUNICATION_ERROR_TIMEOUT) << QByteArray();
    QTest::newRow("discarded") << int(COMMUNICATION_ERROR_DISCARD) << QByteArray();
    QTest::newRow("neither accepted nor refused") << int(COMMUNICATION_OK) << dataAnswer(0, "xyz");
}

void TestDeviceFiles::importStalls()
{
    QFETCH(int, status);
    QFETCH(QByteArray, answer);
    const QString path = tempPath("in.datAll");
    QVERIFY(writeBytes(path, QByteArray(ARCHIVE_FILE_SIZE, '\x22')));
    sendFileRequest(FUNC_IMPORT_ALL_FILE, path);
    QVERIFY(serve([&](int i) -> QByteArray {
        if (i != 7)
            return acceptedAnswer();
        m_sink->answer(i, answer, status);
        return QByteArray();
    }, [this] { return !m_executor->isImportActive(); }));
    QCOMPARE(m_results->resultInts(FUNC_IMPORT_ALL_FILE).last(), int(TRANSFER_FAILED));
    QCOMPARE(m_sink->count(), 9);
    QCOMPARE(m_sink->frames().last(), hexBytes("E0 A2 05 00 B7 00 0D 00 A4"));
}

void TestDeviceFiles::importRefusesMalformedFiles_data()
{
    QTest::addColumn<int>("size");  // -1: no file
    QTest::newRow("empty") << 0;
    QTest::newRow("header only") << 127;
    QTest::newRow("128") << 128;
    QTest::newRow("one mode") << 128 + MODE_IMAGE_SIZE;
    QTest::newRow("three short") << ARCHIVE_FILE_SIZE - 3;
    QTest::newRow("one long") << ARCHIVE_FILE_SIZE + 1;
    QTest::newRow("longer than the image") << ARCHIVE_IMAGE_SIZE + 500;
    QTest::newRow("missing") << -1;
}

void TestDeviceFiles::importRefusesMalformedFiles()
{
    QFETCH(int, size);
    const QString path = tempPath("odd.datAll");
    if (size >= 0)
        QVERIFY(writeBytes(path, QByteArray(size, '\x33')));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^importAllFile: not an archive"));
    sendFileRequest(FUNC_IMPORT_ALL_FILE, path);
    QCOMPARE(m_sink->count(), 0);  // nothing sent, not even the mute
    QCOMPARE(m_results->resultInts(FUNC_IMPORT_ALL_FILE), QVector<int>{TRANSFER_FAILED});
    QVERIFY(!m_executor->isImportActive());
}

QTEST_GUILESS_MAIN(TestDeviceFiles)
#include "tst_device_files.moc"
