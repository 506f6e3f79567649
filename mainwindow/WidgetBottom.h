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

    // Volume, strips and car panel as whole widgets, and the connect column's
    // link, delay and function controls (the USB list and the connect button
    // stay usable).
    void setDspEnabled(bool on);
    // Keyboard-focus order: master volume field, the strips' fields, the car
    // panel's delay editors.
    QList<QWidget*> getUIList();

    WidgetMainValume* m_mainValume = nullptr;
    WidgetChannel* m_channel = nullptr;
    WidgetConnect* m_connect = nullptr;
    WidgetCar* m_car = nullptr;

signals:
    void evt_channelChecked(int num);
    void evt_funcModeChanged(int flag);

private:
    // The child's device requests leave through the strip.
    void relay(Widget* child);
};
