// Master volume: level slider and field kept in step, mute switch. A user
// change becomes one write; a value from the device is shown without one.
// WidgetMainValume_2 is the same panel in the alternate window's size, with
// one more caption.
#pragma once

#include <cstdint>

#include "GlobalConstants.h"
#include "Widget.h"

class Label;
class LineEditNum;
class PushButtonSwitch;
class Slider;

// The controls both master volume panels share, and what they do.
class MainVolumeControls {
public:
    struct Layout {
        QRect caption;
        QRect mute;
        QRect field;
        QRect slider;
        QSize panel;
    };

    // Builds the controls on `panel` and connects them to its
    // on_valueChanged and on_MuteChanged.
    template <typename Panel>
    void build(Panel* panel, const Layout& layout, const QString& caption);

    void setLevel(float dB);
    void setMute(std::uint8_t value);
    bool isMuted() const;
    float level() const;
    // The write of a level or of the switch's present value.
    static RequestData* levelRecord(float value);
    RequestData* muteRecord() const;

    Label* caption = nullptr;
    Slider* slider = nullptr;
    LineEditNum* field = nullptr;
    PushButtonSwitch* muteSwitch = nullptr;
};

class WidgetMainValume : public Widget {
    Q_OBJECT
public:
    explicit WidgetMainValume(QWidget* parent = nullptr);

    void setLevel(float dB);
    void setMute(std::uint8_t value);
    void updateLanguageText();
    void getUIList(QList<QWidget*>& list);
    bool isMuted() const;
    float level() const;

public slots:
    void on_valueChanged(float value);
    void on_MuteChanged();

private:
    MainVolumeControls m;
};

class WidgetMainValume_2 : public Widget {
    Q_OBJECT
public:
    explicit WidgetMainValume_2(QWidget* parent = nullptr);

    void setLevel(float dB);
    void setMute(std::uint8_t value);
    void updateLanguageText(LANGUAGE_NUM language = LANGUAGE_CHINESE);
    void getUIList(QList<QWidget*>& list);
    bool isMuted() const;
    float level() const;

public slots:
    void on_valueChanged(float value);
    void on_MuteChanged();

private:

    MainVolumeControls m;
    Label* linkCaption = nullptr;
};
