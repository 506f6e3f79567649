// Shared by the window tests of the car panel and the routing matrix, one
// program per model: the window rig with device delays, routing masks and the
// cm unit set before connecting, and the checks each program runs on its
// model.
#pragma once

#include <QLoggingCategory>
#include <QAction>
#include <QtTest>

#include <cmath>
#include <functional>
#include <memory>

#include "Bytes.h"
#include "DialogNoise.h"
#include "DialogRouteSetting.h"
#include "LineEdit.h"
#include "MainWindowFixture.h"
#include "ModalDialogs.h"
#include "PushButtonCar.h"
#include "PushButtonChoose.h"
#include "PushButtonSwitch.h"
#include "UserInput.h"
#include "WidgetCar.h"
#include "WidgetDelayPic.h"
#include "WidgetTitle.h"
#include "WidgetTop.h"

namespace carwindow {

// Device delays of channels 1..7 and routing masks set before connecting.
const float DEVICE_DELAYS[OUTPUT_CHANNEL_COUNT] = {0.5f, 1.0f, 2.5f, 4.991f, 7.5f, 9.982f, 3.3f};
const std::uint8_t DEVICE_MASKS[OUTPUT_CHANNEL_COUNT] = {0x01, 0x03, 0x0C, 0x30, 0x21, 0x00, 0x03};
constexpr int DELAY_OFFSET = 7;  // channel block byte of the delay
constexpr int UNIT_OFFSET = 35;  // system block byte of the delay unit
constexpr int NOISE_THRESHOLD_OFFSET = 54;  // system block: noise threshold (float)
constexpr int NOISE_GATE_OFFSET = 77;       // system block: noise gate, 0 on, 1 off
const float DEVICE_NOISE_THRESHOLD = -42.5f;
constexpr int HEART_MS = 500;
// Longest wait for the device side, generous for a machine under load.
constexpr int WAIT_MS = 20000;

inline const char* const ROWS[] = {"INA", "INB", "INC", "IND", "INE", "INF"};

inline SimulatedVT40::Variant variantOf(int model)
{
    return model == DEVICE_MODEL_VT40 ? SimulatedVT40::VT40
         : model == DEVICE_MODEL_VT40C ? SimulatedVT40::VT40C : SimulatedVT40::VT40B;
}

struct CarWindowRig : MainWindowRig {
    // A slower heart-beat than the fixture's default leaves the machine to
    // the window and the device (the status read-out is not under test).
    explicit CarWindowRig(int model) : MainWindowRig(variantOf(model), true, HEART_MS)
    {
        for (int ch = 1; ch <= OUTPUT_CHANNEL_COUNT; ++ch) {
            QByteArray b = device().block(ch);
            b[0] = char(DEVICE_MASKS[ch - 1]);
            b.replace(DELAY_OFFSET, 4, floatBytes(DEVICE_DELAYS[ch - 1]));
            device().setBlock(ch, b);
        }
        QByteArray system = device().block(0);
        system[UNIT_OFFSET] = char(UNIT_CM);
        system.replace(NOISE_THRESHOLD_OFFSET, 4, floatBytes(DEVICE_NOISE_THRESHOLD));
        system[NOISE_GATE_OFFSET] = char(DialogNoise::NOISE_GATE_OFF);
        device().setBlock(0, system);
    }
    WidgetCar* car() { return find<WidgetCar>(QStringLiteral("widgetCar")); }
    LineEditNum* editor(int ch) { return find<LineEditNum>(QStringLiteral("editDelay%1").arg(ch)); }
    // The title bar's routing matrix, made once with the title bar.
    DialogRouteSetting* route()
    {
        auto* title = window().findChild<WidgetTitle*>();
        return title ? title->routeDialog() : nullptr;
    }
    PushButtonSwitch* routeSwitch(int row, int ch)
    {
        return route()->findChild<PushButtonSwitch*>(
            QStringLiteral("switchRoute_%1_CH%2").arg(QLatin1String(ROWS[row])).arg(ch));
    }
    // Delays the device received for channel ch.
    QList<float> delayWrites(int ch) const
    {
        QList<float> out;
        for (const QByteArray& p : payloadsTo(ch, Channel_Delay))
            out << (p.size() == 4 ? getValue<float>(reinterpret_cast<const std::uint8_t*>(p.constData())) : -1);
        return out;
    }
    // The write frames the device received, as hex text.
    QStringList writeFrames() const
    {
        QStringList out;
        for (const SimulatedVT40::Request& r : parameterWrites())
            out << QString::fromLatin1(r.body.left(r.frame.frameLength).toHex(' '));
        return out;
    }
    // Connects and waits until no more blocks arrive: at the fixture's short
    // heart-beat the connect command can be answered twice, and the second
    // read-out must not overtake what a test writes next.
    bool connectAndSettle()
    {
        if (!connectDevice())
            return false;
        int seen = -1;
        for (int i = 0; i < 100 && seen != blocksRead(); ++i) {
            seen = blocksRead();
            QTest::qWait(500);
        }
        settle();
        return seen == blocksRead();
    }
    // Waits until the device received the write frame `hex`.
    bool received(const QString& hex)
    {
        return QTest::qWaitFor([this, &hex] { return writeFrames().contains(hex); }, WAIT_MS);
    }
};

// The checks of one model, run in order on one window: the read-out, typed
// delays and units, routing, the delay pad, the channel dots. Each leaves the
// window as the next expects it. QTest's checks return from the check on a
// failure, and the test slot ends there.
class CarWindowChecks {
public:
    explicit CarWindowChecks(int model) : m_model(model) {}

