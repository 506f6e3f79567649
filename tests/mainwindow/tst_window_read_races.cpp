// A change the user makes while the device is read back stays on screen: an
// answer whose read may have left before the user's write is not shown, and
// the window ends showing what the device holds. The real window against the
// simulated VT40, each change timed to the moment its own answer is on its
// way to the window (a direct connection on the device manager's signal sees
// the answer before the window's queued slot runs). Judged once everything
// has drained.
#include <QLoggingCategory>
#include <QPushButton>
#include <QtTest>

#include <cmath>
#include <functional>

#include "Bytes.h"
#include "DeviceAddressTable.h"
#include "LineEdit.h"
#include "MainWindowFixture.h"
#include "PushButtonSwitch.h"
#include "SimDeviceState.h"
#include "Slider.h"
#include "TestWaits.h"
#include "UserInput.h"
#include "VirtualDeviceDW510Executor.h"
#include "WidgetBottom.h"
#include "WidgetCar.h"
#include "WidgetMainValume.h"
#include "WidgetTitle.h"
#include "WidgetTop.h"
#include "WindowFiles.h"

namespace {

using namespace SimLayout;

const float kLevel = -30.0f;  // CH1
const float kDelay = 1.012f;  // CH2, ms
const float kMaster = -20.0f;

enum Field { Level, Delay };
enum ReadOut { Connect, Recall, Load };

// Answers that carry what a read-out shows: blocks and the DSP switch.
bool isReadOutAnswer(const RequestData* d)
{
    return d && (d->id == System_Read_Module || d->id == DW510_System_DSPEnable);
}

}  // namespace

class tst_window_read_races : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void commitWhileItsBlockIsOnItsWay_data();
    void commitWhileItsBlockIsOnItsWay();
    void dspSwitchDuringConnectReadOut_data();
    void dspSwitchDuringConnectReadOut();
    void masterLevelWithStatusReadsInFlight_data();
    void masterLevelWithStatusReadsInFlight();

private:
    MainWindowRig& rig() { return *m_rig; }
    // Runs `user` once, at the moment the device manager hands on the first
    // answer that `which` picks (before the window has it).
    void atAnswer(const std::function<bool(const RequestData*)>& which, const std::function<void()>& user);
    bool fired() const { return m_fired; }
    // Whatever was on its way has reached the window: a read of another
    // target, sent after it all, answered twice over (the second after any
    // read that answers to the first round asked for).
    bool drained();
    void disconnect();
    // The device holds the starting values; connected, the window shows them.
    void prepare();
    // Number of writes the device received to attribute `id`.
    int writesTo(int id) const;

    std::unique_ptr<MainWindowRig> m_rig;
    QObject* m_hook = nullptr;
    bool m_fired = false;
};

void tst_window_read_races::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    m_rig = std::make_unique<MainWindowRig>(SimulatedVT40::VT40, true, 50, 20);
    QVERIFY(rig().connectDevice());
}

void tst_window_read_races::cleanupTestCase()
{
    delete m_hook;
    m_rig.reset();
}

void tst_window_read_races::atAnswer(const std::function<bool(const RequestData*)>& which,
                                     const std::function<void()>& user)
{
    delete m_hook;
    m_hook = new QObject;
    m_fired = false;
    // Once fired, the hook touches nothing of the test that armed it.
    connect(rig().deviceManager(), &VirtualDeviceManager::evt_updateUi, m_hook, [this, which, user](RequestData* d) {
        if (m_fired || !which(d))
            return;
        m_fired = true;
        user();
    }, Qt::DirectConnection);
}

bool tst_window_read_races::drained()
{
    for (int round = 0; round < 2; ++round) {
        MainWindowRig::settle();
        const int before = rig().traffic().updates.value(System_Noise);
        emit rig().window().evt_dataChanged(newRequest(DATA_TYPE_NONE, System_Noise, CMD_READ));
        if (!QTest::qWaitFor([&] { return rig().traffic().updates.value(System_Noise) > before; }, kWaitMs))
            return false;
    }
    MainWindowRig::settle();
    return true;
}

