/*
 * Places three panels side by side and wires them together, so that the owner deals with one
 * widget. Data and system signals of the panels are passed on unchanged. The channel and car
 * panels also tell each other which channel is selected.
 */
#include "WidgetBottom_2.h"

#include "StyleSheets.h"
#include "WidgetCar.h"
#include "WidgetChannel_2.h"
#include "WidgetMainValume.h"

WidgetBottom_2::WidgetBottom_2(QWidget* parent) : Widget(parent)
{
    resize(1200, 240);

    m_volume = new WidgetMainValume_2(this);
    m_volume->setObjectName(QStringLiteral("widgetMainVolume"));
    m_volume->move(0, 0);
    connect(m_volume, &Widget::evt_dataChanged, this, &Widget::evt_dataChanged);
    connect(m_volume, &Widget::evt_systemFunc, this, &Widget::evt_systemFunc);

    m_channel = new WidgetChannel_2(this);
    m_channel->setObjectName(QStringLiteral("widgetChannel"));
    m_channel->move(93, 0);
    connect(m_channel, &WidgetChannel_2::evt_channelChecked, this, &WidgetBottom_2::evt_channelChecked);
    connect(m_channel, &Widget::evt_dataChanged, this, &Widget::evt_dataChanged);
    connect(m_channel, &Widget::evt_systemFunc, this, &Widget::evt_systemFunc);
    connect(m_channel, &WidgetChannel_2::evt_freqTypeChanged, this, &WidgetBottom_2::evt_freqTypeChanged);
    // The slot takes no argument and reads the panel's bridgeFlags, so these must hold the new
    // state before evt_bridgeChanged is emitted.
    connect(this, &WidgetBottom_2::evt_bridgeChanged, m_channel, &WidgetChannel_2::on_bridgeChanged);

    m_car = new WidgetCar(this);
    m_car->setObjectName(QStringLiteral("widgetCar"));
    m_car->move(972, 0);
    connect(m_channel, &WidgetChannel_2::evt_channelChecked, m_car, &WidgetCar::on_channelChecked);
    // A pick in the car panel reaches the outside by way of on_carChecked, which emits the channel
    // panel's evt_channelChecked.
    connect(m_car, &WidgetCar::evt_channelChecked, m_channel, &WidgetChannel_2::on_carChecked);
    connect(m_car, &Widget::evt_dataChanged, this, &Widget::evt_dataChanged);
    connect(m_car, &Widget::evt_systemFunc, this, &Widget::evt_systemFunc);

    m_lineLeft = new Label(this);
    m_lineLeft->setObjectName(QStringLiteral("labelLineLeft"));
    Label::initLabel(m_lineLeft, QString(), 87, 2, 2, 231, styleLabelChannelLine);
    m_lineRight = new Label(this);
    m_lineRight->setObjectName(QStringLiteral("labelLineRight"));
    // The channel panel starts at 93 and is 872 wide, so this divider begins at its right edge,
    // 965.
    Label::initLabel(m_lineRight, QString(), 965, 2, 2, 231, styleLabelChannelLine);
}

// Strips that bridging has disabled themselves stay disabled when the whole panel is enabled
// again.
void WidgetBottom_2::setPanelsEnabled(bool enabled)
{
    m_volume->setEnabled(enabled);
    m_channel->setEnabled(enabled);
    m_car->setEnabled(enabled);
}

QList<QWidget*> WidgetBottom_2::getUIList() const
{
    QList<QWidget*> list;
    m_volume->getUIList(list);
    m_channel->getUIList(list);
    m_car->getUIList(list);
    return list;
}
