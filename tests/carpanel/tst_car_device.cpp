// The car panel and the routing matrix against the simulated VT40, VT40B and
// VT40C through the real managers, HID transport and platform layer: values
// read from the device fill the panels without writing, and what a user does
// reaches the device as the frames below, byte for byte.
#include <QtTest>

#include "CarPanelTestSupport.h"
#include "DialogRouteSetting.h"
#include "E2EDeviceFixture.h"
#include "LineEdit.h"
#include "PushButtonCar.h"
#include "PushButtonChoose.h"
#include "PushButtonSwitch.h"
#include "StyleSheets.h"
#include "UIGlobalConfig.h"
#include "WidgetCar.h"
#include "WidgetDelayPic.h"

namespace {

QByteArray floatBytes(float v)
{
    QByteArray b(4, 0);
    putValue(reinterpret_cast<std::uint8_t*>(b.data()), v);
    return b;
}

float blockFloat(const QByteArray& block, int at)
{
    return getValue<float>(reinterpret_cast<const std::uint8_t*>(block.constData()) + at);
}

// The write frames the device received, as hex text.
QStringList writeFrames(const SimulatedVT40& device)
{
    QStringList out;
    for (const SimulatedVT40::Request& r : device.requests())
        if (r.parse == SimFrame::ParseStatus::Ok && r.frame.command == SimFrame::kCmdWrite)
            out << QString::fromLatin1(r.body.left(r.frame.frameLength).toHex(' '));
    return out;
}

// Device delays of channels 1..7 and routing masks set before connecting.
const float DEVICE_DELAYS[OUTPUT_CHANNEL_COUNT] = {0.0f, 1.0f, 2.5f, 4.991f, 7.5f, 9.982f, 3.3f};
const std::uint8_t DEVICE_MASKS[OUTPUT_CHANNEL_COUNT] = {0x01, 0x03, 0x0C, 0x30, 0x21, 0x00, 0x03};

}  // namespace

class TestCarDevice : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void roundTrip_data();
    void roundTrip();

private:
    struct Rig {
        E2EDeviceFixture f;
        WidgetCar car;
        DialogRouteSetting route;
        explicit Rig(SimulatedVT40::Variant variant) : f(variant)
        {
            f.manager->setHeartInterval(600);
            f.manager->setLimitInterval(20);
            // As the window relays panel records to the device side.
            QObject::connect(&car, &Widget::evt_dataChanged, f.manager, &VirtualDeviceManager::evt_dataChanged,
                             Qt::QueuedConnection);
            QObject::connect(&route, &DialogRouteSetting::evt_dataChanged, f.manager,
                             &VirtualDeviceManager::evt_dataChanged, Qt::QueuedConnection);
        }
        LineEditNum* editor(int ch) { return car.findChild<LineEditNum*>(QStringLiteral("editDelay%1").arg(ch)); }
        PushButtonSwitch* routeSwitch(const char* row, int ch)
        {
            return route.findChild<PushButtonSwitch*>(QStringLiteral("switchRoute_%1_CH%2").arg(QLatin1String(row)).arg(ch));
        }
        // Waits until the device received a write frame equal to `hex`.
        bool received(const QString& hex)
        {
            return QTest::qWaitFor([this, &hex] { return writeFrames(*f.device).contains(hex); }, 5000);
        }
        // What the window does with the blocks read from the device.
        void applyReadOut(int model)
        {
            UIGlobalConfig::instance()->setDeviceModel(model);
            car.updateLayout();
            route.updateLayout();
            for (const WindowStandIn::Update& u : f.window.updates) {
                if (u.id != System_Read_Module)
                    continue;
                const QByteArray& b = u.blockBytes;
                if (u.block == 0) {
                    car.setDelayUnit(static_cast<std::uint8_t>(b.at(35)));
                } else if (u.block >= 1 && u.block <= OUTPUT_CHANNEL_COUNT) {
                    car.setDelay(u.block, blockFloat(b, 7), false);
                    route.setMask(u.block, static_cast<std::uint8_t>(b.at(0)));
                }
            }
        }
    };
};

void TestCarDevice::initTestCase()
{
    // The panels log every step; the log is not under test here.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    loadStyleSheets();
}

void TestCarDevice::roundTrip_data()
{
    QTest::addColumn<int>("variant");
    QTest::addColumn<int>("model");
    QTest::newRow("VT40") << int(SimulatedVT40::VT40) << DEVICE_MODEL_VT40;
    QTest::newRow("VT40B") << int(SimulatedVT40::VT40B) << DEVICE_MODEL_VT40B;
    QTest::newRow("VT40C") << int(SimulatedVT40::VT40C) << DEVICE_MODEL_VT40C;
}

