// Master volume: level slider and field, mute switch.
#pragma once

#include <cstdint>

#include "GlobalConstants.h"
#include "Widget.h"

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
};
