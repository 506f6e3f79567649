// Mode files and the preset archive, driven by crafted device answers.
#include <QtTest>

#include <functional>
#include <limits>
#include <memory>

#include "DeviceTestSupport.h"
#include "FileFaults.h"
#include "ModeImageCheck.h"
#include "ModeImageSamples.h"
#include "TestWaits.h"
#include "VirtualDeviceDW510Executor.h"

// Plays the device against a VirtualDeviceDW510Executor and checks the frames it sends, the
// results it publishes and the files it leaves on disk. Before a test row, init makes new preset
// images and an executor with a verified link; a file request then goes in, and serve answers the
// outgoing frames by index until the transfer ends. m_sink holds the frames, m_results the
// results, and m_answered tells serve which frame is next, so it must return to 0 when the sink is
// emptied before another serve. Several tests call the image check and correction directly, to
// hold files, presets and the alternate image to matching rules. The temporary folder lasts for
// the whole run, so tests that need a path to be absent use a name no other row writes.
class TestDeviceFiles : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls these two around every row of every test, not once per function, so frame
    // indexes, results and m_presets start afresh in each row. Slots ending in _data are not
    // tests: they fill the table for the slot of the same name without the suffix.
    void init();
    void cleanup();

    void saveWritesTheImage();
    void saveToUnwritablePath_data();
    void saveToUnwritablePath();
    void loadPublishesAndUploads_data();
    void loadPublishesAndUploads();
    void loadRefused_data();
    void loadRefused();
    void loadRefusesValues_data();
    void loadRefusesValues();
    void uploadSendsTheCheckedBytes();
    void delaysADeviceHolds_data();
    void delaysADeviceHolds();
    void correctionsMeetTheCheck_data();
    void correctionsMeetTheCheck();
    void correctedValues_data();
    void correctedValues();
    void acceptedImagesAreNotCorrected();
    void saveTellsOfCorrections_data();
    void saveTellsOfCorrections();
    void refusedPieceEndsAndReadsBack_data();
    void refusedPieceEndsAndReadsBack();
    void unansweredPieceEndsUpload();
    void unansweredPieceIsReported_data();
    void unansweredPieceIsReported();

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
    void importRefusesBadPreset_data();
    void importRefusesBadPreset();
    void importRefusesPresetWithoutMarker_data();
    void importRefusesPresetWithoutMarker();
    void exportWritesTheMarkerOfEmptySlots();
    void exportCopiesWhereTheAnswerSays_data();
    void exportCopiesWhereTheAnswerSays();

    void failedWriteKeepsTheOldFile_data();
    void failedWriteKeepsTheOldFile();
    void readOnlyFolderKeepsTheOldFile();
    void nonRegularFilesRefused_data();
    void nonRegularFilesRefused();
    void oneTransferAtATime_data();
    void oneTransferAtATime();
    void transferNeedsVerifiedLink_data();
    void transferNeedsVerifiedLink();

private:
    // A new executor, its sink and collector; with `linked` its link is
    // verified first.
    bool freshExecutor(bool linked);
    using Device = std::function<QByteArray(int index)>;
    // Answers every frame with `device` until `done` holds (or time runs out).
    bool serve(const Device& device, const std::function<bool()>& done, int timeoutMs = 2 * kWaitMs);
    // Runs the request to the end of its synchronous part: the slot is called directly, so a save,
    // a refusal or the first frames can be checked on the next line. An image is needed only for a
    // save, and the executor takes it over; the caller must not touch it afterwards.
    void sendFileRequest(int funcId, const QString& path, char* image = nullptr);
    QString tempPath(const QString& name) const { return m_dir.filePath(name); }
    QByteArray presetImage(int mode) const;
    QByteArray archiveAnswer(int index) const;  // an export read answered from m_presets

    // The one result a refused request gave, checked against what is expected.
    void expectRefusal(int request, int reason);
    // An archive import refused for one preset before anything was sent (not
    // even the mute); the refusal names the preset and where in the file.
    void expectPresetRefused(int reason, int preset, int fileOffset);

    // One folder for the whole object, not one per row. A file written by an earlier test is still
    // there, which is why rows that expect a missing file build their name from the row's tag.
    QTemporaryDir m_dir;
    std::unique_ptr<VirtualDeviceDW510Executor> m_executor;
    std::unique_ptr<RecordingSink> m_sink;
    std::unique_ptr<ResultCollector> m_results;
    // Changed by a test after the executor has been started, to let the next connect find no
    // device, so the executor must keep working on this very object and not on a copy.
    FakeTransport m_transport;
    // Index of the next frame serve will answer. It survives from one serve call to the next, so a
    // test can stop halfway, time a frame out by hand, and go on.
    int m_answered = 0;
    // What the pretended device holds in its slots, index 0 being mode 1. init refills them, so a
    // test may spoil a slot without affecting the next row.
    QByteArray m_presets[ARCHIVE_MODE_COUNT];
};

namespace {

// Bytes with the right marker but values that follow no rule, for saves, which store what they
// get, and for files refused before their values are read. The i >> 8 term keeps the pattern from
// repeating after 256 bytes, since 31 * 256 is 0 modulo 256: with seed 5, byte 10 is 59 and byte
// 266 is 60. A block copied 256 bytes off would therefore show.
QByteArray modeFile(int size, int seed)
{
    QByteArray f(size, '\0');
    for (int i = 0; i < size; ++i)
        f[i] = char((seed + 31 * i + (i >> 8)) & 0xFF);
    f.replace(0, 5, "UVT40");
    // The marker can make an array of fewer than five bytes longer, so the length asked for is
    // restored last.
    return f.left(size);
}

// True only if the whole content was taken; a short write counts as a failure. The file is closed,
// and so flushed, when the object goes out of scope, before the executor opens the same path.
bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A file that cannot be opened and an empty file both give an empty array, so a test that cares
// about the difference asks QFileInfo.
QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Reads a little-endian number. The casts matter where char is signed: start 4080 is stored as F0
// 0F, and without them F0 would be extended to a negative number and set all the higher bits. The
// caller makes sure that at + 1 is inside the array.
int u16(const QByteArray& b, int at)
{
    return std::uint8_t(b[at]) | std::uint8_t(b[at + 1]) << 8;
}

}  // namespace

void TestDeviceFiles::init()
{
    QVERIFY(m_dir.isValid());
    // Modes count from 1 and the array from 0. The seeds run 17, 34 up to 102, so the presets
    // differ and a piece copied into the wrong slot is noticed in the comparison.
    for (int m = 0; m < ARCHIVE_MODE_COUNT; ++m)
        m_presets[m] = presetImage(m + 1);
    QVERIFY(freshExecutor(true));
}

// Used by init and again by a test that needs another link state. The order counts: the old
// executor is stopped first, then the transport it was using is replaced, then the new one starts
// on it. On the very first call the pointers are still null, so stopExecutor has to accept that.
bool TestDeviceFiles::freshExecutor(bool linked)
{
    cleanup();
    m_transport = FakeTransport();
    // The limiter interval is cut to 1 so that frames held back by it come out quickly; serve and
    // the QTRY checks would otherwise wait much longer for the read-out.
    startExecutor(m_executor, m_transport, m_sink, m_results,
                  [](VirtualDeviceDW510Executor& e) { e.setLimitInterval(1); });
    // The new sink numbers its frames from 0 again, and a counter left over from the old one would
    // make serve skip the first frames.
    m_answered = 0;
    return !linked || verifyLink(*m_executor, *m_sink, *m_results);
}

void TestDeviceFiles::cleanup()
{
    stopExecutor(m_executor, m_sink, m_results);
}

// Checks done before each answer, so it stops with the newest frames still unanswered. Tests rely
// on that: waiting for four frames answers 0, 1 and 2 and leaves frame 3 for the test to time out.
// It returns false when the time runs out, which the callers turn into a failure.
bool TestDeviceFiles::serve(const Device& device, const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        if (m_answered < m_sink->count()) {
            // The counter moves on before the device function runs, because answering can send
            // further frames or end the transfer at once; frame i is thus handled once even if the
            // function deals with it itself.
            const int i = m_answered++;
            // A null array means that no answer is to be given here, either because the function
            // already timed the frame out or because it answered with a status of its own. An
            // empty array that is not null would still be delivered.
            const QByteArray answer = device(i);
            if (!answer.isNull())
                m_sink->answer(i, answer);
        } else {
            // Nothing to answer yet: the event loop has to run, since frames held by the limiter
            // are sent from a timer. The short sleep keeps the wait from using a whole processor
            // core.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QTest::qSleep(1);
        }
    }
    return true;
}

void TestDeviceFiles::sendFileRequest(int funcId, const QString& path, char* image)
{
    // The length is taken from the UTF-8 bytes and not from the QString: a Chinese character is
    // one QChar here but three bytes, so the QString length would cut the path short.
    const QByteArray utf8 = path.toUtf8();
    // Of the requests sent through here only the mode-file save has the save category; the
    // alternate save is built by its own test.
    const int category = funcId == FUNC_SAVE_MODE_FILE ? CATEGORY_SAVE_FILE : CATEGORY_FILE;
    m_executor->on_systemFunc(
        newFileRequest(funcId, category, newPathBuffer(utf8.constData(), size_t(utf8.size())), image), false);
}

QByteArray TestDeviceFiles::presetImage(int mode) const
{
    return ModeSample::modeImage(17 * mode);
}

// Demands exactly one refusal since the results were last cleared, so a test that provokes two has
// to clear m_results between them. The count is compared first because first() must not be called
// on an empty list. A failed comparison returns from this helper only; the calling test goes on,
// already marked as failed.
void TestDeviceFiles::expectRefusal(int request, int reason)
{
    const QList<FileRefusal> refusals = m_results->refusals();
    QCOMPARE(refusals.size(), 1);
    QCOMPARE(refusals.first().request, request);
    QCOMPARE(refusals.first().reason, reason);
}

// The offset expected here counts from the start of the archive, header included, not from the
// start of the preset.
void TestDeviceFiles::expectPresetRefused(int reason, int preset, int fileOffset)
{
    QCOMPARE(m_sink->count(), 0);
    QVERIFY(!m_executor->isImportActive());
    // The extra parentheses keep the preprocessor from taking the comma inside the braces as a
    // separator between macro arguments. Comparing the whole list also proves that no progress
    // value was published first.
    QCOMPARE(m_results->resultFuncs(), (QVector<int>{FUNC_FILE_REFUSED, FUNC_IMPORT_ALL_FILE}));
    QCOMPARE(m_results->resultInts(FUNC_IMPORT_ALL_FILE), QVector<int>{TRANSFER_FAILED});
    expectRefusal(FUNC_IMPORT_ALL_FILE, reason);
    const FileRefusal refusal = m_results->refusals().first();
    QCOMPARE(refusal.preset, preset);
    QCOMPARE(refusal.offset, fileOffset);
}

// Reads the place asked for from the request itself: start in bytes 7 and 8, count in byte 9,
// image size in 10 and 11, mode in 12. The six bytes are echoed and the data follows from byte 13,
// so request and answer share their offsets. One more byte closes the answer, and tests that add
// data insert it before that byte.
QByteArray TestDeviceFiles::archiveAnswer(int index) const
{
    const QByteArray frame = m_sink->frame(index);
    const int start = u16(frame, 7);
    const int count = std::uint8_t(frame[9]);
    const int mode = std::uint8_t(frame[12]);
    // The mode comes from the executor's own request and has to be 1 to 6, as it picks the array
    // element. For frame 17 start is 4080 and count 119, which reaches exactly the end of the 4199
    // bytes.
    return dataAnswer(0, frame.mid(7, 6) + m_presets[mode - 1].mid(start, count)) + char(0x33);
}

// ---------------------------------------------------------------- mode files

