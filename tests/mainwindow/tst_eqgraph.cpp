// The EQ graph of a page of the real window, against the simulated VT40:
// drags of band and crossover handles reach the device through the band
// panel and the crossover editor, and graphic mode keeps the frequency.
#define QTEST_QPA_MOUSE_HANDLING
#include <QtTest>

#include "Bytes.h"
#include "CurveDataManager.h"
#include "LineEdit.h"
#include "MainWindowFixture.h"
#include "PushButtonEQ.h"
#include "PushButtonSwitch.h"
#include "SimDeviceState.h"
#include "WidgetCurve.h"
#include "WidgetTop.h"

namespace {

// Press on a widget of the window, move by delta in steps, release.
void drag(MainWindowRig& rig, QWidget* w, QPoint delta)
{
    // The events go to the native window instead of the widget, so the positions are window
    // coordinates and stay valid while the handle moves away under the pointer.
    QWindow* window = rig.window().windowHandle();
    const QPoint start = w->mapTo(&rig.window(), w->rect().center());
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, start);
    // The multiplication comes before the division, so a delta of (40, -45) gives (8, -9), (16,
    // -18) and so on, and the fifth step lands on the full delta where the button is released.
    for (int i = 1; i <= 5; ++i)
        QTest::mouseMove(window, start + delta * i / 5);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, start + delta);
}

// Connects, then waits until block answers have stopped coming for a while:
// with the fixture's short heart-beat the identity can be accepted twice,
// and a second read-out that overtakes a drag's pending write would show
// the old band again.
bool connectAndSettle(MainWindowRig& rig)
{
    if (!rig.connectDevice())
        return false;
    QElapsedTimer quiet;
    quiet.start();
    int blocks = rig.blocksRead();
    // A default-constructed QElapsedTimer is invalid, which lets the first pass in; that pass
    // starts it, and from then on the loop is limited to 10 seconds.
    for (QElapsedTimer total; !total.isValid() || total.elapsed() < 10000;) {
        if (!total.isValid())
            total.start();
        QTest::qWait(50);
        // Each change in the count restarts the quiet period: a block seen after 550 ms of silence
        // puts the end off by at least another 600 ms.
        if (rig.blocksRead() != blocks) {
            blocks = rig.blocksRead();
            quiet.restart();
        } else if (quiet.elapsed() >= 600) {
            MainWindowRig::settle();
            return true;
        }
    }
    // Blocks kept coming until the limit; the callers wrap this result in QVERIFY, so the test
    // stops before it drags anything.
    return false;
}

// The band address of band k in a channel module.
int bandAddress(int k)
{
    // Bands count from 1, so band 1 sits at Channel_EQ_Band itself and band 12 eleven addresses
    // above it.
    return Channel_EQ_Band + k - 1;
}

}  // namespace

