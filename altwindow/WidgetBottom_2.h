// Bottom strip of the alternate window: master volume, channel panel and car
// panel, with two dividers.
#pragma once

#include "Label.h"
#include "Widget.h"

class WidgetCar;
class WidgetChannel_2;
class WidgetMainValume_2;

class WidgetBottom_2 : public Widget {
    Q_OBJECT
public:
    explicit WidgetBottom_2(QWidget* parent = nullptr);

    void setPanelsEnabled(bool enabled);
    // The focus fields: master volume, then the strips, then the car panel.
    QList<QWidget*> getUIList() const;

    WidgetMainValume_2* mainVolume() const { return m_volume; }
    WidgetChannel_2* channelPanel() const { return m_channel; }
    WidgetCar* car() const { return m_car; }

signals:
    void evt_channelChecked(int num);
    void evt_bridgeChanged();
    void evt_freqTypeChanged(int index, int value);

private:
    WidgetMainValume_2* m_volume = nullptr;
    WidgetChannel_2* m_channel = nullptr;
    WidgetCar* m_car = nullptr;
    Label* m_lineLeft = nullptr;
    Label* m_lineRight = nullptr;
};
