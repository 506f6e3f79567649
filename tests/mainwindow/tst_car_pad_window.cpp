// The graphic delay pad and the car picture's channel dots inside the real
// window against the simulated VT40, VT40B and VT40C: dragging writes what
// the editors show, the delay reset writes the centre delays only while the
// pad is shown, a window resize writes nothing.
#include "CarWindowRig.h"

using namespace carwindow;

class tst_car_pad_window : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The panels log every step; the log is not under test here.
        QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    }

    // The pad: dragging writes what the editors show, the reset writes the
    // centre delays, a window resize writes nothing.
    void delayPad_data()
    {
        QTest::addColumn<int>("model");
        QTest::newRow("VT40") << DEVICE_MODEL_VT40;
        QTest::newRow("VT40B") << DEVICE_MODEL_VT40B;
        QTest::newRow("VT40C") << DEVICE_MODEL_VT40C;
    }
    void delayPad()
    {
        QFETCH(int, model);
        CarWindowRig rig(model);
        QVERIFY(rig.connectAndSettle());
        QTest::mouseClick(rig.find<QWidget>(QStringLiteral("pushButtonUnitMs")), Qt::LeftButton);
        QTRY_COMPARE(rig.blockByte(0, UNIT_OFFSET), int(UNIT_MS));

        // Graphic mode: the pad replaces the car picture and writes nothing yet.
        auto* pad = rig.find<WidgetDelayPic>(QStringLiteral("widgetDelayPic"));
        QVERIFY(pad && !pad->isVisible());
        QTest::mouseClick(rig.find<QWidget>(QStringLiteral("switchDelayMode")), Qt::LeftButton);
        QTRY_VERIFY(pad->isVisible());
        QVERIFY(!rig.find<QWidget>(QStringLiteral("labelCar"))->isVisible());
        rig.device().clearRequests();
        QTest::qWait(200);
        QVERIFY(rig.delayWrites(1).isEmpty());

        // The point onto the front left speaker.
        auto* point = rig.find<PushButtonCar>(QStringLiteral("pushButtonCar"));
        dragBy(point, -200, -300);
        QCOMPARE(pad->listenerPoint(), QPoint(0, 0));
        QVERIFY(rig.received(QStringLiteral("e0 a2 08 00 b7 01 04 00 00 20 41 fd")));
        QVERIFY(rig.received(QStringLiteral("e0 a2 08 00 b7 06 04 00 00 00 00 a1")));
        for (int ch = 1; ch <= 6; ++ch) {
            const float shown = rig.editor(ch)->text().toFloat();
            QTRY_VERIFY2(std::fabs(rig.blockFloat(ch, DELAY_OFFSET) - shown) < 0.0006f,
                         qPrintable(QStringLiteral("CH%1 device %2, shown %3")
                                        .arg(ch).arg(double(rig.blockFloat(ch, DELAY_OFFSET))).arg(double(shown))));
            QVERIFY(rig.blockFloat(ch, DELAY_OFFSET) <= 10.0f);
        }
        QCOMPARE(rig.blockFloat(7, DELAY_OFFSET), DEVICE_DELAYS[6]);

        // A window resize writes nothing and keeps the point with its button.
        rig.device().clearRequests();
        rig.window().resize(1800, 1050);
        QTRY_VERIFY(pad->width() > 94);
        QTest::qWait(300);
        for (int ch = 1; ch <= OUTPUT_CHANNEL_COUNT; ++ch)
            QVERIFY(rig.delayWrites(ch).isEmpty());
        const QRect button = point->geometry();
        QCOMPARE(pad->listenerPoint(), QPoint(button.x() + button.width() / 2, button.y() + button.height() / 2));
        rig.window().resize(1200, 700);
        QTRY_COMPARE(pad->size(), QSize(94, 147));

        // The delay reset re-centres the point; the centre delays are written.
        const int before = rig.delayWrites(5).size();
        QTest::mouseClick(rig.find<QWidget>(QStringLiteral("pushButtonDelayReset")), Qt::LeftButton);
        QTRY_VERIFY(rig.delayWrites(5).size() > before);
        QCOMPARE(pad->listenerPoint(), QPoint(47, 73));
        const float centre[] = {10.0f, 10.0f, 10.0f, 10.0f, 9.959f, 9.959f};
        for (int ch = 1; ch <= 6; ++ch)
            QTRY_VERIFY(std::fabs(rig.blockFloat(ch, DELAY_OFFSET) - centre[ch - 1]) < 1e-4f);
        QCOMPARE(rig.editor(1)->text(), QStringLiteral("10.000"));
        QCOMPARE(rig.editor(5)->text(), QStringLiteral("9.959"));

        // Back to the parametric view: a reset now only clears the window.
        QTest::mouseClick(rig.find<QWidget>(QStringLiteral("switchDelayMode")), Qt::LeftButton);
        QTRY_VERIFY(!pad->isVisible());
        rig.device().clearRequests();
        QTest::mouseClick(rig.find<QWidget>(QStringLiteral("pushButtonDelayReset")), Qt::LeftButton);
        QTest::qWait(300);
        for (int ch = 1; ch <= OUTPUT_CHANNEL_COUNT; ++ch) {
            QVERIFY(rig.delayWrites(ch).isEmpty());
            QCOMPARE(rig.editor(ch)->text(), QStringLiteral("0.000"));
        }
        QCOMPARE(std::fabs(rig.blockFloat(5, DELAY_OFFSET) - 9.959f) < 1e-4f, true);
    }

    // The car dots and the channel strips choose the same channel.
    void channelChoice()
    {
        CarWindowRig rig(DEVICE_MODEL_VT40C);
        QVERIFY(rig.connectAndSettle());
        QTest::mouseClick(rig.find<QWidget>(QStringLiteral("pushButtonCarChannel3")), Qt::LeftButton);
        QTRY_VERIFY(rig.find<WidgetTop>(QStringLiteral("widgetTop3"))->isVisible());
        QVERIFY(!rig.find<WidgetTop>(QStringLiteral("widgetTop1"))->isVisible());
        QTest::mouseClick(rig.find<QWidget>(QStringLiteral("pushButtonChannel7")), Qt::LeftButton);
        QTRY_COMPARE(rig.car()->currentChannel(), 7);
        QTRY_VERIFY(rig.find<WidgetTop>(QStringLiteral("widgetTop7"))->isVisible());
        for (int ch = 1; ch <= 7; ++ch)
            QCOMPARE(rig.find<PushButtonChoose>(QStringLiteral("pushButtonCarChannel%1").arg(ch))->isSelected(),
                     ch == 7);
    }
};

QTEST_MAIN(tst_car_pad_window)
#include "tst_car_pad_window.moc"
