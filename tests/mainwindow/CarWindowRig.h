// Shared by the window tests of the car panel and the routing matrix: the
// window rig with device delays, routing masks and the cm unit set before
// connecting, and the user's hand (typing, dragging).
#pragma once

#include <QLoggingCategory>
#include <QMouseEvent>
#include <QtTest>

#include <cmath>

#include "DialogRouteSetting.h"
#include "LineEdit.h"
#include "MainWindowFixture.h"
#include "PushButtonCar.h"
#include "PushButtonChoose.h"
#include "PushButtonSwitch.h"
#include "WidgetCar.h"
#include "WidgetDelayPic.h"
#include "WidgetTop.h"

namespace carwindow {

// Device delays of channels 1..7 and routing masks set before connecting.
const float DEVICE_DELAYS[OUTPUT_CHANNEL_COUNT] = {0.5f, 1.0f, 2.5f, 4.991f, 7.5f, 9.982f, 3.3f};
const std::uint8_t DEVICE_MASKS[OUTPUT_CHANNEL_COUNT] = {0x01, 0x03, 0x0C, 0x30, 0x21, 0x00, 0x03};
constexpr int DELAY_OFFSET = 7;  // channel block byte of the delay
constexpr int UNIT_OFFSET = 35;  // system block byte of the delay unit

inline QByteArray floatBytes(float v)
{
    QByteArray b(4, 0);
    std::memcpy(b.data(), &v, 4);
    return b;
}

inline void sendMouse(QWidget* target, QEvent::Type type, const QPoint& global, Qt::MouseButton button,
                      Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(target->mapFromGlobal(global)), QPointF(global), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

inline void dragBy(QWidget* button, int dx, int dy)
{
    const QPoint start = button->mapToGlobal(QPoint(button->width() / 2, button->height() / 2));
    sendMouse(button, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    sendMouse(button, QEvent::MouseMove, start + QPoint(dx / 2, dy / 2), Qt::NoButton, Qt::LeftButton);
    sendMouse(button, QEvent::MouseMove, start + QPoint(dx, dy), Qt::NoButton, Qt::LeftButton);
    sendMouse(button, QEvent::MouseButtonRelease, start + QPoint(dx, dy), Qt::LeftButton, Qt::NoButton);
}

inline void typeValue(QWidget* field, const QString& text)
{
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

inline const char* const ROWS[] = {"INA", "INB", "INC", "IND", "INE", "INF"};

inline SimulatedVT40::Variant variantOf(int model)
{
    return model == DEVICE_MODEL_VT40 ? SimulatedVT40::VT40
         : model == DEVICE_MODEL_VT40C ? SimulatedVT40::VT40C : SimulatedVT40::VT40B;
}

struct CarWindowRig : MainWindowRig {
    explicit CarWindowRig(int model) : MainWindowRig(variantOf(model))
    {
        for (int ch = 1; ch <= OUTPUT_CHANNEL_COUNT; ++ch) {
            QByteArray b = device().block(ch);
            b[0] = char(DEVICE_MASKS[ch - 1]);
            b.replace(DELAY_OFFSET, 4, floatBytes(DEVICE_DELAYS[ch - 1]));
            device().setBlock(ch, b);
        }
        QByteArray system = device().block(0);
        system[UNIT_OFFSET] = char(UNIT_CM);
        device().setBlock(0, system);
    }
    WidgetCar* car() { return find<WidgetCar>(QStringLiteral("widgetCar")); }
    LineEditNum* editor(int ch) { return find<LineEditNum>(QStringLiteral("editDelay%1").arg(ch)); }
    DialogRouteSetting* route() { return find<DialogRouteSetting>(QStringLiteral("dialogRouteSetting")); }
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
        return QTest::qWaitFor([this, &hex] { return writeFrames().contains(hex); }, 5000);
    }
};

}  // namespace carwindow
