// Draggable handle of one curve point in the EQ graph: a band ("1".."N"),
// the low-pass point ("L") or the high-pass point ("H").
#pragma once

#include <QPixmap>

#include "PushButton.h"

class EQPointInfo;

// Clamp used by the draggable buttons: raised to the minimum first, then
// lowered to the maximum, so a minimum above its maximum yields the maximum.
inline int clampDrag(int v, int min, int max)
{
    if (v < min)
        v = min;
    if (v > max)
        v = max;
    return v;
}

class PushButtonEQ : public PushButton {
    Q_OBJECT
public:
    PushButtonEQ(int id, int widgetNum, EQPointInfo* point, QWidget* parent = nullptr);

    // Text, position, size, normal style (applied) and highlighted style.
    static void initButton(PushButtonEQ* button, const QString& text, int x, int y, int w, int h,
                           const QString& styleNormal, const QString& styleActive);

    // Range of the top-left position while dragged, in the graph's pixels.
    void setBounds(int minX, int maxX, int minY, int maxY);
    int minX() const { return m_minX; }
    int maxX() const { return m_maxX; }
    int minY() const { return m_minY; }
    int maxY() const { return m_maxY; }

    // While locked a drag keeps the x of the press.
    void setXLocked(bool locked) { m_xLocked = locked; }
    bool isXLocked() const { return m_xLocked; }

    // Highlighted look while the point's editor has the keyboard focus.
    void setActive(bool active);
    bool isActive() const;
    void applyStyleSheet(const QString& style) { setStyleSheet(style); }

    int id() const { return m_id; }
    int widgetNum() const { return m_widgetNum; }
    EQPointInfo* pointInfo() const { return m_point; }
    bool isDragging() const { return m_dragging; }

signals:
    // The handle's centre in the graph's pixels after a drag step.
    void evt_buttonMoved(int x, int y);
    // At each press, before any move.
    void evt_buttonClicked();

protected:
    // Paints the look kept from the last paint in the same state; a drag
    // repaints the whole graph, and with it every handle.
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    bool m_xLocked = false;
    int m_id;
    int m_widgetNum;
    int m_minX = 0;
    int m_maxX = 0;
    int m_minY = 0;
    int m_maxY = 0;
    EQPointInfo* m_point;
    QString m_styleNormal;
    QString m_styleActive;
    int m_grabX = 0;
    int m_grabY = 0;
    int m_pressX = 0;
    int m_pressY = 0;
    bool m_dragging = false;

    struct LookCache {
        QPixmap pixmap;
        int state = 0;
        QString text;
        QSize size;
        qreal dpr = 0;
    };
    LookCache m_look;
};
