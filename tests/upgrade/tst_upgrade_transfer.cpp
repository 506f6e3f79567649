// The upgrade dialog against the simulated VT40 and its bootloader, through
// the platform layer: file choice, the restart into the bootloader, the
// transfer, its notices and its failures.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPointer>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

#include "Dialog.h"
#include "DialogUpgrade.h"
#include "FileDialogs.h"
#include "FileFaults.h"
#include "FirmwareFiles.h"
#include "LogCapture.h"
#include "SimulatedBootloader.h"
#include "SimulatedHidBackend.h"
#include "SimulatedVT40.h"
#include "StyleSheets.h"
#include "UIGlobalConfig.h"
#include "UpgradeHidDevice.h"

using namespace FirmwareFiles;

namespace {

// Notices are compared by their whole text, so a change of wording in the dialog has to be
// repeated in these constants.
const QString kSucceeded = QStringLiteral("升级成功!");
const QString kFailed = QStringLiteral("升级失败");
const QString kInvalid = QStringLiteral("固件文件无效!");
const QString kUnreadable = QStringLiteral("无法读取固件文件!");
const QString kTooLarge = QStringLiteral("固件文件超过8MB!");
const QString kNoBootloader = QStringLiteral("无法打开升级设备!");
const QString kNoDevice = QStringLiteral("未找到设备!");
const QString kRestartRefused = QStringLiteral("设备拒绝升级请求!");
const QString kNoUpgradeMode = QStringLiteral("设备未进入升级模式!");

// What a notice said and what held while it was open.
struct Notice {
    // A snapshot taken while the notice is still open. The dialog goes on as soon as the notice
    // closes, so these states could not be read afterwards from the test body.
    QString text;
    bool upgrading = false;
    bool armed = false;
    bool transferring = false;
    bool upgradeEnabled = false;
    bool dialogVisible = false;
    int ticks = 0;
};

// Takes the first Label below the notice that is not its title. With no such label it returns an
// empty string, which then fails the comparison with the expected text.
QString messageOf(DialogReset* notice)
{
    const QList<Label*> labels = notice->findChildren<Label*>();
    for (Label* label : labels) {
        if (label != notice->titleLabel)
            return label->text();
    }
    return QString();
}

// The flag lives in a process-wide singleton, not in the dialog. It therefore outlives each
// dialog, and init() has to reset it.
bool upgrading()
{
    return UIGlobalConfig::instance()->isUpgrading();
}

// A running count that init() does not reset. Tests read it before the click and compare the
// difference, never the absolute value.
int restarts()
{
    return UIGlobalConfig::instance()->deviceRestarts();
}

// Matches only the beginning of a line, for messages whose tail varies, such as one that ends in a
// file path.
bool loggedStartingWith(const QString& prefix)
{
    const QStringList lines = LogCapture::lines();
    for (const QString& line : lines) {
        if (line.startsWith(prefix))
            return true;
    }
    return false;
}

}  // namespace

// Qt Test runs the private slots in the order of their declaration, with init() and cleanup()
// around each test and around each row of a "_data" table. Backend, device and dialog are
// therefore new for each row, while the temporary directory, the log capture and the notice timer
// serve the whole run.
class TestUpgradeTransfer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void codeAndConstantsEndToEnd();
    void partialBlockIsPaddedWithZeros();
    void constantOnlyWhileTheCodeIsAsked();
    void unacknowledgedBlockFails();
    void noPackages();
    void malformedImagesSendNothing_data();
    void malformedImagesSendNothing();
    void silentBootloader();
    void bootloaderFaults_data();
    void bootloaderFaults();
    void slowHeaderAnswerAtTheRealLimits();
    void bootloaderFallsSilentMidTransfer();
    void bootloaderRemovedMidTransfer();
    void writeFailure();
    void secondUpgradeAfterFailedOne();
    void failedLoadSendsNothing_data();
    void failedLoadSendsNothing();
    void cancelledChoiceForgetsThePath();
    void bootloaderAlreadyPresent();
    void restartNotTaken_data();
    void restartNotTaken();
    void bootloaderDoesNotArrive_data();
    void bootloaderDoesNotArrive();
    void foreignDevices();
    void closingClearsTheFlags();
    void closeDuringTransferWaitsForItsEnd();
    void windowKeepsPaintingDuringTransfer();
    void execEndsRejected();
    void hidFindsTheFirstBootloader();
    void hidReadIsBounded();

private:
    QString writeImage(const QString& name, const QByteArray& bytes);
    void choose(const QString& path);
    void clickUpgrade();
    QPushButton* button(const char* name) const;
    QProgressBar* progressBar() const;
    bool waitForResult(QSignalSpy& finished, DialogUpgrade::TransferResult result);
    QByteArray codeCopy() const;

    // Created in initTestCase() and released in cleanupTestCase(). Between tests only its
    // collected lines are cleared.
    std::unique_ptr<LogCapture> m_log;
    // Shared by all tests, so files written by one test are still there in the next. A name that
    // stands for a missing file must not be written anywhere in this class.
    QTemporaryDir m_dir;
    QString m_oldCurrent;
    // Runs through the whole run and clicks notices away. Without it, the first modal notice would
    // hold its test for good.
    QTimer m_noticeCloser;

    // Owned by this object: made in init() and deleted in cleanup(), as are the device and the
    // dialog.
    SimulatedHidBackend* m_backend = nullptr;
    // The backend that was installed before init(), put back before m_backend is deleted.
    HidBackend* m_previousBackend = nullptr;
    SimulatedVT40* m_vt40 = nullptr;
    DialogUpgrade* m_dialog = nullptr;
    QString m_nextFile;
    QList<Notice> m_notices;
    // Runs while a notice is open, after its snapshot was taken and before it is closed. Empty
    // unless a test sets it.
    std::function<void()> m_onNotice;
    // Advanced by a test's own ticker. A value above 0 in a notice's snapshot proves that timers
    // fired before that notice opened.
    int m_ticks = 0;
};

void TestUpgradeTransfer::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_oldCurrent = QDir::currentPath();
    // The dialog writes its copy of the code by a relative name, so the working directory decides
    // where it lands. codeCopy() looks for it in m_dir.
    QVERIFY(QDir::setCurrent(m_dir.path()));  // "code.bin" goes here
    loadStyleSheets();
    m_log = std::make_unique<LogCapture>();

    // Notices are answered as a user would, with their close button.
    m_noticeCloser.setInterval(5);
    // A modal notice runs its own event loop, so this timer still fires while the click that
    // caused the notice has not returned. The polling finds the notice, records it and closes it,
    // which lets the blocked code go on.
    connect(&m_noticeCloser, &QTimer::timeout, this, [this] {
        // The cast leaves other modal windows alone, and the test on m_dialog covers the time
        // between tests, when no dialog exists to be read.
        auto* notice = qobject_cast<DialogReset*>(QApplication::activeModalWidget());
        if (!notice || !notice->isVisible() || !m_dialog)
            return;
        Notice n;
        n.text = messageOf(notice);
        n.upgrading = upgrading();
        n.armed = m_dialog->isArmed();
        n.transferring = m_dialog->isTransferring();
        n.upgradeEnabled = button("pushButtonUpgrade")->isEnabled();
        n.dialogVisible = m_dialog->isVisible();
        n.ticks = m_ticks;
        m_notices.append(n);
        // The hook comes after the snapshot, so what it changes shows up only in later notices.
        if (m_onNotice)
            m_onNotice();
        // The click ends the notice, so everything to be recorded has to be read before it.
        notice->closeButton->click();
    });
    m_noticeCloser.start();
}

void TestUpgradeTransfer::cleanupTestCase()
{
    // Stopped first, so that no callback runs while the rest is taken down.
    m_noticeCloser.stop();
    m_log.reset();
    // Leaves the temporary directory before m_dir is destroyed, since some platforms refuse to
    // remove a directory that is in use as the current one.
    QDir::setCurrent(m_oldCurrent);
}

