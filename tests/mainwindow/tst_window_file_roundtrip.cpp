// What the window saves restores the device:
// through the real window against the simulated VT40 of each model, a
// device holding any state a device can hold (DeviceStates.h) is saved to a
// mode file, changed, and loaded again. The archive's round trip is in
// tst_window_archive_roundtrip.
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

#include "DeviceStates.h"
#include "MainWindowFixture.h"
#include "ModalDialogs.h"
#include "ModeImageCheck.h"
#include "TestFiles.h"
#include "WindowFiles.h"

using namespace WindowFiles;

namespace {

// Where channel block `now` differs from `original` in what a mode file
// restores: all but the bands the channel lacks. A save keeps the delay to
// 0.1 ms (after the car panel's 0.023 ms step), so the delay comes back on
// that grid, within half of each.
QString channelDifference(const QByteArray& original, const QByteArray& now, int ch)
{
    using namespace ModeRecord;
    if (original.left(DELAY) != now.left(DELAY))
        return QStringLiteral("CH%1 routing, mute, phase or level").arg(ch);
    const float was = floatAt(original, DELAY);
    const float is = floatAt(now, DELAY);
    const float tenths = is * 10;
    if (std::fabs(is - was) > 0.05f + 0.0115f + 1e-4f || std::fabs(tenths - std::round(tenths)) > 1e-3f)
        return QStringLiteral("CH%1 delay %2, was %3").arg(ch).arg(double(is)).arg(double(was));
    if (original.mid(HPF, BANDS - HPF) != now.mid(HPF, BANDS - HPF))
        return QStringLiteral("CH%1 crossover or pass-through").arg(ch);
    for (int n = 1; n <= ModeLimits::bandCountOf(ch); ++n) {
        const int at = DeviceState::bandAt(n);
        if (original.mid(at, DeviceState::BAND_ENTRY) != now.mid(at, DeviceState::BAND_ENTRY))
            return QStringLiteral("CH%1 band %2").arg(ch).arg(n);
    }
    return QString();
}

}  // namespace

class tst_window_file_roundtrip : public QObject {
    Q_OBJECT

    // Channel and tone blocks of the device.
    static QList<QByteArray> blocks(MainWindowRig& rig)
    {
        QList<QByteArray> all;
        for (int b : {1, 2, 3, 4, 5, 6, 7, 0x20, 0x21, 0x22, 0x23})
            all << rig.block(b);
        return all;
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // The device's state, saved by the window and loaded back into a
    // changed device, is the device's state again.
    void modeFileRestoresTheDevice_data()
    {
        QTest::addColumn<int>("variant");
        QTest::newRow("VT40") << int(SimulatedVT40::VT40);
        QTest::newRow("VT40B") << int(SimulatedVT40::VT40B);
        QTest::newRow("VT40C") << int(SimulatedVT40::VT40C);
    }

    void modeFileRestoresTheDevice()
    {
        QFETCH(int, variant);
        MainWindowRig rig{SimulatedVT40::Variant(variant)};
        QVERIFY(DeviceState::apply(rig.device(), 1));
        const QList<QByteArray> original = blocks(rig);
        QTRY_VERIFY_WITH_TIMEOUT(rig.find<QPushButton>(QStringLiteral("pushButtonConnect"))->isEnabled(), 5000);
        QVERIFY(rig.connectDevice());

        // Nothing to correct, nothing refused: no notice comes up.
        NoticeCloser notices;
        const QString path = m_dir.filePath(QStringLiteral("state-%1.dat").arg(variant));
        QVERIFY(save(rig, path));
        QVERIFY(accepted(readFile(path)));
        QVERIFY(drained(rig));
        QCOMPARE(correctionResults(rig), 0);

        QVERIFY(DeviceState::apply(rig.device(), 5));
        const QList<QByteArray> changed = blocks(rig);
        for (int i = 0; i < changed.size(); ++i)
            QVERIFY(changed[i] != original[i]);
        QVERIFY(load(rig, path));
        QCOMPARE(notices.texts, QStringList());
        QCOMPARE(rig.device().lastUpload(), readFile(path));
        const QList<QByteArray> now = blocks(rig);
        for (int ch = 1; ch <= OUTPUT_CHANNEL_COUNT; ++ch) {
            const QString why = channelDifference(original[ch - 1], now[ch - 1], ch);
            QVERIFY2(why.isEmpty(), qPrintable(why));
        }
        for (int t = 0; t < 4; ++t)
            QCOMPARE(now[OUTPUT_CHANNEL_COUNT + t], original[OUTPUT_CHANNEL_COUNT + t]);
        // The delay editors show at most what a user may enter.
        for (int ch = 1; ch <= OUTPUT_CHANNEL_COUNT; ++ch) {
            auto* editor = rig.find<QLineEdit>(QStringLiteral("editDelay%1").arg(ch));
            QVERIFY(editor);
            QVERIFY2(editor->text().toFloat() <= 10.0f, qPrintable(editor->text()));
        }
    }

private:
    QTemporaryDir m_dir;
};

QTEST_MAIN(tst_window_file_roundtrip)
#include "tst_window_file_roundtrip.moc"
