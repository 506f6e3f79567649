// The firmware file: what a load keeps and what the check finds or refuses.
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "FileFaults.h"
#include "FirmwareFiles.h"
#include "FirmwareImage.h"
#include "LogCapture.h"

using namespace FirmwareFiles;

// Exercises FirmwareImage in two ways: byte arrays built in memory go straight to parse, and files
// in a temporary directory go through load. The _data slots supply rows, and the matching tests
// compare the layout fields or, for a refusal, the exact log line. One LogCapture serves the whole
// run and is emptied before each row, so a line that is found was logged by that row. A last test
// stands apart and matches the udev rule file against the device ids.
class TestUpgradeImage : public QObject {
    Q_OBJECT
private slots:
    // QtTest installs its own handler when it starts: take over after it.
    void initTestCase() { m_log = std::make_unique<LogCapture>(); }
    void cleanupTestCase() { m_log.reset(); }
    void init() { LogCapture::clear(); }

    void usableImages_data();
    void usableImages();
    void refusedImages_data();
    void refusedImages();
    void checkReadsNothingPastTheEnd();
    void loadSizes_data();
    void loadSizes();
    void failedLoadForgetsTheEarlierImage();
    void udevRuleCoversDeviceAndBootloader_data();
    void udevRuleCoversDeviceAndBootloader();

private:
    std::unique_ptr<LogCapture> m_log;
    QTemporaryDir m_dir;
};

// Each row gives a file and the layout expected from it. codeLength counts the whole code,
// codeSend only the part behind the boot area: 70536 bytes of code less 65536 leave 5000 to send,
// starting at file offset 14 + 65536 = 65550.
void TestUpgradeImage::usableImages_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<quint32>("codeLength");
    QTest::addColumn<quint32>("codeSend");
    QTest::addColumn<qint64>("codeOffset");
    QTest::addColumn<quint32>("constLength");
    QTest::addColumn<qint64>("constOffset");
    QTest::addColumn<quint32>("constWord");
    QTest::addColumn<int>("flag");

    const QByteArray code = codeImage(kBootArea + 5000, 1, 0x1234, 0xA7);
    const QByteArray constants = pattern(300, 2);
    // offsets: file header 5, package header 5, the code package's word 4
    QTest::newRow("code") << file({codePackage(code)}) << quint32(kBootArea + 5000) << 5000u
                          << qint64(14 + kBootArea) << 0u << qint64(0) << 0u << 0xA7;
    QTest::newRow("constant only") << file({constPackage(0x11223344, constants)}) << 0u << 0u << qint64(0) << 300u
                                   << qint64(14) << 0x11223344u << 0;
    // File header, code package header and word, the code itself, then the constant package's
    // header and word: 14 + 70536 + 9 = 70559.
    const qint64 constAt = 5 + 5 + 4 + code.size() + 5 + 4;
    QTest::newRow("code and constant")
        << file({codePackage(code), constPackage(0xCAFEF00D, constants)}) << quint32(code.size()) << 5000u
        << qint64(14 + kBootArea) << 300u << constAt << 0xCAFEF00Du << 0xA7;
    QTest::newRow("no packages") << file({}) << 0u << 0u << qint64(0) << 0u << qint64(0) << 0u << 0;
    // The count says 1 although two packages follow. The second is a code package of 3 bytes,
    // which would get the file refused if it were read.
    QTest::newRow("packages beyond the count are not read")
        << file({constPackage(7, constants), Package{2, QByteArray(3, 'x')}}, 1) << 0u << 0u << qint64(0) << 300u
        << qint64(14) << 7u << 0;
    // The data would start at offset 14, which is also the file's size: an offset at the very end
    // is valid as long as the length is 0.
    QTest::newRow("empty constant data") << file({constPackage(9, QByteArray())}) << 0u << 0u << qint64(0) << 0u
                                         << qint64(14) << 9u << 0;

    // Skipped types may be short; the last package of a type counts.
    const QByteArray second = codeImage(kBootArea + 10, 3, 0x1, 0x3C);
    // Walks over the file header, the 2-byte package, the first code package, the empty package
    // and the second code package's header and word: 5 + 7 + 70545 + 5 + 9 = 70571.
    const qint64 secondAt = 5 + (5 + 2) + (5 + 4 + code.size()) + 5 + (5 + 4);
    QTest::newRow("the last code package counts")
        << file({Package{1, QByteArray(2, 'a')}, codePackage(code), Package{3, QByteArray()}, codePackage(second),
                 Package{0x77, QByteArray(1, 'z')}})
        << quint32(second.size()) << 10u << qint64(secondAt + kBootArea) << 0u << qint64(0) << 0u << 0x3C;
    // A small code package followed by a usable one is not refused.
    QTest::newRow("a short code package replaced")
        << file({codePackage(QByteArray(16, 'c')), codePackage(code)}) << quint32(code.size()) << 5000u
        << qint64(5 + 5 + 4 + 16 + 5 + 4 + kBootArea) << 0u << qint64(0) << 0u << 0xA7;
}

