/*
 * Builds a channel strip from a name button, a level slider paired with a number field, and two
 * switches, and passes values between them and the strip's owner. Slider and field mirror each
 * other, and a change in either leaves through the same signal, while the switch slots build and
 * send their own write requests. The constructor only creates the controls; initItem gives them
 * range, addresses and connections, so it has to run before the strip can do any work. The channel
 * number and name mode are kept so that the button text can be rebuilt at any time.
 */
#include "WidgetChannelItem.h"

#include <QDebug>

#include <cmath>

#include "ControlConfig.h"
#include "LineEdit.h"
#include "PushButtonChoose.h"
#include "PushButtonSwitch.h"
#include "Slider.h"
#include "StyleSheets.h"

namespace {
// Both the control range in initItem and the clamp in setLevel use these bounds, so the two cannot
// drift apart.
constexpr float LEVEL_MAX = 0.0f;
constexpr float LEVEL_MIN = -60.0f;
}  // namespace

// The controls are children of the strip, so Qt deletes them with it. Until initItem runs,
// channelNumber is 0, for which channelName returns an empty string.
WidgetChannelItem::WidgetChannelItem(int channelBase, QWidget* parent)
    : Widget(parent)
    , channelBase(channelBase)
{
    channelButton = new PushButtonChannel(this);
    levelSlider = new Slider(this);
    muteSwitch = new PushButtonSwitch(this);
    phaseSwitch = new PushButtonSwitchText(this);
    levelEdit = new LineEditNum(this);
    levelSlider->setOrientation(Qt::Vertical);
}

// The text is translated at the moment of the call, so callers ask again after a language change.
// Channel 3 gives "CH3" in mode 0 and "后左中频" in any other mode; a channel outside 1..7 gives an
// empty string.
QString WidgetChannelItem::channelName(int channel, int funcMode)
{
    if (funcMode == 0) {
        switch (channel) {
        case 1: return tr("CH1");
        case 2: return tr("CH2");
        case 3: return tr("CH3");
        case 4: return tr("CH4");
        case 5: return tr("CH5");
        case 6: return tr("CH6");
        case 7: return tr("CH7/8");
        default: return QString();
        }
    }
    switch (channel) {
    case 1: return tr("前左高频");
    case 2: return tr("前右高频");
    case 3: return tr("后左中频");
    case 4: return tr("后右中频");
    case 5: return tr("前左中低频");
    case 6: return tr("前右中低频");
    case 7: return tr("超低");
    default: return QString();
    }
}