void tst_window_read_races::disconnect()
{
    if (!rig().window().isDeviceConnected())
        return;
    QTest::mouseClick(rig().find<QPushButton>(QStringLiteral("pushButtonConnect")), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!rig().device().linkOpen(), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(rig().find<QPushButton>(QStringLiteral("pushButtonConnect"))->isEnabled(), kWaitMs);
    MainWindowRig::settle();
}

void tst_window_read_races::prepare()
{
    if (!rig().window().isDeviceConnected())
        QVERIFY(rig().connectDevice());
    // The DSP on, at the device and on the switch (which a failed row may
    // have left apart).
    auto* dsp = rig().find<PushButtonSwitch>(QStringLiteral("switchDsp"));
    for (int click = 0; click < 2 && !(rig().device().dspEnabled() && dsp->value() == 1); ++click) {
        QTest::mouseClick(dsp, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(rig().device().dspEnabled(), dsp->value() == 1, kWaitMs);
    }
    QVERIFY(rig().device().dspEnabled() && dsp->value() == 1);
    SimulatedVT40& device = rig().device();
    QByteArray system = device.block(0);
    putFloat(system, kSysMasterLevel, kMaster);
    system[kSysDelayUnit] = 0;  // ms
    QVERIFY(device.setBlock(0, system));
    QByteArray ch1 = device.block(1);
    putFloat(ch1, kChLevel, kLevel);
    QVERIFY(device.setBlock(1, ch1));
    QByteArray ch2 = device.block(2);
    putFloat(ch2, kChDelay, kDelay);
    QVERIFY(device.setBlock(2, ch2));
    QVERIFY(rig().readAll(kWaitMs));
    QVERIFY(drained());
    QCOMPARE(rig().find<LineEditNum>(QStringLiteral("editChannelLevel1"))->displayValue(), kLevel);
    QApplication::setActiveWindow(&rig().window());
    QVERIFY(QTest::qWaitForWindowActive(&rig().window(), kWaitMs));
}

int tst_window_read_races::writesTo(int id) const
{
    const DeviceAddress at = DeviceAddressTable::entries[size_t(id)];
    return m_rig->payloadsTo(at.module, at.address).size();
}

void tst_window_read_races::commitWhileItsBlockIsOnItsWay_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("readOut");
    for (int f : {Level, Delay}) {
        const char* name = f == Level ? "CH1 level" : "CH2 delay";
        QTest::addRow("%s, connect", name) << f << int(Connect);
        QTest::addRow("%s, preset recall", name) << f << int(Recall);
        QTest::addRow("%s, mode-file load", name) << f << int(Load);
    }
}

// Enter pressed while the answer of the field's own block has passed the
// executor and not yet reached the window.
void tst_window_read_races::commitWhileItsBlockIsOnItsWay()
{
    QFETCH(int, field);
    QFETCH(int, readOut);
    prepare();
    if (QTest::currentTestFailed())
        return;
    const int block = field == Level ? 1 : 2;
    const int id = field == Level ? channelBase(1) + Channel_Level : channelBase(2) + Channel_Delay;
    const QString typed = field == Level ? QStringLiteral("-7") : QStringLiteral("2.024");
    auto* edit = rig().find<LineEditNum>(field == Level ? QStringLiteral("editChannelLevel1")
                                                        : QStringLiteral("editDelay2"));
    QVERIFY(edit);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("start.dat"));
    if (readOut == Recall)
        QVERIFY(rig().device().setPreset(4, rig().device().modeImage()));
    if (readOut == Load)
        QVERIFY(WindowFiles::save(rig(), path));
    if (readOut == Connect)
        disconnect();
    const int writesBefore = writesTo(id);

    bool committed = false;
    atAnswer([block](const RequestData* d) { return d && d->id == System_Read_Module && d->data[0] == block; },
             [&] {
                 QTest::mouseClick(edit, Qt::LeftButton);
                 typeValue(edit, typed);
                 committed = true;
             });
    switch (readOut) {
    case Connect:
        QTest::mouseClick(rig().find<QPushButton>(QStringLiteral("pushButtonConnect")), Qt::LeftButton);
        break;
    case Recall:
        action(rig(), "actionRecall4")->trigger();
        break;
    case Load:
        triggerWithFile(rig(), "actionImport", path);
        break;
    }
    QTRY_VERIFY_WITH_TIMEOUT(committed, kWaitMs);
    if (field == Level)
        QTRY_COMPARE_WITH_TIMEOUT(rig().blockFloat(1, kChLevel), -7.0f, kWaitMs);
    else
        QTRY_VERIFY_WITH_TIMEOUT(std::fabs(rig().blockFloat(2, kChDelay) - 2.024f) < 1e-3f, kWaitMs);
    QVERIFY(drained());

    QCOMPARE(writesTo(id) - writesBefore, 1);
    if (field == Level) {
        QCOMPARE(rig().blockFloat(1, kChLevel), -7.0f);
        QCOMPARE(edit->displayValue(), -7.0f);
        QCOMPARE(edit->text(), QStringLiteral("-7.0"));
        QCOMPARE(rig().find<Slider>(QStringLiteral("sliderChannelLevel1"))->displayValue(), -7.0f);
    } else {
        const float held = rig().blockFloat(2, kChDelay);
        WidgetCar* car = rig().window().bottom()->m_car;
        QCOMPARE(car->storedDelay(2), held);
        QCOMPARE(edit->text(), QString::number(double(held), 'f', 3));
    }
}

