#include "PushButtonEQ.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

PushButtonEQ::PushButtonEQ(int id, int widgetNum, EQPointInfo* point, QWidget* parent)
    : PushButton(parent), m_id(id), m_widgetNum(widgetNum), m_point(point)
{
}

void PushButtonEQ::initButton(PushButtonEQ* button, const QString& text, int x, int y, int w, int h,
                              const QString& styleNormal, const QString& styleActive)
{
    button->setText(text);
    button->move(x, y);
    button->resize(w, h);
    button->setStyleSheet(styleNormal);
    button->m_styleNormal = styleNormal;
    button->m_styleActive = styleActive;
}

void PushButtonEQ::setBounds(int minX, int maxX, int minY, int maxY)
{
    m_minX = minX;
    m_maxX = maxX;
    m_minY = minY;
    m_maxY = maxY;
}

void PushButtonEQ::setActive(bool active)
{
    setStyleSheet(active ? m_styleActive : m_styleNormal);
}

bool PushButtonEQ::isActive() const
{
    return styleSheet() == m_styleActive;
}

void PushButtonEQ::paintEvent(QPaintEvent*)
{
    QStyleOptionButton option;
    initStyleOption(&option);
    const qreal dpr = devicePixelRatioF();
    const int state = static_cast<int>(option.state);
    LookCache& look = m_look;
    if (look.pixmap.isNull() || look.state != state || look.text != option.text || look.size != size()
        || look.dpr != dpr) {
        // The button as the style draws it, over transparency.
        look.pixmap = QPixmap(size() * dpr);
        look.pixmap.setDevicePixelRatio(dpr);
        look.pixmap.fill(Qt::transparent);
        QStylePainter painter(&look.pixmap, this);
        painter.drawControl(QStyle::CE_PushButton, option);
        look.state = state;
        look.text = option.text;
        look.size = size();
        look.dpr = dpr;
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, look.pixmap);
}

void PushButtonEQ::changeEvent(QEvent* event)
{
    // Style sheet, font, palette or enabled state: draw afresh.
    m_look.pixmap = QPixmap();
    PushButton::changeEvent(event);
}

void PushButtonEQ::mousePressEvent(QMouseEvent* event)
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

void PushButtonEQ::mouseMoveEvent(QMouseEvent* event)
{
    PushButton::mouseMoveEvent(event);
    if (!m_dragging)
        return;
    const QPoint global = event->globalPos();
    const int y = clampDrag(global.y() - m_grabY, m_minY, m_maxY);
    const int x = m_xLocked ? m_pressX : clampDrag(global.x() - m_grabX, m_minX, m_maxX);
    move(x, y);
    emit evt_buttonMoved(x + width() / 2, y + height() / 2);
}

void PushButtonEQ::mouseReleaseEvent(QMouseEvent* event)
{
    PushButton::mouseReleaseEvent(event);
    m_dragging = false;
}