void TestDeviceFiles::saveWritesTheImage()
{
    char* image = newModeImage();
    const QByteArray content = modeFile(MODE_IMAGE_SIZE, 5);
    std::memcpy(image, content.constData(), MODE_IMAGE_SIZE);
    // The name holds characters outside ASCII and a space, so the test fails if the path is cut or
    // decoded in another encoding than UTF-8 on its way to the file.
    const QString path = tempPath(QString::fromUtf8("模式 1.dat"));
    sendFileRequest(FUNC_SAVE_MODE_FILE, path, image);  // the image is released by the executor
    QCOMPARE(readBytes(path), content);
    // A save is pure file work: nothing goes to the device, and success is silent. The window
    // hears of a save only if it failed or if values were corrected.
    QCOMPARE(m_sink->count(), 0);
    QVERIFY(m_results->results.isEmpty());

    // Saving again replaces the file whole.
    char* second = newModeImage();
    // Copies the five characters without the closing zero. The comparison below counts on a new
    // image buffer being filled with zeros.
    std::memcpy(second, "UVT40", 5);
    sendFileRequest(FUNC_SAVE_MODE_FILE, path, second);
    // The first save left a patterned file of the same length, so zeros after the marker show that
    // none of the old content remained.
    QCOMPARE(readBytes(path), QByteArray("UVT40") + QByteArray(MODE_IMAGE_SIZE - 5, '\0'));
}

void TestDeviceFiles::saveToUnwritablePath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("reason");
    QTest::newRow("missing folder") << "missing/folder/mode.dat" << int(FILE_REFUSED_NOT_WRITTEN);
    QTest::newRow("a folder") << "." << int(FILE_REFUSED_NOT_REGULAR);
    QTest::newRow("empty path") << "" << int(FILE_REFUSED_NOT_WRITTEN);
}

void TestDeviceFiles::saveToUnwritablePath()
{
    QFETCH(QString, path);
    QFETCH(int, reason);
    // The empty path is passed on as it is. Through tempPath it would become the temporary folder
    // itself and be refused as not regular, which is the case of the row before.
    const QString full = path.isEmpty() ? QString() : tempPath(path);
    // This also works as a check: QtTest fails a test whose announced message never arrives. The
    // same holds for the other ignoreMessage calls in this class.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^saveModeFile: cannot write"));
    sendFileRequest(FUNC_SAVE_MODE_FILE, full, newModeImage());
    QCOMPARE(m_sink->count(), 0);
    // The window is told, and why.
    QCOMPARE(m_results->results.size(), 1);
    expectRefusal(FUNC_SAVE_MODE_FILE, reason);
    // A failed save must not have created the folders of the path on the way.
    QVERIFY(QFileInfo(tempPath("missing")).exists() == false);
}

void TestDeviceFiles::loadPublishesAndUploads_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("fullPieces");
    QTest::addColumn<int>("lastPiece");
    // 4199 bytes in pieces of 128 make 32 full ones, 4096 bytes, and a last one of 103. The second
    // row has the same sizes and differs by its name, which the test looks at to change the fifth
    // byte.
    QTest::newRow("4199 bytes") << 4199 << 32 << 103;
    QTest::newRow("fifth byte free") << 4199 << 32 << 103;
}

void TestDeviceFiles::loadPublishesAndUploads()
{
    QFETCH(int, size);
    QFETCH(int, fullPieces);
    QFETCH(int, lastPiece);

    QByteArray content = ModeSample::modeImage(9).left(size);
    // A load looks at the first four bytes of the marker, so UVT4Z has to pass, and it must be
    // published and uploaded as it stands, not put back to UVT40.
    if (QByteArray(QTest::currentDataTag()) == "fifth byte free")
        content[4] = 'Z';
    const QString path = tempPath("load.sce");
    QVERIFY(writeBytes(path, content));
    sendFileRequest(FUNC_LOAD_MODE_FILE, path);

    // Eleven results, in order, each carrying its own copy of its block.
    const QByteArray padded = content + QByteArray(MODE_IMAGE_SIZE - size, '\0');
    // The first byte of a result says what it carries: 1 to 7 an output channel, 0x20 to 0x23 the
    // tone part. All eleven are there when the request returns, before the device has answered
    // anything.
    const int order[] = {1, 2, 3, 4, 5, 6, 7, 0x20, 0x21, 0x22, 0x23};
    QCOMPARE(m_results->results.size(), 11);
    for (int i = 0; i < 11; ++i) {
        SystemData* r = m_results->results[i];
        QCOMPARE(r->funcId, int(FUNC_LOAD_MODE_FILE));
        QCOMPARE(int(r->data[0]), order[i]);
        const std::uint8_t* block = getPointer(r->data + 1);
        // The pointer stored in the result has to lead into the result's own data. If it led into
        // the executor's image, a later load or read could change a block that the window has not
        // handled yet.
        QVERIFY(block >= r->data && block < r->data + RECORD_DATA_SIZE);
        // The channel results differ by their offset in the file, one record of 515 bytes each,
        // while the four tone results carry the same 18 bytes.
        if (order[i] <= 7)
            QCOMPARE(bytesOf(block, MODE_CHANNEL_RECORD_SIZE), padded.mid(modeChannelOffset(order[i]), 515));
        else
            QCOMPARE(bytesOf(block, 18), padded.mid(MODE_TONE_TAIL_OFFSET, 18));
    }
    // The executor's picture of the device already equals the file here, although only the size
    // message has been sent. A transfer that fails later therefore leaves this image ahead of the
    // device, which is why such failures end in a read-back or in blocks marked unknown.
    QCOMPARE(bytesOf(m_executor->deviceImageBytes(), MODE_IMAGE_SIZE), padded);

    // The size message, then one piece per acceptance.
    QCOMPARE(m_sink->count(), 1);
    QByteArray sizeFrame = hexBytes("E0 A2 08 00 B7 00 05");
    // The size goes out as four little-endian bytes: 4199 is 0x1067, so 67 10 00 00.
    sizeFrame.append(char(size & 0xFF)).append(char(size >> 8)).append(2, '\0');
    QCOMPARE(m_sink->frame(0).left(11), sizeFrame);
    QVERIFY(serve([](int) { return acceptedAnswer(); },
                  [this] { return !m_executor->isUploadRunning(); }));

    const int pieces = fullPieces + 1;
    // 1 size message, 33 pieces and 13 frames of read-out make 47. Frame 33 is thus the last
    // piece, a number the tests on refused and unanswered pieces use.
    QCOMPARE(m_sink->count(), 1 + pieces + 13);
    QByteArray uploaded;
    for (int p = 0; p < pieces; ++p) {
        const QByteArray f = m_sink->frame(1 + p);
        const bool last = p == pieces - 1;
        const int n = last ? lastPiece : UPLOAD_PIECE_SIZE;
        // Nine bytes surround the data: seven of head, the flag for the last piece at index 7, and
        // one closing byte. A full piece is 137 bytes long and the last one 112.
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
    QTest::addColumn<int>("reason");
    // The marker is looked at before the size, so the empty file and the one of three bytes are
    // reported as having no marker. To get the size as reason, a row needs a file that starts with
    // a proper marker; its values do not matter, as they are checked last.
    const QByteArray good = ModeSample::modeImage(1);
    QTest::newRow("wrong marker") << QByteArray(good).replace(0, 4, "UVT3") << true << int(FILE_REFUSED_MAGIC);
    QTest::newRow("empty") << QByteArray() << true << int(FILE_REFUSED_MAGIC);
    QTest::newRow("shorter than the marker") << QByteArray("UVT") << true << int(FILE_REFUSED_MAGIC);
    // The tone tail and the last records missing: nothing to send for them.
    QTest::newRow("4096 bytes") << good.left(4096) << true << int(FILE_REFUSED_SIZE);
    QTest::newRow("one byte short") << good.left(MODE_IMAGE_SIZE - 1) << true << int(FILE_REFUSED_SIZE);
    QTest::newRow("one byte too long") << good + QByteArray(1, '\0') << true << int(FILE_REFUSED_SIZE);
    QTest::newRow("far too long") << modeFile(20000, 1) << true << int(FILE_REFUSED_SIZE);
    // Nothing is written for this row. The path holds the row's name, so no file of an earlier row
    // can stand in for it.
    QTest::newRow("missing file") << QByteArray() << false << int(FILE_REFUSED_UNREADABLE);
}

void TestDeviceFiles::loadRefused()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, exists);
    QFETCH(int, reason);
    // The whole device image is kept, not just the mode part, to prove that a refused file leaves
    // no trace in it.
    const QByteArray image = bytesOf(m_executor->deviceImageBytes(), DEVICE_IMAGE_SIZE);
    const QString path = tempPath(QString("bad-%1.dat").arg(QTest::currentDataTag()));
    if (exists)
        QVERIFY(writeBytes(path, content));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^parseFileData: "));
    sendFileRequest(FUNC_LOAD_MODE_FILE, path);
    // No block published, only the refusal.
    QCOMPARE(m_results->results.size(), 1);
    expectRefusal(FUNC_LOAD_MODE_FILE, reason);
    QCOMPARE(m_sink->count(), 0);
    QVERIFY(!m_executor->isUploadRunning());
    QCOMPARE(bytesOf(m_executor->deviceImageBytes(), DEVICE_IMAGE_SIZE), image);
}

// One value the tool could not have set, anywhere in the file: refused
// whole, the first bad field named, nothing published, nothing sent.
void TestDeviceFiles::loadRefusesValues_data()
{
    QTest::addColumn<int>("offset");   // inside the image
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("band");
    using namespace ModeSample;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const auto f = floatBytes;
    // One byte as an array, so that single-byte fields and floats go through the same column and
    // the test can replace by length.
    auto b = [](int v) { return QByteArray(1, char(v)); };
    // The first, a middle and the last output channel are used, so an offset that is right for one
    // record only would show.
    const int c1 = modeChannelOffset(1);
    const int c4 = modeChannelOffset(4);
    const int c7 = modeChannelOffset(7);
    QTest::newRow("level NaN") << c1 + LEVEL << f(nan) << int(MODE_FIELD_LEVEL) << 1 << 0;
    QTest::newRow("level +500 dB") << c4 + LEVEL << f(500) << int(MODE_FIELD_LEVEL) << 4 << 0;
    // The level range ends at exactly 0 dB with no slack of this size; the neighbouring rows below
    // likewise sit just outside a bound, such as 20.02 ms above the highest delay of 20.01.
    QTest::newRow("level just above 0 dB") << c1 + LEVEL << f(0.01f) << int(MODE_FIELD_LEVEL) << 1 << 0;
    QTest::newRow("delay +Inf") << c7 + DELAY << f(inf) << int(MODE_FIELD_DELAY) << 7 << 0;
    QTest::newRow("delay 20.02 ms") << c1 + DELAY << f(20.02f) << int(MODE_FIELD_DELAY) << 1 << 0;
    QTest::newRow("delay 20.1 ms") << c1 + DELAY << f(20.1f) << int(MODE_FIELD_DELAY) << 1 << 0;
    QTest::newRow("delay negative") << c1 + DELAY << f(-0.5f) << int(MODE_FIELD_DELAY) << 1 << 0;
    QTest::newRow("mute 7") << c4 + MUTE << b(7) << int(MODE_FIELD_MUTE) << 4 << 0;
    QTest::newRow("phase 2") << c1 + PHASE << b(2) << int(MODE_FIELD_PHASE) << 1 << 0;
    // The bits 0 to 5 stand for inputs. 0x41 has a valid bit 0 as well, which does not save the
    // byte: one bit outside the six is enough to refuse it.
    QTest::newRow("routing bit 6") << c1 + ROUTE << b(0x41) << int(MODE_FIELD_ROUTE) << 1 << 0;
    QTest::newRow("routing bit 7") << c7 + ROUTE << b(0x80) << int(MODE_FIELD_ROUTE) << 7 << 0;
    QTest::newRow("high-pass 0 Hz") << c1 + HPF << f(0) << int(MODE_FIELD_HPF_FREQ) << 1 << 0;
    QTest::newRow("high-pass slope 200") << c1 + HPF + FILTER_SLOPE << b(200) << int(MODE_FIELD_HPF_SLOPE) << 1 << 0;
    // Slope codes are odd, 1 to 7, so 2 lies inside the range and is still refused. A plain range
    // check would let it through.
    QTest::newRow("high-pass slope 2") << c1 + HPF + FILTER_SLOPE << b(2) << int(MODE_FIELD_HPF_SLOPE) << 1 << 0;
    QTest::newRow("high-pass family 3") << c1 + HPF + FILTER_FAMILY << b(3) << int(MODE_FIELD_HPF_FAMILY) << 1 << 0;
    QTest::newRow("low-pass 20602 Hz") << c4 + LPF << f(20602) << int(MODE_FIELD_LPF_FREQ) << 4 << 0;
    QTest::newRow("low-pass -Inf") << c4 + LPF << f(-inf) << int(MODE_FIELD_LPF_FREQ) << 4 << 0;
    QTest::newRow("low-pass slope 0") << c4 + LPF + FILTER_SLOPE << b(0) << int(MODE_FIELD_LPF_SLOPE) << 4 << 0;
    QTest::newRow("low-pass family 255") << c4 + LPF + FILTER_FAMILY << b(255) << int(MODE_FIELD_LPF_FAMILY) << 4 << 0;
    QTest::newRow("pass-through 2") << c7 + PASS << b(2) << int(MODE_FIELD_PASS_THROUGH) << 7 << 0;
    QTest::newRow("band at 1e30 Hz") << c1 + band(3) + BAND_FREQ << f(1e30f) << int(MODE_FIELD_BAND_FREQ) << 1 << 3;
    QTest::newRow("band at 19.6 Hz") << c4 + band(31) + BAND_FREQ << f(19.6f) << int(MODE_FIELD_BAND_FREQ) << 4 << 31;
    QTest::newRow("band gain -Inf") << c7 + band(15) + BAND_GAIN << f(-inf) << int(MODE_FIELD_BAND_GAIN) << 7 << 15;
    QTest::newRow("band gain 12.1 dB") << c1 + band(1) + BAND_GAIN << f(12.1f) << int(MODE_FIELD_BAND_GAIN) << 1 << 1;
    QTest::newRow("band Q -5") << c4 + band(2) + BAND_Q << f(-5) << int(MODE_FIELD_BAND_Q) << 4 << 2;
    QTest::newRow("band Q NaN") << c1 + band(9) + BAND_Q << f(nan) << int(MODE_FIELD_BAND_Q) << 1 << 9;
    QTest::newRow("band kind 1") << c1 + band(5) + BAND_KIND << b(1) << int(MODE_FIELD_BAND_KIND) << 1 << 5;
    // A band the channel does not have: zero, or a whole valid band.
    QTest::newRow("band 16 of CH5 half filled") << modeChannelOffset(5) + band(16) + BAND_FREQ << f(3)
                                                << int(MODE_FIELD_BAND_FREQ) << 5 << 16;
    QTest::newRow("record tail") << c4 + 500 << b(1) << int(MODE_FIELD_RESERVED) << 4 << 0;
    QTest::newRow("gap after the records") << 3700 << b(9) << int(MODE_FIELD_RESERVED) << 0 << 0;
    // Tone faults name no channel. The band reported is the second argument of tone() plus one, so
    // tone(0, 0) expects 1 and tone(3, 2) expects 3.
    QTest::newRow("tone at 0 Hz") << tone(0, 0) << f(0) << int(MODE_FIELD_TONE_FREQ) << 0 << 1;
    QTest::newRow("tone code 250") << tone(3, 2) + ToneRecord::BAND_GAIN << b(250)
                                   << int(MODE_FIELD_TONE_GAIN) << 0 << 3;
    // 240 is the highest gain code, so this is the nearest value that must fail; 250 above tests
    // one further out.
    QTest::newRow("tone code 241") << tone(0, 1) + ToneRecord::BAND_GAIN << b(241) << int(MODE_FIELD_TONE_GAIN)
                                   << 0 << 2;
    QTest::newRow("tone marker 11") << tone(0, 0) + ToneRecord::BAND_MARKER << b(11) << int(MODE_FIELD_TONE_MARKER)
                                    << 0 << 1;
    QTest::newRow("last two bytes") << MODE_IMAGE_SIZE - 2 << b(1) << int(MODE_FIELD_RESERVED) << 0 << 0;
}

