// Slider for one numeric device parameter, holding its value in hundredths.
// User changes are announced with evt_valueChanged; values from the device
// (on_updateUi, setDisplayValue) are shown without a signal.
#pragma once

#include <QColor>
#include <QSlider>

#include <cstdint>

#include "ControlConfig.h"
#include "DeviceRecords.h"

class Slider : public QSlider {
    Q_OBJECT
public:
    explicit Slider(QWidget* parent = nullptr);

    static void initSlider(Slider* slider, int x, int y, int w, int h, const QString& styleNormal,
                           ControlConfig config, const QString& styleActive);

    void setValueRange(double max, double min, double value);

    float value() const { return m_value / m_scale; }
    float displayValue() const { return m_value / m_scale * m_factor + m_offset; }
    void setDisplayValue(float displayValue);

    void setActive(bool active);
    void setLimit(float min, float max);
    void setLimitMin(float min);
    void setLimitMax(float max);
    void stepUp();
    void stepDown();

    std::uint16_t address() const { return m_address; }
    std::uint32_t type() const { return m_dataType; }

    // Value in hundredths, bounds in hundredths, limit range in hundredths.
    int rawValue() const { return m_value; }
    int rawMinimum() const { return m_min; }
    int rawMaximum() const { return m_max; }
    bool limitOn() const { return m_limitOn; }
    float limitMinimum() const { return m_limitMin; }
    float limitMaximum() const { return m_limitMax; }
    float step() const { return m_step; }
    float markerSpan() const { return m_span; }

    // The value bar's line for the present size and value, in widget
    // coordinates; false when no bar is drawn.
    bool markerLine(QLineF* line, QRect* clip, int* penWidth) const;

signals:
    void evt_dataChanged(RequestData* data);
    void evt_valueChanged(float value);
    void evt_itemActivate();

public slots:
    void on_valueChanged(int value);
    void on_updateUi(float value);
    void on_actionTriggered(int position);
    void on_sliderMoved(int position) { Q_UNUSED(position); }

protected:
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setPosition(int position);
    void moveTo(int value);
    // The value a user step starts from: m_value, brought inside the range.
    int stepStart() const;

    std::int32_t m_value = 0;
    float m_scale = 100;
    std::int32_t m_max = 0;
    std::int32_t m_min = 0;
    bool m_suppressNextChange = false;
    float m_offset = 0;
    float m_factor = 0;
    bool m_limitOn = false;
    float m_limitMax = 0;
    float m_limitMin = 0;
    float m_step = 0;
    float m_span = 0;
    bool m_markerOn = false;
    QColor m_markerColor;
    QString m_styleActive;
    QString m_styleNormal;
    std::uint16_t m_address = 0;
    std::uint32_t m_dataType = 0;
};
