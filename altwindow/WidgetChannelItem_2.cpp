/*
 * Keeps the controls of one channel strip in step with each other and with the shared
 * CurveDataManager. Mute, phase and audio type are written to the device from here, whereas level,
 * link and selection changes are only signalled to the owning panel. The constructor creates the
 * child widgets and initItem then gives them geometry, ranges, addresses and connections, so a
 * strip works only after both. The set and show methods are the way back, from the panel to the
 * controls.
 */
#include "WidgetChannelItem_2.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

#include "CurveDataManager.h"
#include "StyleSheets.h"

namespace {

const QString noStyle;

}  // namespace

// The base address is stored here because initItem derives the level, mute and phase addresses
// from it.
WidgetChannelItem_2::WidgetChannelItem_2(int base, QWidget* parent)
    : Widget(parent)
    , channelButton(new PushButtonChannel(this))
    , audioTypeCombo(new Combobox(this))
    , channelBase(base)
{
    levelSlider = new Slider(this);
    muteSwitch = new PushButtonSwitch(this);
    phaseSwitch = new PushButtonSwitchText(this);
    levelEdit = new LineEditNum(this);
    linkSwitch = new PushButtonSwitch(this);
    channelLabel = new Label(this);
    levelSlider->setOrientation(Qt::Vertical);

    channelButton->setObjectName(QStringLiteral("buttonName"));
    audioTypeCombo->setObjectName(QStringLiteral("comboAudioType"));
    levelSlider->setObjectName(QStringLiteral("sliderLevel"));
    muteSwitch->setObjectName(QStringLiteral("switchMute"));
    phaseSwitch->setObjectName(QStringLiteral("switchPhase"));
    levelEdit->setObjectName(QStringLiteral("editLevel"));
    linkSwitch->setObjectName(QStringLiteral("switchLink"));
    channelLabel->setObjectName(QStringLiteral("labelChannel"));
    qDebug() << "WidgetChannelItem_2" << base;
}

