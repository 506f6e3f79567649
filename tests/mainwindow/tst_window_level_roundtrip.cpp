// A save holds each channel level exactly as the device holds it, whatever
// its hundredths: the real window against the simulated VT40 of one model
// (LEVEL_ROUNDTRIP_MODEL) saves every level of the 0.1 dB grid and a spread
// of the 0.01 dB grid, seven at a time, bit for bit. Every few rounds the
// device is changed and the file loaded: its blocks come back byte for
// byte, and a second save is the first file again.
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <memory>

#include "Bytes.h"
#include "DeviceStates.h"
#include "MainWindowFixture.h"
#include "SimDeviceState.h"
#include "TestFiles.h"
#include "WindowFiles.h"

using namespace WindowFiles;

namespace {

// Levels a device can hold and a user can set: -60.0 … 0.0 dB by tenths,
// then hundredths spread over the range.
QVector<float> levels()
{
    QVector<float> out;
    for (int k = 0; k <= 600; ++k)
        out << static_cast<float>(-k / 10.0);
    for (int k = 1; k < 6000; k += 37)
        out << static_cast<float>(-k / 100.0);
    out << -0.01f << -59.99f << -2.09f << -2.11f;
    return out;
}

bool sameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Channel and tone blocks of the device.
QList<QByteArray> blocks(MainWindowRig& rig)
{
    QList<QByteArray> all;
    for (int b : {1, 2, 3, 4, 5, 6, 7, 0x20, 0x21, 0x22, 0x23})
        all << rig.block(b);
    return all;
}

// Band entries a channel lacks as any load leaves them (0 Hz, 0 dB, Q code
// 0): a mode file keeps nothing of them.
bool clearUnusedBands(MainWindowRig& rig)
{
    const QByteArray unused("\0\0\0\0\x78\0", DeviceState::BAND_ENTRY);
    for (int ch = 1; ch <= OUTPUT_CHANNEL_COUNT; ++ch) {
        QByteArray block = rig.block(ch);
        for (int n = channelBandCount(ch) + 1; n <= ModeRecord::BAND_COUNT; ++n)
            block.replace(DeviceState::bandAt(n), DeviceState::BAND_ENTRY, unused);
        if (!rig.device().setBlock(ch, block))
            return false;
    }
    return true;
}

bool setLevels(MainWindowRig& rig, const QVector<float>& level)
{
    for (int ch = 1; ch <= OUTPUT_CHANNEL_COUNT; ++ch) {
        QByteArray block = rig.block(ch);
        putFloat(block, SimLayout::kChLevel, level[ch - 1]);
        if (!rig.device().setBlock(ch, block))
            return false;
    }
    return true;
}

}  // namespace

class tst_window_level_roundtrip : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_rig = std::make_unique<MainWindowRig>(SimulatedVT40::LEVEL_ROUNDTRIP_MODEL);
        QVERIFY(clearUnusedBands(*m_rig));
        QTRY_VERIFY_WITH_TIMEOUT(m_rig->find<QPushButton>(QStringLiteral("pushButtonConnect"))->isEnabled(), kWait);
        QVERIFY(m_rig->connectDevice());
        m_notices = std::make_unique<NoticeCloser>();
    }

    void cleanupTestCase()
    {
        // Nothing was refused or corrected on the way.
        if (m_notices)
            QCOMPARE(m_notices->texts, QStringList());
        if (m_rig)
            QCOMPARE(correctionResults(*m_rig), 0);
        m_notices.reset();
        m_rig.reset();
    }

    void levelsComeBackExactly_data()
    {
        QTest::addColumn<QVector<float>>("level");  // CH1 … CH7
        QTest::addColumn<bool>("load");

        const QVector<float> all = levels();
        int round = 0;
        for (int start = 0; start < all.size(); start += OUTPUT_CHANNEL_COUNT, ++round) {
            QVector<float> level;
            for (int i = 0; i < OUTPUT_CHANNEL_COUNT; ++i)
                level << all[std::min(start + i, all.size() - 1)];
            const bool last = start + OUTPUT_CHANNEL_COUNT >= all.size();
            QTest::addRow("%.2f … %.2f dB", double(level.first()), double(level.last()))
                << level << (round % 16 == 0 || last);
        }
    }

    void levelsComeBackExactly()
    {
        QFETCH(QVector<float>, level);
        QFETCH(bool, load);
        MainWindowRig& rig = *m_rig;
        QVERIFY(setLevels(rig, level));
        QVERIFY(rig.readAll(kWait));
        const QList<QByteArray> original = blocks(rig);

        // The file holds the device's floats, bit for bit.
        const QString first = m_dir.filePath(QStringLiteral("levels.dat"));
        QVERIFY(save(rig, first));
        const QByteArray file = readFile(first);
        QVERIFY(accepted(file));
        for (int ch = 1; ch <= OUTPUT_CHANNEL_COUNT; ++ch) {
            const float saved = floatAt(file, modeChannelOffset(ch) + ModeRecord::LEVEL);
            QVERIFY2(sameBits(saved, level[ch - 1]), qPrintable(QStringLiteral("CH%1 saved %2 for %3")
                                                                    .arg(ch)
                                                                    .arg(double(saved), 0, 'g', 9)
                                                                    .arg(double(level[ch - 1]), 0, 'g', 9)));
        }
        if (!load)
            return;

        // Changed, then loaded: the device holds the originals again.
        QVector<float> other;
        for (float v : level)
            other << (v == -60.0f ? 0.0f : -60.0f);
        QVERIFY(setLevels(rig, other));
        QVERIFY(WindowFiles::load(rig, first));
        QCOMPARE(blocks(rig), original);

        // Saved again: the same file.
        const QString second = m_dir.filePath(QStringLiteral("levels-again.dat"));
        QVERIFY(save(rig, second));
        QCOMPARE(readFile(second), file);
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<MainWindowRig> m_rig;
    std::unique_ptr<NoticeCloser> m_notices;
};

QTEST_MAIN(tst_window_level_roundtrip)
#include "tst_window_level_roundtrip.moc"
