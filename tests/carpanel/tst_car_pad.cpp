// The graphic delay pad inside the car panel: the delays of the listener
// point, dragging with real mouse events, clamping at the plan's edge and at
// the editor's maximum, the reset, the mode switch and resizes.
#include <QtTest>

#include <cmath>

#include "CarPanelTestSupport.h"
#include "LineEdit.h"
#include "PushButtonCar.h"
#include "StyleSheets.h"
#include "UIGlobalConfig.h"
#include "WidgetCar.h"
#include "WidgetDelayPic.h"

namespace {

// The pad's delay of a speaker, worked out here from the geometry.
double expectedDelay(QPoint listener, QPoint speaker, QSize pad)
{
    const double diagonal = std::hypot(pad.width(), pad.height());
    const double d = std::hypot(listener.x() - speaker.x(), listener.y() - speaker.y());
    return 20 - d / diagonal * 20;
}

// What the panel writes for a pad delay: clamped to the editor's 10 ms and
// rounded to whole steps, never above 10 ms.
float writtenFor(double padDelay)
{
    const double clamped = std::min(std::max(padDelay, 0.0), 10.0);
    const float kept = stepsMs(static_cast<int>(std::trunc(clamped / delayStep() + 0.5)));
    return std::min(kept, 10.0f);
}

}  // namespace

class TestCarPad : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void delaysAtTheCentre();
    void dragToCorners_data();
    void dragToCorners();
    void dragPastThePlanClamps();
    void padWritesWhatTheEditorShows();
    void pressWithoutMoveChangesNothing();
    void graphicModeWritesNothingUntilDragged();
    void resetAfterDragWritesCentreDelays();
    void resetWhileHiddenWritesNothing();
    void resizeMovesNoDelay_data();
    void resizeMovesNoDelay();
    void repaintWritesNothing();

private:
    struct Rig : CarRig {
        WidgetDelayPic* pad = nullptr;
        PushButtonCar* point = nullptr;
        Rig()
        {
            pad = car.findChild<WidgetDelayPic*>(QStringLiteral("widgetDelayPic"));
            point = car.findChild<PushButtonCar*>(QStringLiteral("pushButtonCar"));
        }
        // Shows the panel in graphic mode.
        bool showGraphic()
        {
            car.show();
            if (!QTest::qWaitForWindowExposed(&car))
                return false;
            car.on_delayChanged(1);
            return pad->isVisible();
        }
        // The delays written since the last clear, by channel (latest wins).
        QMap<int, float> written() const
        {
            QMap<int, float> out;
            for (const auto& r : sink.requests)
                out[(r->id - 48) / 40 + 1] = recordFloat(*r);
            return out;
        }
    };

    // Waits for the six pad delays, then checks that no more come.
    static bool sixWrites(Rig& rig)
    {
        if (!QTest::qWaitFor([&rig] { return rig.sink.requests.size() >= 6; }, 5000))
            return false;
        QTest::qWait(50);
        return rig.sink.requests.size() == 6;
    }
};

void TestCarPad::initTestCase()
{
    // The panels log every step; the log is not under test here.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    loadStyleSheets();
}

void TestCarPad::init()
{
    UIGlobalConfig::instance()->setDeviceModel(DEVICE_MODEL_VT40B);
}

void TestCarPad::delaysAtTheCentre()
{
    WidgetDelayPic pad;
    QCOMPARE(pad.size(), QSize(94, 147));
    QCOMPARE(pad.listenerPoint(), QPoint(47, 73));
    QCOMPARE(pad.pointButton()->geometry(), QRect(40, 66, 14, 14));
    QVERIFY(!pad.isMoved());
    const double expected[] = {10.0482, 10.0482, 14.6127, 14.6127, 9.9517, 9.9517};
    for (int id = 1; id <= 6; ++id)
        QVERIFY2(std::fabs(pad.speakerDelay(id) - expected[id - 1]) < 1e-4,
                 qPrintable(QStringLiteral("speaker %1: %2").arg(id).arg(double(pad.speakerDelay(id)))));
    QCOMPARE(pad.speakerDelay(0), 0.0f);
    QCOMPARE(pad.speakerDelay(7), 0.0f);
}

void TestCarPad::dragToCorners_data()
{
    QTest::addColumn<QPoint>("target");
    QTest::newRow("front left") << QPoint(0, 0);
    QTest::newRow("front right") << QPoint(94, 0);
    QTest::newRow("rear left") << QPoint(0, 147);
    QTest::newRow("rear right") << QPoint(94, 147);
    QTest::newRow("middle left") << QPoint(0, 73);
    QTest::newRow("off centre") << QPoint(60, 30);
}

