// The user's hand: typing into a field, dragging with real mouse events.
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <QtTest>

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