    void start()
    {
        // The panels log every step; the log is not under test here.
        QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
        m_rig = std::make_unique<CarWindowRig>(m_model);
        QVERIFY(m_rig->connectAndSettle());
        QCOMPARE(m_rig->window().deviceModel(), m_model);
    }
    void stop() { m_rig.reset(); }

    // The read-out fills the car panel and the matrix and writes nothing
    // back; the CH7 editor and the matrix follow the model.
    void readOut()
    {
        QVERIFY(m_rig);
        QCOMPARE(m_rig->window().deviceModel(), m_model);
        WidgetCar* car = m_rig->car();
        QVERIFY(car);
        QCOMPARE(car->unit(), int(UNIT_CM));
        QVERIFY(m_rig->find<PushButtonChoose>(QStringLiteral("pushButtonUnitCm"))->isSelected());
        for (int ch = 1; ch <= OUTPUT_CHANNEL_COUNT; ++ch) {
            QCOMPARE(car->storedDelay(ch), WidgetCar::roundToStep(DEVICE_DELAYS[ch - 1]));
            QCOMPARE(int(m_rig->route()->getMask(ch)), int(DEVICE_MASKS[ch - 1]));
        }
        QCOMPARE(m_rig->editor(2)->text(), QStringLiteral("33.63"));
        const bool seventh = m_model != DEVICE_MODEL_VT40B;
        QCOMPARE(m_rig->editor(7)->isVisible(), seventh);
        QCOMPARE(m_rig->find<QWidget>(QStringLiteral("pushButtonCarChannel7"))->isVisible(), seventh);
        QCOMPARE(!m_rig->routeSwitch(0, 7)->isHidden(), seventh);
        QCOMPARE(!m_rig->routeSwitch(4, 1)->isHidden(), m_model == DEVICE_MODEL_VT40C);
        QTest::qWait(200);
        for (int ch = 1; ch <= OUTPUT_CHANNEL_COUNT; ++ch) {
            QVERIFY(m_rig->payloadsTo(ch, Channel_Delay).isEmpty());
            QVERIFY(m_rig->payloadsTo(ch, Channel_Route).isEmpty());
        }
        QVERIFY(m_rig->payloadsTo(0, System_Delay_Unit).isEmpty());
    }

