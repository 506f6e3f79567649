// One output channel's page: crossover editor, EQ band panel and response
// graph, with the graphic/parametric EQ switch and the band legend.
#pragma once

#include "Widget.h"

class Label;
class PushButtonSwitchText;
class QShowEvent;
class WidgetBalanceShow;
class WidgetCurve;
class WidgetCurveConfig;
class WidgetPass;

class WidgetTop : public Widget {
    Q_OBJECT
public:
    WidgetTop(int channelBase, int ch, int bandCount, QWidget* parent = nullptr);

    // Graphic EQ (true) or parametric EQ (false) on the switch, the graph,
    // the band panel and the legend row; sends nothing.
    void setBalance(bool flag);

    WidgetPass* pass() const { return m_pass; }
    WidgetCurveConfig* curveConfig() const { return m_curveConfig; }
    WidgetCurve* curve() const { return m_curve; }
    PushButtonSwitchText* modeSwitch() const { return m_modeSwitch; }
    WidgetBalanceShow* balanceShow() const { return m_balanceShow; }
    Label* balanceLine() const { return m_balanceLine; }

signals:
    void evt_balanceClicked(bool flag);
    void evt_freqTypeChanged(int index, int value);
    void evt_funcModeChanged(int flag);

public slots:
    void on_balanceClicked();

protected:
    // Refreshes both editors from the curve model each time the page shows.
    void showEvent(QShowEvent* event) override;

private:
    WidgetPass* m_pass = nullptr;
    WidgetCurveConfig* m_curveConfig = nullptr;
    WidgetCurve* m_curve = nullptr;
    PushButtonSwitchText* m_modeSwitch = nullptr;
    WidgetBalanceShow* m_balanceShow = nullptr;
    Label* m_balanceLine = nullptr;
};