// Writes one bad value into an otherwise valid image and expects the refusal to name exactly that
// place, with the device image, the sink and the published blocks untouched.
void TestDeviceFiles::loadRefusesValues()
{
    QFETCH(int, offset);
    QFETCH(QByteArray, bytes);
    QFETCH(int, field);
    QFETCH(int, channel);
    QFETCH(int, band);
    QByteArray content = ModeSample::modeImage(11);
    // A later fault as well: the first one is the one named.
    content[MODE_IMAGE_SIZE - 1] = 7;
    content.replace(offset, bytes.size(), bytes);
    const QByteArray image = bytesOf(m_executor->deviceImageBytes(), DEVICE_IMAGE_SIZE);
    const QString path = tempPath("values.dat");
    QVERIFY(writeBytes(path, content));
    // The colon after the number is part of the pattern: without it, offset 37 would also match a
    // message that names 3700.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^parseFileData: refused, .*offset " + QString::number(offset) + ":"));
    sendFileRequest(FUNC_LOAD_MODE_FILE, path);

    QCOMPARE(m_results->results.size(), 1);
    expectRefusal(FUNC_LOAD_MODE_FILE, FILE_REFUSED_VALUE);
    const FileRefusal refusal = m_results->refusals().first();
    QCOMPARE(refusal.field, field);
    QCOMPARE(refusal.channel, channel);
    QCOMPARE(refusal.band, band);
    QCOMPARE(refusal.offset, offset);
    QCOMPARE(m_sink->count(), 0);
    QVERIFY(!m_executor->isUploadRunning());
    QCOMPARE(bytesOf(m_executor->deviceImageBytes(), DEVICE_IMAGE_SIZE), image);
}

// The upload sends the bytes that were checked, whatever the file on the
// disk holds by the time the pieces go.
void TestDeviceFiles::uploadSendsTheCheckedBytes()
{
    const QByteArray checked = ModeSample::modeImage(4);
    const QString path = tempPath("changing.dat");
    QVERIFY(writeBytes(path, checked));
    sendFileRequest(FUNC_LOAD_MODE_FILE, path);
    // The load has read and checked the file by now, but no piece has gone out. The file is
    // changed in this gap.
    QCOMPARE(m_sink->count(), 1);  // the size message
    QByteArray spoiled = checked;
    ModeSample::putFloat(spoiled, modeChannelOffset(2) + ModeSample::LEVEL, 500.0f);
    // Both a value and the length change. Reading the file again for the pieces would show in the
    // comparison through the 500 dB, and taking the size again would show through the 300 extra
    // bytes.
    QVERIFY(writeBytes(path, spoiled + QByteArray(300, '\x55')));
    QVERIFY(serve([](int) { return acceptedAnswer(); }, [this] { return !m_executor->isUploadRunning(); }));
    QByteArray uploaded;
    // The read-out frames follow the pieces and have to be left out. Eight bytes before the data
    // and one behind it are dropped, hence size minus 9.
    for (int i = 1; i < m_sink->count(); ++i)
        if (m_sink->idAt(i) == System_Mode_File)
            uploaded += m_sink->frame(i).mid(8, m_sink->frame(i).size() - 9);
    QCOMPARE(uploaded, checked);
    QCOMPARE(m_sink->frame(0).mid(7, 4), QByteArray::fromHex("67100000"));  // 4199

    // Loaded again, the spoiled file is refused and nothing goes up.
    m_sink->clear();
    // expectRefusal wants a single refusal and the sink is counted from 0, so both are emptied
    // first. m_answered may stay as it is because no serve follows.
    m_results->clear();
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^parseFileData: larger than a mode file"));
    sendFileRequest(FUNC_LOAD_MODE_FILE, path);
    expectRefusal(FUNC_LOAD_MODE_FILE, FILE_REFUSED_SIZE);
    QCOMPARE(m_sink->count(), 0);
}

// Every delay a device can hold passes in each kind of file: the delay
// pad's 10.0482 and 14.6127 ms (the speakers' delays with the listener at
// the pad's centre), its top 20.01 ms (20 ms on the car panel's grid) and
// that top as a save keeps it (20.0); beyond it the check refuses, and the
// correction holds the delay at the top.
void TestDeviceFiles::delaysADeviceHolds_data()
{
    QTest::addColumn<float>("delay");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("0") << 0.0f << true;
    QTest::newRow("10.0482") << 10.0482f << true;
    QTest::newRow("10.1, 10.04 as saved") << 10.1f << true;
    QTest::newRow("14.6127") << 14.6127f << true;
    QTest::newRow("14.605, on the grid") << 14.605f << true;
    QTest::newRow("20.0, the top as saved") << 20.0f << true;
    QTest::newRow("20.01, the pad's top") << ModeLimits::DELAY_HIGHEST_MS << true;
    // The bound has a little slack for rounding. Between 16 and 32 neighbouring floats are about
    // 0.0000019 apart, so four steps are less than 0.00001 ms: accepted, and by the checks below
    // also left unchanged, while 20.02 is refused.
    QTest::newRow("four units in the last place above") << std::nextafter(std::nextafter(
        std::nextafter(std::nextafter(20.01f, 30.0f), 30.0f), 30.0f), 30.0f) << true;
    QTest::newRow("20.02") << 20.02f << false;
    QTest::newRow("20.1") << 20.1f << false;
    QTest::newRow("below zero") << -0.001f << false;
}

void TestDeviceFiles::delaysADeviceHolds()
{
    QFETCH(float, delay);
    QFETCH(bool, accepted);
    using namespace ModeSample;
    QByteArray file = modeImage(3);
    QByteArray preset = modeImage(4);
    // This byte would be refused in a window's file. It is accepted only with the DevicePreset
    // source, so the row also proves that the source reaches the check and the correction.
    preset[modeChannelOffset(5) + 500] = '\x11';  // a preset's own bytes
    QByteArray alternate = modeImage2(5);
    // All channels get the delay, so a refusal has to name channel 1, the first one met, and the
    // correction has to report one entry per output channel and not stop after the first.
    for (int ch = 1; ch <= OUTPUT_CHANNEL_COUNT; ++ch) {
        putFloat(file, modeChannelOffset(ch) + DELAY, delay);
        putFloat(preset, modeChannelOffset(ch) + DELAY, delay);
        putFloat(alternate, modeChannelOffset2(ch) + R2_DELAY, delay);
    }
    // data() hands out the array's own bytes, so the correction below changes file, preset and
    // alternate in place.
    auto bytes = [](QByteArray& b) { return reinterpret_cast<std::uint8_t*>(b.data()); };
    // The faults have to be taken before the corrections are made. The other way round every image
    // would pass, whatever delay was put in.
    const ModeImageFault faults[] = {checkModeImage(bytes(file), MODE_IMAGE_SIZE),
                                     checkModeImage(bytes(preset), MODE_IMAGE_SIZE, ModeImageSource::DevicePreset),
                                     checkModeImage2(bytes(alternate), MODE_IMAGE_2_SIZE)};
    for (const ModeImageFault& fault : faults) {
        QCOMPARE(fault.ok(), accepted);
        if (!accepted) {
            QCOMPARE(fault.field, int(MODE_FIELD_DELAY));
            QCOMPARE(fault.channel, 1);
        }
    }
    // The bound the value passed: -0.001 becomes 0, 20.02 and 20.1 become 20.01. Accepted delays
    // are compared with themselves instead, which proves that 20.0 is not lifted to the top.
    const float held = delay < 0 ? 0.0f : ModeLimits::DELAY_HIGHEST_MS;
    const QVector<ModeCorrection> fixes[] = {correctModeImage(bytes(file)),
                                             correctModeImage(bytes(preset), ModeImageSource::DevicePreset),
                                             correctModeImage2(bytes(alternate))};
    for (const QVector<ModeCorrection>& fix : fixes)
        QCOMPARE(fix.size(), accepted ? 0 : OUTPUT_CHANNEL_COUNT);
    for (int ch = 1; ch <= OUTPUT_CHANNEL_COUNT; ++ch) {
        QCOMPARE(floatAt(file, modeChannelOffset(ch) + DELAY), accepted ? delay : held);
        QCOMPARE(floatAt(preset, modeChannelOffset(ch) + DELAY), accepted ? delay : held);
        QCOMPARE(floatAt(alternate, modeChannelOffset2(ch) + R2_DELAY), accepted ? delay : held);
    }
}

// Each value the check refuses, put right: afterwards the check accepts
// the image from either source, the first correction names the field the
// refusal names, and nothing else changed.
void TestDeviceFiles::correctionsMeetTheCheck_data()
{
    // Shares the table of refused values, so a value added there is tested for its correction too,
    // and the two sets of rules cannot drift apart unnoticed.
    loadRefusesValues_data();
}

