// Base of the buttons the user drags: a press takes the grab offset from the
// global cursor position; each move while dragging clamps the new top-left
// position into the bounds, moves the button and lets the derived class
// report it; a release ends the drag.
#pragma once

#include "PushButton.h"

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

class PushButtonDrag : public PushButton {
    Q_OBJECT
public:
    explicit PushButtonDrag(QWidget* parent = nullptr);

    // Position, size and style sheet.
    static void initButton(PushButtonDrag* button, int x, int y, int w, int h, const QString& style);

    // Range of the top-left position while dragged, in the parent's pixels.
    void setBounds(int minX, int maxX, int minY, int maxY);
    int minX() const { return m_minX; }
    int maxX() const { return m_maxX; }
    int minY() const { return m_minY; }
    int maxY() const { return m_maxY; }
    bool isDragging() const { return m_dragging; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

    // At each press, once the drag has begun.
    virtual void dragPressed() = 0;
    // After each drag step, the button at its new top-left position (x, y).
    virtual void dragMoved(int x, int y) = 0;
    // The x of a drag step for the cursor's x less the grab: clamped into the bounds.
    virtual int dragX(int x) const { return clampDrag(x, m_minX, m_maxX); }

    // The button's position at the last press.
    int pressX() const { return m_pressX; }
    int pressY() const { return m_pressY; }

private:
    int m_minX = 0;
    int m_maxX = 0;
    int m_minY = 0;
    int m_maxY = 0;
    int m_grabX = 0;
    int m_grabY = 0;
    int m_pressX = 0;
    int m_pressY = 0;
    bool m_dragging = false;
};