void TestCarPad::dragToCorners()
{
    QFETCH(QPoint, target);
    Rig rig;
    QVERIFY(rig.showGraphic());
    QTest::qWait(50);
    QVERIFY(rig.sink.requests.empty());

    dragBy(rig.point, target.x() - 47, target.y() - 73, 3);
    QCOMPARE(rig.pad->listenerPoint(), target);
    QVERIFY(rig.pad->isMoved());
    QVERIFY(sixWrites(rig));

    const QMap<int, float> written = rig.written();
    QCOMPARE(written.keys(), (QList<int>{1, 2, 3, 4, 5, 6}));
    for (int id = 1; id <= 6; ++id) {
        const double padDelay = expectedDelay(target, rig.pad->speakerPosition(id), rig.pad->size());
        QCOMPARE(written.value(id), writtenFor(padDelay));
        QCOMPARE(stepsOf(rig.car.storedDelay(id)), stepsOf(WidgetCar::roundToStep(writtenFor(padDelay))));
    }
    QCOMPARE(rig.car.storedDelay(7), 0.0f);
    for (const auto& r : rig.sink.requests) {
        QCOMPARE(r->dataType, int(DATA_TYPE_FLOAT));
        QCOMPARE(r->cmd, CMD_WRITE);
    }
}

void TestCarPad::dragPastThePlanClamps()
{
    Rig rig;
    QVERIFY(rig.showGraphic());
    dragBy(rig.point, -500, -900);
    QCOMPARE(rig.pad->listenerPoint(), QPoint(0, 0));
    QCOMPARE(rig.point->pos(), QPoint(-7, -7));
    dragBy(rig.point, 3000, 3000, 4);
    QCOMPARE(rig.pad->listenerPoint(), QPoint(94, 147));
    QCOMPARE(rig.point->pos(), QPoint(87, 140));
    // Along one edge only.
    dragBy(rig.point, -40, 200);
    QCOMPARE(rig.pad->listenerPoint(), QPoint(54, 147));
}

// Speaker 1 under the point computes 20 ms; the panel keeps and the device
// receives no more than the editor can show.
void TestCarPad::padWritesWhatTheEditorShows()
{
    Rig rig;
    QVERIFY(rig.showGraphic());
    dragBy(rig.point, -47, -73);
    QVERIFY(sixWrites(rig));
    QCOMPARE(rig.pad->speakerDelay(1), 20.0f);
    QCOMPARE(rig.written().value(1), 10.0f);
    QCOMPARE(rig.editor(1)->text(), QStringLiteral("10.000"));
    QCOMPARE(rig.car.getDelay(1), 10.0f);
    // The far corner gets 0.
    QCOMPARE(rig.written().value(6), 0.0f);
    QCOMPARE(rig.editor(6)->text(), QStringLiteral("0.000"));
    for (float v : rig.written())
        QVERIFY(v >= 0.0f && v <= 10.0f);

    // In centimetres the same drag shows the editor's maximum.
    rig.car.setDelayUnit(UNIT_CM);
    QCOMPARE(rig.editor(1)->text(), QStringLiteral("340.17"));
}

