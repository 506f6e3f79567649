/*
 * Builds the four panels of the strip at fixed places and wires them to each other. Requests and
 * system functions of the children leave through the strip's own signals, so the window needs to
 * listen to the strip alone for them. The connect column steers the others: whole-car link and
 * function mode go to the channel strips, delay mode and delay reset to the car panel.
 */
#include "WidgetBottom.h"

#include "WidgetCar.h"
#include "WidgetChannel.h"
#include "WidgetConnect.h"
#include "WidgetMainValume.h"

WidgetBottom::WidgetBottom(QWidget* parent)
    : Widget(parent)
{
    setObjectName(QStringLiteral("widgetBottom"));
    resize(1184, 240);

    m_mainValume = new WidgetMainValume(this);
    m_mainValume->move(0, 0);
    relay(m_mainValume);

    m_channel = new WidgetChannel(this);
    m_channel->move(106, 0);
    connect(m_channel, &WidgetChannel::evt_channelChecked, this, &WidgetBottom::evt_channelChecked);
    relay(m_channel);

    m_connect = new WidgetConnect(this);
    m_connect->move(809, 0);
    connect(m_connect, &WidgetConnect::evt_linkWholeChanged, m_channel, &WidgetChannel::on_linkWholeChanged);
    relay(m_connect);

    m_car = new WidgetCar(this);
    m_car->move(953, 0);
    // A dot click goes to on_carChecked(), which emits evt_channelChecked; that signal reaches the
    // window and comes back to the car panel, whose slot emits nothing, so the exchange ends
    // there.
    connect(m_channel, &WidgetChannel::evt_channelChecked, m_car, &WidgetCar::on_channelChecked);
    connect(m_car, &WidgetCar::evt_channelChecked, m_channel, &WidgetChannel::on_carChecked);
    relay(m_car);

    connect(m_connect, &WidgetConnect::evt_funcModeChanged, m_channel, &WidgetChannel::on_funcModeChanged);
    connect(m_connect, &WidgetConnect::evt_funcModeChanged, this, &WidgetBottom::evt_funcModeChanged);
    connect(m_connect, &WidgetConnect::evt_delayChanged, m_car, &WidgetCar::on_delayChanged);
    connect(m_connect, &WidgetConnect::evt_delayReset, m_car, &WidgetCar::on_delayReset);
}

void WidgetBottom::relay(Widget* child)
{
    connect(child, &Widget::evt_dataChanged, this, &Widget::evt_dataChanged);
    connect(child, &Widget::evt_systemFunc, this, &Widget::evt_systemFunc);
}

void WidgetBottom::setDspEnabled(bool on)
{
    m_mainValume->setEnabled(on);
    m_channel->setEnabled(on);
    m_car->setEnabled(on);
    m_connect->setControlsEnabled(on);
}

QList<QWidget*> WidgetBottom::getUIList()
{
    QList<QWidget*> list;
    m_mainValume->getUIList(list);
    m_channel->getUIList(list);
    m_car->getUIList(list);
    return list;
}
