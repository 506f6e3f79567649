// The graphic delay pad: a small car plan with a draggable listener point.
// The nearer a speaker is to the point, the longer its delay:
// 20 - d / diagonal x 20 ms for speakers 1..6 at the corners and the middle
// of the sides (channel 7 has no speaker here).
#pragma once

#include <QPoint>

#include "Widget.h"

class PushButtonCar;

class WidgetDelayPic : public Widget {
    Q_OBJECT
public:
    static constexpr int SPEAKER_COUNT = 6;

    explicit WidgetDelayPic(QWidget* parent = nullptr);

    // Puts the listener point and its button back at the centre. When the
    // point had been dragged, the next paint reports the centre delays.
    void resetPoint();
    // Forgets the drag: nothing is reported until the point is dragged again.
    void clearMoved();

    QPoint listenerPoint() const { return QPoint(m_listenerX, m_listenerY); }
    bool isMoved() const { return m_moved; }
    PushButtonCar* pointButton() const { return m_button; }
    // Position of speaker id (1..6) for the pad's present size.
    QPoint speakerPosition(int id) const;
    // The delay (ms) of speaker id (1..6) for the present listener point and
    // size; 0 for other ids.
    float speakerDelay(int id) const;

signals:
    void evt_delayMoveChanged(int id, float value);

public slots:
    void on_buttonMoved(int x, int y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateBounds();
    double diagonalLength() const;

    PushButtonCar* m_button = nullptr;
    int m_listenerX = 0;
    int m_listenerY = 0;
    double m_distances[SPEAKER_COUNT] = {};
    double m_diagonal = 0;
    bool m_moved = false;
    // Set when the listener point moved by a drag or a reset; the next paint
    // reports the six delays and clears it. Other repaints only draw.
    bool m_delaysDue = false;
};