void TestDeviceFiles::correctionsMeetTheCheck()
{
    QFETCH(int, offset);
    QFETCH(QByteArray, bytes);
    QFETCH(int, field);
    QFETCH(int, channel);
    QFETCH(int, band);
    QByteArray content = ModeSample::modeImage(11);
    content.replace(offset, bytes.size(), bytes);
    // The copy has to be made before data() is called. QByteArray shares its bytes until one side
    // asks to write, and data() then separates them; with the pointer taken first, the copy would
    // share the buffer it points into, and the corrections would change both.
    const QByteArray spoiled = content;
    auto* image = reinterpret_cast<std::uint8_t*>(content.data());
    const QVector<ModeCorrection> fixes = correctModeImage(image);
    QVERIFY(!fixes.isEmpty());
    // Field, channel, band and offset of the first correction have to equal those of the refusal,
    // so that both messages lead the user to the same place.
    QCOMPARE(fixes.first().field, field);
    QCOMPARE(fixes.first().channel, channel);
    QCOMPARE(fixes.first().band, band);
    QCOMPARE(fixes.first().offset, offset);
    QVERIFY2(checkModeImage(image, MODE_IMAGE_SIZE).ok(), qPrintable(describeModeFault(checkModeImage(image, MODE_IMAGE_SIZE))));
    // A second pass over the corrected image finds nothing. Were a corrected value itself outside
    // its range, it would be changed again here.
    QVERIFY(correctModeImage(image).isEmpty());
    // A changed byte must lie within the four bytes from the offset of some correction. Four is
    // the width of a float; for a single-byte field the window is wider than the field.
    for (int i = 0; i < MODE_IMAGE_SIZE; ++i) {
        if (content[i] == spoiled[i])
            continue;
        const bool named = std::any_of(fixes.begin(), fixes.end(), [i](const ModeCorrection& c) {
            return i >= c.offset && i < c.offset + 4;
        });
        QVERIFY2(named, qPrintable(QString("byte %1 changed").arg(i)));
    }

    // As a preset: the bytes no control sets stay as they are.
    QByteArray preset = spoiled;
    auto* presetImage = reinterpret_cast<std::uint8_t*>(preset.data());
    const QVector<ModeCorrection> presetFixes = correctModeImage(presetImage, ModeImageSource::DevicePreset);
    QVERIFY(checkModeImage(presetImage, MODE_IMAGE_SIZE, ModeImageSource::DevicePreset).ok());
    // Where a window's file must hold zero, a preset may hold anything, so these rows give no
    // correction at all. For the other rows both sources have to agree on the first offset.
    if (field == MODE_FIELD_RESERVED) {
        QVERIFY(presetFixes.isEmpty());
        QCOMPARE(preset, spoiled);
    } else {
        QCOMPARE(presetFixes.first().offset, offset);
    }
}

// What each refused value becomes: the bound it passed, the lowest value of
// its range for a number that is no number, the nearest code of a set (the
// lower on a tie), routing bits of no input cleared, fixed bytes restored.
void TestDeviceFiles::correctedValues_data()
{
    QTest::addColumn<bool>("alternate");  // the alternate window's image
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<double>("after");
    using namespace ModeSample;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // An infinity still has a side, so +Inf goes to the upper bound and -Inf to the lower one. NaN
    // compares false with everything and has no side; it needs a rule of its own and takes the
    // lowest value.
    const float inf = std::numeric_limits<float>::infinity();
    const auto f = floatBytes;
    auto b = [](int v) { return QByteArray(1, char(v)); };
    const int c = modeChannelOffset(2);
    const int e = c + band(4);
    const int t = tone(1, 2);
    const int a = modeChannelOffset2(3);
    const int ab = a + r2band(6);
    QTest::newRow("level NaN") << false << c + LEVEL << f(nan) << -60.0;
    QTest::newRow("level +500 dB") << false << c + LEVEL << f(500) << 0.0;
    QTest::newRow("level -Inf") << false << c + LEVEL << f(-inf) << -60.0;
    QTest::newRow("level -60.5 dB") << false << c + LEVEL << f(-60.5f) << -60.0;
    QTest::newRow("delay 1e30 ms") << false << c + DELAY << f(1e30f) << double(ModeLimits::DELAY_HIGHEST_MS);
    QTest::newRow("delay +Inf") << false << c + DELAY << f(inf) << double(ModeLimits::DELAY_HIGHEST_MS);
    QTest::newRow("delay NaN") << false << c + DELAY << f(nan) << 0.0;
    QTest::newRow("delay -0.5 ms") << false << c + DELAY << f(-0.5f) << 0.0;
    QTest::newRow("mute 7") << false << c + MUTE << b(7) << 1.0;
    QTest::newRow("phase 2") << false << c + PHASE << b(2) << 1.0;
    QTest::newRow("pass-through 200") << false << c + PASS << b(200) << 1.0;
    // Cutting to the six input bits: 0xC1 & 0x3F is 1 and 0xFF & 0x3F is 63. The valid routing is
    // kept; the byte is not reset as a whole.
    QTest::newRow("routing 0xC1") << false << c + ROUTE << b(0xC1) << 1.0;
    QTest::newRow("routing 0xFF") << false << c + ROUTE << b(0xFF) << 63.0;
    QTest::newRow("high-pass 0 Hz") << false << c + HPF << f(0) << 19.5;
    QTest::newRow("high-pass NaN") << false << c + HPF << f(nan) << 19.5;
    QTest::newRow("low-pass 1e30 Hz") << false << c + LPF << f(1e30f) << 20601.0;
    QTest::newRow("slope 200") << false << c + HPF + FILTER_SLOPE << b(200) << 7.0;
    QTest::newRow("slope 0") << false << c + HPF + FILTER_SLOPE << b(0) << 1.0;
    // 2 is as far from 1 as from 3, and the lower code wins; the same gives 3 for 4 and 5 for 6.
    // Values outside the set go to its nearer end, 0 to 1 and 200 to 7.
    QTest::newRow("slope 2, a tie") << false << c + LPF + FILTER_SLOPE << b(2) << 1.0;
    QTest::newRow("slope 4, a tie") << false << c + LPF + FILTER_SLOPE << b(4) << 3.0;
    QTest::newRow("slope 6, a tie") << false << c + LPF + FILTER_SLOPE << b(6) << 5.0;
    QTest::newRow("family 255") << false << c + LPF + FILTER_FAMILY << b(255) << 2.0;
    QTest::newRow("band at 1e30 Hz") << false << e + BAND_FREQ << f(1e30f) << 20600.0;
    // The bound is a float, and 19.7f widened to double differs from the double 19.7 by more than
    // QCOMPARE tolerates. Bounds such as 19.5 or 12 are exact in both types and need no such cast.
    QTest::newRow("band at NaN Hz") << false << e + BAND_FREQ << f(nan) << double(19.7f);
    // The row names give both forms of a value: 13 dB is gain code 250, tenths of a dB counted
    // from -12, and Q 20 is code 200, tenths. So the bounds 12 dB and Q 15 here equal the codes
    // 240 and 150 in the alternate rows below.
    QTest::newRow("band gain 13 dB, code 250") << false << e + BAND_GAIN << f(13) << 12.0;
    QTest::newRow("band gain -Inf") << false << e + BAND_GAIN << f(-inf) << -12.0;
    QTest::newRow("band Q 20, code 200") << false << e + BAND_Q << f(20) << 15.0;
    QTest::newRow("band Q NaN") << false << e + BAND_Q << f(nan) << double(0.4f);
    QTest::newRow("band Q -5") << false << e + BAND_Q << f(-5) << double(0.4f);
    QTest::newRow("band marker 1") << false << e + BAND_KIND << b(1) << 0.0;
    QTest::newRow("tone code 250") << false << t + ToneRecord::BAND_GAIN << b(250) << 240.0;
    QTest::newRow("tone marker 11") << false << t + ToneRecord::BAND_MARKER << b(11) << 10.0;
    QTest::newRow("tone at 0 Hz") << false << t << f(0) << 12000.0;
    QTest::newRow("reserved byte") << false << c + 480 << b(9) << 0.0;
    // Five bytes go in but only the first is compared, 255 before and U after. The whole marker
    // must count as one correction, since the test expects exactly one.
    QTest::newRow("marker 0xFF") << false << 0 << QByteArray(5, '\xFF') << double('U');
    QTest::newRow("marker zero") << false << 0 << QByteArray(5, '\0') << double('U');
    // The alternate image needs all five marker characters, so a last digit of 1 is corrected. The
    // first byte is U before and after, and the correction has to be reported nevertheless.
    QTest::newRow("alternate: marker UVT41") << true << 0 << QByteArray("UVT41") << double('U');
    QTest::newRow("alternate: level NaN") << true << a + R2_LEVEL << f(nan) << -60.0;
    QTest::newRow("alternate: delay 1e30 ms") << true << a + R2_DELAY << f(1e30f)
                                              << double(ModeLimits::DELAY_HIGHEST_MS);
    QTest::newRow("alternate: mute 7") << true << a + R2_MUTE << b(7) << 1.0;
    QTest::newRow("alternate: slope 200") << true << a + ModeRecord2::LPF_SLOPE << b(200) << 7.0;
    QTest::newRow("alternate: band at 1e6 Hz") << true << ab << f(1e6f) << 20600.0;
    QTest::newRow("alternate: band at 5 Hz") << true << ab << f(5) << double(19.7f);
    QTest::newRow("alternate: gain code 250") << true << ab + ModeRecord2::BAND_GAIN_CODE << b(250) << 240.0;
    QTest::newRow("alternate: Q code 200") << true << ab + ModeRecord2::BAND_Q_CODE << b(200) << 150.0;
    // The alternate Q codes have a lower bound too: 3 is raised to 4, which is Q 0.4 in the other
    // image.
    QTest::newRow("alternate: Q code 3") << true << ab + ModeRecord2::BAND_Q_CODE << b(3) << 4.0;
    QTest::newRow("alternate: audio type 9") << true << a + R2_AUDIO_TYPE << b(9) << 6.0;
    QTest::newRow("alternate: audio type 0") << true << a + R2_AUDIO_TYPE << b(0) << 1.0;
}

void TestDeviceFiles::correctedValues()
{
    QFETCH(bool, alternate);
    QFETCH(int, offset);
    QFETCH(QByteArray, bytes);
    QFETCH(double, after);
    QByteArray content = alternate ? ModeSample::modeImage2(7) : ModeSample::modeImage(7);
    content.replace(offset, bytes.size(), bytes);
    auto* image = reinterpret_cast<std::uint8_t*>(content.data());
    const QVector<ModeCorrection> fixes = alternate ? correctModeImage2(image) : correctModeImage(image);
    // One spoiled value has to give exactly one correction; a second would mean that a
    // neighbouring field was touched or that the same one was listed twice.
    QCOMPARE(fixes.size(), 1);
    // The length of the row's bytes tells the type: four are a float, anything else is judged by
    // its first byte, read unsigned so that 240 does not turn negative.
    const double held = bytes.size() == 4 ? double(floatAt(content, offset)) : double(std::uint8_t(content[offset]));
    QCOMPARE(held, after);
    QCOMPARE(fixes.first().after, after);
    const double before = bytes.size() == 4 ? double(floatAt(bytes, 0)) : double(std::uint8_t(bytes[0]));
    // NaN is not equal even to itself, so the rows with NaN need the second half of the condition.
    QVERIFY(fixes.first().before == before || (std::isnan(before) && std::isnan(fixes.first().before)));
    QVERIFY(alternate ? checkModeImage2(image, MODE_IMAGE_2_SIZE).ok() : checkModeImage(image, MODE_IMAGE_SIZE).ok());
    // The log line names where it is and both values.
    const QString line = describeModeCorrection(fixes.first());
    QVERIFY2(line.contains(QString("offset %1:").arg(offset)) && line.contains(" -> "), qPrintable(line));
}

