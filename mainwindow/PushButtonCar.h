// The draggable listener point of the graphic delay pad. A press records the
// grab offset from the global cursor position; each move while dragging
// clamps the new top-left position into the owner's bounds (minimum first,
// then maximum), moves the button and reports its centre.
#pragma once

#include "PushButton.h"

class PushButtonCar : public PushButton {
    Q_OBJECT
public:
    explicit PushButtonCar(QWidget* parent = nullptr);

    // Position, size, style sheet.
    static void initButton(PushButtonCar* button, int x, int y, int w, int h, const QString& style);

    // Range of the top-left position while dragged.
    void setBounds(int minX, int maxX, int minY, int maxY);
    void setStyle(const QString& style);
    using PushButton::setStyle;

    bool isDragging() const { return m_dragging; }

signals:
    // The new centre of the button in the parent's coordinates.
    void evt_buttonMoved(int x, int y);
    void evt_buttonClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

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