void TestUpgradeImage::usableImages()
{
    QFETCH(QByteArray, file);
    const FirmwareImage::Layout layout = FirmwareImage::parse(file);
    QVERIFY(layout.usable);
    QTEST(layout.codeLength, "codeLength");
    QTEST(layout.codeSendLength, "codeSend");
    // Without code to send the offset means nothing, so the row's 0 is not held against it.
    if (layout.codeSendLength != 0)
        QTEST(layout.codeOffset, "codeOffset");
    QTEST(layout.constLength, "constLength");
    QTEST(layout.constOffset, "constOffset");
    QTEST(layout.constWord, "constWord");
    // QTEST needs the value's type to equal the column's type exactly, hence the cast to the int
    // column. The other columns are declared with the types of the layout's fields.
    QTEST(int(layout.flag), "flag");
    // Whatever the row expects, both ranges must lie inside the file, since they are used to
    // address its bytes.
    QVERIFY(layout.codeOffset + layout.codeSendLength <= file.size());
    QVERIFY(layout.constOffset + layout.constLength <= file.size());
}

// Each row pairs a file with the one log entry that names the reason, so a file refused for
// another reason fails the test. Entries are compared whole, so a trailing newline in the expected
// text counts.
void TestUpgradeImage::refusedImages_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("logLine");

    const QByteArray code = codeImage(kBootArea + 4096, 4);
    const QString pastEnd = QStringLiteral("pkg 0: payload of %1 bytes past the end of the file");

    QTest::newRow("nothing loaded") << QByteArray() << "Please open code file";
    // The explicit size keeps the zero byte at the end, which a plain string conversion would
    // drop.
    QTest::newRow("wrong magic") << QByteArray("JXB\x13\x00", 5) << "code file errror";
    QTest::newRow("magic cut short") << QByteArray("JXB", 3) << "code file errror";
    QTest::newRow("no package count") << QByteArray("JXB\x12", 4) << "code file errror";
    // Keeps the file header and three of the five bytes of the package header.
    QTest::newRow("truncated package header") << file({codePackage(code)}).left(5 + 3)
                                              << "pkg 0: header past the end of the file";
    QTest::newRow("count beyond the packages") << file({constPackage(1, pattern(64, 5))}, 2)
                                               << "pkg 1: header past the end of the file";
    // One byte short is enough to refuse. The reported payload includes the 4-byte word: 69632
    // bytes of code make 69636.
    QTest::newRow("package past the end") << file({codePackage(code)}).chopped(1)
                                          << pastEnd.arg(code.size() + 4);
    Package huge = constPackage(1, pattern(16, 6));
    // Only the claimed length is changed, the data stays short. Added to an offset of 10 in 32
    // bits, this length would wrap round to 9 and seem to fit, so the check must not overflow.
    huge.claimedLength = 0xFFFFFFFF;
    QTest::newRow("length 0xFFFFFFFF") << file({huge}) << pastEnd.arg(0xFFFFFFFFu);
    QTest::newRow("code package below 4") << file({Package{2, QByteArray(3, 'c')}}) << "pkg 0: length 3 below 4";
    QTest::newRow("constant package empty") << file({Package{4, QByteArray()}}) << "pkg 0: length 0 below 4";
    QTest::newRow("boot length 0xFFFFFFFF") << file({codePackage(codeImage(kBootArea + 4096, 7, 0xFFFFFFFF))})
                                            << "boot_code_len error\n";
    // Code that just fills the boot area leaves nothing to send and is refused; the usable rows go
    // down to 10 bytes more than that.
    QTest::newRow("code of exactly 64 KiB") << file({codePackage(codeImage(kBootArea, 8))})
                                            << "code_len 65536\n";
    QTest::newRow("code of one byte") << file({codePackage(QByteArray(1, 'c'))}) << "code_len 1\n";
    // The mirror of the usable row with a short package first: the size is judged on the last code
    // package, so an earlier good one does not help.
    QTest::newRow("a usable code package replaced by a short one")
        << file({codePackage(code), codePackage(QByteArray(300, 'c'))}) << "code_len 300\n";
}