// Call it once per strip: a second call would repeat the connections, and each user change would
// then be reported twice.
void WidgetChannelItem::initItem(WidgetChannelItem* strip, int channel, float levelDb, int x, int y, int w, int h,
                                 const QString& sliderStyle, const QString& sliderActiveStyle)
{
    strip->move(x, y);
    strip->resize(w, h);
    strip->channelNumber = channel;

    const QString n = QString::number(channel);
    strip->setObjectName(QStringLiteral("channelItem") + n);
    strip->channelButton->setObjectName(QStringLiteral("pushButtonChannel") + n);
    strip->levelSlider->setObjectName(QStringLiteral("sliderChannelLevel") + n);
    strip->levelEdit->setObjectName(QStringLiteral("editChannelLevel") + n);
    strip->muteSwitch->setObjectName(QStringLiteral("switchChannelMute") + n);
    strip->phaseSwitch->setObjectName(QStringLiteral("switchChannelPhase") + n);

    // Field and slider are set up from this one configuration, so they agree on range, 0.1 step
    // and address. The address is the strip's base plus the level offset, which is how the same
    // code serves different channels.
    ControlConfig level;
    level.unit = tr("");
    level.max = LEVEL_MAX;
    level.min = LEVEL_MIN;
    level.value = levelDb;
    level.step = 0.1f;
    level.decimals = 1;
    level.offset = 0;
    level.scale = 1;
    level.address = static_cast<std::uint16_t>(strip->channelBase + Channel_Level);
    level.dataType = DATA_TYPE_FLOAT;

    LineEditNum::initLineEditNum(strip->levelEdit, 0, 177, 52, 26, styleLineEditChannel, level);
    Slider::initSlider(strip->levelSlider, 5, 36, 76, 98, sliderStyle, level, sliderActiveStyle);

    PushButtonSwitch::initSwitch(
        strip->muteSwitch, tr(""), 34, 147, 19, 15, stylePushButtonSwitchMute_on, stylePushButtonSwitchMute_off,
        SwitchBinding{1, 0, 0, static_cast<std::uint16_t>(strip->channelBase + Channel_Mute), DATA_TYPE_U8});
    // The switch translates its state texts itself, so it keeps the source texts.
    PushButtonSwitchText::initSwitchText(
        strip->phaseSwitch, QStringLiteral("正相"), QStringLiteral("反相"), 53, 177, 34, 26,
        stylePushButtonSwitchdB_on, stylePushButtonSwitchdB_off,
        SwitchBinding{1, 0, 0, static_cast<std::uint16_t>(strip->channelBase + Channel_Phase), DATA_TYPE_U8});
    // Connected after both switches are set up, so nothing they emit during setup can lead to a
    // write.
    connect(strip->muteSwitch, &PushButtonSwitch::evt_valueChanged, strip, &WidgetChannelItem::on_MuteSwitchChanged);
    connect(strip->phaseSwitch, &PushButtonSwitchText::evt_valueChanged, strip,
            &WidgetChannelItem::on_PhaselSwitchChanged);

    // The button starts with the plain name, in line with funcMode starting at 0.
    PushButtonChannel::initChannel(strip->channelButton, channelName(channel, 0), 0, 0, 86, 25,
                                   stylePushButtonSwitchChannel_on, stylePushButtonSwitchChannel_off,
                                   stylePushButtonSwitchChannel_link, channel);

    Slider* slider = strip->levelSlider;
    LineEditNum* edit = strip->levelEdit;
    // The mirror connections come before those to the strip's own signal. Qt calls slots in
    // connection order, so after a slider move the field already holds the new figure when
    // evt_valueChanged goes out, and a receiver calling getLevel, which reads the field, does not
    // get the old one.
    connect(slider, &Slider::evt_valueChanged, edit, &LineEditNum::on_updateUi);
    connect(edit, &LineEdit::evt_valueChanged, slider, &Slider::on_updateUi);
    connect(slider, &Slider::evt_valueChanged, strip, &WidgetChannelItem::evt_valueChanged);
    connect(edit, &LineEdit::evt_valueChanged, strip, &WidgetChannelItem::evt_valueChanged);
    // Activating the slider moves the keyboard focus to the field, and the field's own activation
    // signal in turn sets the slider's active look.
    connect(slider, &Slider::evt_itemActivate, strip, &WidgetChannelItem::on_itemSliderActivate);
    connect(edit, &LineEditNum::evt_itemActivate, strip, &WidgetChannelItem::on_itemEditActivate);
    connect(strip->channelButton, &PushButtonChannel::evt_click, strip, &WidgetChannelItem::on_channelChecked);
}

void WidgetChannelItem::updateLanguageText()
{
    // Handing the switch its own value back keeps the state and lets it choose its text again in
    // the present language.
    phaseSwitch->setValue(static_cast<std::uint8_t>(phaseSwitch->value()));
    // A three-way name follows the language as well.
    channelButton->setText(channelName(channelNumber, funcMode));
}

std::uint8_t WidgetChannelItem::getMute() const
{
    return static_cast<std::uint8_t>(muteSwitch->value());
}

void WidgetChannelItem::setMute(std::uint8_t value)
{
    muteSwitch->setValue(value);
}

std::uint8_t WidgetChannelItem::getPhase() const
{
    return static_cast<std::uint8_t>(phaseSwitch->value());
}

void WidgetChannelItem::setPhase(std::uint8_t value)
{
    phaseSwitch->setValue(value);
}

// From the field: it holds the value it was given or sent as it came, where
// the slider keeps whole hundredths only.
float WidgetChannelItem::getLevel() const
{
    return levelEdit->displayValue();
}

// Takes the field's value() where getLevel takes its displayValue().
float WidgetChannelItem::getRawLevel() const
{
    return levelEdit->value();
}