// Builds the setting from the bottom up: backend, device, file answers, then the dialog. The
// dialog comes last, so that it meets the simulated devices from its first moment.
void TestUpgradeTransfer::init()
{
    LogCapture::clear();
    UIGlobalConfig::instance()->setUpgrading(false);
    // The directory outlives each test, so a copy left by an earlier transfer could pass for the
    // result of this one.
    QFile::remove(QStringLiteral("code.bin"));
    m_backend = new SimulatedHidBackend;
    // Returns the backend it replaces, which cleanup() needs to restore.
    m_previousBackend = HidPlatform::setBackend(m_backend);
    m_vt40 = new SimulatedVT40;
    m_vt40->attach(*m_backend);

    m_nextFile.clear();
    m_notices.clear();
    m_onNotice = nullptr;
    m_ticks = 0;
    // Stands in for the file dialog and also checks how it is called. On a wrong mode, caption,
    // folder or filter it returns a path that does not exist, so the load fails and the test with
    // it.
    FileDialogs::setAnswerer([this](FileDialogs::Mode mode, const QString& caption, const QString& dir,
                                    const QString& filter) {
        if (mode != FileDialogs::Open || caption != QStringLiteral("选择文件") || dir != QStringLiteral(".")
            || filter != QStringLiteral("*.fw"))
            return QStringLiteral("wrong arguments");
        return m_nextFile;
    });
    m_dialog = new DialogUpgrade;
    m_dialog->show();
}

// Takes things down in the reverse order of init(): the dialog goes while the backend it uses
// still exists, then the device, and the backend last.
void TestUpgradeTransfer::cleanup()
{
    delete m_dialog;
    // The notice timer is still running and tests this pointer, so it must not keep the old
    // address.
    m_dialog = nullptr;
    FileDialogs::setAnswerer(nullptr);
    delete m_vt40;
    m_vt40 = nullptr;
    // The platform layer is pointed at the previous backend first, so it never holds a deleted
    // one.
    HidPlatform::setBackend(m_previousBackend);
    delete m_backend;
    m_backend = nullptr;
    // Checked after each test and each row: no end of an upgrade, not even a failed one, may leave
    // the global flag set.
    QVERIFY(!upgrading());
}

// Returns the full path whether or not the write worked. A failure is only logged here, because
// QVERIFY returns without a value and cannot be used in a function that returns a string. The test
// then fails when it checks the load.
QString TestUpgradeTransfer::writeImage(const QString& name, const QByteArray& bytes)
{
    const QString path = m_dir.filePath(name);
    if (!write(path, bytes))
        qWarning("cannot write %s", qPrintable(path));
    return path;
}

void TestUpgradeTransfer::choose(const QString& path)
{
    m_nextFile = path;
    QTest::mouseClick(button("pushButtonFileChoose"), Qt::LeftButton);
}

// Returns when the click has been handled. If a bootloader is already present, that includes the
// whole transfer and its notices; otherwise the transfer starts later from the event loop.
void TestUpgradeTransfer::clickUpgrade()
{
    QTest::mouseClick(button("pushButtonUpgrade"), Qt::LeftButton);
}

// Looks the button up by object name at each call, so no pointer is kept from a dialog that a test
// has deleted. The names must match those set in the dialog.
QPushButton* TestUpgradeTransfer::button(const char* name) const
{
    return m_dialog->findChild<QPushButton*>(QLatin1String(name));
}

QProgressBar* TestUpgradeTransfer::progressBar() const
{
    return m_dialog->findChild<QProgressBar*>(QStringLiteral("progressBar"));
}

// Waits up to 15 seconds for the end of a transfer, then checks the result and that the dialog is
// idle again. The spy must be made before the upgrade click and must hold this transfer only: a
// second signal counts as a failure, so a test that upgrades twice clears it in between.
bool TestUpgradeTransfer::waitForResult(QSignalSpy& finished, DialogUpgrade::TransferResult result)
{
    QElapsedTimer clock;
    clock.start();
    // qWait runs the event loop, which is what delivers the bootloader's arrival and so starts the
    // transfer. A plain sleep would wait in vain.
    while (finished.isEmpty() && clock.elapsed() < 15000)
        QTest::qWait(10);
    if (finished.size() != 1) {
        qWarning("%d transfers ended", int(finished.size()));
        return false;
    }
    if (finished.at(0).at(0).toInt() != result) {
        qWarning("transfer ended with %d", finished.at(0).at(0).toInt());
        return false;
    }
    // The signal alone is not enough. Both dialog flags and the global flag must be down and the
    // button enabled, or the user could not start another upgrade.
    return m_dialog->lastResult() == result && !m_dialog->isArmed() && !m_dialog->isTransferring() && !upgrading()
        && button("pushButtonUpgrade")->isEnabled();
}

