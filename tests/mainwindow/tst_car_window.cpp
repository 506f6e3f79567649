// Delays, the delay pad, the channel dots, routing and the noise gate inside
// the real window against the simulated device of one model, CAR_WINDOW_MODEL
// (one program each: VT40 with seven outputs and four inputs, VT40B with six
// and four, VT40C with seven and six).
#include "CarWindowRig.h"

class tst_car_window : public QObject {
    Q_OBJECT
    carwindow::CarWindowChecks checks{CAR_WINDOW_MODEL};

private slots:
    void initTestCase() { checks.start(); }
    void readOut() { checks.readOut(); }
    void typedDelays() { checks.typedDelays(); }
    void routing() { checks.routing(); }
    void delayPad() { checks.delayPad(); }
    void channelChoice() { checks.channelChoice(); }
    void noiseGate() { checks.noiseGate(); }
    void cleanupTestCase() { checks.stop(); }
};

QTEST_MAIN(tst_car_window)
#include "tst_car_window.moc"