// Call it once per strip: a second call would repeat the connections, and one click would then run
// its slot twice.
void WidgetChannelItem_2::initItem(WidgetChannelItem_2* item, const QStringList& audioTypes, int channel,
                                   float level, int x, int y, int w, int h, const QString& sliderStyle,
                                   const QString& sliderActiveStyle)
{
    item->move(x, y);
    item->resize(w, h);
    item->channelNumber = channel;
    const int base = item->channelBase;

    Combobox::initCombobox(item->audioTypeCombo, QString(), 2, 26, 66, 24, styleCombox2, audioTypes);
    // Shown before evt_indexChanged is connected, so the initial type 6, at index 5, is not
    // written to the device. The registry gets the same type next, as link checks rely on it.
    item->audioTypeCombo->setCurrentIndexSilent(item->audioType - 1);
    CurveDataManager::instance()->setCurveType(channel, item->audioType);
    connect(item->audioTypeCombo, SIGNAL(evt_indexChanged(int)), item, SLOT(on_ComboboxIndexChanged(int)));

    // Field and slider share one configuration, so both cover -60 to 0 dB in steps of 0.1 and
    // carry the same address.
    ControlConfig config;
    config.unit = tr("");
    config.max = 0;
    config.min = -60;
    config.value = level;
    config.step = 0.1f;
    config.decimals = 1;
    config.offset = 0;
    config.scale = 1;
    config.address = std::uint16_t(base + Channel_Level);
    config.dataType = DATA_TYPE_FLOAT;
    LineEditNum::initLineEditNum(item->levelEdit, 2, 177, 41, 22, styleLineEditChannel, config);
    Slider::initSlider(item->levelSlider, 2, 57, 66, 85, sliderStyle, config, sliderActiveStyle);

    PushButtonSwitch::initSwitch(item->muteSwitch, QString(), 28, 154, 17, 15, stylePushButtonSwitchMute_on,
                                 stylePushButtonSwitchMute_off,
                                 SwitchBinding{1, 0, 0, std::uint16_t(base + Channel_Mute), DATA_TYPE_U8});
    PushButtonSwitchText::initSwitchText(item->phaseSwitch, QStringLiteral("正相"), QStringLiteral("反相"), 43, 177,
                                         25, 22, stylePushButtonSwitchdB_on, stylePushButtonSwitchdB_off,
                                         SwitchBinding{1, 0, 0, std::uint16_t(base + Channel_Phase), DATA_TYPE_U8});
    connect(item->muteSwitch, &PushButtonSwitch::evt_valueChanged, item, &WidgetChannelItem_2::on_MuteSwitchChanged);
    connect(item->phaseSwitch, &PushButtonSwitchText::evt_valueChanged, item,
            &WidgetChannelItem_2::on_PhaselSwitchChanged);

    const QString name = QStringLiteral("CH%1").arg(channel);
    PushButtonChannel::initChannel(item->channelButton, name, 2, 0, 66, 24, stylePushButtonSwitchChannel_on,
                                   stylePushButtonSwitchChannel_off, stylePushButtonSwitchChannel_link, channel);
    Label::initLabel(item->channelLabel, name, 31, 211, 30, 10, styleLabelText);
    // The binding names the link mask, but on_linkChecked sends nothing to it. One strip cannot
    // know the whole mask, so the panel builds and writes it.
    PushButtonSwitch::initSwitch(item->linkSwitch, QString(), 2, 206, 20, 20, noStyle, noStyle,
                                 SwitchBinding{1, 0, 0, std::uint16_t(System_Link_Mask), DATA_TYPE_U8});

    // Slider and field follow each other silently; both report to the panel.
    connect(item->levelSlider, &Slider::evt_valueChanged, item->levelEdit, &LineEditNum::on_updateUi);
    connect(item->levelEdit, &LineEdit::evt_valueChanged, item->levelSlider, &Slider::on_updateUi);
    connect(item->levelSlider, &Slider::evt_valueChanged, item, &WidgetChannelItem_2::evt_valueChanged);
    connect(item->levelEdit, &LineEdit::evt_valueChanged, item, &WidgetChannelItem_2::evt_valueChanged);
    connect(item->levelSlider, &Slider::evt_itemActivate, item, &WidgetChannelItem_2::on_itemSliderActivate);
    connect(item->levelEdit, &LineEditNum::evt_itemActivate, item, &WidgetChannelItem_2::on_itemEditActivate);
    connect(item->linkSwitch, &PushButtonSwitch::evt_valueChanged, item, &WidgetChannelItem_2::on_linkChecked);
    connect(item->channelButton, &PushButtonChannel::evt_click, item, &WidgetChannelItem_2::on_channelChecked);
}

// Serves the three one-byte values of a strip. The level is a float and goes out through the
// panel's sendChannelDB instead.
void WidgetChannelItem_2::writeByte(int dataType, int id, std::uint8_t value)
{
    RequestData* rd = newRequest(dataType, id, CMD_WRITE);
    rd->data[0] = value;
    sendData(rd);
}

void WidgetChannelItem_2::on_MuteSwitchChanged()
{
    const int v = muteSwitch->value();
    qDebug() << "on_MuteSwitchChanged 静音= " << v;
    // Type and address are asked of the switch, which received them in its SwitchBinding.
    writeByte(int(muteSwitch->type()), muteSwitch->address(), std::uint8_t(v));
}

void WidgetChannelItem_2::on_PhaselSwitchChanged()
{
    const int v = phaseSwitch->value();
    qDebug() << "on_PhaselSwitchChanged 相位= " << v;
    writeByte(int(phaseSwitch->type()), phaseSwitch->address(), std::uint8_t(v));
}

void WidgetChannelItem_2::on_ComboboxIndexChanged(int index)
{
    // A combobox reports -1 when nothing is selected; without this test that would be stored and
    // sent as type 0.
    if (index < 0)
        return;
    // Types count from 1 and list entries from 0: the first entry is type 1, the sixth type 6. The
    // registry is updated before the signal, so a listener that asks it finds the new type.
    audioType = index + 1;
    CurveDataManager::instance()->setCurveType(channelNumber, audioType);
    qDebug() << "on_ComboboxIndexChanged 音频类型= " << audioType;
    writeByte(DATA_TYPE_U8, channelBase + Channel_Audio_Type, std::uint8_t(audioType));
    emit evt_freqTypeChanged(channelNumber, audioType);
}