    // Typed delays in each unit and the unit buttons, at the transport.
    void typedDelays()
    {
        QVERIFY(m_rig);
        m_rig->device().clearRequests();
        // 34 cm for CH1: 1.0 ms to module 1, address 4.
        typeValue(m_rig->editor(1), QStringLiteral("34"));
        QVERIFY(m_rig->received(QStringLiteral("e0 a2 08 00 b7 01 04 00 00 80 3f 5b")));
        QCOMPARE(m_rig->editor(1)->text(), QStringLiteral("33.63"));
        QTRY_COMPARE_WITH_TIMEOUT(m_rig->blockFloat(1, DELAY_OFFSET), 1.0f, WAIT_MS);

        // Milliseconds: unit byte 0 to module 0, address 0x0B; then 2.5 ms for CH5.
        QTest::mouseClick(m_rig->find<QWidget>(QStringLiteral("pushButtonUnitMs")), Qt::LeftButton);
        QVERIFY(m_rig->received(QStringLiteral("e0 a2 05 00 b7 00 0b 00 a2")));
        QTRY_COMPARE_WITH_TIMEOUT(m_rig->blockByte(0, UNIT_OFFSET), int(UNIT_MS), WAIT_MS);
        typeValue(m_rig->editor(5), QStringLiteral("2.5"));
        QVERIFY(m_rig->received(QStringLiteral("e0 a2 08 00 b7 05 04 00 00 20 40 00")));

        // Inches: unit byte 2; 133.86 inch for the last channel of the model
        // (about 10.0001 ms) is sent as the 10 ms maximum.
        QTest::mouseClick(m_rig->find<QWidget>(QStringLiteral("pushButtonUnitInch")), Qt::LeftButton);
        QVERIFY(m_rig->received(QStringLiteral("e0 a2 05 00 b7 00 0b 02 a4")));
        const int last = m_model == DEVICE_MODEL_VT40B ? 6 : 7;
        typeValue(m_rig->editor(last), QStringLiteral("133.86"));
        QTRY_COMPARE_WITH_TIMEOUT(m_rig->blockFloat(last, DELAY_OFFSET), 10.0f, WAIT_MS);
        QCOMPARE(m_rig->editor(last)->text(), QStringLiteral("133.86"));

        // One arrow step down moves the device by one 0.023 ms step.
        QTest::keyClick(m_rig->editor(last), Qt::Key_Down);
        QTRY_VERIFY_WITH_TIMEOUT(std::fabs(m_rig->blockFloat(last, DELAY_OFFSET) - 9.976974f) < 1e-4f,
                                 WAIT_MS);
        QCOMPARE(m_rig->car()->storedDelay(last), WidgetCar::roundToStep(9.982f));
    }

