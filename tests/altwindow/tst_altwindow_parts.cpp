// Pure parts of the alternate window: the mode record's codes, the
// device-limits record, and the file helpers and settings holder.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <cstring>
#include <limits>

#include "FileFunction.h"
#include "GlobalConfig.h"
#include "ModeImage2.h"

namespace {

// Builds a record by hand: eight single bytes with the delay code at index 2, the lowest frequency
// at 8, the highest at 12, and the presets from 16 in steps of four. Seven presets end at byte 44.
// The loop has no bound of its own, so the list must fit the record; bytes not written stay zero.
QByteArray limitsRecord(quint8 delayCode, float low, float high, std::initializer_list<float> presets)
{
    QByteArray r(DEVICE_LIMITS_SIZE, '\0');
    // The head bytes differ from one another in most rows, so a shifted copy fails the comparison
    // in limits().
    const quint8 head[8] = {9, 8, delayCode, 7, 6, 5, 4, 3};
    std::memcpy(r.data(), head, 8);
    std::memcpy(r.data() + 8, &low, 4);
    std::memcpy(r.data() + 12, &high, 4);
    int at = 16;
    for (float f : presets) {
        std::memcpy(r.data() + at, &f, 4);
        at += 4;
    }
    return r;
}

// The values run from 450 to 2000, so they fit a range of 20 to 20000 but not one that starts at
// 1000.
const std::initializer_list<float> kPresets = {2000, 900, 650, 1400, 450, 700, 1700};

// Reads the limits back as raw bytes, starting at DEVICE_INFO_BYTES. This works as long as the
// fields from there on lie in record order without padding; moving one of them breaks limits().
QByteArray runOf(const AppDefaultsRecord& d)
{
    return QByteArray(reinterpret_cast<const char*>(&d) + offsetof(AppDefaultsRecord, DEVICE_INFO_BYTES),
                      DEVICE_LIMITS_SIZE);
}

// True means that every byte was accepted. The file closes when f goes out of scope, so callers
// can read it straight away.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Keeps the order of the list, so comparisons against it also check sorting.
QStringList names(const QList<QFileInfo>& list)
{
    QStringList out;
    for (const QFileInfo& i : list)
        out << i.fileName();
    return out;
}

}  // namespace

// The cases need no device or window. Those that touch the disk work in a temporary folder of
// their own, which goes away at the end of the case.
class TestAltParts : public QObject {
    Q_OBJECT

private slots:
    void codes_data();
    void codes();
    void recordLayout();

    void limits_data();
    void limits();

    void makePath();
    void copyToFolder();
    void listing();
    void removeRecursive();
    void removeKeepsWhatLinksPointTo();
    void fileExists();
    void globalConfig();
};

void TestAltParts::codes_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<bool>("gain");
    QTest::addColumn<int>("code");
    QTest::newRow("gain -12 dB") << -12.0f << true << 0;
    QTest::newRow("gain +12 dB") << 12.0f << true << 240;
    // Gain codes count tenths of a dB from -12: (-0.05 + 12) * 10 = 119.5, and the fraction is
    // dropped, giving 119.
    QTest::newRow("gain -0.05 dB truncates") << -0.05f << true << 119;
    QTest::newRow("gain 0 dB") << 0.0f << true << 120;
    // (-13 + 12) * 10 = -10, whose low byte is 256 - 10 = 246. Range checks therefore have to
    // happen before coding.
    QTest::newRow("gain -13 dB keeps the low byte") << -13.0f << true << 246;
    QTest::newRow("gain NaN") << std::numeric_limits<float>::quiet_NaN() << true << 0;
    // Converting a float that does not fit an int is undefined in C++, so such values need a
    // defined code, here 0.
    QTest::newRow("gain beyond int") << 1e30f << true << 0;
    QTest::newRow("Q 4.3") << 4.3f << false << 43;
    // 2.3f is stored slightly below 2.3. Multiplied by ten in double precision and truncated it
    // would become 22, so this row guards the arithmetic.
    QTest::newRow("Q 2.3") << 2.3f << false << 23;
    QTest::newRow("Q infinite") << std::numeric_limits<float>::infinity() << false << 0;
}

