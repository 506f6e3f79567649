// A title, a horizontal slider and a numeric field showing one parameter,
// kept in step: whichever the user changes, the other follows silently and
// the group announces the value once.
#pragma once

#include <QList>

#include <cstdint>

#include "ControlConfig.h"
#include "Label.h"
#include "LineEdit.h"
#include "Slider.h"
#include "Widget.h"

class WidgetSliderGroup : public Widget {
    Q_OBJECT
public:
    explicit WidgetSliderGroup(QWidget* parent = nullptr);

    static void initSliderGroup(WidgetSliderGroup* group, const QString& title, int x, int y, int w, int h,
                                const QString& sliderStyle, const QString& fieldStyle, ControlConfig config,
                                const QString& sliderActiveStyle);

    void setTitle(const QString& text);
    void setDisplayValue(float displayValue);
    void setLimit(float min, float max);
    void setLimitMin(float min);
    void setLimitMax(float max);
    // Appends the field (not the slider) to a keyboard focus list.
    void getUIList(QList<QWidget*>& list);

    float value() const { return m_field->displayValue(); }
    std::int32_t address() const { return m_address; }
    std::uint32_t type() const { return m_dataType; }

    Label* titleLabel() const { return m_title; }
    LineEditNum* field() const { return m_field; }
    Slider* slider() const { return m_slider; }

signals:
    void evt_valueChanged(float value);
    void evt_ConfigLightChanged(bool flag);

public slots:
    void on_curveChanged(float value);
    void on_valueChanged(float value);
    void on_itemEditActivate(bool flag);
    void on_itemSliderActivate();
    void on_itemEQButtonActivate();

private:
    Label* m_title;
    LineEditNum* m_field;
    Slider* m_slider;
    std::int32_t m_address = 0;
    std::uint32_t m_dataType = 0;
};