    // Routing clicks in the dialog opened from the title bar reach the device
    // byte for byte; a read-out shows the device's masks again without
    // writing.
    void routing()
    {
        QVERIFY(m_rig);
        m_rig->device().clearRequests();
        const bool sixInputs = m_model == DEVICE_MODEL_VT40C;
        const bool seventh = m_model != DEVICE_MODEL_VT40B;
        auto clickButton = [this] {
            QTest::mouseClick(m_rig->find<QWidget>(QStringLiteral("buttonRoute")), Qt::LeftButton);
        };
        bool shownAsModel = false;
        QVERIFY(withModal<DialogRouteSetting>(clickButton, [&](DialogRouteSetting* dialog) {
            shownAsModel = m_rig->routeSwitch(0, 7)->isVisible() == seventh
                        && m_rig->routeSwitch(5, 1)->isVisible() == sixInputs
                        && m_rig->routeSwitch(3, 6)->isVisible();
            // INC on in CH1; the last inputs of CH2 off (0x02, then 0x00).
            QTest::mouseClick(m_rig->routeSwitch(2, 1), Qt::LeftButton);
            QTest::mouseClick(m_rig->routeSwitch(0, 2), Qt::LeftButton);
            QTest::mouseClick(m_rig->routeSwitch(1, 2), Qt::LeftButton);
            // CH7/8 shown: INB off leaves INA.
            if (seventh)
                QTest::mouseClick(m_rig->routeSwitch(1, 7), Qt::LeftButton);
            // INF of CH4 (on from the device) off.
            if (sixInputs)
                QTest::mouseClick(m_rig->routeSwitch(5, 4), Qt::LeftButton);
            QTest::mouseClick(dialog->findChild<QWidget*>(QStringLiteral("pushButtonClose")), Qt::LeftButton);
        }));
        QVERIFY(shownAsModel);
        QVERIFY(!m_rig->route()->isVisible());
        QCOMPARE(m_rig->route()->findChildren<QLabel*>(QStringLiteral("labelTitle")).size(), 1);

        QVERIFY(m_rig->received(QStringLiteral("e0 a2 05 00 b7 01 00 05 9d")));
        QTRY_COMPARE_WITH_TIMEOUT(m_rig->blockByte(1, 0), 0x05, WAIT_MS);
        QVERIFY(m_rig->received(QStringLiteral("e0 a2 05 00 b7 02 00 00 99")));
        QTRY_COMPARE_WITH_TIMEOUT(m_rig->blockByte(2, 0), 0x00, WAIT_MS);
        if (seventh) {
            QVERIFY(m_rig->received(QStringLiteral("e0 a2 05 00 b7 07 00 01 9f")));
            QTRY_COMPARE_WITH_TIMEOUT(m_rig->blockByte(7, 0), 0x01, WAIT_MS);
        }
        if (sixInputs) {
            QVERIFY(m_rig->received(QStringLiteral("e0 a2 05 00 b7 04 00 10 ab")));
            QTRY_COMPARE_WITH_TIMEOUT(m_rig->blockByte(4, 0), 0x10, WAIT_MS);
        }
        // Closing undid nothing, and the dialog keeps its state for the next opening.
        QCOMPARE(int(m_rig->route()->getMask(1)), 0x05);

        // A device read-out shows the device's masks again, without writing.
        const std::uint8_t ch1 = m_rig->route()->getMask(1);
        m_rig->device().clearRequests();
        QByteArray b = m_rig->device().block(1);
        b[0] = char(0x3C);
        m_rig->device().setBlock(1, b);
        emit m_rig->window().evt_systemFunc(newSystemData(FUNC_READ_ALL_MODULES), false);
        QTRY_COMPARE_WITH_TIMEOUT(int(m_rig->route()->getMask(1)), 0x3C, WAIT_MS);
        QVERIFY(ch1 != 0x3C);
        QTest::qWait(200);
        QVERIFY(m_rig->payloadsTo(1, Channel_Route).isEmpty());
    }

