// Response graph frame of one channel and its drawing area.
#pragma once

#include "Widget.h"

class WidgetOnPainting : public Widget {
    Q_OBJECT
public:
    explicit WidgetOnPainting(int widgetNum, QWidget* parent = nullptr);

    void setBalance(bool flag);

public slots:
    void on_hideShowInfoWidget();
};

class WidgetCurve : public Widget {
    Q_OBJECT
public:
    explicit WidgetCurve(int widgetNum, QWidget* parent = nullptr);

    void changeLogo();

    WidgetOnPainting* m_painting = nullptr;

signals:
    void evt_CurveChanged(int num);
    void evt_EQButtonClick(int num);
    void evt_CurvePFChanged(int num);
    void evt_ConfigChanged(int num);
    void evt_ConfigPFChanged(int num);
    void evt_PEQPASSChanged(int value);
    void evt_ConfigLightChanged(int num, bool flag);

public slots:
    void on_drawOnPainting();
};
