// One output channel's page: crossover editor, EQ band panel and response
// graph, with the graphic/parametric EQ switch and the band legend.
#pragma once

#include "Widget.h"

class PushButtonSwitchText;
class WidgetBalanceShow;
class WidgetCurve;
class WidgetCurveConfig;
class WidgetPass;

class WidgetTop : public Widget {
    Q_OBJECT
public:
    WidgetTop(int channelBase, int ch, int bandCount, QWidget* parent = nullptr);

    void setBalance(bool flag);

    WidgetPass* pass() const { return m_pass; }
    WidgetCurveConfig* curveConfig() const { return m_curveConfig; }
    WidgetCurve* curve() const { return m_curve; }
    PushButtonSwitchText* modeSwitch() const { return m_modeSwitch; }
    WidgetBalanceShow* balanceShow() const { return m_balanceShow; }

signals:
    void evt_balanceClicked(bool flag);
    void evt_freqTypeChanged(int index, int value);
    void evt_funcModeChanged(int flag);

public slots:
    void on_balanceClicked();

private:
    WidgetPass* m_pass = nullptr;
    WidgetCurveConfig* m_curveConfig = nullptr;
    WidgetCurve* m_curve = nullptr;
    PushButtonSwitchText* m_modeSwitch = nullptr;
    WidgetBalanceShow* m_balanceShow = nullptr;
};