void TestAltParts::codes()
{
    QFETCH(float, value);
    QFETCH(bool, gain);
    QFETCH(int, code);
    QCOMPARE(int(gain ? modeGainCode(value) : modeQCode(value)), code);
}

void TestAltParts::recordLayout()
{
    QCOMPARE(modeChannelOffset2(1), 5);
    QCOMPARE(modeChannelOffset2(7), 1433);
    // Eight records fit the image although a load delivers seven: the last starts at 5 + 7 * 238 =
    // 1671 and ends at 1909, two bytes before the end of the 1911-byte image.
    QCOMPARE(modeChannelOffset2(8) + MODE_CHANNEL_RECORD_2_SIZE, 1909);
    QCOMPARE(ModeRecord2::bandOffset(16), 142);
}

void TestAltParts::limits_data()
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<float>("stepMs");
    QTest::addColumn<float>("stepCm");
    QTest::addColumn<float>("stepInch");

    QTest::newRow("code 1") << limitsRecord(1, 20, 20000, kPresets) << true << 0.023f << 0.78f << 0.31f;
    QTest::newRow("code 2") << limitsRecord(2, 20, 20000, kPresets) << true << 0.021f << 0.71f << 0.28f;
    // Bounds of 19.6 and 20600 are still accepted, so the permitted range reaches a little past 20
    // to 20000.
    QTest::newRow("code 3") << limitsRecord(3, 19.6f, 20600, kPresets) << true << 0.01f << 0.34f << 0.13f;
    // An unknown delay code does not spoil the record: the limits are taken and the steps keep the
    // values set in limits().
    QTest::newRow("code 0 keeps the steps") << limitsRecord(0, 25, 18000, kPresets) << true << 0.5f << 5.0f
                                            << 2.0f;
    // Comparisons with NaN are false, so a plain test for low above high would let this through.
    QTest::newRow("NaN lowest") << limitsRecord(2, nan, 20000, kPresets) << false << 0.5f << 5.0f << 2.0f;
    QTest::newRow("infinite highest") << limitsRecord(2, 20, inf, kPresets) << false << 0.5f << 5.0f << 2.0f;
    QTest::newRow("NaN preset") << limitsRecord(2, 20, 20000, {2000, 900, nan, 1400, 450, 700, 1700}) << false
                                << 0.5f << 5.0f << 2.0f;
    QTest::newRow("inverted range") << limitsRecord(2, 20000, 20, kPresets) << false << 0.5f << 5.0f << 2.0f;
    // The presets equal the bounds too, which leaves the empty range as the sole reason to refuse.
    QTest::newRow("equal bounds") << limitsRecord(2, 1000, 1000, {1000, 1000, 1000, 1000, 1000, 1000, 1000})
                                  << false << 0.5f << 5.0f << 2.0f;
    QTest::newRow("below the crossover range") << limitsRecord(2, 5, 20000, kPresets) << false << 0.5f << 5.0f
                                               << 2.0f;
    QTest::newRow("above the crossover range") << limitsRecord(2, 20, 96000, kPresets) << false << 0.5f << 5.0f
                                               << 2.0f;
    // 900, 650, 450 and 700 lie below the lowest frequency of 1000.
    QTest::newRow("preset outside the bounds") << limitsRecord(2, 1000, 10000, kPresets) << false << 0.5f << 5.0f
                                               << 2.0f;
    QTest::newRow("negative preset") << limitsRecord(2, 20, 20000, {-2000, 900, 650, 1400, 450, 700, 1700})
                                     << false << 0.5f << 5.0f << 2.0f;
}

void TestAltParts::limits()
{
    QFETCH(QByteArray, record);
    QFETCH(bool, taken);
    QFETCH(float, stepMs);
    QFETCH(float, stepCm);
    QFETCH(float, stepInch);

    AppDefaultsRecord d = AppDefaults;
    // These steps match none of the delay codes' values, so both a kept and a replaced step can be
    // told apart.
    d.DELAY_STEP_MS = 0.5f;
    d.DELAY_STEP_CM = 5.0f;
    d.DELAY_STEP_INCH = 2.0f;
    const AppDefaultsRecord before = d;

    const auto* bytes = reinterpret_cast<const std::uint8_t*>(record.constData());
    QCOMPARE(deviceLimitsValid(bytes), taken);
    QCOMPARE(applyDeviceLimits(bytes, d), taken);
    // Taking a record is all or nothing: either the whole run equals the record or no byte of it
    // has changed.
    QCOMPARE(runOf(d), taken ? record : runOf(before));
    QCOMPARE(d.DELAY_STEP_MS, stepMs);
    QCOMPARE(d.DELAY_STEP_CM, stepCm);
    QCOMPARE(d.DELAY_STEP_INCH, stepInch);
    // Fields outside the run never change.
    QCOMPARE(d.SOURCE_PRIORITY, before.SOURCE_PRIORITY);
    QCOMPARE(d.DSP_SWITCH_DISABLES_PANELS, before.DSP_SWITCH_DISABLES_PANELS);
}