// Returns the content of the copy, or a marker text if there is none. The marker keeps a missing
// file apart from an empty one, which is the expected copy when an image has no code.
QByteArray TestUpgradeTransfer::codeCopy() const
{
    QCoreApplication::processEvents();  // the copy is written from the event loop
    QFile file(m_dir.filePath(QStringLiteral("code.bin")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("no code.bin");
}

// ---------------------------------------------------------------------------

void TestUpgradeTransfer::codeAndConstantsEndToEnd()
{
    // The image is 100 bytes longer than the boot area and three blocks, so the last block is only
    // partly filled. 0x2000 is the boot length and 0x6B the flag byte that the header must carry.
    const QByteArray code = codeImage(kBootArea + 3 * 4096 + 100, 21, 0x2000, 0x6B);
    const QByteArray constants = pattern(5000, 22);
    // A package of another kind stands in front of the code, so the code must be found by its kind
    // and not by its place.
    const QByteArray image =
        file({Package{1, pattern(10, 23)}, codePackage(code), constPackage(0xA1B2C3D4, constants)});
    QSignalSpy finished(m_dialog, &DialogUpgrade::evt_transferFinished);
    QSignalSpy progress(progressBar(), &QProgressBar::valueChanged);

    choose(writeImage(QStringLiteral("full.fw"), image));
    QCOMPARE(m_dialog->loadedLength(), image.size());
    QCOMPARE(m_dialog->findChild<LineEdit*>(QStringLiteral("lineEditPath"))->text(), m_dir.filePath("full.fw"));
    const int restartsBefore = restarts();
    clickUpgrade();

    // Asked once to restart; the transfer waits for the bootloader's arrival.
    QCOMPARE(m_vt40->bootloaderRequests(), 1);
    QCOMPARE(restarts(), restartsBefore + 1);
    QVERIFY(m_dialog->isArmed());
    QVERIFY(upgrading());
    QVERIFY(waitForResult(finished, DialogUpgrade::TRANSFER_SUCCEEDED));

    SimulatedBootloader& boot = m_vt40->bootloader();
    // The header announces the code without the boot area: 65536 + 12388 bytes in the image give
    // 12388 here.
    QCOMPARE(boot.codeLength(), quint32(3 * 4096 + 100));
    QCOMPARE(boot.constantLength(), quint32(5000));
    QCOMPARE(boot.constantWord(), 0xA1B2C3D4u);
    QCOMPARE(int(boot.flagByte()), 0x6B);
    QCOMPARE(boot.code(), padded(sentCode(code)));
    QCOMPARE(boot.constants(), padded(constants));
    // 12388 bytes need four blocks of 4096 and 5000 bytes need two, with one answer for each
    // block.
    QCOMPARE(boot.blockAnswers(), 4 + 2);
    QCOMPARE(boot.closingResult(), QByteArray("ok"));
    // A report carries 256 bytes, so a block takes 16. That gives the header, "codedata", 4 * 16
    // reports, "constdat", 2 * 16 reports and the closing report: 100 in all.
    QCOMPARE(boot.bodies().size(), 1 + 1 + 64 + 1 + 32 + 1);
    QCOMPARE(codeCopy(), padded(sentCode(code)));

    // One notice per phase, each after the armed flag was cleared; the
    // upgrading flag holds until the last one was closed.
    QCOMPARE(m_notices.size(), 2);
    for (const Notice& n : qAsConst(m_notices)) {
        QCOMPARE(n.text, kSucceeded);
        QVERIFY(!n.armed && n.upgrading);
    }
    // Shown while painting: perhaps some of 33 and 66, then the phase ends.
    QList<int> values;
    for (const QList<QVariant>& change : qAsConst(progress))
        values.append(change.at(0).toInt());
    // Three changes are certain whatever the timing: 100 at the end of the code, 0 when the
    // constants begin and 100 at their end. Four code blocks pass 33 and 66 on the way; two
    // constant blocks have nothing between 0 and 100.
    QVERIFY(values.size() >= 3);
    QCOMPARE(values.mid(values.size() - 3), (QList<int>{100, 0, 100}));
    for (int v : values.mid(0, values.size() - 3))
        QVERIFY(v == 33 || v == 66);
    QVERIFY(LogCapture::contains(QStringLiteral("CODE END")));
    QVERIFY(LogCapture::contains(QStringLiteral("const END")));
    // The header's values in hexadecimal: 12388 is 3064, 5000 is 1388, then the constant word and
    // the flag byte.
    QVERIFY(LogCapture::contains(QStringLiteral("cxxx >>:00003064 00001388 A1B2C3D4 6B")));
    QTRY_VERIFY(!m_vt40->inBootloader());  // the device is back
}

void TestUpgradeTransfer::partialBlockIsPaddedWithZeros()
{
    const QByteArray code = codeImage(kBootArea + 5000, 31);
    QSignalSpy finished(m_dialog, &DialogUpgrade::evt_transferFinished);
    QSignalSpy progress(progressBar(), &QProgressBar::valueChanged);
    // Bytes behind the code package that must not fill the padding.
    choose(writeImage(QStringLiteral("partial.fw"), file({codePackage(code), Package{9, pattern(9000, 32)}})));
    clickUpgrade();
    QVERIFY(waitForResult(finished, DialogUpgrade::TRANSFER_SUCCEEDED));

    const QByteArray received = m_vt40->bootloader().code();
    QCOMPARE(received.size(), 8192);
    QCOMPARE(received, sentCode(code) + QByteArray(8192 - 5000, '\0'));
    QCOMPARE(m_vt40->bootloader().blockAnswers(), 2);
    // Header, "codedata", two blocks of 16 reports and the closing report. With no constants in
    // the image there is no "constdat".
    QCOMPARE(m_vt40->bootloader().bodies().size(), 1 + 1 + 32 + 1);
    QCOMPARE(codeCopy(), received);
    // valueChanged is sent only when the value differs, so the step to 0 after the first block
    // leaves no trace and one change remains.
    QCOMPARE(progress.size(), 1);  // 0 after the first block, then 100
    QCOMPARE(progressBar()->value(), 100);
}

void TestUpgradeTransfer::constantOnlyWhileTheCodeIsAsked()
{
    const QByteArray constants = pattern(4096 + 17, 41);
    // Makes the bootloader ask for code although the image holds none, which leads the dialog into
    // a code phase with nothing to send.
    m_vt40->bootloader().setHeaderAnswer(1, -1);
    QSignalSpy finished(m_dialog, &DialogUpgrade::evt_transferFinished);
    choose(writeImage(QStringLiteral("const.fw"), file({constPackage(0x01020304, constants)})));
    clickUpgrade();
    QVERIFY(waitForResult(finished, DialogUpgrade::TRANSFER_SUCCEEDED));

    SimulatedBootloader& boot = m_vt40->bootloader();
    const QList<QByteArray> bodies = boot.bodies();
    QCOMPARE(boot.codeLength(), 0u);
    QCOMPARE(int(boot.flagByte()), 0);
    QVERIFY(bodies.value(1).startsWith("codedata"));
    QVERIFY(bodies.value(2).startsWith("constdat"));  // no data after "codedata"
    // Header, "codedata" and "constdat", then 4113 bytes of constants in two blocks of 16 reports,
    // then the closing report.
    QCOMPARE(bodies.size(), 3 + 32 + 1);
    QVERIFY(boot.code().isEmpty());
    QCOMPARE(boot.constants(), padded(constants));
    // The empty code phase ends with a notice of its own, just like the constant phase.
    QCOMPARE(m_notices.size(), 2);
    // An empty copy is expected here, not a missing one. codeCopy() would return its marker text
    // if the file had not been written.
    QCOMPARE(codeCopy(), QByteArray());
}

void TestUpgradeTransfer::unacknowledgedBlockFails()
{
    const QByteArray code = codeImage(kBootArea + 4 * 4096, 51);
    // Blocks are counted from 1, and 0 turns the fault off, as the second upgrade of another test
    // does.
    m_vt40->bootloader().setFailBlock(2);
    QSignalSpy finished(m_dialog, &DialogUpgrade::evt_transferFinished);
    choose(writeImage(QStringLiteral("nak.fw"), file({codePackage(code)})));
    clickUpgrade();
    QVERIFY(waitForResult(finished, DialogUpgrade::TRANSFER_FAILED));

    // The other blocks still go; the end says it failed.
    SimulatedBootloader& boot = m_vt40->bootloader();
    QCOMPARE(boot.code(), sentCode(code));
    // The refused block counts as answered, so four blocks give four answers, one of them a
    // failure.
    QCOMPARE(boot.blockAnswers(), 4);
    QCOMPARE(boot.failedBlocks(), 1);
    QCOMPARE(boot.closingResult(), QByteArray("er"));
    QCOMPARE(m_notices.size(), 1);
    QCOMPARE(m_notices.at(0).text, kFailed);
    QVERIFY(m_notices.at(0).upgrading && !m_notices.at(0).armed);
}

void TestUpgradeTransfer::noPackages()
{
    QSignalSpy finished(m_dialog, &DialogUpgrade::evt_transferFinished);
    // A well-formed file with a package count of zero. It passes the check at the click, so the
    // device is restarted, unlike with the malformed files.
    choose(writeImage(QStringLiteral("empty.fw"), file({})));
    clickUpgrade();
    QCOMPARE(m_vt40->bootloaderRequests(), 1);
    QVERIFY(waitForResult(finished, DialogUpgrade::TRANSFER_NOTHING_ASKED));

    // Nothing was upgraded: the user and the bootloader are told it failed.
    const QByteArray header = m_vt40->bootloader().header();
    // With no code and no constants, all fields after the four-letter tag are zero: 4 + 252 bytes
    // make one report body.
    QCOMPARE(header, QByteArray("cxxx") + QByteArray(252, '\0'));
    QCOMPARE(m_vt40->bootloader().closingResult(), QByteArray("er"));
    // Only the header and the closing report: neither phase was started.
    QCOMPARE(m_vt40->bootloader().bodies().size(), 2);
    QCOMPARE(m_notices.size(), 1);
    QCOMPARE(m_notices.at(0).text, kFailed);
    QVERIFY(m_notices.at(0).upgrading);
}

// Files that cannot go are refused with a notice at the upgrade click,
// before the device is asked to restart; a named pipe is refused without
// being opened, so the window never waits for a writer.
void TestUpgradeTransfer::malformedImagesSendNothing_data()
{
    QTest::addColumn<QString>("kind");  // "bytes", "pipe", "folder", "missing", "oversize"
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<QString>("logLine");  // the start of a line
    QTest::addColumn<QString>("message");
    const QByteArray code = codeImage(kBootArea + 4096, 61);
    Package longer = codePackage(code);
    // A code package's payload is the code and 4 more bytes. Claiming one byte beyond that is the
    // smallest overrun, so an end check that is off by one would let it pass.
    longer.claimedLength = code.size() + 4 + 1;
    Package huge = constPackage(1, pattern(16, 64));
    // The largest 32-bit length. Adding an offset to it in 32 bits would wrap round to a small
    // number and slip past a check for the end of the file.
    huge.claimedLength = 0xFFFFFFFF;
    const QString bytes = QStringLiteral("bytes");
    const QString notRegular = QStringLiteral("not a regular file, not loaded:");

    QTest::newRow("named pipe") << "pipe" << QByteArray() << notRegular << kUnreadable;
    QTest::newRow("folder") << "folder" << QByteArray() << notRegular << kUnreadable;
    QTest::newRow("missing") << "missing" << QByteArray() << "Please open code file" << kUnreadable;
    QTest::newRow("over 8 MiB") << "oversize" << QByteArray() << "file error:file size > 8MB" << kTooLarge;
    QTest::newRow("empty") << bytes << QByteArray() << "Please open code file" << kInvalid;
    // The explicit size keeps the zero bytes. Without it, QByteArray would stop at the first one
    // and hold three bytes.
    QTest::newRow("wrong magic") << bytes << QByteArray("JXB\x00\x00", 5) << "code file errror" << kInvalid;
    QTest::newRow("file header cut") << bytes << QByteArray("JXB\x12", 4) << "code file errror" << kInvalid;
    QTest::newRow("truncated header") << bytes << file({codePackage(code)}).left(7)
                                      << "pkg 0: header past the end of the file" << kInvalid;
    // The file claims three packages and holds one. Package 0 is read normally, and the error
    // comes at package 1, where the file has already ended.
    QTest::newRow("package count lies") << bytes << file({constPackage(1, pattern(64, 65))}, 3)
                                        << "pkg 1: header past the end of the file" << kInvalid;
    // The code has 69632 bytes, so the log must name 69637: the code, its 4 extra bytes and the
    // one that is too many.
    QTest::newRow("package past the end") << bytes << file({longer})
                                          << QStringLiteral("pkg 0: payload of %1 bytes past the end of the file")
                                                 .arg(code.size() + 5)
                                          << kInvalid;
    QTest::newRow("length 0xFFFFFFFF") << bytes << file({huge})
                                       << "pkg 0: payload of 4294967295 bytes past the end of the file" << kInvalid;
    QTest::newRow("L below 4") << bytes << file({Package{4, QByteArray(2, 'k')}}) << "pkg 0: length 2 below 4"
                               << kInvalid;
    QTest::newRow("boot length 0xFFFFFFFF") << bytes
                                            << file({codePackage(codeImage(kBootArea + 4096, 62, 0xFFFFFFFF))})
                                            << "boot_code_len error\n" << kInvalid;
    // The smallest image without any code to send: all 65536 bytes belong to the boot area, which
    // is not transferred.
    QTest::newRow("code of exactly 64 KiB") << bytes << file({codePackage(codeImage(kBootArea, 63))})
                                            << "code_len 65536\n" << kInvalid;
}

void TestUpgradeTransfer::malformedImagesSendNothing()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, image);
    QFETCH(QString, logLine);
    QFETCH(QString, message);

    QString path = m_dir.filePath(QStringLiteral("bad.fw"));
    // Kept outside the branch so that the pipe is still watched while the file is chosen and its
    // state is checked.
    std::unique_ptr<WatchedPipe> pipe;
    if (kind == QLatin1String("pipe")) {
        path = m_dir.filePath(QStringLiteral("pipe.fw"));
        pipe = std::make_unique<WatchedPipe>(path);
        QVERIFY(pipe->isValid());
    } else if (kind == QLatin1String("folder")) {
        path = m_dir.filePath(QStringLiteral("folder.fw"));
        QVERIFY(QDir().mkpath(path));
    } else if (kind == QLatin1String("missing")) {
        path = m_dir.filePath(QStringLiteral("missing.fw"));
    } else if (kind == QLatin1String("oversize")) {
        // One byte above the limit, the smallest size that must be refused.
        path = writeImage(QStringLiteral("large.fw"), QByteArray(int(FirmwareImage::kMaxSize) + 1, 'x'));
    } else {
        path = writeImage(QStringLiteral("bad.fw"), image);
    }

    // The choice returns at once, whatever the file is: the pipe was never
    // opened (a reader stuck in open() would have been set free).
    choose(path);
    // Rows that cannot be read have an empty image and expect 0. Malformed bytes do stay loaded in
    // full, which shows that the content is judged at the upgrade click and not when the file is
    // chosen.
    QCOMPARE(m_dialog->loadedLength(), image.size());
    if (pipe)
        QVERIFY(!pipe->wasOpened());

    // The running device is not asked to restart; the user is told why.
    clickUpgrade();
    // On failure all captured lines are printed, since the wanted line may only differ in its
    // wording.
    QVERIFY2(loggedStartingWith(logLine), qPrintable(LogCapture::lines().join(QLatin1Char('|'))));
    QVERIFY(LogCapture::contains(QStringLiteral("upgrade refused: no usable firmware image loaded")));
    QCOMPARE(m_notices.size(), 1);
    QCOMPARE(m_notices.at(0).text, message);
    QVERIFY(!m_notices.at(0).upgrading);
    QCOMPARE(m_vt40->bootloaderRequests(), 0);
    QVERIFY(!m_dialog->isArmed());
    QVERIFY(!upgrading());

    // A bootloader that is already there gets nothing either.
    m_vt40->enterBootloader();
    clickUpgrade();
    // Leaves time for a transfer that was wrongly put off to the event loop. Without the wait, the
    // check for no reports could pass too early.
    QTest::qWait(50);
    QVERIFY(m_vt40->bootloader().bodies().isEmpty());
    QCOMPARE(m_dialog->lastResult(), DialogUpgrade::TRANSFER_NONE);
    QCOMPARE(m_notices.size(), 2);
    QCOMPARE(m_notices.at(1).text, message);
}

