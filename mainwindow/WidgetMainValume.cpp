/*
 * Builds and runs a master volume panel: slider, number field and mute switch. MainVolumeControls
 * holds the shared logic; both panel classes keep one as a member and forward to it, differing in
 * layout and one extra caption. A change of slider or field updates the partner control, then the
 * panel turns the value into a write record for sendData; a mute change goes the same way. Values
 * from outside enter through setLevel and setMute. build must run before anything else, as the
 * control pointers are null until then.
 */
#include "WidgetMainValume.h"

#include <QDebug>

#include <cmath>

#include "ControlConfig.h"
#include "Label.h"
#include "LineEdit.h"
#include "PushButtonSwitch.h"
#include "Slider.h"
#include "StyleSheets.h"

namespace {
constexpr float MASTER_MAX = 6.0f;
constexpr float MASTER_MIN = -60.0f;

const MainVolumeControls::Layout LAYOUT{
    {16, 21, 40, 13}, {28, 178, 19, 15}, {4, 207, 64, 26}, {0, 35, 75, 134}, {75, 233}};
const MainVolumeControls::Layout LAYOUT_2{
    {28, 5, 43, 13}, {43, 163, 20, 17}, {22, 183, 48, 22}, {12, 25, 75, 134}, {94, 240}};
}  // namespace

// ---------------------------------------------------------------- shared controls

template <typename Panel>
void MainVolumeControls::build(Panel* panel, const Layout& layout, const QString& captionText)
{
    // Panel must offer tr and the slots on_valueChanged and on_MuteChanged. As a template defined
    // here, build can be instantiated only where this body is visible, as it is for both
    // constructors below.
    caption = new Label(panel);
    caption->setObjectName(QStringLiteral("labelMainVolume"));
    Label::initLabel(caption, captionText, layout.caption.x(), layout.caption.y(), layout.caption.width(),
                     layout.caption.height(), styleLabelText);

    muteSwitch = new PushButtonSwitch(panel);
    muteSwitch->setObjectName(QStringLiteral("switchMainMute"));
    PushButtonSwitch::initSwitch(muteSwitch, Panel::tr(""), layout.mute.x(), layout.mute.y(), layout.mute.width(),
                                 layout.mute.height(), stylePushButtonSwitchMute_on, stylePushButtonSwitchMute_off,
                                 SwitchBinding{1, 0, 0, System_Master_Mute, DATA_TYPE_U8});
    QObject::connect(muteSwitch, &PushButtonSwitch::evt_valueChanged, panel, &Panel::on_MuteChanged);

    field = new LineEditNum(panel);
    slider = new Slider(panel);
    field->setObjectName(QStringLiteral("editMainVolume"));
    slider->setObjectName(QStringLiteral("sliderMainVolume"));

    // One config serves both controls, so slider and field share the range, the 0.1 dB step and
    // the address. Settings that differed between them would let the two drift apart.
    ControlConfig config;
    config.unit = QStringLiteral("dB");
    config.max = MASTER_MAX;
    config.min = MASTER_MIN;
    config.value = 0.0f;
    config.step = 0.1f;
    config.decimals = 1;
    config.offset = 0;
    config.scale = 1;
    config.address = System_Master_Level;
    config.dataType = DATA_TYPE_FLOAT;
    LineEditNum::initLineEditNum(field, layout.field.x(), layout.field.y(), layout.field.width(),
                                 layout.field.height(), styleLineEditChannel, config);
    Slider::initSlider(slider, layout.slider.x(), layout.slider.y(), layout.slider.width(), layout.slider.height(),
                       styleSlider_Main, config, styleSlider_Main_on);

    QObject::connect(slider, &Slider::evt_valueChanged, field, &LineEditNum::on_updateUi);
    QObject::connect(field, &LineEdit::evt_valueChanged, slider, &Slider::on_updateUi);
    // Qt runs direct connections in the order they were made, so the partner control is brought up
    // to date before the panel builds its write. Keep these two after the pair above.
    QObject::connect(slider, &Slider::evt_valueChanged, panel, &Panel::on_valueChanged);
    QObject::connect(field, &LineEdit::evt_valueChanged, panel, &Panel::on_valueChanged);
    panel->resize(layout.panel);
}