// The panel hears of a toggle only if the registry finds this channel's type equal to the current
// channel's. Otherwise the switch drops back to 0 and evt_linkChanged is not emitted.
void WidgetChannelItem_2::on_linkChecked()
{
    if (CurveDataManager::instance()->isSameTypeAsCurrent(channelNumber)) {
        emit evt_linkChanged(linkSwitch->value());
        return;
    }
    linkSwitch->setValue(0);
}

void WidgetChannelItem_2::on_channelChecked()
{
    emit evt_channelChecked(channelButton->number());
}

// Activating the slider hands the focus to the field, so keyboard input goes there.
void WidgetChannelItem_2::on_itemSliderActivate()
{
    levelEdit->setFocus(Qt::OtherFocusReason);
}

// The field's activation lights or dims the slider, so the two look like one control.
void WidgetChannelItem_2::on_itemEditActivate(bool flag)
{
    qDebug() << "on_itemEditActivate" << "false";
    levelSlider->setActive(flag);
    emit evt_ConfigLightChanged(flag);
}

// Used by the panel to show a level set on another strip. The panel sends the value itself, once
// for each linked channel.
void WidgetChannelItem_2::on_updateUi(float value)
{
    levelSlider->on_updateUi(value);
    levelEdit->on_updateUi(value);
}

// The group is read from the registry at the time of the call, so links must be changed there
// before a strip is redrawn. Group 3, for example, locks the combobox and group 0 frees it.
void WidgetChannelItem_2::followLinkGroup()
{
    // A channel in a link group keeps the group's audio type.
    audioTypeCombo->setEnabled(CurveDataManager::instance()->linkGroup(channelNumber) <= 0);
}

// Marks the current strip. Its link switch shows on even when the channel belongs to no group.
void WidgetChannelItem_2::showChecked()
{
    channelButton->showChecked();
    linkSwitch->setValue(1);
    followLinkGroup();
}

void WidgetChannelItem_2::showUnchecked()
{
    channelButton->showUnchecked();
    linkSwitch->setValue(0);
    followLinkGroup();
}

// Marks a strip linked with the current one: the switch looks the same as on the current strip,
// but the button has its own linked look.
void WidgetChannelItem_2::showLinked()
{
    channelButton->showLinked();
    linkSwitch->setValue(1);
    followLinkGroup();
}

// Of a bridged pair, the master (1, 1) stays usable and the other strip (1, 0) is disabled with
// its link switch off. With bridged at 0 the strip is enabled whatever master says.
void WidgetChannelItem_2::setBridgeState(std::uint8_t bridged, std::uint8_t master)
{
    if (bridged == 0 || master != 0) {
        setEnabled(true);
    } else {
        setEnabled(false);
        linkSwitch->setValue(0);
    }
    bridgedFlag = bridged;
}

void WidgetChannelItem_2::setAudioType(int type)
{
    // A file may hold anything: only the six types are taken.
    if (type < 1 || type > 6)
        return;
    // Shows and registers the type without writing it to the device or emitting
    // evt_freqTypeChanged, unlike a choice made in the combobox.
    audioType = type;
    audioTypeCombo->setCurrentIndexSilent(type - 1);
    CurveDataManager::instance()->setCurveType(channelNumber, type);
}

void WidgetChannelItem_2::setLevel(float dB)
{
    // NaN and infinity are dropped before the clamp and the old level stays. A finite 3 dB is
    // shown as 0, and -75 dB as -60.
    if (!std::isfinite(dB))
        return;
    // Slider and field show the same value: one beyond the range is brought
    // onto its nearer bound for both.
    dB = std::clamp(dB, levelEdit->minimum(), levelEdit->maximum());
    levelSlider->setDisplayValue(dB);
    levelEdit->setDisplayValue(dB);
}

void WidgetChannelItem_2::updateLanguageText()
{
    // The switch is given the value it already has, so the phase itself does not change.
    phaseSwitch->setValue(std::uint8_t(phaseSwitch->value()));
}

void WidgetChannelItem_2::setNameEnabled(bool flag)
{
    qDebug() << "WidgetChannelItem" << (flag ? "true" : "false");
    channelButton->setEnabled(flag);
}
