// The delay editors' steps: in every unit one arrow-key step of the shown
// value moves the kept delay by exactly one 0.023 ms step and writes a value
// the device has not had before, over the whole range, up and down.
#include <QtTest>

#include "CarPanelTestSupport.h"
#include "LineEdit.h"
#include "StyleSheets.h"
#include "WidgetCar.h"

class TestCarSteps : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void everyStepMovesOneDeviceStep_data();
    void everyStepMovesOneDeviceStep();

private:
    using Rig = CarRig;
};

void TestCarSteps::initTestCase()
{
    // The panel logs every step; the log is not under test here.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    loadStyleSheets();
}

void TestCarSteps::everyStepMovesOneDeviceStep_data()
{
    QTest::addColumn<int>("unit");
    QTest::newRow("ms") << int(UNIT_MS);
    QTest::newRow("cm") << int(UNIT_CM);
    QTest::newRow("inch") << int(UNIT_IN);
}

// One arrow-key step of the displayed value moves the stored delay by exactly
// one 0.023 ms step, and every step writes a value the device has not had
// before, up to the top of the range and back down to 0.
void TestCarSteps::everyStepMovesOneDeviceStep()
{
    QFETCH(int, unit);
    Rig rig;
    rig.car.setDelayUnit(unit);
    LineEditNum* editor = rig.editor(2);

    int steps = 0;
    float lastWritten = -1;
    for (int i = 0; i < 500; ++i) {
        QTest::keyClick(editor, Qt::Key_Up);
        QCOMPARE(rig.sink.requests.size(), size_t(i + 1));
        const float written = recordFloat(*rig.sink.requests.back());
        const int now = stepsOf(rig.car.storedDelay(2));
        if (now == steps) {
            // The top: the editor holds its maximum.
            QCOMPARE(steps, 435);
            break;
        }
        QCOMPARE(now, steps + 1);
        QVERIFY2(written > lastWritten, qPrintable(QStringLiteral("step %1 wrote %2 after %3")
                                                       .arg(now).arg(double(written)).arg(double(lastWritten))));
        steps = now;
        lastWritten = written;
    }
    QCOMPARE(steps, 435);

    rig.sink.requests.clear();
    lastWritten = 1e9f;
    while (steps > 0) {
        QTest::keyClick(editor, Qt::Key_Down);
        const float written = recordFloat(*rig.sink.requests.back());
        const int now = stepsOf(rig.car.storedDelay(2));
        QCOMPARE(now, steps - 1);
        QVERIFY(written < lastWritten);
        steps = now;
        lastWritten = written;
    }
    QCOMPARE(rig.sink.requests.size(), size_t(435));
    QCOMPARE(rig.car.storedDelay(2), 0.0f);
}

QTEST_MAIN(TestCarSteps)
#include "tst_car_steps.moc"