void MainVolumeControls::setLevel(float dB)
{
    // Tested before the range, because NaN compares false with both bounds and would slip past the
    // clamp. Infinities are turned away here too, not brought to a bound.
    if (!std::isfinite(dB)) {
        qDebug() << "master level ignored: not a number" << dB;
        return;
    }
    // Slider and field show the same value: one outside the range is brought
    // onto its nearer bound for both.
    if (dB > MASTER_MAX || dB < MASTER_MIN) {
        qDebug() << "master level out of range" << dB;
        // For example 7.5 becomes 6 and -80 becomes -60.
        dB = dB > MASTER_MAX ? MASTER_MAX : MASTER_MIN;
    }
    // The field stands for both controls here. Comparing after the clamp means that 7.5 ends at
    // this line when 6 is already shown.
    if (field->displayValue() == dB)
        return;
    slider->setDisplayValue(dB);
    field->setDisplayValue(dB);
}

void MainVolumeControls::setMute(std::uint8_t value)
{
    muteSwitch->setValue(value);
}

bool MainVolumeControls::isMuted() const
{
    return muteSwitch->value() != 0;
}

float MainVolumeControls::level() const
{
    return slider->displayValue();
}

RequestData* MainVolumeControls::levelRecord(float value)
{
    // The level comes from the argument, not from the slider, so the record holds what the signal
    // carried and the method needs no instance.
    RequestData* data = newRequest(DATA_TYPE_FLOAT, System_Master_Level, CMD_WRITE);
    putValue(data->data, value);
    qDebug() << "on_ComboboxIndexChanged 系统音量= " << value;
    return data;
}

RequestData* MainVolumeControls::muteRecord() const
{
    const auto v = static_cast<std::uint8_t>(muteSwitch->value());
    // Type and address come from the binding given to the switch in build. Its type is
    // DATA_TYPE_U8, which is why one byte in data[0] is enough.
    RequestData* data = newRequest(static_cast<int>(muteSwitch->type()), muteSwitch->address(), CMD_WRITE);
    data->data[0] = v;
    qDebug() << "on_MuteSwitchChanged 系统静音= " << v;
    return data;
}

// ---------------------------------------------------------------- WidgetMainValume

WidgetMainValume::WidgetMainValume(QWidget* parent)
    : Widget(parent)
{
    setObjectName(QStringLiteral("widgetMainValume"));
    m.build(this, LAYOUT, tr("总音量"));
}

void WidgetMainValume::setLevel(float dB) { m.setLevel(dB); }
void WidgetMainValume::setMute(std::uint8_t value) { m.setMute(value); }
void WidgetMainValume::updateLanguageText() { m.caption->setText(tr("总音量")); }
void WidgetMainValume::getUIList(QList<QWidget*>& list) { list.append(m.field); }
bool WidgetMainValume::isMuted() const { return m.isMuted(); }
float WidgetMainValume::level() const { return m.level(); }
void WidgetMainValume::on_valueChanged(float value) { sendData(MainVolumeControls::levelRecord(value)); }
void WidgetMainValume::on_MuteChanged() { sendData(m.muteRecord()); }

// ---------------------------------------------------------------- WidgetMainValume_2

WidgetMainValume_2::WidgetMainValume_2(QWidget* parent)
    : Widget(parent)
{
    setObjectName(QStringLiteral("widgetMainValume_2"));
    m.build(this, LAYOUT_2, tr("总音量"));
    linkCaption = new Label(this);
    linkCaption->setObjectName(QStringLiteral("labelLinkHint"));
    Label::initLabel(linkCaption, tr("输出联调>>"), 16, 214, 80, 13, styleLabelText);
}


void WidgetMainValume_2::setLevel(float dB) { m.setLevel(dB); }
void WidgetMainValume_2::setMute(std::uint8_t value) { m.setMute(value); }
void WidgetMainValume_2::updateLanguageText(LANGUAGE_NUM language)
{
    Q_UNUSED(language);
    m.caption->setText(tr("总音量"));
}
void WidgetMainValume_2::getUIList(QList<QWidget*>& list) { list.append(m.field); }
bool WidgetMainValume_2::isMuted() const { return m.isMuted(); }
float WidgetMainValume_2::level() const { return m.level(); }
void WidgetMainValume_2::on_valueChanged(float value) { sendData(MainVolumeControls::levelRecord(value)); }
void WidgetMainValume_2::on_MuteChanged() { sendData(m.muteRecord()); }
