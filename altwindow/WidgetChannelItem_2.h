// One output channel strip of the alternate channel panel: name button,
// audio-type combobox, level slider and field, mute, phase and link
// switches, and a small label. The strip writes mute, phase and audio type;
// its level is written by the panel, which knows the link groups.
#pragma once

#include <QStringList>

#include <cstdint>

#include "Combobox.h"
#include "Label.h"
#include "LineEdit.h"
#include "PushButtonChoose.h"
#include "PushButtonSwitch.h"
#include "Slider.h"
#include "Widget.h"

class WidgetChannelItem_2 : public Widget {
    Q_OBJECT
public:
    explicit WidgetChannelItem_2(int channelBase, QWidget* parent = nullptr);

    static void initItem(WidgetChannelItem_2* item, const QStringList& audioTypes, int channel, float level, int x,
                         int y, int w, int h, const QString& sliderStyle, const QString& sliderActiveStyle);

    void setBridgeState(std::uint8_t bridged, std::uint8_t master);
    void updateLanguageText();
    int getAudioType() const { return audioType; }
    void setAudioType(int type);
    std::uint8_t getMute() const { return std::uint8_t(muteSwitch->value()); }
    void setMute(std::uint8_t value) { muteSwitch->setValue(value); }
    std::uint8_t getPhase() const { return std::uint8_t(phaseSwitch->value()); }
    void setPhase(std::uint8_t value) { phaseSwitch->setValue(value); }
    // From the field: the value as it came or was sent, not the slider's
    // whole hundredths.
    float getLevel() const { return levelEdit->displayValue(); }
    void setLevel(float dB);
    void showChecked();
    void showUnchecked();
    void showLinked();
    int channel() const { return channelNumber; }
    void getUIList(QList<QWidget*>& list) const { list.append(levelEdit); }

    // Not called by the panel.
    void setNameEnabled(bool flag);
    void lockName() { channelButton->lock(); }
    void unlockName() { channelButton->unlock(); }
    bool isNameLocked() const { return channelButton->isLocked(); }
    float getRawLevel() const { return levelEdit->value(); }
    void setChannelTextA() {}
    void setChannelTextB() {}

    std::uint8_t bridged() const { return bridgedFlag; }
    PushButtonChannel* nameButton() const { return channelButton; }
    Slider* slider() const { return levelSlider; }
    LineEditNum* field() const { return levelEdit; }
    PushButtonSwitch* mute() const { return muteSwitch; }
    PushButtonSwitchText* phase() const { return phaseSwitch; }
    PushButtonSwitch* link() const { return linkSwitch; }
    Combobox* audioTypeBox() const { return audioTypeCombo; }
    Label* label() const { return channelLabel; }

signals:
    void evt_valueChanged(float value);
    void evt_ConfigLightChanged(bool flag);
    void evt_channelChecked(int num);
    void evt_linkChanged(int value);
    void evt_freqTypeChanged(int index, int value);

public slots:
    void on_MuteSwitchChanged();
    void on_PhaselSwitchChanged();
    void on_ComboboxIndexChanged(int index);
    void on_itemEditActivate(bool flag);
    void on_itemSliderActivate();
    void on_channelChecked();
    void on_linkChecked();
    void on_updateUi(float value);

private:
    void writeByte(int dataType, int id, std::uint8_t value);
    void followLinkGroup();

    PushButtonChannel* channelButton = nullptr;
    Slider* levelSlider = nullptr;
    PushButtonSwitch* muteSwitch = nullptr;
    PushButtonSwitchText* phaseSwitch = nullptr;
    LineEditNum* levelEdit = nullptr;
    Combobox* audioTypeCombo = nullptr;
    PushButtonSwitch* linkSwitch = nullptr;
    Label* channelLabel = nullptr;
    int channelBase = 0;
    int channelNumber = 0;
    std::uint8_t bridgedFlag = 0;
    int audioType = 6;
};
