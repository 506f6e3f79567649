/*
 * Takes the hover look off widgets the pointer has left. release does it at once; onHide and
 * afterMenu install a filter that reacts to the Hide of the window or menu. The filter is a child
 * of the widget it watches and is deleted with it.
 */
#include "HoverRelease.h"

#include <QCoreApplication>
#include <QCursor>
#include <QHoverEvent>
#include <QMenu>
#include <QPushButton>

void HoverRelease::release(QWidget* widget)
{
    QList<QWidget*> widgets = widget->findChildren<QWidget*>();
    widgets.prepend(widget);
    for (QWidget* w : widgets) {
        if (!w->testAttribute(Qt::WA_UnderMouse))
            continue;
        // Cleared first, so a Leave handler asking underMouse() already gets false.
        w->setAttribute(Qt::WA_UnderMouse, false);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(w, &leave);
        if (w->testAttribute(Qt::WA_Hover)) {
            QHoverEvent hoverLeave(QEvent::HoverLeave, QPointF(-1, -1), w->mapFromGlobal(QCursor::pos()));
            QCoreApplication::sendEvent(w, &hoverLeave);
        }
        w->update();
    }
}

void HoverRelease::onHide(QWidget* window)
{
    if (window)
        new HoverRelease(window, window);
}

void HoverRelease::afterMenu(QPushButton* button)
{
    if (button && button->menu())
        new HoverRelease(button->menu(), button);
}

HoverRelease::HoverRelease(QWidget* watched, QWidget* target) : QObject(watched), m_target(target)
{
    watched->installEventFilter(this);
}

bool HoverRelease::eventFilter(QObject* watched, QEvent* event)
{
    // The Hide event comes after the widget is hidden.
    if (event->type() == QEvent::Hide && watched == parent() && m_target) {
        // For onHide the target is the hidden window itself, so isVisible is false and it is
        // released wherever the pointer is.
        const bool pointerOn = m_target->isVisible()
            && m_target->rect().contains(m_target->mapFromGlobal(QCursor::pos()));
        if (!pointerOn)
            release(m_target);
    }
    return false;
}
