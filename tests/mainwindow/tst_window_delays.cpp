// One cap for every way a delay is entered: the ms, cm and inch editors at
// their maximum, an arrow step past it and the graphic pad in a speaker's
// corner all send at most 10 ms, checked at the simulated VT40.
#include <QtTest>

#include "CarWindowRig.h"

using namespace carwindow;

class tst_window_delays : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { m_rig.reset(); }

    void everyWayStopsAtTenMs_data();
    void everyWayStopsAtTenMs();

private:
    std::unique_ptr<CarWindowRig> m_rig;
};

void tst_window_delays::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    m_rig = std::make_unique<CarWindowRig>(DEVICE_MODEL_VT40B);
    QVERIFY(m_rig->connectAndSettle());
}

void tst_window_delays::everyWayStopsAtTenMs_data()
{
    QTest::addColumn<QString>("unit");    // the unit button pressed first
    QTest::addColumn<QString>("action");  // "type:<text>", "up" (one arrow step after typing the maximum), "pad"
    QTest::addColumn<int>("channel");

    QTest::newRow("ms maximum") << "Ms" << "type:10" << 1;
    QTest::newRow("ms beyond") << "Ms" << "type:25" << 2;
    QTest::newRow("ms arrow at the maximum") << "Ms" << "up" << 3;
    QTest::newRow("cm maximum") << "Cm" << "type:340.17" << 4;
    QTest::newRow("cm beyond") << "Cm" << "type:999" << 5;
    QTest::newRow("cm arrow at the maximum") << "Cm" << "up" << 6;
    QTest::newRow("inch maximum") << "Inch" << "type:133.86" << 1;
    QTest::newRow("inch arrow at the maximum") << "Inch" << "up" << 2;
    QTest::newRow("pad in the front left corner") << "Ms" << "pad" << 1;
}

void tst_window_delays::everyWayStopsAtTenMs()
{
    QFETCH(QString, unit);
    QFETCH(QString, action);
    QFETCH(int, channel);
    CarWindowRig& rig = *m_rig;

    // A small delay first, so that reaching the maximum is a change.
    QTest::mouseClick(rig.find<QWidget>(QStringLiteral("pushButtonUnitMs")), Qt::LeftButton);
    typeValue(rig.editor(channel), QStringLiteral("1"));
    QTRY_COMPARE_WITH_TIMEOUT(rig.blockFloat(channel, DELAY_OFFSET), 1.0f, WAIT_MS);
    QTest::mouseClick(rig.find<QWidget>(QStringLiteral("pushButtonUnit") + unit), Qt::LeftButton);
    rig.device().clearRequests();

    if (action.startsWith(QLatin1String("type:"))) {
        typeValue(rig.editor(channel), action.mid(5));
    } else if (action == QLatin1String("up")) {
        const QString max = unit == QLatin1String("Ms") ? QStringLiteral("10")
                          : unit == QLatin1String("Cm") ? QStringLiteral("340.17")
                                                        : QStringLiteral("133.86");
        typeValue(rig.editor(channel), max);
        QTest::keyClick(rig.editor(channel), Qt::Key_Up);
    } else {
        auto* mode = rig.find<QWidget>(QStringLiteral("switchDelayMode"));
        auto* pad = rig.find<WidgetDelayPic>(QStringLiteral("widgetDelayPic"));
        QTest::mouseClick(mode, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(pad->isVisible(), WAIT_MS);
        dragBy(rig.find<PushButtonCar>(QStringLiteral("pushButtonCar")), -200, -300, 2);
        QCOMPARE(pad->listenerPoint(), QPoint(0, 0));
    }

    // The maximum arrives, and nothing above it ever did.
    QTRY_COMPARE_WITH_TIMEOUT(rig.blockFloat(channel, DELAY_OFFSET), 10.0f, WAIT_MS);
    QVERIFY(!rig.delayWrites(channel).isEmpty());
    for (int ch = 1; ch <= OUTPUT_CHANNEL_COUNT; ++ch)
        for (float ms : rig.delayWrites(ch))
            QVERIFY2(ms <= 10.0f, qPrintable(QStringLiteral("CH%1 received %2 ms").arg(ch).arg(double(ms), 0, 'f', 6)));

    if (action == QLatin1String("pad")) {
        QTest::mouseClick(rig.find<QWidget>(QStringLiteral("switchDelayMode")), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!rig.find<QWidget>(QStringLiteral("widgetDelayPic"))->isVisible(), WAIT_MS);
    }
}

QTEST_MAIN(tst_window_delays)
#include "tst_window_delays.moc"
