// The user's hand: typing into a field, dragging with real mouse events.
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QPoint>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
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

// Where a slider draws its handle now.
inline QPoint sliderHandleCenter(QSlider* slider)
{
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.upsideDown = slider->invertedAppearance() != (slider->orientation() == Qt::Vertical);
    option.subControls = QStyle::SC_SliderHandle;
    const QRect handle = slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
    return handle.isValid() ? handle.center() : slider->rect().center();
}

// Presses a slider where its handle is drawn, holds the button `holdMs`
// (a slider pages on while a press on its track is held) and lets go
// without moving.
inline void pressSliderHandle(QSlider* slider, int holdMs = 0)
{
    const QPoint at = sliderHandleCenter(slider);
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, at);
    if (holdMs > 0)
        QTest::qWait(holdMs);
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, at);
}

// Replaces the text of the field that has the keyboard, without committing.
inline void retype(QWidget* field, const QString& text)
{
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

// Clicks a bare spot of `near`'s window: the background or a label, nothing
// that takes the keyboard, acts on a click or paints something to drag.
// False when the window has no such spot.
inline bool clickElsewhere(QWidget* near)
{
    QWidget* top = near->window();
    const auto bare = [&](QWidget* w) {
        for (QWidget* up = w; up && up != top; up = up->parentWidget()) {
            const QByteArray kind = up->metaObject()->className();
            if (up->focusPolicy() != Qt::NoFocus || kind == "WidgetOnPainting" || kind == "WidgetDelayPic"
                || kind == "PushButtonCar" || kind.startsWith("WidgetTitle") || up->inherits("QAbstractButton")
                || up->inherits("QAbstractSlider") || up->inherits("QComboBox"))
                return false;
        }
        return w != near;
    };
    for (int y = top->height() - 4; y > 30; y -= 6) {
        for (int x = 4; x < top->width(); x += 6) {
            QWidget* w = top->childAt(x, y);
            if (w ? !bare(w) : false)
                continue;
            QWidget* target = w ? w : top;
            QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(top, QPoint(x, y)));
            return true;
        }
    }
    return false;
}