void TestAltParts::makePath()
{
    QTemporaryDir tmp;
    const QString deep = tmp.filePath("a/b/c");
    QVERIFY(FileFunction::makePath(deep));
    QVERIFY(QDir(deep).exists());
    QVERIFY(FileFunction::makePath(deep));  // existing: unchanged
    QVERIFY(writeFile(tmp.filePath("file"), "x"));
    QVERIFY(FileFunction::makePath(tmp.filePath("file/sub")));  // cannot be made: still true
    // The result of makePath() does not tell whether the folder exists; a caller that depends on
    // it has to look.
    QVERIFY(!QDir(tmp.filePath("file/sub")).exists());
}

void TestAltParts::copyToFolder()
{
    QTemporaryDir tmp;
    QVERIFY(QDir(tmp.path()).mkpath("a"));
    QVERIFY(QDir(tmp.path()).mkpath("c"));
    QVERIFY(writeFile(tmp.filePath("a/b.dat"), "mode"));

    // The second argument goes in as the folder and comes back as the full path of the copy, so
    // each call below gets a fresh string.
    QString folder = tmp.filePath("c/");
    QVERIFY(FileFunction::copyToFolder(tmp.filePath("a/b.dat"), folder));
    QCOMPARE(folder, tmp.filePath("c/b.dat"));
    QVERIFY(QFile::exists(tmp.filePath("c/b.dat")));

    QString again = tmp.filePath("c/");
    QVERIFY(!FileFunction::copyToFolder(tmp.filePath("a/b.dat"), again));  // the target exists

    QString plain = tmp.filePath("c");
    QVERIFY(FileFunction::copyToFolder(tmp.filePath("a/b.dat"), plain));
    // Folder and file name are joined without a separator. Without the trailing slash the copy
    // lands beside the folder, as "cb.dat".
    QCOMPARE(plain, tmp.filePath("cb.dat"));

    QString missing = tmp.filePath("c/");
    QVERIFY(!FileFunction::copyToFolder(tmp.filePath("a/none.dat"), missing));
    // When the source is missing, the caller's string stays as it was.
    QCOMPARE(missing, tmp.filePath("c/"));
}

void TestAltParts::listing()
{
    QTemporaryDir tmp;
    QDir root(tmp.path());
    QVERIFY(root.mkpath("top/sub/deeper"));
    QVERIFY(writeFile(tmp.filePath("top/b.txt"), "b"));
    QVERIFY(writeFile(tmp.filePath("top/a.txt"), "a"));
    QVERIFY(writeFile(tmp.filePath("top/sub/c.txt"), "c"));
    QVERIFY(writeFile(tmp.filePath("top/sub/deeper/d.txt"), "d"));
    // A link back up would loop if followed.
    QVERIFY(QFile::link(tmp.filePath("top"), tmp.filePath("top/sub/loop")));

    QList<QFileInfo> folders;
    QVERIFY(FileFunction::listFolders(tmp.filePath("top"), folders));
    QCOMPARE(names(folders), QStringList{"sub"});

    QList<QFileInfo> files;
    QVERIFY(FileFunction::listFilesRecursive(tmp.filePath("top"), files));
    // Subfolders come before a folder's own files, and names are sorted: "deeper" gives d.txt,
    // then the link in "sub" is listed as an entry without being entered, then c.txt, and last the
    // two files of "top".
    QCOMPARE(names(files), (QStringList{"d.txt", "loop", "c.txt", "a.txt", "b.txt"}));

    QList<QFileInfo> none;
    QVERIFY(!FileFunction::listFolders(tmp.filePath("missing"), none));
    QVERIFY(!FileFunction::listFilesRecursive(tmp.filePath("missing"), none));
    QVERIFY(none.isEmpty());
}

