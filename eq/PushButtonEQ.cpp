/*
 * Draws a curve point's handle and reports its presses and drags as signals. The look is switched
 * by swapping two style sheet strings, and the sheet in force is itself the record of whether the
 * handle is active. initButton has to run before setActive, because it supplies both strings and
 * fitTextSize may extend them. Painting copies a kept pixmap until something that affects the look
 * changes.
 */
#include "PushButtonEQ.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "TextWidth.h"

PushButtonEQ::PushButtonEQ(int id, int widgetNum, EQPointInfo* point, QWidget* parent)
    : PushButtonDrag(parent), m_id(id), m_widgetNum(widgetNum), m_point(point)
{
}

void PushButtonEQ::initButton(PushButtonEQ* button, const QString& text, int x, int y, int w, int h,
                              const QString& styleNormal, const QString& styleActive)
{
    button->setText(text);
    PushButtonDrag::initButton(button, x, y, w, h, styleNormal);
    button->m_styleNormal = styleNormal;
    button->m_styleActive = styleActive;
    button->fitTextSize();
}

void PushButtonEQ::fitTextSize()
{
    // A number wider than the handle (two digits in a wide font) is drawn
    // in the largest pixel size that fits; the handle keeps its size.
    const int over = TextWidth::overflow(this);
    if (over <= 0)
        return;
    QFont font = this->font();
    // The width the text may take: 20 pixels of text with an overflow of 4 leave 16.
    const int room = fontMetrics().horizontalAdvance(text()) - over;
    // pixelSize() is -1 for a font set in points; QFontInfo then gives the size in use.
    int size = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    while (size > 1) {
        --size;
        font.setPixelSize(size);
        if (QFontMetrics(font, this).horizontalAdvance(text()) <= room)
            break;
    }
    const QString rule = QStringLiteral("\nPushButtonEQ { font-size: %1px; }").arg(size);
    // Read before the rule is appended: isActive() compares strings, and afterwards the applied
    // sheet would match neither.
    const bool active = isActive();
    m_styleNormal += rule;
    m_styleActive += rule;
    setStyleSheet(active ? m_styleActive : m_styleNormal);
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
        // The pixmap holds size() * dpr real pixels; with the ratio set, drawing and copying work
        // in the widget's logical coordinates.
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
    PushButtonDrag::changeEvent(event);
}

void PushButtonEQ::dragPressed()
{
    emit evt_buttonClicked();
}

int PushButtonEQ::dragX(int x) const
{
    return m_xLocked ? pressX() : PushButtonDrag::dragX(x);
}

void PushButtonEQ::dragMoved(int x, int y)
{
    // Half the size turns the top-left corner into the centre: a 21 pixel wide handle at 100
    // reports 110.
    emit evt_buttonMoved(x + width() / 2, y + height() / 2);
}
