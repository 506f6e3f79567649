#include "WidgetCurve.h"

WidgetOnPainting::WidgetOnPainting(int widgetNum, QWidget* parent)
    : Widget(parent)
{
    this->widgetNum = widgetNum;
}

void WidgetOnPainting::setBalance(bool) {}
void WidgetOnPainting::on_hideShowInfoWidget() {}

WidgetCurve::WidgetCurve(int widgetNum, QWidget* parent)
    : Widget(parent)
{
    this->widgetNum = widgetNum;
    resize(995, 200);
    m_painting = new WidgetOnPainting(widgetNum, this);
}

void WidgetCurve::changeLogo() {}
void WidgetCurve::on_drawOnPainting() {}
