/*
 * Turns mouse events into moves of the button within its bounds. It works from the global cursor
 * position because the button shifts under the cursor, and widget-relative coordinates would shift
 * with it.
 */
#include "PushButtonDrag.h"

#include <QMouseEvent>

PushButtonDrag::PushButtonDrag(QWidget* parent) : PushButton(parent) {}

void PushButtonDrag::initButton(PushButtonDrag* button, int x, int y, int w, int h, const QString& style)
{
    button->move(x, y);
    button->resize(w, h);
    button->setStyleSheet(style);
}

void PushButtonDrag::setBounds(int minX, int maxX, int minY, int maxY)
{
    m_minX = minX;
    m_maxX = maxX;
    m_minY = minY;
    m_maxY = maxY;
}

void PushButtonDrag::mousePressEvent(QMouseEvent* event)
{
    PushButton::mousePressEvent(event);
    const QPoint global = event->globalPos();
    // With x() 50 and the cursor at 160 the grab is 110; a cursor at 180 then gives 180 - 110 =
    // 70, the same 20 pixels further.
    m_grabX = global.x() - x();
    m_grabY = global.y() - y();
    m_pressX = x();
    m_pressY = y();
    m_dragging = true;
    // Called last, so the override already sees this press in pressX(), pressY() and isDragging().
    dragPressed();
}

void PushButtonDrag::mouseMoveEvent(QMouseEvent* event)
{
    PushButton::mouseMoveEvent(event);
    if (!m_dragging)
        return;
    const QPoint global = event->globalPos();
    const int y = clampDrag(global.y() - m_grabY, m_minY, m_maxY);
    const int x = dragX(global.x() - m_grabX);
    move(x, y);
    dragMoved(x, y);
}

void PushButtonDrag::mouseReleaseEvent(QMouseEvent* event)
{
    PushButton::mouseReleaseEvent(event);
    m_dragging = false;
}