void TestUpgradeImage::refusedImages()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, logLine);
    QVERIFY(!FirmwareImage::parse(file).usable);
    // On failure the message lists every captured line, which shows the reason that was given
    // instead.
    QVERIFY2(LogCapture::contains(logLine), qPrintable(LogCapture::lines().join(QLatin1Char('|'))));
}

// The check of a file cut anywhere stays inside the bytes it was given (the
// sanitizer build sees any read past them) and never accepts a cut image.
void TestUpgradeImage::checkReadsNothingPastTheEnd()
{
    const QByteArray whole = file({Package{1, pattern(9, 1)}, codePackage(codeImage(kBootArea + 300, 9)),
                                   constPackage(5, pattern(700, 10))});
    QVERIFY(FirmwareImage::parse(whole).usable);
    // Cuts go byte by byte below 400, where the headers at the front lie, and again once fewer
    // than 1200 bytes remain. In between, steps of 997 keep the run short. The empty file is left
    // to the refused rows.
    for (int cut = 1; cut < whole.size(); cut += (cut < 400 || whole.size() - cut < 1200) ? 1 : 997) {
        // Copies the bytes into a buffer of its own, so that reading on leaves the allocation
        // instead of finding the rest of the whole file.
        const QByteArray part(whole.constData(), cut);
        QVERIFY2(!FirmwareImage::parse(part).usable, qPrintable(QString::number(cut)));
    }
}

// The limit is inclusive: 8388608 bytes load, one more does not. An empty file loads too; it is
// parse that refuses it.
void TestUpgradeImage::loadSizes_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<int>("result");
    QTest::newRow("8 MiB") << qint64(8388608) << int(FirmwareImage::LOAD_OK);
    QTest::newRow("8 MiB and one byte") << qint64(8388609) << int(FirmwareImage::LOAD_TOO_LARGE);
    QTest::newRow("empty") << qint64(0) << int(FirmwareImage::LOAD_OK);
}

void TestUpgradeImage::loadSizes()
{
    QFETCH(qint64, size);
    const QString path = m_dir.filePath(QStringLiteral("size.fw"));
    QByteArray bytes = pattern(int(size), 11);
    QVERIFY(write(path, bytes));

    FirmwareImage image;
    QTEST(int(image.load(path)), "result");
    if (size <= FirmwareImage::kMaxSize) {
        QCOMPARE(image.bytes(), bytes);
        QVERIFY(LogCapture::contains(QStringLiteral("filesize=%1").arg(size)));
        if (size >= 4) {
            // The two bytes are logged high byte first but stand low byte first in the file, at
            // size - 4 and size - 3. The casts keep a byte such as 0xA7 from being sign-extended
            // to FFFFFFA7 where char is signed.
            const QString crc = QString::asprintf("FileCrc:0x%02X%02XH", std::uint8_t(bytes[int(size - 3)]),
                                                  std::uint8_t(bytes[int(size - 4)]));
            QVERIFY(LogCapture::contains(crc));
            QVERIFY(LogCapture::contains(QString::asprintf("File Size:0x%06XH", unsigned(size))));
        }
    } else {
        QCOMPARE(image.length(), 0);
        QVERIFY(LogCapture::contains(QStringLiteral("file error:file size > 8MB")));
    }
}

