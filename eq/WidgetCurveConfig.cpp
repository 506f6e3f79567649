#include "WidgetCurveConfig.h"

WidgetCurveConfig::WidgetCurveConfig(int, int widgetNum, int, QWidget* parent)
    : Widget(parent)
{
    this->widgetNum = widgetNum;
}

void WidgetCurveConfig::updateFromCurve() {}
void WidgetCurveConfig::updateFromDevice(const std::uint8_t*, std::uint8_t) {}
void WidgetCurveConfig::updateFromModeFile(const std::uint8_t*, std::uint8_t) {}
std::uint8_t WidgetCurveConfig::peqPassValue() const { return 0; }
void WidgetCurveConfig::setBalance(bool) {}
void WidgetCurveConfig::updateLanguageText() {}
void WidgetCurveConfig::on_CurveChanged(int) {}
void WidgetCurveConfig::on_EQButtonClick(int) {}
