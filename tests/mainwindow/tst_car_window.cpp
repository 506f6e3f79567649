// Delays and routing inside the real window against the simulated VT40,
// VT40B and VT40C: the read-out fills the car panel and the routing matrix
// without writing, and typed delays, the unit buttons and the matrix reach
// the device, byte for byte where the frame is worked out.
#include "CarWindowRig.h"

using namespace carwindow;

class tst_car_window : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The panels log every step; the log is not under test here.
        QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    }

    void delaysAndRouting_data()
    {
        QTest::addColumn<int>("model");
        QTest::newRow("VT40") << DEVICE_MODEL_VT40;
        QTest::newRow("VT40B") << DEVICE_MODEL_VT40B;
        QTest::newRow("VT40C") << DEVICE_MODEL_VT40C;
    }

    void delaysAndRouting()
    {
        QFETCH(int, model);
        CarWindowRig rig(model);
        QVERIFY(rig.connectAndSettle());

        // The read-out fills the car panel and the matrix and writes nothing
        // back; the CH7 editor and the matrix follow the model.
        QCOMPARE(rig.window().deviceModel(), model);
        WidgetCar* car = rig.car();
        QVERIFY(car);
        QCOMPARE(car->unit(), int(UNIT_CM));
        QVERIFY(rig.find<PushButtonChoose>(QStringLiteral("pushButtonUnitCm"))->isSelected());
        for (int ch = 1; ch <= OUTPUT_CHANNEL_COUNT; ++ch) {
            QCOMPARE(car->storedDelay(ch), WidgetCar::roundToStep(DEVICE_DELAYS[ch - 1]));
            QCOMPARE(int(rig.route()->getMask(ch)), int(DEVICE_MASKS[ch - 1]));
        }
        QCOMPARE(rig.editor(2)->text(), QStringLiteral("33.63"));
        const bool seventh = model != DEVICE_MODEL_VT40B;
        QCOMPARE(rig.editor(7)->isVisible(), seventh);
        QCOMPARE(rig.find<QWidget>(QStringLiteral("pushButtonCarChannel7"))->isVisible(), seventh);
        QCOMPARE(!rig.routeSwitch(0, 7)->isHidden(), seventh);
        QCOMPARE(!rig.routeSwitch(4, 1)->isHidden(), model == DEVICE_MODEL_VT40C);
        QTest::qWait(200);
        for (int ch = 1; ch <= OUTPUT_CHANNEL_COUNT; ++ch) {
            QVERIFY(rig.payloadsTo(ch, Channel_Delay).isEmpty());
            QVERIFY(rig.payloadsTo(ch, Channel_Route).isEmpty());
        }
        QVERIFY(rig.payloadsTo(0, System_Delay_Unit).isEmpty());

        // Typed delays in each unit and the unit buttons.
        rig.device().clearRequests();
        // 34 cm for CH1: 1.0 ms to module 1, address 4.
        typeValue(rig.editor(1), QStringLiteral("34"));
        QVERIFY(rig.received(QStringLiteral("e0 a2 08 00 b7 01 04 00 00 80 3f 5b")));
        QCOMPARE(rig.editor(1)->text(), QStringLiteral("33.63"));
        QTRY_COMPARE(rig.blockFloat(1, DELAY_OFFSET), 1.0f);

        // Milliseconds: unit byte 0 to module 0, address 0x0B; then 2.5 ms for CH5.
        QTest::mouseClick(rig.find<QWidget>(QStringLiteral("pushButtonUnitMs")), Qt::LeftButton);
        QVERIFY(rig.received(QStringLiteral("e0 a2 05 00 b7 00 0b 00 a2")));
        QTRY_COMPARE(rig.blockByte(0, UNIT_OFFSET), int(UNIT_MS));
        typeValue(rig.editor(5), QStringLiteral("2.5"));
        QVERIFY(rig.received(QStringLiteral("e0 a2 08 00 b7 05 04 00 00 20 40 00")));

        // Inches: unit byte 2; 133.86 inch for the last channel of the model
        // lands at about 10.0001 ms.
        QTest::mouseClick(rig.find<QWidget>(QStringLiteral("pushButtonUnitInch")), Qt::LeftButton);
        QVERIFY(rig.received(QStringLiteral("e0 a2 05 00 b7 00 0b 02 a4")));
        const int last = model == DEVICE_MODEL_VT40B ? 6 : 7;
        typeValue(rig.editor(last), QStringLiteral("133.86"));
        QTRY_VERIFY(std::fabs(rig.blockFloat(last, DELAY_OFFSET) - 10.000129f) < 1e-5f);
        QCOMPARE(rig.editor(last)->text(), QStringLiteral("133.86"));

        // One arrow step down moves the device by one 0.023 ms step.
        QTest::keyClick(rig.editor(last), Qt::Key_Down);
        QTRY_VERIFY(std::fabs(rig.blockFloat(last, DELAY_OFFSET) - 9.976974f) < 1e-4f);
        QCOMPARE(rig.car()->storedDelay(last), WidgetCar::roundToStep(9.982f));

        // Routing clicks.
        rig.device().clearRequests();
        // INC on in CH1: mask 0x05 to module 1, address 0.
        QTest::mouseClick(rig.routeSwitch(2, 1), Qt::LeftButton);
        QVERIFY(rig.received(QStringLiteral("e0 a2 05 00 b7 01 00 05 9d")));
        QTRY_COMPARE(rig.blockByte(1, 0), 0x05);
        // The last inputs of CH2 off: 0x02, then 0x00.
        QTest::mouseClick(rig.routeSwitch(0, 2), Qt::LeftButton);
        QTest::mouseClick(rig.routeSwitch(1, 2), Qt::LeftButton);
        QVERIFY(rig.received(QStringLiteral("e0 a2 05 00 b7 02 00 00 99")));
        QTRY_COMPARE(rig.blockByte(2, 0), 0x00);
        if (model != DEVICE_MODEL_VT40B) {
            // CH7/8 shown: INB off leaves INA.
            QTest::mouseClick(rig.routeSwitch(1, 7), Qt::LeftButton);
            QVERIFY(rig.received(QStringLiteral("e0 a2 05 00 b7 07 00 01 9f")));
            QTRY_COMPARE(rig.blockByte(7, 0), 0x01);
        }
        if (model == DEVICE_MODEL_VT40C) {
            // INF of CH4 (on from the device) off.
            QTest::mouseClick(rig.routeSwitch(5, 4), Qt::LeftButton);
            QVERIFY(rig.received(QStringLiteral("e0 a2 05 00 b7 04 00 10 ab")));
            QTRY_COMPARE(rig.blockByte(4, 0), 0x10);
        }
        // A device read-out shows the device's masks again, without writing.
        const std::uint8_t ch1 = rig.route()->getMask(1);
        rig.device().clearRequests();
        QByteArray b = rig.device().block(1);
        b[0] = char(0x3C);
        rig.device().setBlock(1, b);
        emit rig.window().evt_systemFunc(newSystemData(FUNC_READ_ALL_MODULES), false);
        QTRY_COMPARE(int(rig.route()->getMask(1)), 0x3C);
        QVERIFY(ch1 != 0x3C);
        QTest::qWait(200);
        QVERIFY(rig.payloadsTo(1, Channel_Route).isEmpty());
    }
};

QTEST_MAIN(tst_car_window)
#include "tst_car_window.moc"
