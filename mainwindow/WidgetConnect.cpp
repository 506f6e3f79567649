#include "WidgetConnect.h"

WidgetConnect::WidgetConnect(QWidget* parent)
    : Widget(parent)
{
    resize(140, 233);
}

void WidgetConnect::setConnectStatus(bool) {}
void WidgetConnect::setConnectEnabled(bool) {}
void WidgetConnect::setUsbDeviceCount(int) {}
void WidgetConnect::setLinkWholeIndex(int W)
{
    UIGlobalConfig::instance()->setLinkWholeIndex(W);
}
void WidgetConnect::resetFuncMode() {}
void WidgetConnect::setControlsEnabled(bool) {}
void WidgetConnect::updateLanguageText(LANGUAGE_NUM) {}
