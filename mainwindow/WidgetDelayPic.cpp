/*
 * Turns a dragged point on a small plan into six speaker delays. A drag or a reset stores the
 * listener point and asks for a repaint; paintEvent then draws the six lines and, once the point
 * has been dragged, emits the delays from the same pass. The signals therefore follow the paint,
 * so several moves merged into one repaint report just the last point. A resize redraws without
 * making a report due.
 */
#include "WidgetDelayPic.h"

#include <QDebug>
#include <QPainter>
#include <QPen>

#include <cmath>

#include "PushButtonCar.h"
#include "StyleSheets.h"

namespace {

// Speakers in the order the lines are drawn.
const int PAINT_ORDER[WidgetDelayPic::SPEAKER_COUNT] = {1, 3, 5, 2, 4, 6};

}  // namespace

WidgetDelayPic::WidgetDelayPic(QWidget* parent)
    : Widget(parent)
{
    resize(94, 147);
    setStyleSheet(styleWidgetDelayPic);
    m_button = new PushButtonCar(this);
    m_button->setObjectName(QStringLiteral("pushButtonCar"));
    PushButtonCar::initButton(m_button, 0, 0, 14, 14, styleWidgetDelayPic);
    updateBounds();
    m_listenerX = width() / 2;
    m_listenerY = height() / 2;
    m_button->move(m_listenerX - m_button->width() / 2, m_listenerY - m_button->height() / 2);
    connect(m_button, &PushButtonCar::evt_buttonMoved, this, &WidgetDelayPic::on_buttonMoved);
    update();
}

void WidgetDelayPic::updateBounds()
{
    const int halfW = m_button->width() / 2;
    const int halfH = m_button->height() / 2;
    // The bounds overhang the pad by half the button, so that its centre can reach the edges: a 14
    // px button on a 94 px wide pad gets x from -7 to 87, centre 0 to 94.
    m_button->setBounds(-halfW, width() - halfW, -halfH, height() - halfH);
}

void WidgetDelayPic::resetPoint()
{
    updateBounds();
    m_listenerX = width() / 2;
    m_listenerY = height() / 2;
    m_button->move(m_listenerX - m_button->width() / 2, m_listenerY - m_button->height() / 2);
    if (m_moved)
        m_delaysDue = true;
    update();
}

void WidgetDelayPic::clearMoved()
{
    m_moved = false;
    m_delaysDue = false;
}

void WidgetDelayPic::on_buttonMoved(int x, int y)
{
    m_moved = true;
    m_listenerX = x;
    m_listenerY = y;
    m_delaysDue = true;
    update();
}

QPoint WidgetDelayPic::speakerPosition(int id) const
{
    const int W = width();
    const int H = height();
    switch (id) {
    case 1: return QPoint(0, 0);
    case 2: return QPoint(W, 0);
    case 3: return QPoint(0, H / 2);
    case 4: return QPoint(W, H / 2);
    case 5: return QPoint(0, H);
    case 6: return QPoint(W, H);
    default: return QPoint();
    }
}

double WidgetDelayPic::diagonalLength() const
{
    const double W = width();
    const double H = height();
    return std::sqrt(W * W + H * H);
}

float WidgetDelayPic::speakerDelay(int id) const
{
    if (id < 1 || id > SPEAKER_COUNT)
        return 0;
    const double diagonal = diagonalLength();
    if (diagonal <= 0)
        return 0;
    const QPoint speaker = speakerPosition(id);
    const double dx = m_listenerX - speaker.x();
    const double dy = m_listenerY - speaker.y();
    const double d = std::sqrt(dx * dx + dy * dy);
    // On a 94 x 147 pad with the point at (47, 73) the diagonal is about 174.5 and speaker 1 is
    // about 86.8 away: 20 - 86.8 / 174.5 * 20 gives about 10.05 ms.
    return static_cast<float>(20 - d / diagonal * 20);
}

void WidgetDelayPic::paintEvent(QPaintEvent* event)
{
    qDebug() << "WidgetDelayPic::paintEvent";
    Widget::paintEvent(event);
    m_diagonal = diagonalLength();

    QPainter painter(this);
    QPen pen(QColor(0, 183, 238, 255));
    pen.setWidth(1);
    pen.setStyle(Qt::SolidLine);
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::BevelJoin);
    painter.setPen(pen);
    painter.setRenderHint(QPainter::Antialiasing, true);

    const bool report = m_moved && m_delaysDue && m_diagonal > 0;
    // Cleared before the signals go out, so a slot that calls resetPoint during the loop leaves a
    // new report due instead of having it wiped.
    m_delaysDue = false;
    const QPoint listener(m_listenerX, m_listenerY);
    for (int id : PAINT_ORDER) {
        const QPoint speaker = speakerPosition(id);
        painter.drawLine(listener, speaker);
        const double dx = listener.x() - speaker.x();
        const double dy = listener.y() - speaker.y();
        m_distances[id - 1] = std::sqrt(dx * dx + dy * dy);
        if (report)
            emit evt_delayMoveChanged(id, static_cast<float>(20 - m_distances[id - 1] / m_diagonal * 20));
    }
}

void WidgetDelayPic::resizeEvent(QResizeEvent* event)
{
    qDebug() << "WidgetDelayPic::resizeEvent";
    Widget::resizeEvent(event);
    if (!m_button)
        return;
    updateBounds();
    // The listener stays with its button wherever the re-layout put it.
    const QRect button = m_button->geometry();
    // Limited to the pad's new size. The base call has to come first, since the button's geometry
    // after it is what is read here.
    m_listenerX = qBound(0, button.x() + button.width() / 2, width());
    m_listenerY = qBound(0, button.y() + button.height() / 2, height());
    update();
}
