// A device holding values the value check refuses (a corrupted block),
// through the real window against the simulated VT40: the mode file is
// saved with each such value put onto the nearest one the check accepts,
// the user is told in one sentence, the log names each corrected field, and
// the file loads again and gives the device the corrected values.
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>
#include <memory>

#include "DeviceStates.h"
#include "FileRefusalText.h"
#include "MainWindowFixture.h"
#include "ModalDialogs.h"
#include "TestFiles.h"
#include "UserInput.h"
#include "WindowFiles.h"

using namespace WindowFiles;

class tst_window_file_corrections : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_rig = std::make_unique<MainWindowRig>(SimulatedVT40::VT40C);
        QVERIFY(DeviceState::apply(m_rig->device(), 3));
        QTRY_VERIFY_WITH_TIMEOUT(m_rig->find<QPushButton>(QStringLiteral("pushButtonConnect"))->isEnabled(), 5000);
        QVERIFY(m_rig->connectDevice());
    }

    void cleanupTestCase() { m_rig.reset(); }

    // One corrupted field at a time. The values the panels keep as they
    // came (codes, delays) and those they do not take (no number, beyond the
    // strip's range, a code no control has) alike.
    void corruptedDeviceSavesCorrected_data()
    {
        QTest::addColumn<int>("block");  // 0x20: all four tone blocks
        QTest::addColumn<int>("offset");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("logged");  // the log line's field and values
        QTest::addColumn<QByteArray>("after");
        const auto f = floatBytes;
        auto b = [](int v) { return QByteArray(1, char(v)); };
        const float nan = std::numeric_limits<float>::quiet_NaN();
        using namespace ModeRecord;
        const int bandQ5 = DeviceState::bandAt(5) + 5;
        const int bandGain1 = DeviceState::bandAt(1) + 4;
        QTest::newRow("band Q code 200") << 3 << bandQ5 << b(200) << "channel 3 band 5 offset \\d+: band Q 20 -> 15"
                                         << b(150);
        QTest::newRow("band gain code 250") << 2 << bandGain1 << b(250)
                                            << "channel 2 band 1 offset \\d+: band gain 13 -> 12" << b(240);
        QTest::newRow("tone code 250") << 0x20 << ToneRecord::BAND_GAIN << b(250)
                                       << "tone band 1 offset \\d+: tone gain 250 -> 240" << b(240);
        QTest::newRow("delay 1e30 ms") << 4 << DELAY << f(1e30f) << "channel 4 offset \\d+: delay 1e\\+30 -> 20.01"
                                       << f(ModeLimits::DELAY_HIGHEST_MS);
        QTest::newRow("delay NaN") << 1 << DELAY << f(nan) << "channel 1 offset \\d+: delay nan -> 0" << f(0);
        QTest::newRow("level NaN") << 6 << LEVEL << f(nan) << "channel 6 offset \\d+: level nan -> -60" << f(-60);
        QTest::newRow("level +5 dB") << 1 << LEVEL << f(5) << "channel 1 offset \\d+: level 5 -> 0" << f(0);
        QTest::newRow("mute 7") << 5 << MUTE << b(7) << "channel 5 offset \\d+: mute 7 -> 1" << b(1);
        QTest::newRow("routing 0xC1") << 7 << ROUTE << b(0xC1) << "channel 7 offset \\d+: routing mask 193 -> 1" << b(1);
        QTest::newRow("low-pass at 1e30 Hz") << 2 << LPF << f(1e30f)
                                             << "channel 2 offset \\d+: low-pass frequency 1e\\+30 -> 20601" << f(20601);
        QTest::newRow("slope code 9") << 3 << HPF + FILTER_SLOPE << b(9) << "channel 3 offset \\d+: high-pass slope 9 -> 7"
                                      << b(7);
    }

    void corruptedDeviceSavesCorrected()
    {
        QFETCH(int, block);
        QFETCH(int, offset);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, logged);
        QFETCH(QByteArray, after);
        MainWindowRig& rig = *m_rig;
        const QList<int> spoiled = block == 0x20 ? QList<int>{0x20, 0x21, 0x22, 0x23} : QList<int>{block};
        for (int n : spoiled)
            QVERIFY(rig.device().setBlock(n, rig.block(n).replace(offset, bytes.size(), bytes)));
        QVERIFY(rig.readAll(kWait));

        // Saved, corrected, told and logged.
        const QString path = m_dir.filePath(QStringLiteral("corrected-%1.dat").arg(QTest::currentDataTag()));
        const int copies = block == 0x20 ? ToneRecord::MODULES : 1;
        for (int i = 0; i < copies; ++i)
            QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^on_saveModeFile: corrected, " + logged + "$"));
        NoticeReader notice;
        QVERIFY(save(rig, path));
        QTRY_VERIFY_WITH_TIMEOUT(notice.seen, kWait);
        QCOMPARE(notice.text, FileRefusalText::correctedText(FUNC_SAVE_MODE_FILE));
        const QByteArray file = readFile(path);
        QVERIFY(accepted(file));

        // It loads, and the device holds the corrected value; saved again,
        // nothing is left to correct. No notice comes up.
        NoticeCloser notices;
        QVERIFY(load(rig, path));
        for (int n : spoiled)
            QCOMPARE(rig.block(n).mid(offset, after.size()), after);
        const int told = correctionResults(rig);
        QVERIFY(save(rig, path));
        QVERIFY(drained(rig));
        QCOMPARE(correctionResults(rig), told);
        QCOMPARE(notices.texts, QStringList());
    }

    // A level the device held that the strip did not take, then written by
    // the user with the value the strip showed: the device holds the user's
    // value now, and the save keeps it as it is.
    void valueTheUserWroteIsKept()
    {
        MainWindowRig& rig = *m_rig;
        auto* field = rig.find<QLineEdit>(QStringLiteral("editChannelLevel6"));
        QVERIFY(field);
        const QString shown = field->text();
        const float nan = std::numeric_limits<float>::quiet_NaN();
        QVERIFY(rig.device().setBlock(6, rig.block(6).replace(ModeRecord::LEVEL, 4, floatBytes(nan))));
        QVERIFY(rig.readAll(kWait));
        QCOMPARE(field->text(), shown);
        typeValue(field, shown);
        QTRY_COMPARE_WITH_TIMEOUT(rig.blockFloat(6, ModeRecord::LEVEL), shown.toFloat(), kWait);

        const int told = correctionResults(rig);
        const QString path = m_dir.filePath(QStringLiteral("user.dat"));
        NoticeCloser notices;
        QVERIFY(save(rig, path));
        QVERIFY(drained(rig));
        QCOMPARE(correctionResults(rig), told);
        QCOMPARE(notices.texts, QStringList());
        QCOMPARE(floatAt(readFile(path), modeChannelOffset(6) + ModeRecord::LEVEL), shown.toFloat());
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<MainWindowRig> m_rig;
};

QTEST_MAIN(tst_window_file_corrections)
#include "tst_window_file_corrections.moc"