// At the real time-outs: the header's answer is waited for longest.
void TestUpgradeTransfer::silentBootloader()
{
    // Makes sure that the built-in limits are in force, since other tests shorten them on their
    // own dialog.
    QCOMPARE(m_dialog->hidDevice().readTimeout(), UpgradeHidDevice::kDefaultReadTimeout);
    QCOMPARE(m_dialog->headerTimeout(), DialogUpgrade::kHeaderAnswerTimeout);
    m_vt40->bootloader().setSilent(true);
    // The bootloader is there before the click, so the transfer and its full wait run inside the
    // click. The 15 seconds of waitForResult() do not limit them.
    m_vt40->enterBootloader();
    QSignalSpy finished(m_dialog, &DialogUpgrade::evt_transferFinished);
    choose(writeImage(QStringLiteral("silent.fw"), file({codePackage(codeImage(kBootArea + 4096, 71))})));
    QElapsedTimer clock;
    clock.start();
    clickUpgrade();
    QVERIFY(waitForResult(finished, DialogUpgrade::TRANSFER_FAILED));
    // Only an upper bound with 30 seconds to spare. It shows that the wait ends, and leaves room
    // for a slow machine.
    QVERIFY(clock.elapsed() < DialogUpgrade::kHeaderAnswerTimeout + 30000);

    const QList<QByteArray> bodies = m_vt40->bootloader().bodies();
    QCOMPARE(bodies.size(), 2);  // header and closing report
    QCOMPARE(m_vt40->bootloader().closingResult(), QByteArray("er"));
    QCOMPARE(m_notices.size(), 1);
    QCOMPARE(m_notices.at(0).text, kFailed);
    QVERIFY(m_notices.at(0).dialogVisible);
}

// The bootloader misbehaves after the device was asked to restart: every end
// is a notice, shown while the window still holds back its connection
// errors, and only a transfer that went through reads as a success.
void TestUpgradeTransfer::bootloaderFaults_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("notices");
    QTest::addColumn<QByteArray>("closing");
    // The only row without a closing report: a device that cannot be opened cannot be told
    // anything.
    QTest::newRow("cannot be opened") << "closed" << int(DialogUpgrade::TRANSFER_STOPPED)
                                      << QStringList{kNoBootloader} << QByteArray();
    QTest::newRow("asks for nothing") << "nothing" << int(DialogUpgrade::TRANSFER_NOTHING_ASKED)
                                      << QStringList{kFailed} << QByteArray("er");
    QTest::newRow("silent") << "silent" << int(DialogUpgrade::TRANSFER_FAILED) << QStringList{kFailed}
                            << QByteArray("er");
    // The closing report is still sent after the time-out, so the bootloader learns of the failure
    // even though its own answer came too late.
    QTest::newRow("header answer after its limit") << "late" << int(DialogUpgrade::TRANSFER_FAILED)
                                                   << QStringList{kFailed} << QByteArray("er");
    QTest::newRow("slow header answer within its limit")
        << "slow" << int(DialogUpgrade::TRANSFER_SUCCEEDED) << QStringList{kSucceeded, kSucceeded}
        << QByteArray("ok");
}

