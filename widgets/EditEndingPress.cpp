/*
 * Swallows one mouse press, with its moves and release, through a filter on the application that
 * is installed only outside Idle. spendComingPress goes to Awaiting, and the filter turns that
 * into Eating when the press arrives; spendRestOf starts at Eating. disarm leads back to Idle.
 * Callers compare lookOf before and after a commit to decide whether to arm.
 */
#include "EditEndingPress.h"

#include <QAbstractSlider>
#include <QApplication>
#include <QMouseEvent>
#include <QTimer>

EditEndingPress* EditEndingPress::instance()
{
    // Lives as long as the application it filters.
    static QPointer<EditEndingPress> guard;
    if (!guard) {
        guard = new EditEndingPress;
        guard->setParent(qApp);
    }
    return guard;
}

EditEndingPress::Look EditEndingPress::lookOf(const QWidget* control)
{
    Look look;
    if (!control)
        return look;
    // Relative to the window, so dragging the whole window does not count as a change.
    look.place = QRect(control->mapTo(control->window(), QPoint(0, 0)), control->size());
    if (const auto* slider = qobject_cast<const QAbstractSlider*>(control))
        look.position = slider->sliderPosition();
    return look;
}

void EditEndingPress::spendComingPress(QWidget* control)
{
    if (control)
        instance()->arm(control, State::Awaiting, Qt::NoButton);
}

void EditEndingPress::spendRestOf(QWidget* control, const QMouseEvent* press)
{
    if (control && press)
        instance()->arm(control, State::Eating, press->button());
}

bool EditEndingPress::busy()
{
    return instance()->m_state != State::Idle;
}

void EditEndingPress::arm(QWidget* control, State state, Qt::MouseButton button)
{
    if (m_state == State::Idle)
        qApp->installEventFilter(this);
    m_state = state;
    m_control = control;
    m_button = button;
    // Tells armings apart: if 2 follows 1 before the timer of 1 fires, that timer sees serial 2
    // and leaves the newer wait alone.
    const unsigned serial = ++m_serial;
    if (state == State::Awaiting) {
        // The press is being delivered now; should it never come through,
        // the next one is not taken for it.
        QTimer::singleShot(0, this, [this, serial] {
            if (m_serial == serial && m_state == State::Awaiting)
                disarm();
        });
    }
}

void EditEndingPress::disarm()
{
    m_state = State::Idle;
    m_control = nullptr;
    m_button = Qt::NoButton;
    qApp->removeEventFilter(this);
}

bool EditEndingPress::concerns(QObject* receiver) const
{
    if (!m_control || !receiver->isWidgetType())
        return false;
    auto* w = static_cast<QWidget*>(receiver);
    return w == m_control || m_control->isAncestorOf(w);
}

bool EditEndingPress::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::MouseMove
        && type != QEvent::MouseButtonRelease)
        return false;
    // Window-level events reach the widgets after this; they are judged there.
    if (!watched->isWidgetType())
        return false;
    // The control was destroyed meanwhile, so the event goes on to its receiver.
    if (!m_control) {
        disarm();
        return false;
    }
    const auto* mouse = static_cast<QMouseEvent*>(event);

    if (m_state == State::Awaiting) {
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick)
            return false;
        if (!concerns(watched)) {
            disarm();
            return false;
        }
        m_state = State::Eating;
        m_button = mouse->button();
        // An event filtered but left ignored would be offered to the parent widget.
        event->accept();
        return true;
    }

    // Eating: everything the spent press's button does on the control, until
    // it is let go. A fresh press means its release went elsewhere.
    if (type == QEvent::MouseButtonPress && mouse->buttons() == mouse->button()) {
        // Only the pressed button is down here. With left still held, a right press has both in
        // buttons() and is eaten below instead.
        disarm();
        return false;
    }
    if (!concerns(watched))
        return false;
    event->accept();
    // On a release buttons() no longer holds the released button, so letting go of another one
    // keeps the state at Eating.
    if (type == QEvent::MouseButtonRelease && !(mouse->buttons() & m_button))
        disarm();
    return true;
}
