// Helpers of the car-panel and dialog tests: a car panel with a sink for its
// records, reading delay records, typing into a field, dragging the pad's
// point with real mouse events.
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QLoggingCategory>
#include <QtTest>

#include <cmath>

#include "DeviceRecords.h"
#include "GlobalConstants.h"
#include "LineEdit.h"
#include "PushButtonChoose.h"
#include "RecordSink.h"
#include "WidgetCar.h"

// Delay step as the panel uses it (a float widened to double).
inline double delayStep()
{
    return static_cast<double>(AppDefaults.DELAY_STEP_MS);
}

// Whole steps in a stored delay.
inline int stepsOf(float ms)
{
    return static_cast<int>(std::lround(static_cast<double>(ms) / delayStep()));
}

// The stored value of n whole steps.
inline float stepsMs(int n)
{
    return static_cast<float>(delayStep() * n);
}

inline float recordFloat(const RequestData& r)
{
    return getValue<float>(r.data);
}

// Replaces a field's text and presses Enter, as a user does.
inline void typeValue(QWidget* field, const QString& text)
{
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

inline void sendMouse(QWidget* target, QEvent::Type type, const QPoint& global, Qt::MouseButton button,
                      Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(target->mapFromGlobal(global)), QPointF(global), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// Presses the button at its centre, moves the cursor by (dx, dy) in `steps`
// equal moves, releases.
inline void dragBy(QWidget* button, int dx, int dy, int steps = 1)
{
    const QPoint start = button->mapToGlobal(QPoint(button->width() / 2, button->height() / 2));
    sendMouse(button, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    for (int i = 1; i <= steps; ++i)
        sendMouse(button, QEvent::MouseMove, start + QPoint(dx * i / steps, dy * i / steps), Qt::NoButton,
                  Qt::LeftButton);
    sendMouse(button, QEvent::MouseButtonRelease, start + QPoint(dx, dy), Qt::LeftButton, Qt::NoButton);
}

// A car panel whose records go to a sink.
struct CarRig {
    WidgetCar car;
    RecordSink sink;
    CarRig() { QObject::connect(&car, &Widget::evt_dataChanged, &sink, &RecordSink::onData); }
    LineEditNum* editor(int ch) { return car.findChild<LineEditNum*>(QStringLiteral("editDelay%1").arg(ch)); }
    PushButtonChoose* dot(int ch)
    {
        return car.findChild<PushButtonChoose*>(QStringLiteral("pushButtonCarChannel%1").arg(ch));
    }
    PushButtonChoose* unitButton(const char* name) { return car.findChild<PushButtonChoose*>(name); }
};