void TestUpgradeTransfer::bootloaderFaults()
{
    QFETCH(QString, fault);
    QFETCH(int, result);
    QFETCH(QStringList, notices);
    QFETCH(QByteArray, closing);

    // Short limits; the header's stays longer than a block's.
    m_dialog->hidDevice().setReadTimeout(300);
    m_dialog->setHeaderTimeout(3000);
    SimulatedBootloader& boot = m_vt40->bootloader();
    if (fault == QLatin1String("closed"))
        boot.setOpenable(false);
    else if (fault == QLatin1String("nothing"))
        boot.setHeaderAnswer(0, 0);
    else if (fault == QLatin1String("silent"))
        boot.setSilent(true);
    else if (fault == QLatin1String("late"))
        boot.setHeaderAnswerDelay(20000);
    else if (fault == QLatin1String("slow"))
        boot.setHeaderAnswerDelay(1000);

    QSignalSpy finished(m_dialog, &DialogUpgrade::evt_transferFinished);
    // Both phases have data, so a success must show two notices, while a failure at the header
    // shows just one.
    const QByteArray code = codeImage(kBootArea + 2 * 4096 + 10, 191);
    const QByteArray constants = pattern(300, 192);
    choose(writeImage(QStringLiteral("fault.fw"), file({codePackage(code), constPackage(7, constants)})));
    clickUpgrade();
    QCOMPARE(m_vt40->bootloaderRequests(), 1);
    QVERIFY(upgrading());
    QVERIFY(waitForResult(finished, DialogUpgrade::TransferResult(result)));

    QStringList shown;
    for (const Notice& n : qAsConst(m_notices)) {
        shown << n.text;
        // All notices of a started upgrade appear with the global flag still set; it falls only
        // after the last one is closed.
        QVERIFY(n.upgrading);
        QVERIFY(n.dialogVisible);
    }
    QCOMPARE(shown, notices);
    QCOMPARE(boot.closingResult(), closing);
    if (fault == QLatin1String("closed")) {
        QVERIFY(boot.bodies().isEmpty());
        QVERIFY(LogCapture::contains(QStringLiteral("HID OPEN error\n")));
    }
    if (fault == QLatin1String("slow")) {
        QCOMPARE(boot.code(), padded(sentCode(code)));
        QCOMPARE(boot.constants(), padded(constants));
    }
    boot.setHeaderAnswerDelay(-1);
    boot.setOpenable(true);
}

// A bootloader that erases its flash for longer than a block may take
// before it answers the header: the upgrade goes through, and the dialog is
// painted while it waits.
void TestUpgradeTransfer::slowHeaderAnswerAtTheRealLimits()
{
    QCOMPARE(m_dialog->hidDevice().readTimeout(), UpgradeHidDevice::kDefaultReadTimeout);
    QCOMPARE(m_dialog->headerTimeout(), DialogUpgrade::kHeaderAnswerTimeout);
    // Longer than a block may take by 1500 ms. If the header were read with the block's limit,
    // this upgrade would fail.
    m_vt40->bootloader().setHeaderAnswerDelay(UpgradeHidDevice::kDefaultReadTimeout + 1500);
    m_vt40->enterBootloader();
    QTimer ticker;
    // Counts only while events are processed, so it stands still if the wait for the header blocks
    // the window.
    connect(&ticker, &QTimer::timeout, this, [this] { ++m_ticks; });
    ticker.start(10);
    QSignalSpy finished(m_dialog, &DialogUpgrade::evt_transferFinished);
    const QByteArray code = codeImage(kBootArea + 4096, 201);
    choose(writeImage(QStringLiteral("erase.fw"), file({codePackage(code)})));
    clickUpgrade();  // the transfer runs inside the click
    QVERIFY(waitForResult(finished, DialogUpgrade::TRANSFER_SUCCEEDED));
    QCOMPARE(m_vt40->bootloader().code(), sentCode(code));
    QCOMPARE(m_vt40->bootloader().closingResult(), QByteArray("ok"));
    QCOMPARE(m_notices.size(), 1);
    QCOMPARE(m_notices.at(0).text, kSucceeded);
    QVERIFY(m_notices.at(0).dialogVisible);
    QVERIFY(m_notices.at(0).ticks > 0);  // events were served during the wait
    m_vt40->bootloader().setHeaderAnswerDelay(-1);
}

void TestUpgradeTransfer::bootloaderFallsSilentMidTransfer()
{
    m_dialog->hidDevice().setReadTimeout(300);
    SimulatedBootloader& boot = m_vt40->bootloader();
    // The bootloader goes silent once block 2 is dealt with, so block 3 is sent in full and then
    // waits in vain for its answer.
    boot.setBlockHandler([&boot](int block) {
        if (block == 2)
            boot.setSilent(true);
    });
    QSignalSpy finished(m_dialog, &DialogUpgrade::evt_transferFinished);
    choose(writeImage(QStringLiteral("quiet.fw"),
                      file({codePackage(codeImage(kBootArea + 4 * 4096, 81)), constPackage(5, pattern(100, 82))})));
    clickUpgrade();
    QVERIFY(waitForResult(finished, DialogUpgrade::TRANSFER_FAILED));

    // Block 3 was not answered: nothing more goes but the closing report.
    const QList<QByteArray> bodies = boot.bodies();
    // Header, "codedata", three blocks of 16 reports and the closing report: 51 bodies. The fourth
    // block would add 16 more.
    QCOMPARE(bodies.size(), 1 + 1 + 3 * 16 + 1);
    QVERIFY(bodies.last().startsWith("upinfo"));
    // The two letters of the result stand at offset 8 of the closing report.
    QCOMPARE(bodies.last().mid(8, 2), QByteArray("er"));
    QCOMPARE(m_notices.size(), 1);  // the constant phase did not run
    QCOMPARE(m_notices.at(0).text, kFailed);
    boot.setBlockHandler(nullptr);
}

void TestUpgradeTransfer::bootloaderRemovedMidTransfer()
{
    // The limit is twice the 15 seconds allowed below, so the test can pass only if the removal
    // itself ends the wait.
    m_dialog->hidDevice().setReadTimeout(30000);  // a removal must not wait for it
    SimulatedVT40* vt40 = m_vt40;
    vt40->bootloader().setBlockHandler([vt40](int block) {
        if (block == 2)
            vt40->detach();
    });
    QSignalSpy finished(m_dialog, &DialogUpgrade::evt_transferFinished);
    choose(writeImage(QStringLiteral("removed.fw"), file({codePackage(codeImage(kBootArea + 6 * 4096, 91))})));
    QElapsedTimer clock;
    clock.start();
    clickUpgrade();
    QVERIFY(waitForResult(finished, DialogUpgrade::TRANSFER_FAILED));
    QVERIFY(clock.elapsed() < 15000);

    // Header, "codedata" and two blocks. There is no closing report, because the device it would
    // go to is gone.
    QCOMPARE(vt40->bootloader().bodies().size(), 1 + 1 + 2 * 16);
    QCOMPARE(m_notices.size(), 1);
    QCOMPARE(m_notices.at(0).text, kFailed);
    QTRY_VERIFY(LogCapture::contains(QStringLiteral("DBT_DEVICEREMOVECOMPLETE")));
    QVERIFY(!vt40->isAttached());
    vt40->bootloader().setBlockHandler(nullptr);
}

