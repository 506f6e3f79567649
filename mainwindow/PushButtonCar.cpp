#include "PushButtonCar.h"

#include <QMouseEvent>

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
    int newY = global.y() - m_grabY;
    if (newY < m_minY)
        newY = m_minY;
    if (newY > m_maxY)
        newY = m_maxY;
    int newX = global.x() - m_grabX;
    if (newX < m_minX)
        newX = m_minX;
    if (newX > m_maxX)
        newX = m_maxX;
    move(newX, newY);
    emit evt_buttonMoved(newX + width() / 2, newY + height() / 2);
}

void PushButtonCar::mouseReleaseEvent(QMouseEvent* event)
{
    PushButton::mouseReleaseEvent(event);
    m_dragging = false;
}