void WidgetChannelItem::setLevel(float dB)
{
    // NaN compares false with both bounds and would slip through the range check below. Infinities
    // are dropped here too instead of being clamped, and slider and field keep what they showed.
    if (!std::isfinite(dB)) {
        qDebug() << "WidgetChannelItem::setLevel ignored" << channelNumber << dB;
        return;
    }
    // Slider and field show the same value: one outside the range is
    // brought onto its nearer bound for both.
    if (dB > LEVEL_MAX || dB < LEVEL_MIN) {
        qDebug() << "WidgetChannelItem::setLevel out of range" << channelNumber << dB;
        // The log line above still has the incoming figure. For example, 3.5 becomes 0 and -72
        // becomes -60.
        dB = dB > LEVEL_MAX ? LEVEL_MAX : LEVEL_MIN;
    }
    levelSlider->setDisplayValue(dB);
    levelEdit->setDisplayValue(dB);
}

// Uses the same slots through which slider and field update each other.
void WidgetChannelItem::on_updateUi(float value)
{
    levelSlider->on_updateUi(value);
    levelEdit->on_updateUi(value);
}

// A look the button already has is not applied again: every highlight
// passes over all strips, and each style sheet set re-polishes the button.
void WidgetChannelItem::showChecked()
{
    if (channelButton->look() != PushButtonChannel::LookOn)
        channelButton->showChecked();
}

void WidgetChannelItem::showUnchecked()
{
    if (channelButton->look() != PushButtonChannel::LookOff)
        channelButton->showUnchecked();
}

void WidgetChannelItem::showLinked()
{
    if (channelButton->look() != PushButtonChannel::LookLinked)
        channelButton->showLinked();
}

void WidgetChannelItem::setFuncMode(int flag)
{
    // Remembered so that updateLanguageText can rebuild the name in the same mode.
    funcMode = flag;
    channelButton->setText(channelName(channelNumber, flag));
}

void WidgetChannelItem::getUIList(QList<QWidget*>& list)
{
    // Only the level field is handed out; the slider and the switches are not part of the list.
    list.append(levelEdit);
}

void WidgetChannelItem::setNameEnabled(bool flag)
{
    qDebug() << "WidgetChannelItem" << (flag ? "true" : "false");
    channelButton->setEnabled(flag);
}

void WidgetChannelItem::lockName()
{
    channelButton->lock();
}

void WidgetChannelItem::unlockName()
{
    channelButton->unlock();
}

bool WidgetChannelItem::isNameLocked() const
{
    return channelButton->isLocked();
}

// The signal's value is not used: the state is read back from the switch, along with the type and
// address bound to it in initItem. The request carries one byte.
void WidgetChannelItem::on_MuteSwitchChanged()
{
    const auto v = static_cast<std::uint8_t>(muteSwitch->value());
    RequestData* data = newRequest(static_cast<int>(muteSwitch->type()), muteSwitch->address(), CMD_WRITE);
    data->data[0] = v;
    qDebug() << "on_MuteSwitchChanged 静音= " << v;
    sendData(data);
}

void WidgetChannelItem::on_PhaselSwitchChanged()
{
    const auto v = static_cast<std::uint8_t>(phaseSwitch->value());
    RequestData* data = newRequest(static_cast<int>(phaseSwitch->type()), phaseSwitch->address(), CMD_WRITE);
    data->data[0] = v;
    qDebug() << "on_PhaselSwitchChanged 相位= " << v;
    sendData(data);
}

void WidgetChannelItem::on_ComboboxIndexChanged(int index)
{
    // Only the low byte of the index is sent: 3 goes out as 3, 256 as 0.
    const auto v = static_cast<std::uint8_t>(index & 0xFF);
    RequestData* data = newRequest(DATA_TYPE_U8, channelBase + Channel_Route, CMD_WRITE);
    data->data[0] = v;
    qDebug() << "on_ComboboxIndexChanged 输入路由= " << v;
    sendData(data);
}

void WidgetChannelItem::on_itemSliderActivate()
{
    levelEdit->setFocus(Qt::OtherFocusReason);
}

// The field's state drives the slider's look and is also passed on, so the owner can react to the
// strip gaining or losing activity.
void WidgetChannelItem::on_itemEditActivate(bool flag)
{
    qDebug() << "on_itemEditActivate" << (flag ? "true" : "false");
    levelSlider->setActive(flag);
    emit evt_ConfigLightChanged(flag);
}

void WidgetChannelItem::on_channelChecked()
{
    // sender() is null when the slot is called directly instead of through a signal; nothing is
    // emitted then.
    auto* button = qobject_cast<PushButtonChannel*>(sender());
    if (!button)
        return;
    emit evt_channelChecked(button->number());
}
