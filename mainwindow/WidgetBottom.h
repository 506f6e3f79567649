// Bottom strip of the main window: master volume, channel strips, connect
// column and car picture.
#pragma once

#include "Widget.h"

class WidgetCar;
class WidgetChannel;
class WidgetConnect;
class WidgetMainValume;

class WidgetBottom : public Widget {
    Q_OBJECT
public:
    explicit WidgetBottom(QWidget* parent = nullptr);

    void setDspEnabled(bool on);
    QList<QWidget*> getUIList();

    WidgetMainValume* m_mainValume = nullptr;
    WidgetChannel* m_channel = nullptr;
    WidgetConnect* m_connect = nullptr;
    WidgetCar* m_car = nullptr;

signals:
    void evt_channelChecked(int num);
    void evt_funcModeChanged(int flag);
};
