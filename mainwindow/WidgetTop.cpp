#include "WidgetTop.h"

#include "CurveDataManager.h"
#include "PushButtonSwitch.h"
#include "WidgetBalanceShow.h"
#include "WidgetCurve.h"
#include "WidgetCurveConfig.h"
#include "WidgetPass.h"

WidgetTop::WidgetTop(int channelBase, int ch, int bandCount, QWidget* parent)
    : Widget(parent)
{
    resize(1184, 400);
    CurveDataManager::instance()->createCurveData(ch);
    m_pass = new WidgetPass(channelBase + Channel_HPF, ch, this);
    m_pass->move(1017, 0);
    m_curveConfig = new WidgetCurveConfig(channelBase + Channel_EQ_Band, ch, bandCount, this);
    m_curveConfig->move(10, 227);
    m_curve = new WidgetCurve(ch, this);
    m_curve->move(13, 10);
    m_modeSwitch = new PushButtonSwitchText(this);
    m_balanceShow = new WidgetBalanceShow(this);
    for (Widget* child : {static_cast<Widget*>(m_pass), static_cast<Widget*>(m_curveConfig)}) {
        connect(child, &Widget::evt_dataChanged, this, &Widget::evt_dataChanged);
        connect(child, &Widget::evt_systemFunc, this, &Widget::evt_systemFunc);
    }
}

void WidgetTop::setBalance(bool) {}

void WidgetTop::on_balanceClicked()
{
    emit evt_balanceClicked(m_modeSwitch->isTrue());
}