void TestCarPad::pressWithoutMoveChangesNothing()
{
    Rig rig;
    QVERIFY(rig.showGraphic());
    QSignalSpy clicked(rig.point, &PushButtonCar::evt_buttonClicked);
    QSignalSpy moved(rig.point, &PushButtonCar::evt_buttonMoved);
    const QPoint at = rig.point->mapToGlobal(QPoint(7, 7));
    sendMouse(rig.point, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    QVERIFY(rig.point->isDragging());
    sendMouse(rig.point, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    QVERIFY(!rig.point->isDragging());
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(moved.count(), 0);
    QCOMPARE(rig.pad->listenerPoint(), QPoint(47, 73));
    QVERIFY(!rig.pad->isMoved());
    // A move after the release does not drag.
    sendMouse(rig.point, QEvent::MouseMove, at + QPoint(20, 20), Qt::NoButton, Qt::NoButton);
    QCOMPARE(moved.count(), 0);
    QTest::qWait(50);
    QVERIFY(rig.sink.requests.empty());
}

void TestCarPad::graphicModeWritesNothingUntilDragged()
{
    Rig rig;
    QVERIFY(rig.showGraphic());
    dragBy(rig.point, 10, 10);
    QVERIFY(sixWrites(rig));
    rig.sink.requests.clear();

    // Back to the parametric view and to the pad again: the pad draws from
    // where the point is and writes nothing.
    rig.car.on_delayChanged(0);
    QVERIFY(rig.pad->isHidden());
    QVERIFY(!rig.car.findChild<QWidget*>("labelCar")->isHidden());
    rig.car.on_delayChanged(1);
    QVERIFY(rig.car.findChild<QWidget*>("labelCar")->isHidden());
    QVERIFY(!rig.pad->isMoved());
    QCOMPARE(rig.pad->listenerPoint(), QPoint(57, 83));
    rig.pad->repaint();
    QTest::qWait(50);
    QVERIFY(rig.sink.requests.empty());
    // A reset now re-centres the point without writing.
    rig.car.on_delayReset();
    rig.pad->repaint();
    QTest::qWait(50);
    QVERIFY(rig.sink.requests.empty());
    QCOMPARE(rig.pad->listenerPoint(), QPoint(47, 73));

    dragBy(rig.point, 0, 20);
    QVERIFY(sixWrites(rig));
}

void TestCarPad::resetAfterDragWritesCentreDelays()
{
    Rig rig;
    QVERIFY(rig.showGraphic());
    dragBy(rig.point, 25, -40);
    QVERIFY(sixWrites(rig));
    rig.sink.requests.clear();

    rig.car.on_delayReset();
    QCOMPARE(rig.pad->listenerPoint(), QPoint(47, 73));
    QCOMPARE(rig.point->pos(), QPoint(40, 66));
    QVERIFY(sixWrites(rig));
    const QMap<int, float> written = rig.written();
    QCOMPARE(written.value(1), 10.0f);
    QCOMPARE(written.value(2), 10.0f);
    QCOMPARE(written.value(3), 10.0f);
    QCOMPARE(written.value(4), 10.0f);
    QCOMPARE(written.value(5), stepsMs(433));
    QCOMPARE(written.value(6), stepsMs(433));
    QCOMPARE(rig.editor(5)->text(), QStringLiteral("9.959"));
    QCOMPARE(rig.car.storedDelay(7), 0.0f);
}

void TestCarPad::resetWhileHiddenWritesNothing()
{
    Rig rig;
    QVERIFY(rig.showGraphic());
    dragBy(rig.point, 25, 40);
    QVERIFY(sixWrites(rig));
    rig.sink.requests.clear();
    rig.car.on_delayChanged(0);
    rig.car.on_delayReset();
    QTest::qWait(100);
    QVERIFY(rig.sink.requests.empty());
    for (int ch = 1; ch <= 7; ++ch)
        QCOMPARE(rig.car.storedDelay(ch), 0.0f);
}

void TestCarPad::resizeMovesNoDelay_data()
{
    QTest::addColumn<bool>("capturedAfterDrag");
    QTest::addColumn<QSize>("size");
    QTest::newRow("captured at the centre, larger") << false << QSize(338, 350);
    QTest::newRow("captured after the drag, larger") << true << QSize(338, 350);
    QTest::newRow("captured after the drag, smaller") << true << QSize(180, 190);
}

// A resize of the window puts the pad's point where the re-layout puts its
// button and writes no delay, wherever the layout was last captured.
void TestCarPad::resizeMovesNoDelay()
{
    QFETCH(bool, capturedAfterDrag);
    QFETCH(QSize, size);
    Rig rig;
    rig.car.captureLayout();
    QVERIFY(rig.showGraphic());
    dragBy(rig.point, 20, 30);
    QVERIFY(sixWrites(rig));
    rig.sink.requests.clear();
    if (capturedAfterDrag)
        rig.car.captureLayout();
    float before[OUTPUT_CHANNEL_COUNT];
    for (int ch = 1; ch <= OUTPUT_CHANNEL_COUNT; ++ch)
        before[ch - 1] = rig.car.storedDelay(ch);

    rig.car.resize(size);
    QTRY_VERIFY(rig.pad->size() != QSize(94, 147));
    rig.pad->repaint();
    QTest::qWait(100);

    QVERIFY(rig.sink.requests.empty());
    for (int ch = 1; ch <= OUTPUT_CHANNEL_COUNT; ++ch)
        QCOMPARE(rig.car.storedDelay(ch), before[ch - 1]);
    const QRect button = rig.point->geometry();
    QCOMPARE(rig.pad->listenerPoint(), QPoint(button.x() + button.width() / 2, button.y() + button.height() / 2));
    if (!capturedAfterDrag) {
        // The layout was captured with the point at the centre.
        QVERIFY(std::abs(rig.pad->listenerPoint().x() - rig.pad->width() / 2) <= 1);
        QVERIFY(std::abs(rig.pad->listenerPoint().y() - rig.pad->height() / 2) <= 1);
    }

    // Dragging still works from there and clamps to the new size.
    dragBy(rig.point, 1000, 1000);
    QCOMPARE(rig.pad->listenerPoint(), QPoint(rig.pad->width(), rig.pad->height()));
    QVERIFY(sixWrites(rig));
    QCOMPARE(rig.written().value(6), 10.0f);
    QCOMPARE(rig.written().value(1), 0.0f);
}

// Repaints for any other reason (uncovering, style changes) only draw.
void TestCarPad::repaintWritesNothing()
{
    Rig rig;
    QVERIFY(rig.showGraphic());
    dragBy(rig.point, -15, 12);
    QVERIFY(sixWrites(rig));
    rig.sink.requests.clear();
    for (int i = 0; i < 3; ++i) {
        rig.pad->update();
        rig.pad->repaint();
        rig.car.hide();
        rig.car.show();
    }
    QTest::qWait(100);
    QVERIFY(rig.sink.requests.empty());
}

QTEST_MAIN(TestCarPad)
#include "tst_car_pad.moc"