// Each test builds its own rig and window, so no edit carries over from one test to the next.
class tst_eqgraph : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
    }

    void bandDragReachesTheDevice()
    {
        MainWindowRig rig;
        QVERIFY(connectAndSettle(rig));
        WidgetTop* page = rig.find<WidgetTop>("widgetTop1");
        QVERIFY(page && page->isVisible());
        auto* handle = page->findChild<PushButtonEQ*>("eqHandle12");
        QVERIFY(handle);

        // Window y grows downwards, so the negative y raises the gain while the positive x raises
        // the frequency.
        drag(rig, handle, QPoint(40, -45));
        // This is a copy of the point, so the checks below compare against the values as they
        // stood right after the drag.
        const CurveInfo model = *CurveDataManager::instance()->pointParams(1, 12);
        QVERIFY(model.gain > 3);
        // The last write of the band carries what the graph shows, and the
        // device keeps it.
        QTRY_VERIFY_WITH_TIMEOUT(!rig.payloadsTo(1, bandAddress(12)).isEmpty()
                                     && floatAt(rig.payloadsTo(1, bandAddress(12)).last(), 2) == model.freq,
                                 10000);
        // In a band payload the frequency, gain and Q are floats at offsets 2, 6 and 10. The wait
        // above tests for an empty list first because last() must not be called on one.
        const QByteArray last = rig.payloadsTo(1, bandAddress(12)).last();
        QCOMPARE(floatAt(last, 6), model.gain);
        QCOMPARE(floatAt(last, 10), model.q);
        // A band takes six bytes in the block: a float frequency, then one byte each for gain and
        // Q. Eleven bands precede band 12.
        const int at = SimLayout::kChBands + 6 * 11;
        QTRY_COMPARE(rig.blockFloat(1, at), model.freq);
        // The device holds gain in tenths of a dB offset by 120, so 0 dB is 120, 6 dB is 180 and
        // -12 dB is 0. Rounding absorbs the float error of the product.
        QCOMPARE(rig.blockByte(1, at + 4), qRound(model.gain * 10 + 120));
        // The band's editor shows it too.
        QCOMPARE(page->findChild<LineEditNum*>("bandHz_12")->value(), model.freq);
        QCOMPARE(page->findChild<LineEditNum*>("bandGain_12")->value(), model.gain);
        QCOMPARE(page->findChild<LineEditNum*>("bandQ_12")->value(), model.q);
    }

    void qDragReachesTheDevice()
    {
        MainWindowRig rig;
        QVERIFY(connectAndSettle(rig));
        WidgetTop* page = rig.find<WidgetTop>("widgetTop1");
        auto* handle = page->findChild<PushButtonEQ*>("eqHandle16");
        // The click comes first because the test needs this band's Q handle to be visible before
        // it can be dragged.
        QTest::mouseClick(handle, Qt::LeftButton);
        auto* left = page->findChild<QWidget*>("qHandleLeft");
        QVERIFY(left && left->isVisible());
        const CurveInfo before = *CurveDataManager::instance()->pointParams(1, 16);
        // The drag is long enough to run into the lower Q bound, so the result is exactly 0.4 and
        // doesn't depend on the pixel scale.
        drag(rig, left, QPoint(-200, 0));
        const CurveInfo after = *CurveDataManager::instance()->pointParams(1, 16);
        QCOMPARE(after.q, 0.4f);
        QCOMPARE(after.freq, before.freq);
        QCOMPARE(after.gain, before.gain);
        QTRY_VERIFY_WITH_TIMEOUT(!rig.payloadsTo(1, bandAddress(16)).isEmpty()
                                     && floatAt(rig.payloadsTo(1, bandAddress(16)).last(), 10) == 0.4f,
                                 10000);
        QCOMPARE(floatAt(rig.payloadsTo(1, bandAddress(16)).last(), 2), before.freq);
        QCOMPARE(page->findChild<LineEditNum*>("bandQ_16")->value(), 0.4f);
    }

    void bandDraggedPastItsBounds()
    {
        MainWindowRig rig;
        QVERIFY(connectAndSettle(rig));
        WidgetTop* page = rig.find<WidgetTop>("widgetTop1");
        auto* handle = page->findChild<PushButtonEQ*>("eqHandle3");
        // Left and down together overshoot both limits, so one drag checks the lowest frequency
        // and the lowest gain.
        drag(rig, handle, QPoint(-400, 300));
        const CurveInfo model = *CurveDataManager::instance()->pointParams(1, 3);
        QCOMPARE(model.freq, 19.7f);
        QCOMPARE(model.gain, -12.0f);
        QTRY_VERIFY_WITH_TIMEOUT(!rig.payloadsTo(1, bandAddress(3)).isEmpty()
                                     && floatAt(rig.payloadsTo(1, bandAddress(3)).last(), 6) == -12.0f,
                                 10000);
        QCOMPARE(floatAt(rig.payloadsTo(1, bandAddress(3)).last(), 2), model.freq);

        // Past the right: the band's highest frequency, on the device too.
        drag(rig, handle, QPoint(900, 0));
        QCOMPARE(CurveDataManager::instance()->pointParams(1, 3)->freq, 20600.0f);
        // The first drag's payload is already in the list, so last() is valid here, but it shows
        // the old frequency until the new write arrives; hence the wait.
        QTRY_VERIFY_WITH_TIMEOUT(floatAt(rig.payloadsTo(1, bandAddress(3)).last(), 2) == 20600.0f, 10000);
        QTRY_COMPARE(rig.blockFloat(1, SimLayout::kChBands + 6 * 2), 20600.0f);
    }

    void crossoverDragReachesTheDevice()
    {
        MainWindowRig rig;
        QVERIFY(connectAndSettle(rig));
        WidgetTop* page = rig.find<WidgetTop>("widgetTop1");
        auto* high = page->findChild<PushButtonEQ*>("eqHandleH");
        QVERIFY(high);
        // The downward 60 pixels are there to show that a crossover handle ignores vertical
        // movement: its gain must stay 0.
        drag(rig, high, QPoint(150, 60));
        const CurveInfo model = *CurveDataManager::instance()->pointParams(1, HPF_POINT_ID);
        QCOMPARE(model.gain, 0.0f);
        // The crossover payload starts with the frequency at offset 0, unlike a band payload,
        // where it follows two other bytes.
        QTRY_VERIFY_WITH_TIMEOUT(!rig.payloadsTo(1, Channel_HPF).isEmpty()
                                     && floatAt(rig.payloadsTo(1, Channel_HPF).last(), 0) == model.freq,
                                 10000);
    }

    void graphicModeKeepsTheFrequency()
    {
        MainWindowRig rig;
        QVERIFY(connectAndSettle(rig));
        WidgetTop* page = rig.find<WidgetTop>("widgetTop1");
        // The switch is clicked on channel 1's page only, yet the mode must change on every
        // channel's page.
        QTest::mouseClick(page->findChild<PushButtonSwitchText*>("modeSwitch"), Qt::LeftButton);
        for (int ch = 1; ch <= OUTPUT_CHANNEL_COUNT; ++ch)
            QVERIFY(rig.find<WidgetTop>(QStringLiteral("widgetTop%1").arg(ch))->modeSwitch()->isTrue());
        auto* handle = page->findChild<PushButtonEQ*>("eqHandle20");
        // Taken before the drag, since the 120 pixels of sideways movement below must leave the
        // handle in this column.
        const int x = handle->x();
        drag(rig, handle, QPoint(120, -30));
        QCOMPARE(handle->x(), x);
        const CurveInfo model = *CurveDataManager::instance()->pointParams(1, 20);
        QTRY_VERIFY_WITH_TIMEOUT(!rig.payloadsTo(1, bandAddress(20)).isEmpty()
                                     && floatAt(rig.payloadsTo(1, bandAddress(20)).last(), 6) == model.gain,
                                 10000);
        // The expected frequency is read from the curve at the handle's centre: x is its left
        // edge, so half the width is added. A handle at 300 that is 20 wide stands for column 310.
        QCOMPARE(floatAt(rig.payloadsTo(1, bandAddress(20)).last(), 2),
                 page->curve()->m_painting->curve()->xToHz(x + handle->width() / 2));
    }
};

QTEST_MAIN(tst_eqgraph)
#include "tst_eqgraph.moc"