void TestAltParts::removeRecursive()
{
    // Qt takes an empty path for the current directory, so accepting one could delete the working
    // folder.
    QVERIFY(!FileFunction::removeRecursive(QString()));
    QTemporaryDir tmp;
    QVERIFY(FileFunction::removeRecursive(tmp.filePath("missing")));

    QVERIFY(QDir(tmp.path()).mkpath("gone/sub/deeper"));
    QVERIFY(writeFile(tmp.filePath("gone/a"), "a"));
    QVERIFY(writeFile(tmp.filePath("gone/sub/deeper/b"), "b"));
    QVERIFY(FileFunction::removeRecursive(tmp.filePath("gone")));
    QVERIFY(!QDir(tmp.filePath("gone")).exists());

    // A hidden entry is not listed, so its folder stays.
    QVERIFY(QDir(tmp.path()).mkpath("kept"));
    QVERIFY(writeFile(tmp.filePath("kept/.hidden"), "h"));
    QVERIFY(writeFile(tmp.filePath("kept/plain"), "p"));
    // Failure does not mean that nothing happened: the plain file is gone although the call
    // returns false.
    QVERIFY(!FileFunction::removeRecursive(tmp.filePath("kept")));
    QVERIFY(QFile::exists(tmp.filePath("kept/.hidden")));
    QVERIFY(!QFile::exists(tmp.filePath("kept/plain")));
}

void TestAltParts::removeKeepsWhatLinksPointTo()
{
    QTemporaryDir tmp;
    QDir root(tmp.path());
    QVERIFY(root.mkpath("outside/inner"));
    QVERIFY(writeFile(tmp.filePath("outside/keep.txt"), "keep"));
    QVERIFY(writeFile(tmp.filePath("outside/inner/keep2.txt"), "keep"));
    QVERIFY(writeFile(tmp.filePath("lonely.txt"), "keep"));
    QVERIFY(root.mkpath("target/sub"));
    QVERIFY(writeFile(tmp.filePath("target/sub/own.txt"), "own"));
    // Links sit at the top and one level down, and point to a folder and to a file. Following any
    // of them would delete data outside the target.
    QVERIFY(QFile::link(tmp.filePath("outside"), tmp.filePath("target/linkToFolder")));
    QVERIFY(QFile::link(tmp.filePath("outside"), tmp.filePath("target/sub/deepLink")));
    QVERIFY(QFile::link(tmp.filePath("lonely.txt"), tmp.filePath("target/linkToFile")));

    QVERIFY(FileFunction::removeRecursive(tmp.filePath("target")));
    QVERIFY(!QFileInfo::exists(tmp.filePath("target")));
    QVERIFY(QFile::exists(tmp.filePath("outside/keep.txt")));
    QVERIFY(QFile::exists(tmp.filePath("outside/inner/keep2.txt")));
    QVERIFY(QFile::exists(tmp.filePath("lonely.txt")));
}

void TestAltParts::fileExists()
{
    QTemporaryDir tmp;
    QVERIFY(QDir(tmp.path()).mkpath("c"));
    QVERIFY(writeFile(tmp.filePath("c/b.dat"), "x"));
    QVERIFY(FileFunction::fileExists("b.dat", tmp.filePath("c/")));
    // The name is appended directly to the folder, so this looks for "cb.dat". Callers must pass
    // the trailing slash, as with copyToFolder().
    QVERIFY(!FileFunction::fileExists("b.dat", tmp.filePath("c")));
}

void TestAltParts::globalConfig()
{
    GlobalConfig* config = GlobalConfig::instance();
    QCOMPARE(GlobalConfig::instance(), config);
    // The object is shared by the whole process, so this holds because no earlier case sets a
    // value.
    QVERIFY(config->first().isEmpty());
    QVERIFY(config->second().isEmpty());
    config->setFirst("one");
    config->setSecond("two");
    QCOMPARE(GlobalConfig::instance()->first(), QString("one"));
    QCOMPARE(GlobalConfig::instance()->second(), QString("two"));
}

QTEST_GUILESS_MAIN(TestAltParts)
#include "tst_altwindow_parts.moc"
