#include "WidgetBottom.h"

#include "WidgetCar.h"
#include "WidgetChannel.h"
#include "WidgetConnect.h"
#include "WidgetMainValume.h"

WidgetBottom::WidgetBottom(QWidget* parent)
    : Widget(parent)
{
    resize(1184, 240);
    m_mainValume = new WidgetMainValume(this);
    m_mainValume->move(0, 0);
    m_channel = new WidgetChannel(this);
    m_channel->move(106, 0);
    m_connect = new WidgetConnect(this);
    m_connect->move(809, 0);
    m_car = new WidgetCar(this);
    m_car->move(953, 0);
    for (Widget* child : {static_cast<Widget*>(m_mainValume), static_cast<Widget*>(m_channel),
                          static_cast<Widget*>(m_connect), static_cast<Widget*>(m_car)}) {
        connect(child, &Widget::evt_dataChanged, this, &Widget::evt_dataChanged);
        connect(child, &Widget::evt_systemFunc, this, &Widget::evt_systemFunc);
    }
    connect(m_channel, &WidgetChannel::evt_channelChecked, this, &WidgetBottom::evt_channelChecked);
    connect(m_connect, &WidgetConnect::evt_funcModeChanged, this, &WidgetBottom::evt_funcModeChanged);
}

void WidgetBottom::setDspEnabled(bool) {}

QList<QWidget*> WidgetBottom::getUIList()
{
    return {};
}
