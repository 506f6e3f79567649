#include "PushButtonCar.h"

#include <QMouseEvent>

#include "PushButtonEQ.h"

PushButtonCar::PushButtonCar(QWidget* parent)
    : PushButton(parent)
{
}

void PushButtonCar::initButton(PushButtonCar* button, int x, int y, int w, int h, const QString& style)
{
    button->move(x, y);
    button->resize(w, h);
    button->setStyleSheet(style);
}

void PushButtonCar::setBounds(int minX, int maxX, int minY, int maxY)
{
    m_minX = minX;
    m_maxX = maxX;
    m_minY = minY;
    m_maxY = maxY;
}

void PushButtonCar::setStyle(const QString& style)
{
    setStyleSheet(style);
}

void PushButtonCar::mousePressEvent(QMouseEvent* event)
{
    PushButton::mousePressEvent(event);
    const QPoint global = event->globalPos();
    m_grabX = global.x() - x();
    m_grabY = global.y() - y();
    m_pressX = x();
    m_pressY = y();
    m_dragging = true;
    emit evt_buttonClicked();
}

void PushButtonCar::mouseMoveEvent(QMouseEvent* event)
{
    PushButton::mouseMoveEvent(event);
    if (!m_dragging)
        return;
    const QPoint global = event->globalPos();
    const int newY = clampDrag(global.y() - m_grabY, m_minY, m_maxY);
    const int newX = clampDrag(global.x() - m_grabX, m_minX, m_maxX);
    move(newX, newY);
    emit evt_buttonMoved(newX + width() / 2, newY + height() / 2);
}

void PushButtonCar::mouseReleaseEvent(QMouseEvent* event)
{
    PushButton::mouseReleaseEvent(event);
    m_dragging = false;
}