void TestUpgradeTransfer::writeFailure()
{
    // header, "codedata", block 1, then the fifth report of block 2
    m_vt40->bootloader().setFailReportAt(2 + 16 + 5);
    QSignalSpy finished(m_dialog, &DialogUpgrade::evt_transferFinished);
    choose(writeImage(QStringLiteral("write.fw"), file({codePackage(codeImage(kBootArea + 4 * 4096, 101))})));
    clickUpgrade();
    QVERIFY(waitForResult(finished, DialogUpgrade::TRANSFER_FAILED));

    const QList<QByteArray> bodies = m_vt40->bootloader().bodies();
    // The 22 reports before the fault and the closing report. The rest of block 2 is not sent, but
    // one failed write does not keep the bootloader from being told the result.
    QCOMPARE(bodies.size(), 2 + 16 + 4 + 1);
    QVERIFY(bodies.last().startsWith("upinfo"));
    QCOMPARE(bodies.last().mid(8, 2), QByteArray("er"));
    QCOMPARE(m_vt40->bootloader().blockAnswers(), 1);
    QCOMPARE(m_notices.size(), 1);
    QCOMPARE(m_notices.at(0).text, kFailed);
}

void TestUpgradeTransfer::secondUpgradeAfterFailedOne()
{
    // A longer first image with bytes everywhere, then a shorter one whose
    // last block needs padding.
    const QByteArray first = codeImage(kBootArea + 3 * 4096 + 2000, 111);
    const QByteArray second = codeImage(kBootArea + 1000, 112);
    m_vt40->bootloader().setFailBlock(1);
    QSignalSpy finished(m_dialog, &DialogUpgrade::evt_transferFinished);
    choose(writeImage(QStringLiteral("first.fw"), file({codePackage(first), constPackage(1, pattern(3000, 113))})));
    clickUpgrade();
    QVERIFY(waitForResult(finished, DialogUpgrade::TRANSFER_FAILED));
    // The device must be back in its application before the next click. Otherwise the second
    // upgrade would find a bootloader already present and send no restart request, and the final
    // count of 2 would be wrong.
    QTRY_VERIFY(!m_vt40->inBootloader());
    QCOMPARE(m_notices.size(), 2);
    QCOMPARE(m_notices.at(1).text, kFailed);

    m_vt40->bootloader().setFailBlock(0);
    // waitForResult() accepts exactly one signal, so the first result must not stay in the spy.
    finished.clear();
    m_notices.clear();
    choose(writeImage(QStringLiteral("second.fw"), file({codePackage(second)})));
    clickUpgrade();
    QVERIFY(waitForResult(finished, DialogUpgrade::TRANSFER_SUCCEEDED));

    SimulatedBootloader& boot = m_vt40->bootloader();
    QCOMPARE(boot.codeLength(), 1000u);
    // The first image had constants and the second has none. A length kept from the first load
    // would appear here.
    QCOMPARE(boot.constantLength(), 0u);
    QCOMPARE(boot.code(), sentCode(second) + QByteArray(4096 - 1000, '\0'));
    // 1000 bytes fill one padded block: header, "codedata", 16 reports and the closing report. The
    // recorded reports are those of the second upgrade only.
    QCOMPARE(boot.bodies().size(), 1 + 1 + 16 + 1);
    QCOMPARE(codeCopy(), boot.code());
    QCOMPARE(m_notices.size(), 1);
    QCOMPARE(m_notices.at(0).text, kSucceeded);
    QCOMPARE(m_vt40->bootloaderRequests(), 2);
}

void TestUpgradeTransfer::failedLoadSendsNothing_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("over 8 MiB") << QStringLiteral("large.fw");
    QTest::newRow("missing") << QStringLiteral("missing.fw");
    // Resolves to the temporary directory itself.
    QTest::newRow("a directory") << QStringLiteral(".");
}

void TestUpgradeTransfer::failedLoadSendsNothing()
{
    QFETCH(QString, path);
    // 8 * 1024 * 1024 + 1 bytes, one more than the limit.
    if (path == QLatin1String("large.fw"))
        writeImage(path, QByteArray(8388609, 'x'));
    // A good image is loaded first, because the risk lies in a failed load that leaves the former
    // image in place and lets the click send it under the new file's name.
    choose(writeImage(QStringLiteral("good.fw"), file({codePackage(codeImage(kBootArea + 4096, 121))})));
    QVERIFY(m_dialog->loadedLength() > 0);

    choose(m_dir.filePath(path));
    QCOMPARE(m_dialog->loadedLength(), 0);
    // The path is kept although the load failed, so the click still reacts to it and can tell the
    // user what is wrong.
    QCOMPARE(m_dialog->chosenPath(), m_dir.filePath(path));
    clickUpgrade();
    QVERIFY(LogCapture::contains(QStringLiteral("Please open code file")));
    QCOMPARE(m_vt40->bootloaderRequests(), 0);
    QVERIFY(!m_dialog->isArmed());
}

void TestUpgradeTransfer::cancelledChoiceForgetsThePath()
{
    const QString path = writeImage(QStringLiteral("kept.fw"), file({codePackage(codeImage(kBootArea + 4096, 131))}));
    choose(path);
    choose(QString());  // cancelled
    QVERIFY(m_dialog->chosenPath().isEmpty());
    // The field still shows the old path after a cancelled choice, so the text on screen does not
    // tell whether a file is chosen.
    QCOMPARE(m_dialog->findChild<LineEdit*>(QStringLiteral("lineEditPath"))->text(), path);

    LogCapture::clear();
    clickUpgrade();
    // Without a chosen path the click ends before its first log line. The log was cleared above,
    // so the line cannot come from earlier.
    QVERIFY(!LogCapture::contains(QStringLiteral("on_pushbuttonUpgradeClick")));
    QCOMPARE(m_vt40->bootloaderRequests(), 0);
    QVERIFY(!m_dialog->isArmed());
}

void TestUpgradeTransfer::bootloaderAlreadyPresent()
{
    m_vt40->enterBootloader();
    QSignalSpy finished(m_dialog, &DialogUpgrade::evt_transferFinished);
    const QByteArray code = codeImage(kBootArea + 2 * 4096, 141);
    choose(writeImage(QStringLiteral("present.fw"), file({codePackage(code)})));
    const int restartsBefore = restarts();
    clickUpgrade();
    QCOMPARE(restarts(), restartsBefore);  // this upgrade cut no link
    // The transfer ran inside the click, with the upgrade button off.
    QCOMPARE(finished.size(), 1);
    QVERIFY(waitForResult(finished, DialogUpgrade::TRANSFER_SUCCEEDED));
    QCOMPARE(m_vt40->bootloaderRequests(), 0);
    QCOMPARE(m_vt40->bootloader().code(), sentCode(code));
    QCOMPARE(m_notices.size(), 1);
    // The dialog counts as transferring until the notice is closed, so the button stays off and no
    // second upgrade can be started from behind the notice.
    QVERIFY(m_notices.at(0).transferring);
    QVERIFY(!m_notices.at(0).upgradeEnabled);
}

// A click that restarts nothing says so at once and leaves nothing armed:
// the device fails the restart request, or there is no device at all.
void TestUpgradeTransfer::restartNotTaken_data()
{
    QTest::addColumn<QString>("device");  // "refuses", "absent", "foreign"
    QTest::addColumn<QString>("message");
    QTest::newRow("the device refuses to restart") << "refuses" << kRestartRefused;
    QTest::newRow("no device") << "absent" << kNoDevice;
    QTest::newRow("only another maker's device") << "foreign" << kNoDevice;
}