void TestCarDevice::roundTrip()
{
    QFETCH(int, variant);
    QFETCH(int, model);
    Rig rig(static_cast<SimulatedVT40::Variant>(variant));
    SimulatedVT40& device = *rig.f.device;
    for (int ch = 1; ch <= OUTPUT_CHANNEL_COUNT; ++ch) {
        QByteArray b = device.block(ch);
        b[0] = char(DEVICE_MASKS[ch - 1]);
        b.replace(7, 4, floatBytes(DEVICE_DELAYS[ch - 1]));
        QVERIFY(device.setBlock(ch, b));
    }
    QByteArray system = device.block(0);
    system[35] = char(UNIT_CM);
    QVERIFY(device.setBlock(0, system));

    rig.f.connectDevice();
    QVERIFY(QTest::qWaitFor([&rig] { return rig.f.window.countUpdates(DW510_System_DSPEnable) >= 1; }, 10000));
    device.clearRequests();
    rig.applyReadOut(model);

    // The panels show the device's values and write nothing back.
    QCOMPARE(rig.car.unit(), int(UNIT_CM));
    for (int ch = 1; ch <= OUTPUT_CHANNEL_COUNT; ++ch) {
        QCOMPARE(rig.car.storedDelay(ch), WidgetCar::roundToStep(DEVICE_DELAYS[ch - 1]));
        QCOMPARE(int(rig.route.getMask(ch)), int(DEVICE_MASKS[ch - 1]));
    }
    QCOMPARE(rig.editor(2)->text(), QStringLiteral("33.63"));
    QCOMPARE(!rig.editor(7)->isHidden(), model != DEVICE_MODEL_VT40B);
    QTest::qWait(100);
    QVERIFY(writeFrames(device).isEmpty());

    // 34 cm typed for CH1: 1.0 ms to module 1, address 4.
    typeValue(rig.editor(1), QStringLiteral("34"));
    QVERIFY(rig.received(QStringLiteral("e0 a2 08 00 b7 01 04 00 00 80 3f 5b")));
    QTRY_COMPARE_WITH_TIMEOUT(blockFloat(device.block(1), 7), 1.0f, 5000);

    // Back to milliseconds: the unit byte 0 to module 0, address 0x0B.
    QTest::mouseClick(rig.car.findChild<PushButtonChoose*>("pushButtonUnitMs"), Qt::LeftButton);
    QVERIFY(rig.received(QStringLiteral("e0 a2 05 00 b7 00 0b 00 a2")));
    QTRY_COMPARE_WITH_TIMEOUT(int(device.block(0).at(35)), int(UNIT_MS), 5000);
    // 2.5 ms typed for CH5: 00 00 20 40.
    typeValue(rig.editor(5), QStringLiteral("2.5"));
    QVERIFY(rig.received(QStringLiteral("e0 a2 08 00 b7 05 04 00 00 20 40 00")));

    // INC switched on in CH1: mask 0x05 to module 1, address 0.
    QTest::mouseClick(rig.routeSwitch("INC", 1), Qt::LeftButton);
    QVERIFY(rig.received(QStringLiteral("e0 a2 05 00 b7 01 00 05 9d")));
    QTRY_COMPARE_WITH_TIMEOUT(int(device.block(1).at(0)), 0x05, 5000);
    // The last input of CH2 off twice over: 0x02, then 0x00.
    QTest::mouseClick(rig.routeSwitch("INA", 2), Qt::LeftButton);
    QTest::mouseClick(rig.routeSwitch("INB", 2), Qt::LeftButton);
    QVERIFY(rig.received(QStringLiteral("e0 a2 05 00 b7 02 00 00 99")));
    QTRY_COMPARE_WITH_TIMEOUT(int(device.block(2).at(0)), 0x00, 5000);
    if (model != DEVICE_MODEL_VT40B) {
        // CH7/8 shown: INB off leaves INA, 0x01 to module 7.
        QVERIFY(!rig.routeSwitch("INB", 7)->isHidden());
        QTest::mouseClick(rig.routeSwitch("INB", 7), Qt::LeftButton);
        QVERIFY(rig.received(QStringLiteral("e0 a2 05 00 b7 07 00 01 9f")));
        QTRY_COMPARE_WITH_TIMEOUT(int(device.block(7).at(0)), 0x01, 5000);
    }
    if (model == DEVICE_MODEL_VT40C) {
        QVERIFY(!rig.routeSwitch("INF", 4)->isHidden());
        QTest::mouseClick(rig.routeSwitch("INF", 4), Qt::LeftButton);
        QVERIFY(rig.received(QStringLiteral("e0 a2 05 00 b7 04 00 10 ab")));
    }

    // The pad: the point dragged onto the front left speaker. Every delay the
    // device receives is the one its editor shows.
    rig.car.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rig.car));
    rig.car.on_delayChanged(1);
    device.clearRequests();
    auto* point = rig.car.findChild<PushButtonCar*>("pushButtonCar");
    dragBy(point, -47, -73);
    QVERIFY(rig.received(QStringLiteral("e0 a2 08 00 b7 01 04 00 00 20 41 fd")));
    QVERIFY(rig.received(QStringLiteral("e0 a2 08 00 b7 06 04 00 00 00 00 a1")));
    for (int ch = 1; ch <= 6; ++ch) {
        const float shown = rig.editor(ch)->text().toFloat();
        QTRY_VERIFY_WITH_TIMEOUT(std::fabs(blockFloat(device.block(ch), 7) - shown) < 0.0006f, 5000);
    }
    // The seventh channel has no speaker on the pad.
    QCOMPARE(blockFloat(device.block(7), 7), DEVICE_DELAYS[6]);

    // A resize writes nothing.
    device.clearRequests();
    rig.car.resize(300, 310);
    QTest::qWait(300);
    QVERIFY(writeFrames(device).isEmpty());
}

QTEST_MAIN(TestCarDevice)
#include "tst_car_device.moc"
