// EQ band panel of one channel: one editor per band, bypass and reset.
#pragma once

#include <cstdint>

#include "Widget.h"

class WidgetCurveConfig : public Widget {
    Q_OBJECT
public:
    WidgetCurveConfig(int address, int widgetNum, int bandCount, QWidget* parent = nullptr);

    void updateFromCurve();
    void updateFromDevice(const std::uint8_t* bands, std::uint8_t passThrough);
    void updateFromModeFile(const std::uint8_t* bands, std::uint8_t passThrough);
    std::uint8_t peqPassValue() const;
    void setBalance(bool flag);
    void updateLanguageText();

signals:
    void evt_drawOnPainting();
    void evt_ConfigChanged(int num);
    void evt_ConfigLightChanged(int num, bool flag);
    void evt_PEQPASSChanged(int value);

public slots:
    void on_CurveChanged(int num);
    void on_EQButtonClick(int num);
};