// Images the check accepts are left byte for byte: the window's own, at
// every bound, a preset with its own bytes, the alternate window's.
void TestDeviceFiles::acceptedImagesAreNotCorrected()
{
    using namespace ModeSample;
    // The images at the bounds matter most here: a correction that treated a bound as outside its
    // range would move a value which the check accepts.
    QList<QByteArray> files{modeImage(0), modeImage(9), modeImageAtBounds(false), modeImageAtBounds(true)};
    for (QByteArray image : files) {
        // Taken before data() is called, for the copy to keep the old bytes while the correction
        // writes into image.
        const QByteArray before = image;
        QVERIFY(correctModeImage(reinterpret_cast<std::uint8_t*>(image.data())).isEmpty());
        QCOMPARE(image, before);
    }
    QByteArray preset = modeImage(21);
    preset[modeChannelOffset(3) + 500] = '\x5A';
    preset[3700] = '\x01';
    preset[MODE_IMAGE_SIZE - 1] = '\x02';
    preset[4] = 'X';  // only "UVT4" is looked at
    const QByteArray presetBefore = preset;
    QVERIFY(correctModeImage(reinterpret_cast<std::uint8_t*>(preset.data()), ModeImageSource::DevicePreset).isEmpty());
    QCOMPARE(preset, presetBefore);
    for (QByteArray image : {modeImage2(0), modeImage2(13), modeImage2AtBounds(false), modeImage2AtBounds(true)}) {
        const QByteArray before = image;
        QVERIFY(correctModeImage2(reinterpret_cast<std::uint8_t*>(image.data())).isEmpty());
        QCOMPARE(image, before);
    }
}

// A save the window corrected is told as corrected once it is written; a
// save that wrote nothing tells only that.
void TestDeviceFiles::saveTellsOfCorrections_data()
{
    QTest::addColumn<int>("funcId");
    QTest::addColumn<int>("corrected");
    QTest::addColumn<bool>("writable");
    QTest::newRow("mode file") << int(FUNC_SAVE_MODE_FILE) << 3 << true;
    QTest::newRow("alternate file") << int(FUNC_SAVE_MODE_FILE_2) << 1 << true;
    QTest::newRow("nothing corrected") << int(FUNC_SAVE_MODE_FILE) << 0 << true;
    QTest::newRow("not written") << int(FUNC_SAVE_MODE_FILE) << 2 << false;
    QTest::newRow("alternate file not written") << int(FUNC_SAVE_MODE_FILE_2) << 2 << false;
}

void TestDeviceFiles::saveTellsOfCorrections()
{
    QFETCH(int, funcId);
    QFETCH(int, corrected);
    QFETCH(bool, writable);
    // Decides image size, content and buffer together. The alternate image has its own length, so
    // the copy takes its size from the content.
    const bool alternate = funcId == FUNC_SAVE_MODE_FILE_2;
    const QByteArray content = alternate ? ModeSample::modeImage2(2) : ModeSample::modeImage(2);
    char* image = alternate ? newModeImage2() : newModeImage();
    std::memcpy(image, content.constData(), size_t(content.size()));
    const QString path = writable ? tempPath("told.dat") : tempPath("no/such/folder/told.dat");
    const QByteArray utf8 = path.toUtf8();
    // Built by hand instead of through sendFileRequest, because the number of corrections has to
    // be put into the request before it is sent and because the alternate save needs the save
    // category too.
    SystemData* request = newFileRequest(funcId, CATEGORY_SAVE_FILE, newPathBuffer(utf8.constData(), size_t(utf8.size())),
                                         image);
    setSaveCorrected(request, corrected);
    if (!writable)
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^saveModeFile2?: cannot write"));
    m_executor->on_systemFunc(request, false);
    // A failed save drops the count: telling of corrections in a file that does not exist would
    // mislead the user, so the refusal has to stand alone.
    if (!writable) {
        expectRefusal(funcId, FILE_REFUSED_NOT_WRITTEN);
        QVERIFY(m_results->corrections().isEmpty());
        return;
    }
    QCOMPARE(readBytes(path), content);
    // Zero corrections must not produce a message saying that nothing was corrected; the result
    // list stays empty as after a plain save.
    if (corrected == 0) {
        QVERIFY(m_results->results.isEmpty());
        return;
    }
    QCOMPARE(m_results->resultFuncs(), QVector<int>{FUNC_FILE_CORRECTED});
    QCOMPARE(m_results->corrections().first().request, funcId);
    QCOMPARE(m_results->corrections().first().count, corrected);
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
    QVERIFY(writeBytes(path, ModeSample::modeImage(3)));
    sendFileRequest(FUNC_LOAD_MODE_FILE, path);
    QTest::ignoreMessage(QtDebugMsg, "uploadModeFile: piece refused, upload ended");
    // Ends as soon as the upload is over, so the frames of the read-back are sent but not
    // answered. The counts below depend on that.
    QVERIFY(serve([&](int i) { return i == refuseAt ? refusedAnswer() : acceptedAnswer(); },
                  [this] { return !m_executor->isUploadRunning(); }));
    QCOMPARE(m_sink->idAt(refuseAt), int(System_Mode_File));
    int modePieces = 0;
    // The size message has the same id as the pieces, which makes frame 0 count as well. Refusing
    // frame 5 gives 6 such frames: the size and five pieces.
    for (int id : m_sink->ids())
        modePieces += id == System_Mode_File;
    QCOMPARE(modePieces, refuseAt + 1);  // nothing after the refusal
    const int reads = m_sink->count() - modePieces;
    // All three rows expect 13 reads, for different reasons. After an early refusal the executor
    // reads the device back, 6 + 13 = 19 frames in all for the fifth piece; after the last piece
    // the 13 had gone out with it, and a second read-out would make 26.
    QCOMPARE(reads, readBack || refuseAt == 33 ? 13 : 0);
    QCOMPARE(m_sink->ids().last(), int(DW510_System_DSPEnable));
    // The window is told the file did not go in whole; the read-back shows
    // the device, so no block is taken for unknown.
    expectRefusal(FUNC_LOAD_MODE_FILE, FILE_REFUSED_TRANSFER_FAILED);
    QCOMPARE(m_executor->unknownBlocks(), 0);

    // A stray acceptance later does not resume anything.
    const int before = m_sink->count();
    m_sink->answer(m_sink->count() - 1, acceptedAnswer());
    QCOMPARE(m_sink->count(), before);
}

void TestDeviceFiles::unansweredPieceEndsUpload()
{
    const QString path = tempPath("up.dat");
    QVERIFY(writeBytes(path, ModeSample::modeImage(3)));
    sendFileRequest(FUNC_LOAD_MODE_FILE, path);
    // Frames 0 to 2 are answered and frame 3, the third piece, is left open for the timeout below.
    QVERIFY(serve([](int) { return acceptedAnswer(); }, [this] { return m_sink->count() >= 4; }));
    QTest::ignoreMessage(QtDebugMsg, "uploadModeFile: no answer, upload ended");
    m_sink->timeout(3);
    QVERIFY(!m_executor->isUploadRunning());
    // Unlike a refusal, silence starts no read-back: a device that does not answer a piece is not
    // asked for thirteen more things.
    QCOMPARE(m_sink->count(), 4);

    // The next load starts afresh.
    sendFileRequest(FUNC_LOAD_MODE_FILE, path);
    QVERIFY(m_executor->isUploadRunning());
    QCOMPARE(m_sink->count(), 5);
    // Frame 4 is a size message again, with 4199 as 67 10 00 00. The broken upload is not taken up
    // where it stopped.
    QCOMPARE(m_sink->frame(4).mid(4, 7), hexBytes("B7 00 05 67 10 00 00"));
}

// A piece with no answer (timed out, or handed back at a new connection):
// the window is told, and cannot know the channels and the tone the file
// may have changed until a read of each arrives. The last piece already
// started the read-out: what it reads is shown, what it cannot read stays
// unknown.
void TestDeviceFiles::unansweredPieceIsReported_data()
{
    QTest::addColumn<int>("at");           // frame index: 0 the size message, 33 the last piece
    QTest::addColumn<bool>("discarded");   // handed back rather than timed out
    QTest::addColumn<QString>("readOut");  // after the last piece: "whole" or "silent"
    QTest::newRow("size message timed out") << 0 << false << QString();
    QTest::newRow("fourth piece timed out") << 4 << false << QString();
    QTest::newRow("sixth piece handed back") << 6 << true << QString();
    QTest::newRow("last piece timed out, read-out whole") << 33 << false << "whole";
    QTest::newRow("last piece timed out, read-out silent") << 33 << false << "silent";
}

void TestDeviceFiles::unansweredPieceIsReported()
{
    QFETCH(int, at);
    QFETCH(bool, discarded);
    QFETCH(QString, readOut);
    // What a mode file can change. After a silent read-out the mask is larger, DEVICE_BLOCKS_ALL,
    // because then not a single block could be read.
    const int unknown = DEVICE_BLOCKS_CHANNELS | DEVICE_BLOCKS_TONE;
    const QString path = tempPath("up.dat");
    QVERIFY(writeBytes(path, ModeSample::modeImage(3)));
    sendFileRequest(FUNC_LOAD_MODE_FILE, path);
    // Stops when frame `at` exists but is not answered yet. For 0 that is at once. For 33 the
    // thirteen read-out frames are in the sink as well, since they go out together with the last
    // piece.
    QVERIFY(serve([](int) { return acceptedAnswer(); }, [&] { return m_sink->count() > at; }));
    QCOMPARE(m_sink->idAt(at), int(System_Mode_File));
    QTest::ignoreMessage(QtDebugMsg, "uploadModeFile: no answer, upload ended");
    if (discarded)
        m_sink->discard(at);
    else
        m_sink->timeout(at);
    QVERIFY(!m_executor->isUploadRunning());
    expectRefusal(FUNC_LOAD_MODE_FILE, FILE_REFUSED_TRANSFER_FAILED);

    if (at < 33) {
        // Nothing more goes out; the window is told which blocks it cannot know.
        QCOMPARE(m_sink->count(), at + 1);
        // The state in the executor and the published value have to agree, as the window knows
        // only the latter.
        QCOMPARE(m_executor->unknownBlocks(), unknown);
        QCOMPARE(m_results->resultInts(FUNC_READ_ALL_MODULES), QVector<int>{unknown});
    } else {
        // The read-out after the last piece decides, once it has ended.
        QCOMPARE(m_sink->count(), at + 1 + 13);
        // Nothing is said yet: the read-out is still under way and may make all blocks known.
        QVERIFY(m_results->resultInts(FUNC_READ_ALL_MODULES).isEmpty());
        if (readOut == "silent") {
            // Frames 34 to 46, the whole read-out, time out one after the other. The verdict is
            // published once, after the last of them.
            for (int i = at + 1; i < m_sink->count(); ++i)
                m_sink->timeout(i);
        } else {
            answerReadOut(*m_sink, at + 1, '\1');
        }
        if (readOut == "silent") {
            QCOMPARE(m_executor->unknownBlocks(), int(DEVICE_BLOCKS_ALL));
            QCOMPARE(m_results->resultInts(FUNC_READ_ALL_MODULES), QVector<int>{DEVICE_BLOCKS_ALL});
        } else {
            // With all reads answered no block was ever unknown, so no mask is published, not even
            // a zero, and there is nothing left to clear in the part below.
            QCOMPARE(m_executor->unknownBlocks(), 0);
            QVERIFY(m_results->resultInts(FUNC_READ_ALL_MODULES).isEmpty());
            return;
        }
    }

    // A read-out that arrives whole clears it.
    const int from = m_sink->count();
    // The way back to a known state: a full read asked for by the window. Its last result is 0,
    // the message that allows the window to show all blocks again.
    m_executor->on_systemFunc(newSystemData(FUNC_READ_ALL_MODULES, CATEGORY_READ_ALL), false);
    QTRY_COMPARE_WITH_TIMEOUT(m_sink->count(), from + 13, kWaitMs);  // the DSP read may wait for the limiter
    answerReadOut(*m_sink, from, '\1');
    QCOMPARE(m_executor->unknownBlocks(), 0);
    QCOMPARE(m_results->resultInts(FUNC_READ_ALL_MODULES).last(), 0);
}

// ---------------------------------------------------------------- archive

