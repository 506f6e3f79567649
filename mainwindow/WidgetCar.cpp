#include "WidgetCar.h"

WidgetCar::WidgetCar(QWidget* parent)
    : Widget(parent)
{
    resize(231, 233);
    m_delayPic = new QWidget(this);
}

void WidgetCar::setDelayUnit(int) {}
void WidgetCar::setDelay(int, float, bool) {}
float WidgetCar::getDelay(int) const { return 0; }
void WidgetCar::updateLayout() {}
void WidgetCar::updateLanguageText(LANGUAGE_NUM) {}
void WidgetCar::getUIList(QList<QWidget*>&) {}
void WidgetCar::on_channelChecked(int) {}
void WidgetCar::on_delayChanged(int) {}
void WidgetCar::on_delayReset() {}
