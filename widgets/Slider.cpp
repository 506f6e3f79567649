/*
 * Keeps a number in hundredths in m_value beside the position of the Qt slider, which stays inside
 * its range. User input arrives either through Qt's own handling, which ends in on_valueChanged,
 * or through the key and wheel steps, which end in moveTo; both store the value and announce it.
 * Values set by code go through setPosition, whose flag makes on_valueChanged swallow the
 * resulting notification. initSlider has to run first, as it supplies the step, factor, limits and
 * range the other methods work with.
 */
#include "Slider.h"

#include <QDebug>
#include <QKeyEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QWheelEvent>

#include <cmath>

#include "NumericConvert.h"

#include "StyleSheetSwap.h"

Slider::Slider(QWidget* parent) : QSlider(parent)
{
    connect(this, &QAbstractSlider::valueChanged, this, &Slider::on_valueChanged);
    connect(this, &QAbstractSlider::actionTriggered, this, &Slider::on_actionTriggered);
    connect(this, &QAbstractSlider::sliderPressed, this, &Slider::evt_itemActivate);
}

void Slider::initSlider(Slider* slider, int x, int y, int w, int h, const QString& styleNormal,
                        ControlConfig config, const QString& styleActive)
{
    slider->move(x, y);
    slider->resize(w, h);
    slider->setStyleSheet(styleNormal);
    slider->m_styleActive = styleActive;
    slider->m_styleNormal = styleNormal;
    slider->m_step = config.step;
    slider->m_address = config.address;
    slider->m_dataType = config.dataType;
    slider->m_offset = config.offset;
    slider->m_factor = config.scale;
    // Limits are kept in hundredths like m_value: a limitMax of 12.5 becomes 1250. With limiting
    // off they take the full range, which the limit getters then report.
    if (config.limitOn) {
        slider->m_limitOn = true;
        slider->m_limitMax = config.limitMax * 100;
        slider->m_limitMin = config.limitMin * 100;
    } else {
        slider->m_limitOn = false;
        slider->m_limitMax = config.max * 100;
        slider->m_limitMin = config.min * 100;
    }
    if (config.markerOn)
        slider->m_markerColor = config.markerColor;
    slider->m_markerOn = config.markerOn != 0;
    slider->m_span = 100.0f * static_cast<float>(truncToInt(config.max) - truncToInt(config.min));
    // Comes last because it announces the start value, and a listener may read the step, address
    // and limits set above.
    slider->setValueRange(config.max, config.min, config.value);
}

// Moves the underlying slider without announcing the move: the change
// notification it causes is eaten by on_valueChanged. Setting the present
// position sets nothing, so the flag never outlives its notification.
void Slider::setPosition(int position)
{
    const int bounded = qBound(minimum(), position, maximum());
    if (bounded == QAbstractSlider::value())
        return;
    m_suppressNextChange = true;
    setValue(bounded);
    // A notification outside [m_min, m_max] is dropped before the flag is
    // looked at; never leave the flag set for a later user change.
    m_suppressNextChange = false;
}

void Slider::moveTo(int value)
{
    m_value = value;
    setPosition(m_value);
    emit evt_valueChanged(m_value / m_scale);
}

void Slider::setValueRange(double max, double min, double value)
{
    const int lo = truncToInt(min * 100);
    const int hi = truncToInt(max * 100);
    {
        // Moves caused by the range change itself are not announced.
        const QSignalBlocker blocker(this);
        setRange(lo, hi);
        setSingleStep(truncToInt(max));
    }
    m_min = minimum();
    m_max = maximum();
    // A start value outside the range is kept in m_value as it is; just the shown position is
    // clamped, by setPosition.
    m_value = truncToInt(value * 100);
    setPosition(m_value);
    emit evt_valueChanged(static_cast<float>(value));
}

void Slider::on_valueChanged(int value)
{
    if (value > m_max || value < m_min)
        return;
    if (m_suppressNextChange) {
        m_suppressNextChange = false;
        return;
    }
    m_value = value;
    emit evt_valueChanged(value / m_scale);
}

void Slider::on_actionTriggered(int position)
{
    Q_UNUSED(position);  // the action code; the pending position is read below
    emit evt_itemActivate();
    if (!m_limitOn)
        return;
    // Qt has already moved the slider position but not yet the value when this signal arrives, so
    // correcting the position here keeps a drag or page step inside the limits. With m_limitMax at
    // 1250 and a pending 1400, Qt goes on to commit 1250.
    int p = sliderPosition();
    if (p > m_limitMax)
        p = truncToInt(m_limitMax);
    else if (p < m_limitMin)
        p = truncToInt(m_limitMin);
    m_value = p;
    setSliderPosition(p);
}

int Slider::stepStart() const
{
    // A device value beyond the range is shown as it came, but a user step
    // starts from the nearest limit: nothing outside the range is announced.
    const double lo = m_limitOn ? static_cast<double>(m_limitMin) : m_min;
    const double hi = m_limitOn ? static_cast<double>(m_limitMax) : m_max;
    // With a range of 0 to 10000 and a device value of 15000, a step down of 100 starts at 10000
    // and lands on 9900.
    return truncToInt(qBound(lo, static_cast<double>(m_value), hi));
}