void TestDeviceFiles::exportWritesArchive()
{
    const QString path = tempPath("all.datAll");
    sendFileRequest(FUNC_EXPORT_ALL_FILE, path);
    QVERIFY(m_executor->isExportActive());
    // The first progress value is published with the request itself, before the device has
    // answered, so the dialog has something to show at once.
    QCOMPARE(m_results->resultInts(FUNC_EXPORT_ALL_FILE), QVector<int>{0});
    QVERIFY(serve([this](int i) { return archiveAnswer(i); }, [this] { return !m_executor->isExportActive(); }));

    // 108 reads: per mode 17 of 240 bytes and one of 119.
    QCOMPARE(m_sink->count(), 108);
    for (int i = 0; i < 108; ++i) {
        const QByteArray f = m_sink->frame(i);
        // Eighteen reads per mode, in order: frame 20 is mode 2, third piece, start 480. The last
        // piece of a mode starts at 17 * 240 = 4080 and has 119 bytes.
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
    // The starting 0, one value after each of the first 107 answers, then the end mark. The last
    // answer gives no percentage of its own.
    QCOMPARE(progress.size(), 1 + 107 + 1);
    QCOMPARE(progress[1], 0);    // 240 of 25194
    // Rounded down: 4199 * 100 / 25194 is 16.7 and gives 16. After 107 answers 25075 bytes are in,
    // 99.5 percent, shown as 99, so 100 never appears before the file is written.
    QCOMPARE(progress[18], 16);  // end of mode 1: 4199 of 25194
    QCOMPARE(progress[107], 99);
    QCOMPARE(progress.last(), int(TRANSFER_DONE));
    for (int i = 1; i < progress.size() - 1; ++i)
        QVERIFY(progress[i] >= progress[i - 1]);

    // The export writes 128 zero bytes ahead of the presets.
    QByteArray expected(ARCHIVE_HEADER_SIZE, '\0');
    for (const QByteArray& p : m_presets)
        expected += p;
    QCOMPARE(readBytes(path), expected);
    QVERIFY(m_results->corrections().isEmpty());  // nothing to put right
}

// Answers the export must not copy. A mode from 1 to 6 that merely differs from the one asked for
// is no fault; that is tested separately as an answer copied where it says.
void TestDeviceFiles::exportRejectsBadAnswers_data()
{
    QTest::addColumn<int>("at");
    QTest::addColumn<QString>("fault");
    QTest::newRow("refused") << 3 << "refused";
    QTest::newRow("start plus count past the image") << 17 << "overrun";
    QTest::newRow("mode 0") << 4 << "mode0";
    QTest::newRow("mode 7") << 4 << "mode7";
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
        // Starts from a correct answer and spoils one thing in it, so the failure can be put down
        // to that alone.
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
        if (fault == "count0")
            a[9] = 0;
        if (fault == "short")
            a.chop(60);
        if (fault == "ack")
            return acceptedAnswer();
        if (fault == "timeout") {
            // The frame is finished here by hand, and the null array tells serve to send nothing
            // for it.
            m_sink->timeout(i);
            return QByteArray();
        }
        return a;
    }, [&] { return (failed = !m_executor->isExportActive()); }));
    QVERIFY(failed);
    // One bad answer ends the whole export; there is no second try for the piece.
    QCOMPARE(m_sink->count(), at + 1);  // nothing read after it
    QCOMPARE(m_results->resultInts(FUNC_EXPORT_ALL_FILE).last(), int(TRANSFER_FAILED));
    // The file is written only after all presets have arrived, so a broken export leaves nothing
    // behind, not even an empty file.
    QVERIFY(!QFileInfo::exists(path));
}

// A folder that does not exist is noticed only at the end, when the archive is written: all 108
// reads take place first. A path that is a pipe is refused before the first read instead.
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
    // A preset the device stored itself may hold its own bytes where the
    // window writes zero; the archive it exported imports all the same.
    m_presets[2][modeChannelOffset(3) + 500] = '\x5A';
    m_presets[2][3700] = '\x01';
    m_presets[2][MODE_IMAGE_SIZE - 1] = '\x02';
    // ... and the delay pad's top delay, as the device holds it.
    putFloat(m_presets[2], modeChannelOffset(2) + ModeRecord::DELAY, ModeLimits::DELAY_HIGHEST_MS);
    // Proves that the changes above matter: taken as a window's file this preset would be refused,
    // so the import has to check with the rules for presets.
    QVERIFY(!checkModeImage(reinterpret_cast<const std::uint8_t*>(m_presets[2].constData()), MODE_IMAGE_SIZE).ok());
    // The header is filled with a value the export never writes, to show that the import ignores
    // its content and sends none of it.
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
    // The device's memory is rebuilt from the pieces, each put where its own start and mode say. A
    // piece lost, doubled or sent to the wrong place leaves a difference in the comparison with
    // m_presets.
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
        // Thirteen bytes before the data and one behind it, so a full piece has 254 bytes. The six
        // bytes of place information are laid out as in a read request.
        QCOMPARE(f.size(), 8 + 6 + count);
        received[mode - 1].replace(start, count, f.mid(13, count));
    }
    QCOMPARE(pieces, 108);
    QCOMPARE(int(m_sink->frame(108)[12]), 6);
    for (int m = 0; m < ARCHIVE_MODE_COUNT; ++m)
        QCOMPARE(received[m], m_presets[m]);
    QCOMPARE(m_sink->frame(109), hexBytes("E0 A2 05 00 B7 00 0D 00 A4"));
    // Frame 0 mutes, 1 to 108 are the pieces, 109 unmutes and 110 to 122 read the device out. The
    // unmute comes before the read-out.
    QCOMPARE(m_sink->count(), 110 + 13);

    const QVector<int> progress = m_results->resultInts(FUNC_IMPORT_ALL_FILE);
    QCOMPARE(progress.first(), 0);
    // Unlike the export, the import does publish 100 before the end mark.
    QCOMPARE(progress[progress.size() - 2], 100);
    QCOMPARE(progress.last(), int(TRANSFER_DONE));
}

void TestDeviceFiles::importRefused_data()
{
    // The piece number equals its frame index, because frame 0 is the mute.
    QTest::addColumn<int>("piece");
    QTest::newRow("fifth piece") << 5;
    QTest::newRow("first piece") << 1;
    // A refusal of the last piece is a failure too.
    QTest::newRow("last piece") << 108;
}

void TestDeviceFiles::importRefused()
{
    QFETCH(int, piece);
    const QByteArray file = ModeSample::archive(1);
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
    // The link works here and an answer does come, but it says neither yes nor no. It has to be
    // treated as a failure, not as an acceptance.
    QTest::newRow("neither accepted nor refused") << int(COMMUNICATION_OK) << dataAnswer(0, "xyz");
}

void TestDeviceFiles::importStalls()
{
    QFETCH(int, status);
    QFETCH(QByteArray, answer);
    const QString path = tempPath("in.datAll");
    QVERIFY(writeBytes(path, ModeSample::archive(2)));
    sendFileRequest(FUNC_IMPORT_ALL_FILE, path);
    QVERIFY(serve([&](int i) -> QByteArray {
        if (i != 7)
            return acceptedAnswer();
        // Given here with its own status, which serve cannot pass on; the null array returned next
        // keeps serve from answering the frame a second time.
        m_sink->answer(i, answer, status);
        return QByteArray();
    }, [this] { return !m_executor->isImportActive(); }));
    QCOMPARE(m_results->resultInts(FUNC_IMPORT_ALL_FILE).last(), int(TRANSFER_FAILED));
    // Mute, seven pieces and the unmute. Waiting for an answer that does not come must not leave
    // the mute on either.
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
    // An archive has exactly one valid length, 128 + 6 * 4199 = 25322 bytes, and both neighbours
    // of it are refused. Whole presets are not enough: header and one mode fail as well.
    QTest::newRow("three short") << ARCHIVE_FILE_SIZE - 3;
    QTest::newRow("one long") << ARCHIVE_FILE_SIZE + 1;
    QTest::newRow("longer than the image") << ARCHIVE_IMAGE_SIZE + 500;
    QTest::newRow("missing") << -1;
}

void TestDeviceFiles::importRefusesMalformedFiles()
{
    QFETCH(int, size);
    const QString path = tempPath(QString("odd-%1.datAll").arg(QTest::currentDataTag()));
    // The filling holds no marker, yet the size is the reason expected: for an archive the length
    // is checked before the presets. A single mode file is judged the other way round, marker
    // first.
    if (size >= 0)
        QVERIFY(writeBytes(path, QByteArray(size, '\x33')));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^importAllFile: not an archive"));
    sendFileRequest(FUNC_IMPORT_ALL_FILE, path);
    QCOMPARE(m_sink->count(), 0);  // nothing sent, not even the mute
    QCOMPARE(m_results->resultInts(FUNC_IMPORT_ALL_FILE), QVector<int>{TRANSFER_FAILED});
    QVERIFY(!m_executor->isImportActive());
    expectRefusal(FUNC_IMPORT_ALL_FILE, size < 0 ? FILE_REFUSED_UNREADABLE : FILE_REFUSED_SIZE);
    // The reason comes before the failure, so the dialog can show it.
    QCOMPARE(m_results->resultFuncs(), (QVector<int>{FUNC_FILE_REFUSED, FUNC_IMPORT_ALL_FILE}));
}

// One preset of the archive holding a value the tool could not have set:
// the whole archive refused before the mute, the presets untouched, the
// preset and the place in the file named.
void TestDeviceFiles::importRefusesBadPreset_data()
{
    QTest::addColumn<int>("preset");
    QTest::addColumn<int>("offset");  // inside the preset's image
    QTest::addColumn<float>("value");
    QTest::addColumn<int>("field");
    QTest::newRow("first preset, level +500 dB")
        << 1 << modeChannelOffset(2) + ModeSample::LEVEL << 500.0f << int(MODE_FIELD_LEVEL);
    QTest::newRow("third preset, band Q NaN") << 3 << modeChannelOffset(6) + ModeSample::band(4) + ModeRecord::BAND_Q
                                              << std::numeric_limits<float>::quiet_NaN() << int(MODE_FIELD_BAND_Q);
    QTest::newRow("last preset, tone frequency") << 6 << ModeSample::tone(3, 2) << 12001.0f
                                                 << int(MODE_FIELD_TONE_FREQ);
}

void TestDeviceFiles::importRefusesBadPreset()
{
    QFETCH(int, preset);
    QFETCH(int, offset);
    QFETCH(float, value);
    QFETCH(int, field);
    QByteArray file = ModeSample::archive(3);
    // The place in the file: 128 for the header, 4199 for each preset before this one, then the
    // offset in the image. The third preset thus starts at 8526.
    const int at = ARCHIVE_HEADER_SIZE + MODE_IMAGE_SIZE * (preset - 1) + offset;
    ModeSample::putFloat(file, at, value);
    const QString path = tempPath("spoiled.datAll");
    QVERIFY(writeBytes(path, file));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^importAllFile: preset " + QString::number(preset)));
    sendFileRequest(FUNC_IMPORT_ALL_FILE, path);
    // The bad preset can be the last, with five good ones before it, and still nothing may have
    // been sent: all presets are checked before the first frame.
    expectPresetRefused(FILE_REFUSED_VALUE, preset, at);
    QCOMPARE(m_results->refusals().first().field, field);
}

// A preset without its "UVT40" marker (a slot never stored, or a file made
// elsewhere): refused like a value, the preset named, nothing sent.
void TestDeviceFiles::importRefusesPresetWithoutMarker_data()
{
    QTest::addColumn<int>("preset");
    QTest::addColumn<QByteArray>("image");
    QTest::newRow("second preset all 0xFF") << 2 << QByteArray(MODE_IMAGE_SIZE, '\xFF');
    QTest::newRow("fifth preset all zero") << 5 << QByteArray(MODE_IMAGE_SIZE, '\0');
    // A valid image apart from its first character, so the marker alone has to be the reason. The
    // two rows above have values out of range too, and there as well the marker must be the one
    // reported.
    QTest::newRow("last preset, another marker") << 6 << ModeSample::modeImage(4).replace(0, 5, "XVT40");
}

void TestDeviceFiles::importRefusesPresetWithoutMarker()
{
    QFETCH(int, preset);
    QFETCH(QByteArray, image);
    QByteArray file = ModeSample::archive(3);
    // The refusal points to the start of the preset, where the marker belongs: 4327 for the second
    // one.
    const int at = ARCHIVE_HEADER_SIZE + MODE_IMAGE_SIZE * (preset - 1);
    file.replace(at, MODE_IMAGE_SIZE, image);
    const QString path = tempPath("unmarked.datAll");
    QVERIFY(writeBytes(path, file));
    QTest::ignoreMessage(QtDebugMsg,
                         qPrintable(QString("importAllFile: preset %1 refused, no UVT40 marker").arg(preset)));
    sendFileRequest(FUNC_IMPORT_ALL_FILE, path);
    expectPresetRefused(FILE_REFUSED_MAGIC, preset, at);
}

