// Axis ticks of the EQ plot.
#pragma once

#include <cstdint>

#include <QObject>
#include <QString>

enum AxisKind : std::int32_t {
    AXIS_Y = 0,
    AXIS_X = 1,
    AXIS_XY = 2,
};

// The record handed to CurveData::addTick.
struct CoordinateTick {
    float fraction = 0;  // design position / design axis length; informative
    int pixel = 0;       // x: from the plot's left edge; y: up from its bottom
    int span = 0;        // plot height when the tick was made; informative
    QString label;       // drawn at the tick; empty for unlabelled ticks
    int axisKind = AXIS_Y;
    float value = 0;     // Hz on the x axis, dB on the y axis
};

class CoordinatePointInfo : public QObject
{
    Q_OBJECT

public:
    explicit CoordinatePointInfo(const CoordinateTick &tick, QObject *parent = nullptr)
        : QObject(parent), m_fraction(tick.fraction), m_pixel(tick.pixel), m_span(tick.span),
          m_label(tick.label), m_axisKind(tick.axisKind), m_value(tick.value)
    {
    }

    float fraction() const { return m_fraction; }
    int pixel() const { return m_pixel; }
    int span() const { return m_span; }
    const QString &label() const { return m_label; }
    int axisKind() const { return m_axisKind; }
    float value() const { return m_value; }

private:
    float m_fraction;
    int m_pixel;
    int m_span;
    QString m_label;
    int m_axisKind;
    float m_value;
};