// Each failing load follows a fresh good one. Otherwise a length of 0 could be left over from the
// failure before and would prove nothing.
void TestUpgradeImage::failedLoadForgetsTheEarlierImage()
{
    const QString good = m_dir.filePath(QStringLiteral("good.fw"));
    QVERIFY(write(good, file({codePackage(codeImage(kBootArea + 100, 12))})));
    const QString large = m_dir.filePath(QStringLiteral("large.fw"));
    QVERIFY(write(large, QByteArray(int(FirmwareImage::kMaxSize) + 1, 'x')));

    FirmwareImage image;
    QCOMPARE(image.load(good), FirmwareImage::LOAD_OK);
    QVERIFY(image.parse().usable);
    QCOMPARE(image.load(large), FirmwareImage::LOAD_TOO_LARGE);
    QCOMPARE(image.length(), 0);
    QVERIFY(!image.parse().usable);

    QCOMPARE(image.load(good), FirmwareImage::LOAD_OK);
    QCOMPARE(image.load(m_dir.filePath(QStringLiteral("missing.fw"))), FirmwareImage::LOAD_NOT_OPENED);
    QCOMPARE(image.length(), 0);

    QCOMPARE(image.load(good), FirmwareImage::LOAD_OK);
    QCOMPARE(image.load(m_dir.path()), FirmwareImage::LOAD_NOT_OPENED);  // a directory
    QCOMPARE(image.length(), 0);

    // A named pipe is refused without being opened: nothing waits for a writer.
    const QString pipe = m_dir.filePath(QStringLiteral("pipe.fw"));
    WatchedPipe watched(pipe);
    QVERIFY(watched.isValid());
    QCOMPARE(image.load(good), FirmwareImage::LOAD_OK);
    QCOMPARE(image.load(pipe), FirmwareImage::LOAD_NOT_OPENED);
    // The return value alone would not tell a refusal before opening from one after it.
    QVERIFY(!watched.wasOpened());
    QCOMPARE(image.length(), 0);
    QVERIFY(LogCapture::lines().last().startsWith(QStringLiteral("not a regular file, not loaded:")));
}

void TestUpgradeImage::udevRuleCoversDeviceAndBootloader_data()
{
    QTest::addColumn<QString>("vendor");
    QTest::addColumn<QString>("product");
    QTest::newRow("running device") << "8888" << "1234";
    QTest::newRow("bootloader") << "8888" << "55aa";
}

// The installed rule gives the user access to both hidraw nodes.
void TestUpgradeImage::udevRuleCoversDeviceAndBootloader()
{
    QFETCH(QString, vendor);
    QFETCH(QString, product);
    // The macro must expand to a string literal with the path of the rule file, as QStringLiteral
    // accepts nothing else.
    QFile rules(QStringLiteral(VT40_UDEV_RULE));
    QVERIFY(rules.open(QIODevice::ReadOnly | QIODevice::Text));
    auto attribute = [](const QString& line, const QString& key) {
        const QRegularExpression re(QStringLiteral("ATTRS\\{%1\\}==\"([^\"]*)\"").arg(key));
        const QRegularExpressionMatch m = re.match(line);
        // A line that does not name the attribute does not restrict it, so it counts as a pattern
        // that matches any value.
        return m.hasMatch() ? m.captured(1) : QStringLiteral("*");
    };
    auto globMatches = [](const QString& glob, const QString& value) {
        // The converted pattern is anchored at both ends, so "55*" covers 55aa but "55" does not.
        // Case is ignored because hex ids may be written either way.
        return QRegularExpression(QRegularExpression::wildcardToRegularExpression(glob),
                                  QRegularExpression::CaseInsensitiveOption)
            .match(value)
            .hasMatch();
    };
    bool granted = false;
    for (const QString& line : QString::fromUtf8(rules.readAll()).split(QLatin1Char('\n'))) {
        if (line.trimmed().startsWith(QLatin1Char('#')) || !line.contains(QLatin1String("SUBSYSTEM==\"hidraw\""))
            || !(line.contains(QLatin1String("TAG+=\"uaccess\"")) || line.contains(QLatin1String("MODE="))))
            continue;
        // Vendor and product must match on the same line; two lines that cover one each grant
        // nothing.
        granted = granted
            || (globMatches(attribute(line, QStringLiteral("idVendor")), vendor)
                && globMatches(attribute(line, QStringLiteral("idProduct")), product));
    }
    QVERIFY(granted);
}

// Runs on a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestUpgradeImage)
#include "tst_upgrade_image.moc"