// Two slots the device never stored, one all 0xFF and one all zero: the
// export writes them with the marker and each value the import would refuse
// on its nearest accepted one, logs each, tells the user once, and leaves
// the other presets byte for byte. The archive then imports as written.
void TestDeviceFiles::exportWritesTheMarkerOfEmptySlots()
{
    m_presets[1] = QByteArray(MODE_IMAGE_SIZE, '\xFF');
    m_presets[4] = QByteArray(MODE_IMAGE_SIZE, '\0');
    const QString path = tempPath("slots.datAll");
    // Two of the messages per slot are required, the marker and the first value put right.
    // Messages for other corrections are not checked here.
    for (int preset : {2, 5}) {
        QTest::ignoreMessage(
            QtDebugMsg,
            qPrintable(QString("exportAllFile: preset %1 corrected, offset 0: UVT40 marker missing -> written").arg(preset)));
        QTest::ignoreMessage(
            QtDebugMsg,
            QRegularExpression(QString("^exportAllFile: preset %1 corrected, channel 1 offset %2: high-pass frequency ")
                                   .arg(preset)
                                   .arg(modeChannelOffset(1) + ModeRecord::HPF)));
    }
    sendFileRequest(FUNC_EXPORT_ALL_FILE, path);
    QVERIFY(serve([this](int i) { return archiveAnswer(i); }, [this] { return !m_executor->isExportActive(); }));
    QCOMPARE(m_results->resultInts(FUNC_EXPORT_ALL_FILE).last(), int(TRANSFER_DONE));

    const QByteArray written = readBytes(path);
    QCOMPARE(written.size(), ARCHIVE_FILE_SIZE);
    // Cuts preset m, counted from 1, out of the written archive.
    auto presetOf = [&](int m) { return written.mid(ARCHIVE_HEADER_SIZE + MODE_IMAGE_SIZE * (m - 1), MODE_IMAGE_SIZE); };
    for (int m : {1, 3, 4, 6})
        QCOMPARE(presetOf(m), m_presets[m - 1]);
    using namespace ModeSample;
    const int c1 = modeChannelOffset(1);
    for (int m : {2, 5}) {
        const QByteArray p = presetOf(m);
        QCOMPARE(p.left(5), QByteArray("UVT40"));
        QVERIFY(checkModeImage(reinterpret_cast<const std::uint8_t*>(p.constData()), MODE_IMAGE_SIZE,
                               ModeImageSource::DevicePreset)
                    .ok());
        // Both slots end at the lowest frequency, by different ways: 0 lies below the range, and
        // four bytes of 0xFF are NaN, which takes the lowest value.
        QCOMPARE(getFloat(p, c1 + HPF), ModeLimits::CROSSOVER_MIN_HZ);
        QCOMPARE(int(std::uint8_t(p[tone(0, 0) + ToneRecord::BAND_MARKER])), int(ModeLimits::TONE_MARKER));
    }
    // 0xFF is no number: the quietest level; zero is a level already.
    QCOMPARE(getFloat(presetOf(2), c1 + LEVEL), ModeLimits::LEVEL_MIN_DB);
    // 255 goes to the nearer of the two codes, so the slot of 0xFF is muted, while the zero slot
    // stays unmuted. Zero is a valid level and mute and is not touched.
    QCOMPARE(int(presetOf(2)[c1 + MUTE]), 1);
    QCOMPARE(getFloat(presetOf(5), c1 + LEVEL), 0.0f);
    QCOMPARE(int(presetOf(5)[c1 + MUTE]), 0);
    // Two presets with many values each give one message with the total count, not one message per
    // preset or value.
    QCOMPARE(m_results->corrections().size(), 1);
    QCOMPARE(m_results->corrections().first().request, int(FUNC_EXPORT_ALL_FILE));
    QVERIFY(m_results->corrections().first().count > 2);

    // The archive imports, piece for piece as written.
    m_sink->clear();
    m_results->clear();
    // The cleared sink starts at frame 0 again. With the counter still at 108 from the export,
    // serve would take the new frames for answered and wait until its time ran out.
    m_answered = 0;
    sendFileRequest(FUNC_IMPORT_ALL_FILE, path);
    QVERIFY(m_results->refusals().isEmpty());
    QVERIFY(serve([](int) { return acceptedAnswer(); }, [this] { return !m_executor->isImportActive(); }));
    QCOMPARE(m_results->resultInts(FUNC_IMPORT_ALL_FILE).last(), int(TRANSFER_DONE));
    QByteArray sent;
    // The count in byte 9 gives the length of the data, so the closing byte of the frame is left
    // out. It is read unsigned because 240 does not fit a signed char.
    for (int i = 0; i < m_sink->count(); ++i)
        if (m_sink->idAt(i) == System_All_Mode)
            sent += m_sink->frame(i).mid(13, std::uint8_t(m_sink->frame(i)[9]));
    QCOMPARE(sent, written.mid(ARCHIVE_HEADER_SIZE));
}

// An answer whose mode or start differs from the piece asked for is copied
// where its own mode and start say; the export goes on as asked.
void TestDeviceFiles::exportCopiesWhereTheAnswerSays_data()
{
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("mode");   // the answer's own
    QTest::addColumn<int>("start");  // the answer's own
    // Frame 20 asks for mode 2 at 480 and is answered as mode 3, whose own piece at 480 comes
    // later as frame 38. Frame 2 asks for 480 and is answered for 481. Frame 5 asks for mode 1 at
    // 1200 and is answered as the last piece of mode 6, which frame 107 later overwrites.
    QTest::newRow("another mode") << 20 << 3 << 480;
    QTest::newRow("another start") << 2 << 1 << 481;
    QTest::newRow("a later mode's last piece") << 5 << 6 << 4080;
}

void TestDeviceFiles::exportCopiesWhereTheAnswerSays()
{
    QFETCH(int, at);
    QFETCH(int, mode);
    QFETCH(int, start);
    const QString path = tempPath("echo.datAll");
    sendFileRequest(FUNC_EXPORT_ALL_FILE, path);
    QByteArray echoed;
    QVERIFY(serve([&](int i) -> QByteArray {
        QByteArray a = archiveAnswer(i);
        if (i == at) {
            a[7] = char(start & 0xFF);
            a[8] = char(start >> 8);
            a[12] = char(mode);
            // Keeps the answer inside the image, as an overrun would end the export: at start 4080
            // the 240 bytes are cut to 119. Adding 0 turns the byte into an int, since std::min
            // needs both arguments to be of one type.
            const int count = std::min(std::uint8_t(a[9]) + 0, MODE_IMAGE_SIZE - start);
            a[9] = char(count);
            echoed = a.mid(13, count);
        }
        return a;
    }, [this] { return !m_executor->isExportActive(); }));
    QCOMPARE(m_sink->count(), 108);
    QCOMPARE(m_results->resultInts(FUNC_EXPORT_ALL_FILE).last(), int(TRANSFER_DONE));

    // Every piece as asked, in order; the echoed one where it said, unless a
    // later answer of that place replaced it; the place asked for but never
    // answered stays zero, put right where the import would refuse it (a
    // crossover at 0 Hz), so the archive imports again.
    QByteArray images[ARCHIVE_MODE_COUNT];
    // Unanswered places are zero in the archive, so the expected images start as zeros.
    for (int m = 0; m < ARCHIVE_MODE_COUNT; ++m)
        images[m] = QByteArray(MODE_IMAGE_SIZE, '\0');
    // Replays the answers in the order they arrived, for a later one to replace an earlier one as
    // in the export. In the second row the piece put at 481 reaches to 720, and the next answer
    // overwrites byte 720 again, while byte 480 is never filled.
    for (int i = 0; i < 108; ++i) {
        const QByteArray f = m_sink->frame(i);
        const int askedMode = std::uint8_t(f[12]);
        const int askedStart = u16(f, 7);
        const int count = std::uint8_t(f[9]);
        if (i == at)
            images[mode - 1].replace(start, echoed.size(), echoed);
        else
            images[askedMode - 1].replace(askedStart, count, m_presets[askedMode - 1].mid(askedStart, count));
    }
    QByteArray expected(ARCHIVE_HEADER_SIZE, '\0');
    int corrected = 0;
    for (QByteArray& image : images) {
        // The same correction the export applies, with the preset rules. Its total is compared
        // with the number told to the user further down.
        corrected += correctModeImage(reinterpret_cast<std::uint8_t*>(image.data()), ModeImageSource::DevicePreset).size();
        expected += image;
    }
    QVERIFY(corrected > 0);
    const QByteArray written = readBytes(path);
    QCOMPARE(written, expected);
    for (int m = 0; m < ARCHIVE_MODE_COUNT; ++m) {
        const auto* preset = reinterpret_cast<const std::uint8_t*>(written.constData()) + ARCHIVE_HEADER_SIZE
                           + MODE_IMAGE_SIZE * m;
        QVERIFY(checkModeImage(preset, MODE_IMAGE_SIZE, ModeImageSource::DevicePreset).ok());
    }
    // The user is told, once the archive is written.
    QCOMPARE(m_results->resultFuncs().mid(m_results->resultFuncs().size() - 2),
             (QVector<int>{FUNC_EXPORT_ALL_FILE, FUNC_FILE_CORRECTED}));
    QCOMPARE(m_results->corrections().size(), 1);
    QCOMPARE(m_results->corrections().first().request, int(FUNC_EXPORT_ALL_FILE));
    QCOMPARE(m_results->corrections().first().count, corrected);
}

// ---------------------------------------------------------------- files the user had

// A write that fails in the flush (here a file-size limit, as on a full
// disk): the old file stays byte for byte, no temporary file is left, and
// the failure is reported.
void TestDeviceFiles::failedWriteKeepsTheOldFile_data()
{
    QTest::addColumn<int>("funcId");
    QTest::newRow("mode file") << int(FUNC_SAVE_MODE_FILE);
    QTest::newRow("archive export") << int(FUNC_EXPORT_ALL_FILE);
}

void TestDeviceFiles::failedWriteKeepsTheOldFile()
{
    QFETCH(int, funcId);
    // A folder of its own, so that the listing at the end can demand exactly one file.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath("kept.dat");
    const QByteArray old = modeFile(6000, 77);
    QVERIFY(writeBytes(path, old));
    {
        // Set after the old file of 6000 bytes was written. Both the mode file of 4199 bytes and
        // the archive of 25322 are larger than 1000, so neither can be written whole. The block
        // ends the limit's lifetime before the files are read again.
        FileSizeLimit limit(1000);
        QVERIFY(limit.isValid());
        if (funcId == FUNC_SAVE_MODE_FILE) {
            char* image = newModeImage();
            std::memcpy(image, modeFile(MODE_IMAGE_SIZE, 3).constData(), MODE_IMAGE_SIZE);
            QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^saveModeFile: cannot write"));
            sendFileRequest(FUNC_SAVE_MODE_FILE, path, image);
        } else {
            sendFileRequest(FUNC_EXPORT_ALL_FILE, path);
            QVERIFY(serve([this](int i) { return archiveAnswer(i); },
                          [this] { return !m_executor->isExportActive(); }));
            QCOMPARE(m_sink->count(), 108);
            QCOMPARE(m_results->resultInts(FUNC_EXPORT_ALL_FILE).last(), int(TRANSFER_FAILED));
        }
        expectRefusal(funcId, FILE_REFUSED_NOT_WRITTEN);
    }
    QCOMPARE(readBytes(path), old);
    // Hidden files are listed too, since a temporary file beside the target might have a name that
    // starts with a dot.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.dat"});
}