void tst_window_read_races::dspSwitchDuringConnectReadOut_data()
{
    QTest::addColumn<int>("answer");  // of the read-out: blocks 0..7, 0x20..0x23, the DSP switch
    for (int k = 0; k < 13; ++k)
        QTest::addRow("at answer %d", k + 1) << k;
}

// The switch clicked off at one answer of a connect read-out: the switch, the
// channel page and the device agree once it has drained.
void tst_window_read_races::dspSwitchDuringConnectReadOut()
{
    QFETCH(int, answer);
    prepare();
    if (QTest::currentTestFailed())
        return;
    disconnect();
    auto* dsp = rig().find<PushButtonSwitch>(QStringLiteral("switchDsp"));
    QCOMPARE(dsp->value(), 1);
    const int writesBefore = writesTo(DW510_System_DSPEnable);

    int seen = 0;
    atAnswer([&seen, answer](const RequestData* d) { return isReadOutAnswer(d) && seen++ == answer; },
             [dsp] { QTest::mouseClick(dsp, Qt::LeftButton); });
    QTest::mouseClick(rig().find<QPushButton>(QStringLiteral("pushButtonConnect")), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(fired(), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!rig().device().dspEnabled(), kWaitMs);
    QVERIFY(drained());

    QCOMPARE(writesTo(DW510_System_DSPEnable) - writesBefore, 1);
    QVERIFY(!rig().device().dspEnabled());
    QCOMPARE(dsp->value(), 0);
    QVERIFY(!rig().window().currentPage()->isEnabled());
}

void tst_window_read_races::masterLevelWithStatusReadsInFlight_data()
{
    QTest::addColumn<bool>("held");  // a second commit, held by the limiter
    QTest::newRow("one commit behind a read-all") << false;
    QTest::newRow("second commit held by the limiter") << true;
}

// Status reads every 300 ms, answers after 60 ms, a read-all queued before
// the commit, the commit perhaps held by the limiter: from Enter on, the field and the slider show no other
// level than the one typed, and the device ends with it.
void tst_window_read_races::masterLevelWithStatusReadsInFlight()
{
    QFETCH(bool, held);
    prepare();
    if (QTest::currentTestFailed())
        return;
    auto* edit = rig().find<LineEditNum>(QStringLiteral("editMainVolume"));
    auto* slider = rig().find<Slider>(QStringLiteral("sliderMainVolume"));
    QVERIFY(edit && slider);
    rig().deviceManager()->setHeartInterval(300);
    rig().deviceManager()->setLimitInterval(LIMIT_INTERVAL_MS);
    rig().device().setAnswerDelay(60);
    const auto restore = qScopeGuard([this] {
        rig().device().setAnswerDelay(0);
        rig().deviceManager()->setHeartInterval(50);
        rig().deviceManager()->setLimitInterval(20);
    });
    const int writesBefore = writesTo(System_Master_Level);

    QTest::mouseClick(edit, Qt::LeftButton);
    // The read-all goes first; while its reads are answered, status reads
    // queue behind them, and the commit behind those.
    emit rig().window().evt_systemFunc(newSystemData(FUNC_READ_ALL_MODULES, CATEGORY_READ_ALL), false);
    QTest::qWait(450);
    if (held)
        typeValue(edit, QStringLiteral("-15"));  // goes out at once; the next is held
    retype(edit, QStringLiteral("-12"));
    QTest::keyClick(edit, Qt::Key_Return);

    QStringList otherLevels;
    const auto watch = [&] {
        if (edit->displayValue() != -12.0f || slider->displayValue() != -12.0f)
            otherLevels << QStringLiteral("%1 / %2").arg(edit->text()).arg(double(slider->displayValue()));
    };
    watch();
    QMetaObject::Connection a = connect(edit, &QLineEdit::textChanged, this, watch);
    QMetaObject::Connection b = connect(slider, &QSlider::valueChanged, this, watch);
    QTRY_COMPARE_WITH_TIMEOUT(rig().blockFloat(0, kSysMasterLevel), -12.0f, kWaitMs);
    // Status reads sent after the write came back, and the read-all is over.
    const int statuses = rig().traffic().updates.value(System_Status);
    QTRY_VERIFY_WITH_TIMEOUT(rig().traffic().updates.value(System_Status) >= statuses + 2, kWaitMs);
    QVERIFY(drained());
    QObject::disconnect(a);
    QObject::disconnect(b);

    QVERIFY2(otherLevels.isEmpty(), qPrintable(otherLevels.join(QStringLiteral(", "))));
    QCOMPARE(writesTo(System_Master_Level) - writesBefore, held ? 2 : 1);
    QCOMPARE(rig().blockFloat(0, kSysMasterLevel), -12.0f);
    QCOMPARE(edit->text(), QStringLiteral("-12.0dB"));
    QCOMPARE(slider->displayValue(), -12.0f);
}

QTEST_MAIN(tst_window_read_races)
#include "tst_window_read_races.moc"