void TestUpgradeTransfer::restartNotTaken()
{
    QFETCH(QString, device);
    QFETCH(QString, message);
    // Its vendor and product numbers differ from the device's, while usage page and usage are the
    // same. A search by usage alone would take it for the device.
    SimulatedPassiveEndpoint lookalike(0x1234, 0x5678, 0xFF00, 1);
    if (device == QLatin1String("refuses")) {
        m_vt40->setRestartFault(SimulatedVT40::RestartFault::Refused);
    } else {
        m_vt40->detach();
        if (device == QLatin1String("foreign"))
            m_backend->attach(&lookalike);
    }
    QSignalSpy finished(m_dialog, &DialogUpgrade::evt_transferFinished);
    choose(writeImage(QStringLiteral("norestart.fw"), file({codePackage(codeImage(kBootArea + 4096, 135))})));
    const int restartsBefore = restarts();
    clickUpgrade();

    QCOMPARE(m_notices.size(), 1);
    QCOMPARE(m_notices.at(0).text, message);
    QVERIFY(!m_notices.at(0).upgrading && !m_notices.at(0).armed);
    QVERIFY(!m_dialog->isArmed());
    QVERIFY(!upgrading());
    // Only a request that was accepted counts as a restart. The refused one reached the device, as
    // the next check shows, but changes nothing here.
    QCOMPARE(restarts(), restartsBefore);
    QCOMPARE(m_vt40->bootloaderRequests(), device == QLatin1String("refuses") ? 1 : 0);
    QCOMPARE(lookalike.featureReportCount(), 0);
    QVERIFY(!m_vt40->inBootloader());
    QVERIFY(finished.isEmpty());
    QVERIFY(button("pushButtonUpgrade")->isEnabled());
    // The endpoint lives on this function's stack while the backend lives until cleanup(), so it
    // has to be detached before the function ends.
    if (device == QLatin1String("foreign"))
        m_backend->detach(&lookalike);
}

// The device took the request but no bootloader comes within the limit: the
// dialog stops waiting, lets the window report connection errors again and
// says so; a bootloader that comes later starts nothing.
void TestUpgradeTransfer::bootloaderDoesNotArrive_data()
{
    QTest::addColumn<bool>("restarts");  // the device restarts after the limit
    QTest::newRow("the device ignores the request") << false;
    QTest::newRow("the bootloader comes too late") << true;
}

void TestUpgradeTransfer::bootloaderDoesNotArrive()
{
    // This local name hides the helper function restarts(), which is why the calls below are
    // written with "::".
    QFETCH(bool, restarts);
    QCOMPARE(m_dialog->arrivalTimeout(), DialogUpgrade::kBootloaderArrivalTimeout);
    // Shorter than the 1500 ms after which the bootloader comes in the second row, so the limit
    // always passes first.
    m_dialog->setArrivalTimeout(300);
    if (restarts)
        m_vt40->setBootloaderDelay(1500);
    else
        m_vt40->setRestartFault(SimulatedVT40::RestartFault::Ignored);
    QSignalSpy finished(m_dialog, &DialogUpgrade::evt_transferFinished);
    choose(writeImage(QStringLiteral("noarrival.fw"), file({codePackage(codeImage(kBootArea + 4096, 137))})));
    const int restartsBefore = ::restarts();
    clickUpgrade();
    QCOMPARE(m_vt40->bootloaderRequests(), 1);
    // The device accepted the request, so the restart is counted even though no bootloader appears
    // in time.
    QCOMPARE(::restarts(), restartsBefore + 1);
    QVERIFY(m_dialog->isArmed() && upgrading());

    QTRY_COMPARE_WITH_TIMEOUT(m_notices.size(), 1, 15000);
    QCOMPARE(m_notices.at(0).text, kNoUpgradeMode);
    // Unlike the notices of a transfer, this one opens after the global flag was cleared, because
    // nothing is left to wait for.
    QVERIFY(!m_notices.at(0).armed && !m_notices.at(0).upgrading);
    QVERIFY(m_notices.at(0).dialogVisible);
    QVERIFY(LogCapture::contains(QStringLiteral("bootloader did not arrive")));
    QVERIFY(!m_dialog->isArmed());
    QVERIFY(!upgrading());

    if (restarts) {
        // The arrival is seen, and passed over.
        QTRY_VERIFY_WITH_TIMEOUT(m_vt40->inBootloader(), 15000);
        // Waits until the arrival has been handled, not just simulated. Only then do the checks
        // below prove that it started nothing.
        QTRY_VERIFY_WITH_TIMEOUT(LogCapture::contains(QStringLiteral("设备插入")), 15000);
    }
    QVERIFY(finished.isEmpty());
    QVERIFY(m_vt40->bootloader().bodies().isEmpty());
    QCOMPARE(m_notices.size(), 1);
    QCOMPARE(m_dialog->lastResult(), DialogUpgrade::TRANSFER_NONE);
    m_vt40->setBootloaderDelay(0);
}

void TestUpgradeTransfer::foreignDevices()
{
    m_vt40->detach();
    // A VT40 that does not restart, another maker's interface of the same
    // usage, and later a mouse.
    SimulatedPassiveEndpoint application(0x8888, 0x1234, 0xFF00, 1);
    SimulatedPassiveEndpoint lookalike(0x1234, 0x5678, 0xFF00, 1);
    SimulatedPassiveEndpoint mouse(0x046D, 0xC077, 0x0001, 0x0002);
    SimulatedBootloader boot;
    m_backend->attach(&lookalike);
    m_backend->attach(&application);
    QSignalSpy finished(m_dialog, &DialogUpgrade::evt_transferFinished);
    const QByteArray code = codeImage(kBootArea + 4096, 151);
    choose(writeImage(QStringLiteral("foreign.fw"), file({codePackage(code)})));
    clickUpgrade();
    // The lookalike was attached first, so the request would have gone there if the first
    // interface with the right usage were taken.
    QCOMPARE(application.featureReportCount(), 1);
    QCOMPARE(lookalike.featureReportCount(), 0);
    QVERIFY(m_dialog->isArmed());

    m_backend->attach(&mouse);
    // Each arrival makes an armed dialog search for the bootloader. A search that finds none must
    // not disarm it, since the awaited device may still come.
    QTRY_VERIFY(LogCapture::contains(QStringLiteral("HID_FindDevices error\n")));
    QVERIFY(LogCapture::contains(QStringLiteral("in 046D C077\n")));
    QVERIFY(m_dialog->isArmed());
    QVERIFY(upgrading());
    QVERIFY(finished.isEmpty());

    m_backend->attach(&boot);
    QVERIFY(waitForResult(finished, DialogUpgrade::TRANSFER_SUCCEEDED));
    QCOMPARE(boot.code(), sentCode(code));
    // These endpoints are local objects and must leave the backend before they are destroyed.
    for (SimulatedHidEndpoint* e : std::initializer_list<SimulatedHidEndpoint*>{&application, &lookalike, &mouse, &boot})
        m_backend->detach(e);
}

void TestUpgradeTransfer::closingClearsTheFlags()
{
    // Accepts the request without restarting, which keeps the dialog armed for as long as the test
    // needs.
    SimulatedPassiveEndpoint application(0x8888, 0x1234, 0xFF00, 1);
    m_vt40->detach();
    m_backend->attach(&application);
    const QString path = writeImage(QStringLiteral("close.fw"), file({codePackage(codeImage(kBootArea + 4096, 161))}));
    choose(path);
    clickUpgrade();
    QVERIFY(m_dialog->isArmed() && upgrading());
    QTest::mouseClick(button("pushButtonCancel"), Qt::LeftButton);
    QVERIFY(!m_dialog->isVisible());
    QVERIFY(!m_dialog->isArmed());
    QVERIFY(!upgrading());

    // Closed through the title strip, and destroyed while armed.
    m_dialog->show();
    clickUpgrade();
    QVERIFY(upgrading());
    QTest::mouseClick(m_dialog->findChild<QPushButton*>(QStringLiteral("pushButtonClose")), Qt::LeftButton);
    QVERIFY(!m_dialog->isVisible() && !upgrading());
    m_dialog->show();
    clickUpgrade();
    QVERIFY(upgrading());
    delete m_dialog;
    // Cleared so that cleanup() does not delete the dialog twice and the notice timer does not
    // read it.
    m_dialog = nullptr;
    QVERIFY(!upgrading());
    m_backend->detach(&application);
}