// A folder that cannot be written to: the save fails and the old file, which
// could itself be written in place, stays as it was.
void TestDeviceFiles::readOnlyFolderKeepsTheOldFile()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath("kept.dat");
    const QByteArray old = modeFile(MODE_IMAGE_SIZE, 78);
    QVERIFY(writeBytes(path, old));
    {
        ReadOnlyFolder readOnly(folder.path());
        // Some processes can write despite the folder's permissions. The test would then prove
        // nothing, so it is skipped and not passed.
        if (!readOnly.isValid())
            QSKIP("the folder cannot be made read-only for this process (root without capability control)");
        char* image = newModeImage();
        std::memcpy(image, modeFile(MODE_IMAGE_SIZE, 4).constData(), MODE_IMAGE_SIZE);
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^saveModeFile: cannot write"));
        sendFileRequest(FUNC_SAVE_MODE_FILE, path, image);
        expectRefusal(FUNC_SAVE_MODE_FILE, FILE_REFUSED_NOT_WRITTEN);
        // The export below gives a refusal of its own, and expectRefusal accepts only one in the
        // list.
        m_results->clear();

        sendFileRequest(FUNC_EXPORT_ALL_FILE, path);
        QVERIFY(serve([this](int i) { return archiveAnswer(i); }, [this] { return !m_executor->isExportActive(); }));
        QCOMPARE(m_results->resultInts(FUNC_EXPORT_ALL_FILE).last(), int(TRANSFER_FAILED));
        expectRefusal(FUNC_EXPORT_ALL_FILE, FILE_REFUSED_NOT_WRITTEN);
    }
    QCOMPARE(readBytes(path), old);
}

// A named pipe chosen as a mode file or archive: refused before it is
// opened, so the device thread never waits on it; a pipe in the place of a
// file to write stays a pipe.
void TestDeviceFiles::nonRegularFilesRefused_data()
{
    QTest::addColumn<int>("funcId");
    QTest::newRow("load a mode file") << int(FUNC_LOAD_MODE_FILE);
    QTest::newRow("import an archive") << int(FUNC_IMPORT_ALL_FILE);
    QTest::newRow("save a mode file") << int(FUNC_SAVE_MODE_FILE);
    QTest::newRow("export an archive") << int(FUNC_EXPORT_ALL_FILE);
}

void TestDeviceFiles::nonRegularFilesRefused()
{
    QFETCH(int, funcId);
    const QString path = tempPath(QString("pipe-%1").arg(funcId));
    // Opening a pipe for reading normally blocks until someone opens the other end, which nobody
    // does here; a request that opened it could hang the test.
    WatchedPipe pipe(path);
    QVERIFY(pipe.isValid());
    // The reason depends on the direction: a source that is no regular file counts as unreadable,
    // a target as not regular. The two transfers also publish their failure, while load and save
    // give the refusal alone.
    switch (funcId) {
    case FUNC_LOAD_MODE_FILE:
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^readFile: not a regular file"));
        sendFileRequest(funcId, path);
        QCOMPARE(m_results->results.size(), 1);
        expectRefusal(funcId, FILE_REFUSED_UNREADABLE);
        break;
    case FUNC_IMPORT_ALL_FILE:
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^readFile: not a regular file"));
        sendFileRequest(funcId, path);
        QCOMPARE(m_results->resultInts(FUNC_IMPORT_ALL_FILE), QVector<int>{TRANSFER_FAILED});
        expectRefusal(funcId, FILE_REFUSED_UNREADABLE);
        break;
    case FUNC_SAVE_MODE_FILE:
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^writeFile: not a regular file"));
        sendFileRequest(funcId, path, newModeImage());
        QCOMPARE(m_results->results.size(), 1);
        expectRefusal(funcId, FILE_REFUSED_NOT_REGULAR);
        break;
    case FUNC_EXPORT_ALL_FILE:
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^exportAllFile: not a regular file"));
        sendFileRequest(funcId, path);
        QCOMPARE(m_results->resultInts(FUNC_EXPORT_ALL_FILE), QVector<int>{TRANSFER_FAILED});
        expectRefusal(funcId, FILE_REFUSED_NOT_REGULAR);
        break;
    }
    // The export too is refused before its first read, so the user does not wait for 108 answers
    // only to learn that the target cannot be used.
    QCOMPARE(m_sink->count(), 0);
    QVERIFY(!m_executor->isTransferRunning());
    QVERIFY(!pipe.wasOpened());
    struct stat st {};
    // lstat looks at the path itself and does not follow a link, so a pipe replaced by a file or a
    // link would be noticed.
    QCOMPARE(::lstat(QFile::encodeName(path).constData(), &st), 0);
    QVERIFY(S_ISFIFO(st.st_mode));
}

// A transfer requested while another runs fails at once and sends nothing;
// the running one goes on untouched to its end.
void TestDeviceFiles::oneTransferAtATime_data()
{
    QTest::addColumn<int>("running");
    QTest::addColumn<int>("requested");
    const int kinds[] = {FUNC_LOAD_MODE_FILE, FUNC_IMPORT_ALL_FILE, FUNC_EXPORT_ALL_FILE};
    const char* names[] = {"mode-file load", "import", "export"};
    // All nine pairs, including a transfer of the same kind as the running one.
    for (int r = 0; r < 3; ++r)
        for (int q = 0; q < 3; ++q)
            QTest::newRow(qPrintable(QString("%1 during %2").arg(names[q], names[r]))) << kinds[r] << kinds[q];
}

void TestDeviceFiles::oneTransferAtATime()
{
    QFETCH(int, running);
    QFETCH(int, requested);
    const QString modePath = tempPath("one.dat");
    const QString archivePath = tempPath("one.datAll");
    const QByteArray modeContent = ModeSample::modeImage(21);
    QByteArray archive(ARCHIVE_HEADER_SIZE, '\0');
    for (const QByteArray& p : m_presets)
        archive += p;
    auto pathOf = [&](int funcId) { return funcId == FUNC_LOAD_MODE_FILE ? modePath : archivePath; };
    QVERIFY(writeBytes(modePath, modeContent));
    QVERIFY(writeBytes(archivePath, archive));

    // An export needs data in its answers, the other two an acceptance. The same function serves
    // before and after the refused request, and m_answered carries on in between.
    auto device = [&](int i) { return running == FUNC_EXPORT_ALL_FILE ? archiveAnswer(i) : acceptedAnswer(); };
    sendFileRequest(running, pathOf(running));
    // Stops in the middle, with at least one frame unanswered, so the transfer is surely still
    // running when the second request comes.
    QVERIFY(serve(device, [this] { return m_sink->count() >= 5; }));
    QVERIFY(m_executor->isTransferRunning());

    const int sent = m_sink->count();
    const int results = m_results->results.size();
    const QByteArray image = bytesOf(m_executor->deviceImageBytes(), DEVICE_IMAGE_SIZE);
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("another file transfer is running, refused$"));
    // A second export or import gets another path, so it is refused for the running transfer and
    // not for sharing its file. In the mixed pairs the archive path is shared, and the comparison
    // at the end shows that it was left whole.
    sendFileRequest(requested, requested == running && requested != FUNC_LOAD_MODE_FILE
                                   ? tempPath("other.datAll") : pathOf(requested));
    QCOMPARE(m_sink->count(), sent);
    QCOMPARE(bytesOf(m_executor->deviceImageBytes(), DEVICE_IMAGE_SIZE), image);
    // The refusal says why; a transfer also reports its failure.
    QCOMPARE(m_results->results.size(), results + (requested == FUNC_LOAD_MODE_FILE ? 1 : 2));
    // Taken by position, not with expectRefusal: the running transfer has published results of its
    // own, and the refusal has to be the first one after them.
    const FileRefusal refusal = fileRefusalOf(m_results->results.at(results));
    QCOMPARE(m_results->results.at(results)->funcId, int(FUNC_FILE_REFUSED));
    QCOMPARE(refusal.request, requested);
    QCOMPARE(refusal.reason, int(FILE_REFUSED_BUSY));
    if (requested != FUNC_LOAD_MODE_FILE) {
        QCOMPARE(m_results->results.last()->funcId, requested);
        QCOMPARE(m_results->results.last()->data_int, int(TRANSFER_FAILED));
    }

    // The running transfer ends as it would have.
    QVERIFY(serve(device, [this] { return !m_executor->isTransferRunning(); }));
    if (running == FUNC_LOAD_MODE_FILE) {
        QByteArray uploaded;
        for (int i = 1; i < m_sink->count(); ++i)
            if (m_sink->idAt(i) == System_Mode_File)
                uploaded += m_sink->frame(i).mid(8, m_sink->frame(i).size() - 9);
        QCOMPARE(uploaded, modeContent);
    } else {
        QCOMPARE(m_results->resultInts(running).last(), int(TRANSFER_DONE));
        // One comparison for two cases: an import must leave its source as it was, and an export
        // must have written the presets after a header of zeros.
        QCOMPARE(readBytes(archivePath), archive);
    }
}

// Without a verified link a transfer ends at once and sends nothing: before
// any connect, after a disconnect, after a wrong identity, with no device.
void TestDeviceFiles::transferNeedsVerifiedLink_data()
{
    QTest::addColumn<int>("funcId");
    QTest::addColumn<QString>("situation");
    const int kinds[] = {FUNC_LOAD_MODE_FILE, FUNC_IMPORT_ALL_FILE, FUNC_EXPORT_ALL_FILE};
    const char* names[] = {"mode-file load", "import", "export"};
    for (const char* situation : {"before any connect", "after a disconnect", "after a wrong identity",
                                  "with no device"})
        for (int k = 0; k < 3; ++k)
            QTest::newRow(qPrintable(QString("%1 %2").arg(names[k], situation))) << kinds[k] << situation;
}

void TestDeviceFiles::transferNeedsVerifiedLink()
{
    QFETCH(int, funcId);
    QFETCH(QString, situation);
    // Only the disconnect row needs a link that was verified first. The other rows start without
    // one and replace the executor init had prepared.
    QVERIFY(freshExecutor(situation == "after a disconnect"));
    // An hour between heartbeats keeps the timer out of the test, so connection steps happen only
    // where the test calls on_heartTimeOut itself.
    m_executor->setHeartInterval(3600 * 1000);
    if (situation == "after a disconnect") {
        m_executor->on_systemFunc(newSystemData(FUNC_DISCONNECT), false);
    } else if (situation == "after a wrong identity") {
        m_executor->on_systemFunc(newSystemData(FUNC_CONNECT), false);
        m_executor->on_heartTimeOut();
        m_sink->answer(0, acceptedAnswer());
        // A well-formed answer with a name this executor does not accept. The link fails on the
        // identity, not on a broken or absent answer.
        m_sink->answer(1, dataAnswer(0, QByteArray("R950-A-DW510").append(QByteArray(17, 'x'))));
        QCOMPARE(m_results->resultInts(FUNC_CONNECT), QVector<int>{CONNECT_RESULT_VERSION_MISMATCH});
    } else if (situation == "with no device") {
        // Set before the connect, so the attempt already finds no device.
        m_transport.status = TRANSPORT_STATUS_NO_DEVICE;
        m_executor->on_systemFunc(newSystemData(FUNC_CONNECT), false);
        m_executor->on_heartTimeOut();
        QCOMPARE(m_results->resultInts(FUNC_CONNECT), QVector<int>{CONNECT_RESULT_NO_DEVICE});
    }
    QVERIFY(!m_executor->isLinkReady());
    // The connection steps left frames and results behind; the checks below want to see only what
    // the file request adds.
    m_sink->clear();
    m_results->clear();

    const QString path = tempPath(QString("nolink-%1.dat").arg(QTest::currentDataTag()));
    QByteArray content = ModeSample::modeImage(5);
    // The files are valid for their request, so the absent link is the one thing left to refuse
    // them for.
    if (funcId == FUNC_IMPORT_ALL_FILE)
        content = ModeSample::archive(6);
    if (funcId != FUNC_EXPORT_ALL_FILE)
        QVERIFY(writeBytes(path, content));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("no verified device link, refused$"));
    sendFileRequest(funcId, path);
    QCOMPARE(m_sink->count(), 0);
    QVERIFY(!m_executor->isTransferRunning());
    // A load has no result for its end, so it is left out here; the refusal below is all it gives.
    if (funcId != FUNC_LOAD_MODE_FILE)
        QCOMPARE(m_results->resultInts(funcId), QVector<int>{TRANSFER_FAILED});
    expectRefusal(funcId, FILE_REFUSED_NO_DEVICE);
    if (funcId == FUNC_EXPORT_ALL_FILE)
        QVERIFY(!QFileInfo::exists(path));
}

// Runs with a QCoreApplication and needs no display; the application object is what gives serve
// and the timers their event loop. The moc output is included below because the class with
// Q_OBJECT is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestDeviceFiles)
#include "tst_device_files.moc"
