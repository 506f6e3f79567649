// The EQ band panels of the real window against the simulated VT40: a
// read-out and a mode-file load show exactly the device's values, every band
// of every channel edits the device, a band switched off holds gain 0 there,
// bypass, and the EQ reset of all channels or the current one.
#define QTEST_QPA_MOUSE_HANDLING
#include <QtTest>

#include <QTemporaryDir>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

#include "Bytes.h"
#include "CurveDataManager.h"
#include "Dialog.h"
#include "LineEdit.h"
#include "MainWindowFixture.h"
#include "PushButtonSwitch.h"
#include "SimDeviceState.h"
#include "TitleTestSupport.h"
#include "WidgetCurve.h"
#include "WidgetCurveConfig.h"
#include "WidgetCurveConfigItem.h"
#include "WidgetTop.h"

namespace {

int bandCount(int ch)
{
    return ch <= 4 ? 31 : 15;
}

int entry(int k)
{
    return SimLayout::kChBands + 6 * (k - 1);
}

// Device values of band k of channel ch that differ from band to band and
// from channel to channel: (Hz, gain code, Q code).
struct BandCodes {
    float hz;
    int gain;
    int q;
};
BandCodes deviceBand(int ch, int k)
{
    return {25.5f * k + ch, (k * 7 + ch * 13) % 241, 4 + (k * 5 + ch) % 147};
}

struct Window {
    MainWindowRig& rig;

    WidgetTop* page(int ch) { return rig.find<WidgetTop>(QStringLiteral("widgetTop%1").arg(ch)); }
    // Shows channel ch's page the way a user does: its strip's button.
    WidgetTop* show(int ch)
    {
        QTest::mouseClick(rig.find<QPushButton>(QStringLiteral("pushButtonChannel%1").arg(ch)), Qt::LeftButton);
        WidgetTop* p = page(ch);
        return p && p->isVisible() ? p : nullptr;
    }
    LineEditNum* field(int ch, const char* what, int k)
    {
        return page(ch)->findChild<LineEditNum*>(QStringLiteral("band%1_%2").arg(QLatin1String(what)).arg(k));
    }
    void type(int ch, const char* what, int k, const QString& text)
    {
        LineEditNum* f = field(ch, what, k);
        f->setFocus();
        f->selectAll();
        QTest::keyClicks(f, text);
        QTest::keyClick(f, Qt::Key_Return);
    }
    // The window shows the device's bands of channel ch, and so does the model.
    bool showsDeviceBands(int ch, QString* why)
    {
        const QByteArray b = rig.block(ch);
        for (int k = 1; k <= bandCount(ch); ++k) {
            const float hz = floatAt(b, entry(k));
            const float gain = (float(std::uint8_t(b[entry(k) + 4])) - 120.0f) / 10.0f;
            const float q = float(std::uint8_t(b[entry(k) + 5])) / 10.0f;
            const CurveInfo* point = CurveDataManager::instance()->pointParams(ch, k);
            const bool same = field(ch, "Hz", k)->value() == hz && field(ch, "Gain", k)->value() == gain
                && field(ch, "Q", k)->value() == q && point && point->freq == hz && point->gain == gain
                && point->q == q;
            if (!same) {
                *why = QStringLiteral("channel %1 band %2: device %3 Hz %4 dB Q %5, window %6 Hz %7 dB Q %8")
                           .arg(ch).arg(k).arg(hz).arg(gain).arg(q)
                           .arg(field(ch, "Hz", k)->value()).arg(field(ch, "Gain", k)->value())
                           .arg(field(ch, "Q", k)->value());
                return false;
            }
        }
        return true;
    }
};

}  // namespace

class tst_eqbands : public QObject {
    Q_OBJECT

private slots:
    void readOutShowsTheDeviceValues();
    void offBandHoldsGainZeroOnTheDevice();
    void bypassOnTheDevice();
    void resetCurrentThenAll();
    void modeFileLoadShowsTheFileAndTheDevice();
    // Last: its rows share one window (only one can be up at a time).
    void everyBandEditsTheDevice_data();
    void everyBandEditsTheDevice();
    void cleanupTestCase() { m_shared.reset(); }

private:
    std::unique_ptr<MainWindowRig> m_shared;
};

