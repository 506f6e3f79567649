// One output channel strip: name button, level slider and field, mute and
// phase switches. The strip writes its own mute and phase; a user change of
// the level only leaves as evt_valueChanged, the channel panel (which knows
// the links) writes it. Values from the device are shown silently.
#pragma once

#include <cstdint>

#include "Widget.h"

class LineEditNum;
class PushButtonChannel;
class PushButtonSwitch;
class PushButtonSwitchText;
class Slider;

class WidgetChannelItem : public Widget {
    Q_OBJECT
public:
    WidgetChannelItem(int channelBase, QWidget* parent = nullptr);

    // Places the strip, builds its controls for `channel` with the level
    // levelDb, names them after the channel and connects them.
    static void initItem(WidgetChannelItem* strip, int channel, float levelDb, int x, int y, int w, int h,
                         const QString& sliderStyle, const QString& sliderActiveStyle);

    // The channel name of the button: plain (flag 0) or three-way (else).
    static QString channelName(int channel, int funcMode);

    void updateLanguageText();

    std::uint8_t getMute() const;
    void setMute(std::uint8_t value);
    std::uint8_t getPhase() const;
    void setPhase(std::uint8_t value);
    float getLevel() const;
    void setLevel(float dB);
    float getRawLevel() const;
    int channel() const { return channelNumber; }

    void showChecked();
    void showUnchecked();
    void showLinked();
    void setFuncMode(int flag);
    void getUIList(QList<QWidget*>& list);

    // Kept for completeness; nothing in the window uses them.
    std::uint8_t getRoute() const { return 0; }
    void setRoute(std::uint8_t value) { Q_UNUSED(value); }
    void setNameEnabled(bool flag);
    void lockName();
    void unlockName();
    bool isNameLocked() const;

    PushButtonChannel* nameButton() const { return channelButton; }
    Slider* slider() const { return levelSlider; }
    LineEditNum* levelField() const { return levelEdit; }
    PushButtonSwitch* mute() const { return muteSwitch; }
    PushButtonSwitchText* phase() const { return phaseSwitch; }

signals:
    void evt_valueChanged(float value);
    void evt_ConfigLightChanged(bool flag);
    void evt_channelChecked(int num);

public slots:
    void on_MuteSwitchChanged();
    void on_PhaselSwitchChanged();
    void on_ComboboxIndexChanged(int index);
    void on_itemEditActivate(bool flag);
    void on_itemSliderActivate();
    void on_channelChecked();
    void on_updateUi(float value);
    void on_LineEditChanged(double value) { Q_UNUSED(value); }
    void on_SliderChanged(double value) { Q_UNUSED(value); }

private:

    PushButtonChannel* channelButton = nullptr;
    Slider* levelSlider = nullptr;
    PushButtonSwitch* muteSwitch = nullptr;
    PushButtonSwitchText* phaseSwitch = nullptr;
    LineEditNum* levelEdit = nullptr;
    int channelBase = 0;
    int channelNumber = 0;
    int funcMode = 0;
};
