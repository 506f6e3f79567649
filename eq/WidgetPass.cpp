#include "WidgetPass.h"

WidgetPass::WidgetPass(int, int widgetNum, QWidget* parent)
    : Widget(parent)
{
    this->widgetNum = widgetNum;
}

QList<QWidget*> WidgetPass::getUIList() { return {}; }
void WidgetPass::updateFromCurve() {}
void WidgetPass::updateFromData(const std::uint8_t*) {}
void WidgetPass::updateLanguageText() {}
void WidgetPass::on_CurvePFChanged(int) {}
void WidgetPass::on_EQButtonClick(int) {}
void WidgetPass::on_freqTypeChanged(int, int) {}
void WidgetPass::on_funcModeChanged(int) {}