void tst_eqbands::readOutShowsTheDeviceValues()
{
    MainWindowRig rig(SimulatedVT40::VT40C);
    // Every band of every channel differs, gain codes from 0 to 240 and Q
    // codes from 0.4 to 15; channels 3 and 6 have their bypass on.
    for (int ch = 1; ch <= OUTPUT_CHANNEL_COUNT; ++ch) {
        QByteArray b = rig.block(ch);
        for (int k = 1; k <= SimLayout::kBandCount; ++k) {
            const BandCodes c = deviceBand(ch, k);
            putFloat(b, entry(k), c.hz);
            b[entry(k) + 4] = char(c.gain);
            b[entry(k) + 5] = char(c.q);
        }
        b[SimLayout::kChBypass] = char(ch == 3 || ch == 6 ? 1 : 0);
        QVERIFY(rig.device().setBlock(ch, b));
    }
    QVERIFY(rig.connectDevice());
    Window w{rig};
    for (int ch = 1; ch <= OUTPUT_CHANNEL_COUNT; ++ch) {
        QString why;
        QTRY_VERIFY2_WITH_TIMEOUT(w.showsDeviceBands(ch, &why), qPrintable(why), 10000);
        QCOMPARE(int(w.page(ch)->curveConfig()->peqPassValue()), ch == 3 || ch == 6 ? 1 : 0);
        QCOMPARE(w.page(ch)->curve()->m_painting->passThrough(), ch == 3 || ch == 6);
    }
    // Showing the page writes nothing back.
    const int writes = rig.parameterWrites().size();
    QVERIFY(w.show(5));
    QVERIFY(w.show(1));
    MainWindowRig::settle();
    QCOMPARE(rig.parameterWrites().size(), writes);
}

void tst_eqbands::everyBandEditsTheDevice_data()
{
    QTest::addColumn<int>("ch");
    for (int ch = 1; ch <= OUTPUT_CHANNEL_COUNT; ++ch)
        QTest::addRow("channel %d", ch) << ch;
}

