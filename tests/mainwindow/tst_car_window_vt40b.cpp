// Delays, the delay pad, the channel dots, routing and the noise gate inside
// the real window against the simulated VT40B (six outputs, four inputs).
#include "CarWindowRig.h"

class tst_car_window_vt40b : public QObject {
    Q_OBJECT
    carwindow::CarWindowChecks checks{DEVICE_MODEL_VT40B};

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

QTEST_MAIN(tst_car_window_vt40b)
#include "tst_car_window_vt40b.moc"
