// The channel strips keep their pitch at every window size: a device model
// that arrives while the window is maximised or resized places the strips in
// proportion, and the restored window shows them 101 or 121 pixels apart.
#include <QLoggingCategory>
#include <QtTest>

#include "MainWindowFixture.h"
#include "WidgetChannelItem.h"

namespace {

constexpr int kWaitMs = 20000;
const QSize kDesign(1200, 700);

}  // namespace

class tst_window_layout : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false")); }

    void stripsKeepTheirPitch_data();
    void stripsKeepTheirPitch();

private:
    // The shown strips do not overlap and keep their order.
    static void checkApart(MainWindowRig& rig, int strips);
};

void tst_window_layout::checkApart(MainWindowRig& rig, int strips)
{
    for (int ch = 1; ch < strips; ++ch) {
        auto* left = rig.find<WidgetChannelItem>(QStringLiteral("channelItem%1").arg(ch));
        auto* right = rig.find<WidgetChannelItem>(QStringLiteral("channelItem%1").arg(ch + 1));
        QVERIFY(left && right);
        QVERIFY(left->isVisible() && right->isVisible());
        QVERIFY2(right->x() >= left->x() + left->width(),
                 qPrintable(QStringLiteral("CH%1 at %2 (%3 wide), CH%4 at %5")
                                .arg(ch)
                                .arg(left->x())
                                .arg(left->width())
                                .arg(ch + 1)
                                .arg(right->x())));
    }
}

void tst_window_layout::stripsKeepTheirPitch_data()
{
    QTest::addColumn<int>("variant");
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("strips");
    QTest::addColumn<int>("pitch");
    QTest::addColumn<QSize>("size");  // empty: maximised by the title bar's button

    QTest::newRow("VT40 maximised") << int(SimulatedVT40::VT40) << DEVICE_MODEL_VT40 << 7 << 101 << QSize();
    QTest::newRow("VT40 enlarged") << int(SimulatedVT40::VT40) << DEVICE_MODEL_VT40 << 7 << 101 << QSize(1800, 1050);
    QTest::newRow("VT40 wider only") << int(SimulatedVT40::VT40) << DEVICE_MODEL_VT40 << 7 << 101 << QSize(1717, 700);
    QTest::newRow("VT40 reduced") << int(SimulatedVT40::VT40) << DEVICE_MODEL_VT40 << 7 << 101 << QSize(1000, 600);
    QTest::newRow("VT40B maximised") << int(SimulatedVT40::VT40B) << DEVICE_MODEL_VT40B << 6 << 121 << QSize();
    QTest::newRow("VT40B enlarged") << int(SimulatedVT40::VT40B) << DEVICE_MODEL_VT40B << 6 << 121
                                    << QSize(1900, 1000);
    QTest::newRow("VT40C enlarged") << int(SimulatedVT40::VT40C) << DEVICE_MODEL_VT40C << 7 << 101
                                    << QSize(1543, 911);
}

void tst_window_layout::stripsKeepTheirPitch()
{
    QFETCH(int, variant);
    QFETCH(int, model);
    QFETCH(int, strips);
    QFETCH(int, pitch);
    QFETCH(QSize, size);

    MainWindowRig rig(static_cast<SimulatedVT40::Variant>(variant), true, 400, 20);
    DW510_MainWindow& w = rig.window();
    QCOMPARE(w.size(), kDesign);
    auto* maximize = rig.find<QWidget>(QStringLiteral("buttonMaximize"));
    QVERIFY(maximize);

    // Enlarged (or reduced) before the device names its model.
    if (size.isEmpty()) {
        QTest::mouseClick(maximize, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(w.isMaximized(), kWaitMs);
    } else {
        w.resize(size);
    }
    QTRY_VERIFY_WITH_TIMEOUT(w.size() != kDesign, kWaitMs);
    const QSize enlarged = w.size();

    QVERIFY(rig.connectDevice());
    QCOMPARE(w.deviceModel(), model);
    QCOMPARE(w.size(), enlarged);
    checkApart(rig, strips);

    // Restored: the strips sit at their pitch with their own size.
    if (size.isEmpty())
        QTest::mouseClick(maximize, Qt::LeftButton);
    else
        w.resize(kDesign);
    QTRY_COMPARE_WITH_TIMEOUT(w.size(), kDesign, kWaitMs);
    for (int ch = 1; ch <= 7; ++ch) {
        auto* strip = rig.find<WidgetChannelItem>(QStringLiteral("channelItem%1").arg(ch));
        QVERIFY(strip);
        QCOMPARE(strip->isVisible(), ch <= strips);
        if (ch <= strips)
            QCOMPARE(strip->geometry(), QRect(pitch * (ch - 1), 30, 87, 203));
    }

    // A second model result at another size, then restored once more.
    w.resize(1650, 980);
    QTRY_COMPARE_WITH_TIMEOUT(w.size(), QSize(1650, 980), kWaitMs);
    SystemData* result = newSystemData(FUNC_DEVICE_MODEL);
    result->data_int = model;
    w.on_systemResult(result);
    checkApart(rig, strips);
    w.resize(kDesign);
    QTRY_COMPARE_WITH_TIMEOUT(w.size(), kDesign, kWaitMs);
    for (int ch = 1; ch <= strips; ++ch)
        QCOMPARE(rig.find<WidgetChannelItem>(QStringLiteral("channelItem%1").arg(ch))->geometry(),
                 QRect(pitch * (ch - 1), 30, 87, 203));
    // Nothing was written on the way.
    QCOMPARE(rig.parameterWrites().size(), 0);
}

QTEST_MAIN(tst_window_layout)
#include "tst_window_layout.moc"