void tst_eqbands::everyBandEditsTheDevice()
{
    QFETCH(int, ch);
    if (!m_shared) {
        m_shared = std::make_unique<MainWindowRig>(SimulatedVT40::VT40C);
        QVERIFY(m_shared->connectDevice());
    }
    MainWindowRig& rig = *m_shared;
    Window w{rig};
    QVERIFY(w.show(ch));
    const int bands = bandCount(ch);
    // Gain, Q and frequency of every band, each on the 0.1 grid.
    for (int k = 1; k <= bands; ++k) {
        const BandCodes c = deviceBand(ch + 2, k);
        w.type(ch, "Gain", k, QString::number((c.gain - 120) / 10.0, 'f', 1));
        w.type(ch, "Q", k, QString::number(c.q / 10.0, 'f', 1));
        w.type(ch, "Hz", k, QString::number(double(c.hz), 'f', 1));
    }
    for (int k = 1; k <= bands; ++k) {
        const BandCodes c = deviceBand(ch + 2, k);
        QTRY_COMPARE_WITH_TIMEOUT(rig.blockByte(ch, entry(k) + 5), c.q, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(rig.blockFloat(ch, entry(k)), c.hz, 10000);
        QCOMPARE(rig.blockByte(ch, entry(k) + 4), c.gain);
    }
    // The bands a 15-band page does not have keep the device's own.
    if (bands == 15) {
        const QByteArray fresh = SimulatedVT40(SimulatedVT40::VT40C).block(ch);
        QCOMPARE(rig.block(ch).mid(entry(16), 6 * 16), fresh.mid(entry(16), 6 * 16));
    }
}

void tst_eqbands::offBandHoldsGainZeroOnTheDevice()
{
    MainWindowRig rig(SimulatedVT40::VT40C);
    QVERIFY(rig.connectDevice());
    Window w{rig};
    QVERIFY(w.show(2));
    w.type(2, "Gain", 5, "6");
    QTRY_COMPARE(rig.blockByte(2, entry(5) + 4), 180);
    auto* sw = w.page(2)->findChild<PushButtonSwitch*>("bandSwitch_5");
    QTest::mouseClick(sw, Qt::LeftButton);
    QTRY_COMPARE(rig.blockByte(2, entry(5) + 4), 120);
    // Edits of an off band reach the device, without the gain.
    w.type(2, "Q", 5, "2.2");
    w.type(2, "Gain", 5, "-3");
    QTRY_COMPARE(rig.blockByte(2, entry(5) + 5), 22);
    QCOMPARE(rig.blockByte(2, entry(5) + 4), 120);
    QCOMPARE(w.field(2, "Gain", 5)->value(), -3.0f);
    QTest::mouseClick(sw, Qt::LeftButton);
    QTRY_COMPARE(rig.blockByte(2, entry(5) + 4), 90);
    QCOMPARE(rig.blockByte(2, entry(5) + 5), 22);
}

void tst_eqbands::bypassOnTheDevice()
{
    MainWindowRig rig(SimulatedVT40::VT40C);
    QVERIFY(rig.connectDevice());
    Window w{rig};
    for (int ch : {3, 7}) {
        QVERIFY(w.show(ch));
        auto* pass = w.page(ch)->findChild<PushButtonSwitch*>("eqPass");
        QTest::mouseClick(pass, Qt::LeftButton);
        QTRY_COMPARE(rig.blockByte(ch, SimLayout::kChBypass), 1);
        QVERIFY(w.page(ch)->curve()->m_painting->passThrough());
        QTest::mouseClick(pass, Qt::LeftButton);
        QTRY_COMPARE(rig.blockByte(ch, SimLayout::kChBypass), 0);
    }
    QCOMPARE(rig.blockByte(1, SimLayout::kChBypass), 0);
}

void tst_eqbands::resetCurrentThenAll()
{
    MainWindowRig rig(SimulatedVT40::VT40C);
    QVERIFY(rig.connectDevice());
    Window w{rig};
    const QByteArray fresh1 = SimulatedVT40(SimulatedVT40::VT40C).block(1);
    const QByteArray fresh2 = SimulatedVT40(SimulatedVT40::VT40C).block(2);
    for (int ch : {1, 2}) {
        QVERIFY(w.show(ch));
        for (int k : {1, 9, 15})
            w.type(ch, "Gain", k, QString::number(k - 7.5, 'f', 1));
        QTRY_COMPARE(rig.blockByte(ch, entry(15) + 4), 195);
    }

    // "当前" on channel 2: its EQ only, then its block is read back.
    const int reads2 = rig.traffic().blockUpdates.value(2);
    whenModal([](QDialog* d) { QTest::mouseClick(d->findChild<QPushButton*>("eqResetCurrent"), Qt::LeftButton); });
    QTest::mouseClick(w.page(2)->findChild<QPushButton*>("eqReset"), Qt::LeftButton);
    QTRY_COMPARE(rig.block(2).mid(entry(1), 6 * 31), fresh2.mid(entry(1), 6 * 31));
    QTRY_VERIFY(rig.traffic().blockUpdates.value(2) > reads2);
    QString why;
    QTRY_VERIFY2(w.showsDeviceBands(2, &why), qPrintable(why));
    QCOMPARE(w.field(2, "Gain", 9)->value(), 0.0f);
    QCOMPARE(rig.blockByte(1, entry(9) + 4), 135);
    QCOMPARE(w.field(1, "Gain", 9)->value(), 1.5f);

    // "所有" from channel 2's page: every channel, then the whole read-out.
    const int reads1 = rig.traffic().blockUpdates.value(1);
    whenModal([](QDialog* d) { QTest::mouseClick(d->findChild<QPushButton*>("eqResetAll"), Qt::LeftButton); });
    QTest::mouseClick(w.page(2)->findChild<QPushButton*>("eqReset"), Qt::LeftButton);
    QTRY_COMPARE(rig.block(1).mid(entry(1), 6 * 31), fresh1.mid(entry(1), 6 * 31));
    QTRY_VERIFY(rig.traffic().blockUpdates.value(1) > reads1);
    QTRY_VERIFY2(w.showsDeviceBands(1, &why), qPrintable(why));
    QCOMPARE(w.field(1, "Gain", 9)->value(), 0.0f);
    QVERIFY(rig.traffic().windowFunctions.contains(FUNC_READ_ALL_MODULES));

    // "取消" sends nothing.
    const int writes = rig.traffic().windowWrites.size();
    whenModal([](QDialog* d) { QTest::mouseClick(d->findChild<QPushButton*>("eqResetCancel"), Qt::LeftButton); });
    QTest::mouseClick(w.page(2)->findChild<QPushButton*>("eqReset"), Qt::LeftButton);
    MainWindowRig::settle();
    QCOMPARE(rig.traffic().windowWrites.size(), writes);
}

void tst_eqbands::modeFileLoadShowsTheFileAndTheDevice()
{
    MainWindowRig rig(SimulatedVT40::VT40C);
    QVERIFY(rig.connectDevice());
    Window w{rig};
    // A mode file from the device's own read-out, with bands of its own.
    QByteArray image(MODE_IMAGE_SIZE, '\0');
    std::memcpy(image.data(), MODE_FILE_MAGIC, 5);
    for (int ch = 1; ch <= OUTPUT_CHANNEL_COUNT; ++ch) {
        const QByteArray b = rig.block(ch);
        char* rec = image.data() + modeChannelOffset(ch);
        std::memcpy(rec, b.constData(), SimLayout::kChBands);
        rec[SimLayout::kChBypass] = char(ch == 4 ? 1 : 0);
        for (int k = 1; k <= SimLayout::kBandCount; ++k) {
            const BandCodes c = deviceBand(ch + 5, k);
            const float gain = (float(c.gain) - 120.0f) / 10.0f;
            const float q = float(c.q) / 10.0f;
            char* e = rec + SimLayout::kChBands + 14 * (k - 1);
            e[1] = char(POINT_KIND_BAND);
            std::memcpy(e + 2, &c.hz, 4);
            std::memcpy(e + 6, &gain, 4);
            std::memcpy(e + 10, &q, 4);
        }
    }
    // The device's own tone tail: a file without one is not a mode file the
    // tool could have written.
    const QByteArray deviceImage = rig.device().modeImage();
    image.replace(MODE_TONE_TAIL_OFFSET, MODE_TONE_TAIL_SIZE, deviceImage.mid(MODE_TONE_TAIL_OFFSET, MODE_TONE_TAIL_SIZE));
    QTemporaryDir dir;
    const QString path = dir.filePath("bands.dat");
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(image);
    }
    QVERIFY(QMetaObject::invokeMethod(&rig.window(), "on_loadModeFile", Q_ARG(QString, path)));
    // The device takes the file, and the window shows exactly what it holds.
    for (int ch = 1; ch <= OUTPUT_CHANNEL_COUNT; ++ch) {
        for (int k : {1, 15, bandCount(ch)}) {
            const BandCodes c = deviceBand(ch + 5, k);
            QTRY_COMPARE_WITH_TIMEOUT(rig.blockByte(ch, entry(k) + 4), c.gain, 20000);
            QCOMPARE(rig.blockByte(ch, entry(k) + 5), c.q);
            QCOMPARE(rig.blockFloat(ch, entry(k)), c.hz);
        }
    }
    for (int ch = 1; ch <= OUTPUT_CHANNEL_COUNT; ++ch) {
        QString why;
        QTRY_VERIFY2_WITH_TIMEOUT(w.showsDeviceBands(ch, &why), qPrintable(why), 20000);
        QCOMPARE(int(w.page(ch)->curveConfig()->peqPassValue()), ch == 4 ? 1 : 0);
    }
    // Saved again, the file carries the bypass and the bands as shown.
    const QString again = dir.filePath("again.dat");
    QVERIFY(QMetaObject::invokeMethod(&rig.window(), "on_saveModeFile", Q_ARG(QString, again)));
    QTRY_VERIFY(QFileInfo(again).size() == MODE_IMAGE_SIZE);
    QFile f(again);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray saved = f.readAll();
    for (int ch = 1; ch <= OUTPUT_CHANNEL_COUNT; ++ch) {
        const int rec = modeChannelOffset(ch);
        QCOMPARE(int(saved[rec + SimLayout::kChBypass]), ch == 4 ? 1 : 0);
        for (int k = 1; k <= bandCount(ch); ++k)
            QCOMPARE(saved.mid(rec + 24 + 14 * (k - 1) + 2, 12), image.mid(rec + 24 + 14 * (k - 1) + 2, 12));
    }
}

QTEST_MAIN(tst_eqbands)
#include "tst_eqbands.moc"