void TestUpgradeTransfer::closeDuringTransferWaitsForItsEnd()
{
    m_vt40->enterBootloader();
    // Asks the dialog to close from within each notice, while the transfer is still under way.
    m_onNotice = [this] { m_dialog->reject(); };
    QSignalSpy finished(m_dialog, &DialogUpgrade::evt_transferFinished);
    choose(writeImage(QStringLiteral("closing.fw"),
                      file({codePackage(codeImage(kBootArea + 4096, 171)), constPackage(3, pattern(10, 172))})));
    clickUpgrade();
    QVERIFY(waitForResult(finished, DialogUpgrade::TRANSFER_SUCCEEDED));
    QCOMPARE(m_notices.size(), 2);  // the constant phase still ran
    // The request made during the first notice did not hide the dialog: it is still visible at the
    // second and disappears only when the transfer has ended.
    QVERIFY(m_notices.at(1).dialogVisible);
    QVERIFY(!m_dialog->isVisible());
    QCOMPARE(m_vt40->bootloader().closingResult(), QByteArray("ok"));
}

void TestUpgradeTransfer::windowKeepsPaintingDuringTransfer()
{
    m_vt40->enterBootloader();
    // Slows the six blocks down so that the 10 ms ticker is bound to fire several times, if events
    // are served at all.
    m_vt40->bootloader().setAnswerDelay(40);
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [this] { ++m_ticks; });
    ticker.start(10);
    QSignalSpy finished(m_dialog, &DialogUpgrade::evt_transferFinished);
    QSignalSpy progress(progressBar(), &QProgressBar::valueChanged);
    choose(writeImage(QStringLiteral("slow.fw"), file({codePackage(codeImage(kBootArea + 6 * 4096, 181))})));
    clickUpgrade();
    QVERIFY(waitForResult(finished, DialogUpgrade::TRANSFER_SUCCEEDED));
    QCOMPARE(m_notices.size(), 1);
    QVERIFY(m_notices.at(0).ticks > 0);  // events were served before the notice
    // The bar moved on the way, not only at the end.
    QVERIFY(progress.size() >= 2);
    const int between = progress.at(0).at(0).toInt();
    // The first change must lie strictly inside the range. A bar that is updated only at the end
    // would jump straight to 100.
    QVERIFY2(between > 0 && between < 100, qPrintable(QString::number(between)));
}

void TestUpgradeTransfer::execEndsRejected()
{
    // Queued before exec(), which does not return until the dialog is closed, so the click has to
    // come from within its event loop.
    QTimer::singleShot(0, this, [this] { QTest::mouseClick(button("pushButtonCancel"), Qt::LeftButton); });
    // 0 is QDialog::Rejected.
    QCOMPARE(m_dialog->exec(), 0);
    QCOMPARE(m_dialog->size(), QSize(350, 140));
    QVERIFY(m_dialog->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(m_dialog->findChild<Label*>(QStringLiteral("labelTitle"))->text(), QStringLiteral("  固件升级"));
    // A second framing (as an opener may do) adds no second title strip.
    DialogUpgrade::initTitleBar(m_dialog, 0, 0, 350, 140, styleDialog, true);
    QCOMPARE(m_dialog->findChildren<Label*>(QStringLiteral("labelTitle")).size(), 1);
}

void TestUpgradeTransfer::hidFindsTheFirstBootloader()
{
    m_vt40->detach();
    SimulatedBootloader first;
    SimulatedBootloader second;
    SimulatedPassiveEndpoint other(0x8888, 0x1234, 0xFF00, 1);
    // Attached ahead of both bootloaders, so the search has to pass over it and then settle on the
    // first match.
    m_backend->attach(&other);
    const QString firstPath = m_backend->attach(&first);
    m_backend->attach(&second);

    UpgradeHidDevice hid;
    QVERIFY(hid.HID_FindDevices());
    QCOMPARE(hid.path(), firstPath);
    // The lengths include the leading report ID byte that HID puts before the data: 256 + 1 for
    // input and output, 64 + 1 for feature reports.
    QCOMPARE(hid.inputReportLength(), 257);
    QCOMPARE(hid.outputReportLength(), 257);
    QCOMPARE(hid.featureReportLength(), 65);
    // Finding only stores the path. Opening is a separate step that the caller must take.
    QVERIFY(!hid.isOpen());
    QVERIFY(hid.open());
    // The remaining 252 bytes are set to zero by the initialiser.
    std::uint8_t body[256] = {'c', 'x', 'x', 'x'};
    QVERIFY(hid.writeReport(body));
    QCOMPARE(first.bodies().size(), 1);
    QVERIFY(second.bodies().isEmpty());
    const std::uint8_t feature[64] = {0x55};
    QVERIFY(hid.sendFeature64(feature));
    std::uint8_t descriptor[64];
    QVERIFY(!hid.physicalDescriptor(descriptor, sizeof descriptor));
    hid.close();
    // After close() a write fails, although the path is still known.
    QVERIFY(!hid.writeReport(body));

    hid.releasePath();
    QVERIFY(hid.path().isEmpty());
    // Without a path there is nothing to open. releasePath() therefore calls for a new search
    // before the next use.
    QVERIFY(!hid.open());

    HidBackend* previous = HidPlatform::setBackend(nullptr);
    QVERIFY(!hid.HID_FindDevices());
    // Restored at once, because m_backend is still needed for detaching the endpoints below.
    HidPlatform::setBackend(previous);
    for (SimulatedHidEndpoint* e : std::initializer_list<SimulatedHidEndpoint*>{&first, &second, &other})
        m_backend->detach(e);
}

void TestUpgradeTransfer::hidReadIsBounded()
{
    m_vt40->detach();
    SimulatedBootloader boot;
    boot.setSilent(true);
    m_backend->attach(&boot);
    UpgradeHidDevice hid;
    int idles = 0;
    // The read calls this handler while it waits, which is how the dialog stays alive during a
    // transfer.
    hid.setIdleHandler([&idles] { ++idles; });
    hid.setReadTimeout(200);
    QVERIFY(hid.HID_FindDevices());
    QVERIFY(hid.open());
    std::uint8_t body[256] = {'c', 'x', 'x', 'x'};
    QVERIFY(hid.writeReport(body));
    // Filled with a pattern so that the check below can tell a cleared buffer from an untouched
    // one.
    std::memset(body, 0xAA, sizeof body);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!hid.readReport(body));
    QVERIFY(clock.elapsed() < 5000);
    QVERIFY(idles > 0);
    // A failed read leaves zeros and not the old content, so a caller cannot mistake its own
    // request for an answer.
    QCOMPARE(QByteArray(reinterpret_cast<char*>(body), 256), QByteArray(256, '\0'));

    // An answer that comes late is still read within the time.
    boot.setSilent(false);
    // 50 ms is well inside the 200 ms limit that still applies.
    boot.setAnswerDelay(50);
    boot.setHeaderAnswer(1, 0);
    std::memcpy(body, "cxxx", 4);
    QVERIFY(hid.writeReport(body));
    QVERIFY(hid.readReport(body));
    QCOMPARE(body[8], std::uint8_t('U'));

    // A cancel (the bootloader went away) ends the wait at once.
    hid.setReadTimeout(60000);
    // Cancels from inside the wait, as happens when a removal is noticed while events are being
    // served.
    hid.setIdleHandler([&hid] { hid.cancelIo(); });
    QVERIFY(hid.writeReport(body));  // no answer to it
    clock.restart();
    QVERIFY(!hid.readReport(body));
    // The limit is 60 seconds, so an end before 30 shows that the cancel took effect and not the
    // time-out.
    QVERIFY(clock.elapsed() < 30000);
    // The cancel holds beyond the read it ended: reports are refused until the device is opened
    // again.
    QVERIFY(!hid.writeReport(body));
    QVERIFY(hid.open());  // a new open takes reports again
    QVERIFY(hid.writeReport(body));
    hid.close();
    m_backend->detach(&boot);
}

// Supplies main() with a QApplication, which the widgets need. The class is declared in this
// source file, so its moc output has to be included after it.
QTEST_MAIN(TestUpgradeTransfer)
#include "tst_upgrade_transfer.moc"