    // The pad: dragging writes what the editors show, a window resize writes
    // nothing, the delay reset writes the centre delays only while the pad is
    // shown.
    void delayPad()
    {
        QVERIFY(m_rig);
        QTest::mouseClick(m_rig->find<QWidget>(QStringLiteral("pushButtonUnitMs")), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(m_rig->blockByte(0, UNIT_OFFSET), int(UNIT_MS), WAIT_MS);

        // Graphic mode: the pad replaces the car picture and writes nothing yet.
        auto* pad = m_rig->find<WidgetDelayPic>(QStringLiteral("widgetDelayPic"));
        QVERIFY(pad && !pad->isVisible());
        QTest::mouseClick(m_rig->find<QWidget>(QStringLiteral("switchDelayMode")), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(pad->isVisible(), WAIT_MS);
        QVERIFY(!m_rig->find<QWidget>(QStringLiteral("labelCar"))->isVisible());
        m_rig->device().clearRequests();
        QTest::qWait(200);
        QVERIFY(m_rig->delayWrites(1).isEmpty());

        // The point onto the front left speaker; channel 7 has no speaker here.
        const float seventh = m_rig->blockFloat(7, DELAY_OFFSET);
        auto* point = m_rig->find<PushButtonCar>(QStringLiteral("pushButtonCar"));
        dragBy(point, -200, -300, 2);
        QCOMPARE(pad->listenerPoint(), QPoint(0, 0));
        QVERIFY(m_rig->received(QStringLiteral("e0 a2 08 00 b7 01 04 00 00 20 41 fd")));
        QVERIFY(m_rig->received(QStringLiteral("e0 a2 08 00 b7 06 04 00 00 00 00 a1")));
        for (int ch = 1; ch <= 6; ++ch) {
            const float shown = m_rig->editor(ch)->text().toFloat();
            QTRY_VERIFY2_WITH_TIMEOUT(std::fabs(m_rig->blockFloat(ch, DELAY_OFFSET) - shown) < 0.0006f,
                                      qPrintable(QStringLiteral("CH%1 device %2, shown %3")
                                                     .arg(ch)
                                                     .arg(double(m_rig->blockFloat(ch, DELAY_OFFSET)))
                                                     .arg(double(shown))),
                                      WAIT_MS);
            QVERIFY(m_rig->blockFloat(ch, DELAY_OFFSET) <= 10.0f);
        }
        QCOMPARE(m_rig->blockFloat(7, DELAY_OFFSET), seventh);

        // A window resize writes nothing and keeps the point with its button.
        m_rig->device().clearRequests();
        m_rig->window().resize(1800, 1050);
        QTRY_VERIFY_WITH_TIMEOUT(pad->width() > 94, WAIT_MS);
        QTest::qWait(300);
        for (int ch = 1; ch <= OUTPUT_CHANNEL_COUNT; ++ch)
            QVERIFY(m_rig->delayWrites(ch).isEmpty());
        const QRect button = point->geometry();
        QCOMPARE(pad->listenerPoint(), QPoint(button.x() + button.width() / 2, button.y() + button.height() / 2));
        m_rig->window().resize(1200, 700);
        QTRY_COMPARE_WITH_TIMEOUT(pad->size(), QSize(94, 147), WAIT_MS);

        // The delay reset re-centres the point; the centre delays are written.
        const int before = m_rig->delayWrites(5).size();
        QTest::mouseClick(m_rig->find<QWidget>(QStringLiteral("pushButtonDelayReset")), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(m_rig->delayWrites(5).size() > before, WAIT_MS);
        QCOMPARE(pad->listenerPoint(), QPoint(47, 73));
        const float centre[] = {10.0f, 10.0f, 10.0f, 10.0f, 9.959f, 9.959f};
        for (int ch = 1; ch <= 6; ++ch)
            QTRY_VERIFY_WITH_TIMEOUT(std::fabs(m_rig->blockFloat(ch, DELAY_OFFSET) - centre[ch - 1]) < 1e-4f,
                                     WAIT_MS);
        QCOMPARE(m_rig->editor(1)->text(), QStringLiteral("10.000"));
        QCOMPARE(m_rig->editor(5)->text(), QStringLiteral("9.959"));

        // Back to the parametric view: a reset now only clears the window.
        QTest::mouseClick(m_rig->find<QWidget>(QStringLiteral("switchDelayMode")), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!pad->isVisible(), WAIT_MS);
        m_rig->device().clearRequests();
        QTest::mouseClick(m_rig->find<QWidget>(QStringLiteral("pushButtonDelayReset")), Qt::LeftButton);
        QTest::qWait(300);
        for (int ch = 1; ch <= OUTPUT_CHANNEL_COUNT; ++ch) {
            QVERIFY(m_rig->delayWrites(ch).isEmpty());
            QCOMPARE(m_rig->editor(ch)->text(), QStringLiteral("0.000"));
        }
        QCOMPARE(std::fabs(m_rig->blockFloat(5, DELAY_OFFSET) - 9.959f) < 1e-4f, true);
    }

    // The car dots and the channel strips choose the same channel.
    void channelChoice()
    {
        QVERIFY(m_rig);
        const int last = m_model == DEVICE_MODEL_VT40B ? 6 : 7;
        QTest::mouseClick(m_rig->find<QWidget>(QStringLiteral("pushButtonCarChannel3")), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(m_rig->find<WidgetTop>(QStringLiteral("widgetTop3"))->isVisible(),
                                 WAIT_MS);
        QVERIFY(!m_rig->find<WidgetTop>(QStringLiteral("widgetTop1"))->isVisible());
        QTest::mouseClick(m_rig->find<QWidget>(QStringLiteral("pushButtonChannel%1").arg(last)), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(m_rig->car()->currentChannel(), last, WAIT_MS);
        QTRY_VERIFY_WITH_TIMEOUT(m_rig->find<WidgetTop>(QStringLiteral("widgetTop%1").arg(last))->isVisible(),
                                 WAIT_MS);
        for (int ch = 1; ch <= 7; ++ch)
            QCOMPARE(m_rig->find<PushButtonChoose>(QStringLiteral("pushButtonCarChannel%1").arg(ch))->isSelected(),
                     ch == last);
    }

    // The noise gate from the Options menu: the dialog opens with the
    // device's switch value, a toggle writes AttributeId 41 (0 on, 1 off),
    // the automatic setting reads the threshold and writes back what it read.
    void noiseGate()
    {
        QVERIFY(m_rig);
        auto* action = m_rig->window().findChild<QAction*>(QStringLiteral("actionNoiseGate"));
        QVERIFY(action);
        // The automatic setting waits for the threshold it reads; a machine
        // under load gets more than the second the tool waits.
        m_rig->window().findChild<WidgetTitle*>()->setNoiseAutoWait(4000);
        m_rig->device().clearRequests();
        bool openedOff = false;
        bool autoEnabledWhenOn = false;
        QVERIFY(withModal<DialogNoise>([action] { action->trigger(); }, [&](DialogNoise* dialog) {
            auto* gate = dialog->findChild<PushButtonSwitchText*>(QStringLiteral("switchNoiseGate"));
            auto* autoButton = dialog->findChild<QWidget*>(QStringLiteral("pushButtonNoiseAuto"));
            openedOff = gate->value() == DialogNoise::NOISE_GATE_OFF && !autoButton->isEnabled();
            QTest::mouseClick(gate, Qt::LeftButton);
            autoEnabledWhenOn = autoButton->isEnabled();
            QTest::mouseClick(autoButton, Qt::LeftButton);
            QTest::mouseClick(gate, Qt::LeftButton);
            QTest::mouseClick(dialog->findChild<QWidget*>(QStringLiteral("pushButtonClose")), Qt::LeftButton);
        }));
        QVERIFY(openedOff);
        QVERIFY(autoEnabledWhenOn);
        QVERIFY(m_rig->received(QStringLiteral("e0 a2 05 00 b7 00 29 00 c0")));
        QVERIFY(m_rig->received(QStringLiteral("e0 a2 08 00 b7 00 12 00 00 2a c2 95")));
        QVERIFY(m_rig->received(QStringLiteral("e0 a2 05 00 b7 00 29 01 c1")));
        QTRY_COMPARE_WITH_TIMEOUT(m_rig->blockByte(0, NOISE_GATE_OFFSET), int(DialogNoise::NOISE_GATE_OFF), WAIT_MS);
        QCOMPARE(m_rig->blockFloat(0, NOISE_THRESHOLD_OFFSET), DEVICE_NOISE_THRESHOLD);
        // The order in which they went: on, threshold, off.
        const QStringList frames = m_rig->writeFrames();
        QVERIFY(frames.indexOf(QStringLiteral("e0 a2 05 00 b7 00 29 00 c0"))
                < frames.indexOf(QStringLiteral("e0 a2 08 00 b7 00 12 00 00 2a c2 95")));
        QVERIFY(frames.indexOf(QStringLiteral("e0 a2 08 00 b7 00 12 00 00 2a c2 95"))
                < frames.indexOf(QStringLiteral("e0 a2 05 00 b7 00 29 01 c1")));

        // Opened again: the last value written (off).
        bool reopenedOff = false;
        QVERIFY(withModal<DialogNoise>([action] { action->trigger(); }, [&](DialogNoise* dialog) {
            auto* gate = dialog->findChild<PushButtonSwitchText*>(QStringLiteral("switchNoiseGate"));
            reopenedOff = gate->value() == DialogNoise::NOISE_GATE_OFF;
            QTest::keyClick(dialog, Qt::Key_Escape);
        }));
        QVERIFY(reopenedOff);
    }

private:
    int m_model;
    std::unique_ptr<CarWindowRig> m_rig;
};

}  // namespace carwindow