void Slider::stepUp()
{
    // Added as double so that a large step cannot overflow int before the cap is applied. A step
    // of 0.5 is 50 hundredths: 1230 becomes 1280, announced as 12.8.
    double next = static_cast<double>(stepStart()) + truncToInt(m_step * m_scale);
    if (m_limitOn) {
        if (next > m_limitMax)
            next = truncToInt(m_limitMax);
    } else if (next > m_max) {
        next = m_max;
    }
    moveTo(truncToInt(next));
}

void Slider::stepDown()
{
    double next = static_cast<double>(stepStart()) - truncToInt(m_step * m_scale);
    if (m_limitOn) {
        if (next < m_limitMin)
            next = truncToInt(m_limitMin);
    } else if (next < m_min) {
        next = m_min;
    }
    moveTo(truncToInt(next));
}

void Slider::setDisplayValue(float displayValue)
{
    // Inverse of displayValue(): with offset 10 and factor 2, a display value of 30 gives (30 -
    // 10) / 2 * 100 = 1000. A factor of 0 gives infinity or NaN, which the range test below
    // refuses, leaving the value unchanged.
    const float a = (displayValue - m_offset) / m_factor * m_scale;
    if (!(a >= m_min && a <= m_max))  // also refuses NaN
        return;
    m_value = truncToInt(a);
    setPosition(m_value);
}

void Slider::on_updateUi(float value)
{
    if (!std::isfinite(value))
        return;
    // No range test here, unlike setDisplayValue: a finite value beyond the range is stored and
    // its position clamped.
    m_value = truncToInt(value * m_scale);
    setPosition(m_value);
}

void Slider::setActive(bool active)
{
    swapStyleSheet(this, active ? m_styleActive : m_styleNormal);
}

void Slider::setLimit(float min, float max)
{
    m_limitMin = min * 100;
    m_limitMax = max * 100;
    if (m_value > m_limitMax)
        moveTo(truncToInt(m_limitMax));
    if (m_value < m_limitMin)
        moveTo(truncToInt(m_limitMin));
}

void Slider::setLimitMin(float min)
{
    m_limitMin = min * 100;
    if (m_limitMin > m_value)
        moveTo(truncToInt(m_limitMin));
}

void Slider::setLimitMax(float max)
{
    m_limitMax = max * 100;
    if (m_value > m_limitMax)
        moveTo(truncToInt(m_limitMax));
}

void Slider::keyPressEvent(QKeyEvent* event)
{
    qDebug() << "keyPressEvent";
    if (event->key() == Qt::Key_Up) {
        stepUp();
        event->accept();
    } else if (event->key() == Qt::Key_Down) {
        stepDown();
        event->accept();
    } else {
        QSlider::keyPressEvent(event);
    }
}

void Slider::wheelEvent(QWheelEvent* event)
{
    // The wheel steps the value and never scrolls a parent.
    event->accept();
    const QPoint delta = event->angleDelta();
    // One step per event, whatever the size of the delta; the horizontal axis counts when there is
    // no vertical movement.
    const int d = delta.y() != 0 ? delta.y() : delta.x();
    if (d < 0)
        stepDown();
    else if (d > 0)
        stepUp();
}

void Slider::focusOutEvent(QFocusEvent* event)
{
    QSlider::focusOutEvent(event);
    swapStyleSheet(this, m_styleNormal);
}

bool Slider::markerLine(QLineF* line, QRect* clip, int* penWidth) const
{
    // Limits that truncate to the same whole number give no scale to draw on.
    if (!m_markerOn || m_span == 0)
        return false;
    // Measured from the minimum when negative values are possible: a range of -1000 to 1000 at
    // value 0 gives v = 1000, half of a span of 2000.
    const double v = (m_value < 0 || m_min < 0) ? static_cast<double>(m_value) - m_min : m_value;
    const int W = width();
    const int H = height();
    if (orientation() == Qt::Horizontal) {
        const int k = H / 32;
        *clip = QRect(W * 14 / 126, H / 2 - 5 * k, 1000, 10 * k);
        *penWidth = 3 * k;
        const double y = H / 2 - k;
        *line = QLineF(W * 12 / 126, y, (W - 30) * v / m_span + 3 * k, y);
        return true;
    }
    const int k = H / 130;
    *clip = QRect(W / 2 - 5, 18 * H / 130, 10, 97 * H / 130);
    *penWidth = 3 * k;
    // y falls as the value rises. With H = 130 and v at half the span, y = 90 * 0.5 + 34 = 79, so
    // the bar runs from 112 up to 79. At v = 0, y is 124, lower than the bar's foot, and nothing
    // is drawn.
    const double y = (H - 40) * (1 - v / m_span) + 34 * k;
    const int bottom = 112 * H / 130;
    if (!(y < bottom))
        return false;
    *line = QLineF(W / 2, bottom, W / 2, y);
    return true;
}

void Slider::paintEvent(QPaintEvent* event)
{
    QSlider::paintEvent(event);
    QLineF line;
    QRect clip;
    int penWidth = 0;
    if (!markerLine(&line, &clip, &penWidth))
        return;
    QPainter painter(this);
    painter.setClipRect(clip);
    painter.setPen(QPen(m_markerColor, penWidth, Qt::SolidLine, Qt::SquareCap));
    painter.drawLine(line);
}
