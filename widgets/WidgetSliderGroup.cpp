/*
 * Ties a title, a number field and a slider into one control for a device value. A change in the
 * slider or the field updates the other one and is passed on as the group's own evt_valueChanged;
 * the circle ends at Slider::on_updateUi, which sends no signal. on_valueChanged turns a value
 * into a write request for the address and type taken from the configuration. Run initSliderGroup
 * once per group, as a second run would double the connections.
 */
#include "WidgetSliderGroup.h"

#include <QDebug>

#include "NumericConvert.h"
#include "StyleSheets.h"

WidgetSliderGroup::WidgetSliderGroup(QWidget* parent)
    : Widget(parent), m_title(new Label(this)), m_field(new LineEditNum(this)), m_slider(new Slider(this))
{
    // QSlider is vertical unless told otherwise.
    m_slider->setOrientation(Qt::Horizontal);
}

void WidgetSliderGroup::initSliderGroup(WidgetSliderGroup* group, const QString& title, int x, int y, int w,
                                        int h, const QString& sliderStyle, const QString& fieldStyle,
                                        ControlConfig config, const QString& sliderActiveStyle)
{
    group->m_address = config.address;
    group->m_dataType = config.dataType;
    group->move(x, y);
    group->resize(w, h);

    group->m_title->setAlignment(Qt::AlignRight);
    group->m_title->setStyleSheet(styleLabelSliderGroup);
    group->m_title->resize(80, 14);
    group->m_title->move(50, 1);
    group->m_title->setText(title);

    LineEditNum::initLineEditNum(group->m_field, 84, 21, 51, 17, fieldStyle, config);
    Slider::initSlider(group->m_slider, 0, 22, 82, 21, sliderStyle, config, sliderActiveStyle);

    // Connected after both set-ups, so their announcements reach no one.
    connect(group->m_slider, &Slider::evt_valueChanged, group->m_field, &LineEditNum::on_updateUi);
    connect(group->m_field, &LineEdit::evt_valueChanged, group->m_slider, &Slider::on_updateUi);
    connect(group->m_slider, &Slider::evt_valueChanged, group, &WidgetSliderGroup::evt_valueChanged);
    connect(group->m_field, &LineEdit::evt_valueChanged, group, &WidgetSliderGroup::evt_valueChanged);
    connect(group->m_slider, &Slider::evt_itemActivate, group, &WidgetSliderGroup::on_itemSliderActivate);
    connect(group->m_field, &LineEditNum::evt_itemActivate, group, &WidgetSliderGroup::on_itemEditActivate);
}

void WidgetSliderGroup::setTitle(const QString& text)
{
    m_title->setText(text);
}

void WidgetSliderGroup::setDisplayValue(float displayValue)
{
    // The slider takes offset and factor out of the display value, whereas on_curveChanged hands
    // it a plain value.
    m_slider->setDisplayValue(displayValue);
    m_field->setDisplayValue(displayValue);
}

void WidgetSliderGroup::on_curveChanged(float value)
{
    m_slider->on_updateUi(value);
    m_field->on_updateUi(value);
}

void WidgetSliderGroup::setLimit(float min, float max)
{
    // The slider may move to a new limit and announce it at once, so the field can receive that
    // value before its own limits change.
    m_slider->setLimit(min, max);
    m_field->setLimit(min, max);
}

void WidgetSliderGroup::setLimitMin(float min)
{
    m_slider->setLimitMin(min);
    m_field->setLimitMin(min);
}

void WidgetSliderGroup::setLimitMax(float max)
{
    m_slider->setLimitMax(max);
    m_field->setLimitMax(max);
}

void WidgetSliderGroup::getUIList(QList<QWidget*>& list)
{
    // Just the field is listed; activating the slider moves focus there as well.
    list.append(m_field);
}

void WidgetSliderGroup::on_itemEQButtonActivate()
{
    m_field->setFocus(Qt::OtherFocusReason);
}

void WidgetSliderGroup::on_itemSliderActivate()
{
    m_field->setFocus(Qt::OtherFocusReason);
}

void WidgetSliderGroup::on_itemEditActivate(bool flag)
{
    m_slider->setActive(flag);
    emit evt_ConfigLightChanged(flag);
}

void WidgetSliderGroup::on_valueChanged(float value)
{
    qDebug() << "WidgetSliderGroup::on_valueChanged" << value;
    RequestData* data = newRequest(static_cast<int>(m_dataType), m_address, CMD_WRITE);
    // Narrowed to the record's field saturating, never wrapping.
    switch (m_dataType) {
    // The value is truncated, then clamped: 300.7 is stored as 255 and -3 as 0.
    case 2:
        data->data[0] = static_cast<std::uint8_t>(qBound(0, truncToInt(value), 255));
        break;
    case 3:
        putValue<float>(data->data, value);
        break;
    case 4:
        putValue<double>(data->data, value);
        break;
    // These three types share a signed 16-bit field, so 40000 is stored as 32767.
    case 5:
    case 7:
    case 8:
        putValue<std::int16_t>(data->data, static_cast<std::int16_t>(qBound(-32768, truncToInt(value), 32767)));
        break;
    default:
        data->data[0] = 0;
        break;
    }
    // Ownership ends here: the request goes to the receiver or is freed, so it must not be touched
    // afterwards.
    sendData(data);
}
