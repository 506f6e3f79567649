/*
 * Builds one channel's page and connects its crossover editor, band panel and graph, which do not
 * call one another directly. Edits in either editor reach the graph through the evt_Config
 * signals, and changes made on the graph come back through the evt_Curve signals. Data and system
 * signals of both editors leave through the page's own signals of the same name. A click on the
 * mode switch is only reported outward; the page takes on a mode when setBalance is called.
 */
#include "WidgetTop.h"

#include "ControlConfig.h"
#include "CurveDataManager.h"
#include "Label.h"
#include "PushButtonSwitch.h"
#include "StyleSheets.h"
#include "UIGlobalConfig.h"
#include "WidgetBalanceShow.h"
#include "WidgetCurve.h"
#include "WidgetCurveConfig.h"
#include "WidgetPass.h"

WidgetTop::WidgetTop(int channelBase, int ch, int bandCount, QWidget* parent) : Widget(parent)
{
    setObjectName(QStringLiteral("widgetTop%1").arg(ch));
    setStyleSheet(styleWidgetTop);  // before the children, so they are polished once

    // The graph makes handles for the points both editors have registered,
    // so the model comes first and the graph last.
    CurveDataManager::instance()->createCurveData(ch);

    // Both editors get their control numbers as an offset from channelBase, while ch travels
    // separately and also selects the curve data created above.
    m_pass = new WidgetPass(channelBase + Channel_HPF, ch, this);
    m_pass->setObjectName(QStringLiteral("pass"));
    m_pass->move(1017, 0);

    m_curveConfig = new WidgetCurveConfig(channelBase + Channel_EQ_Band, ch, bandCount, this);
    m_curveConfig->setObjectName(QStringLiteral("curveConfig"));
    m_curveConfig->move(10, 227);

    // The crossover fields follow the band fields in the page's focus list.
    UIGlobalConfig::instance()->addToFocusPage(ch, m_pass->getUIList());

    m_curve = new WidgetCurve(ch, this);
    m_curve->move(13, 10);

    m_modeSwitch = new PushButtonSwitchText(this);
    m_modeSwitch->setObjectName(QStringLiteral("modeSwitch"));
    // The switch only carries the mode: its binding is never written.
    SwitchBinding binding{};
    // These values are shared with setBalance, which writes 1 or 0, and with on_balanceClicked,
    // which tests for non-zero. Change them together.
    binding.onValue = 1;
    binding.offValue = 0;
    binding.initialState = 0;
    PushButtonSwitchText::initSwitchText(m_modeSwitch, tr("参数\n均衡"), tr("图示\n均衡"), 11, 187, 37, 36,
                                         stylePushButtonCurve_on, stylePushButtonCurve_off, binding);

    connect(m_modeSwitch, &QAbstractButton::clicked, this, &WidgetTop::on_balanceClicked);
    // Signal connected to signal: the page re-emits what its editors send, so a listener needs to
    // connect to the page only.
    connect(m_curveConfig, &Widget::evt_dataChanged, this, &Widget::evt_dataChanged);
    connect(m_pass, &Widget::evt_dataChanged, this, &Widget::evt_dataChanged);
    connect(m_curveConfig, &Widget::evt_systemFunc, this, &Widget::evt_systemFunc);
    connect(m_pass, &Widget::evt_systemFunc, this, &Widget::evt_systemFunc);
    connect(m_pass, &WidgetPass::evt_drawOnPainting, m_curve, &WidgetCurve::on_drawOnPainting);
    connect(m_curveConfig, &WidgetCurveConfig::evt_drawOnPainting, m_curve, &WidgetCurve::on_drawOnPainting);
    connect(m_curve, &WidgetCurve::evt_CurveChanged, m_curveConfig, &WidgetCurveConfig::on_CurveChanged);
    // The same signal is also connected to the crossover editor below, so both editors hear of
    // each click on a graph point.
    connect(m_curve, &WidgetCurve::evt_EQButtonClick, m_curveConfig, &WidgetCurveConfig::on_EQButtonClick);
    connect(m_curve, &WidgetCurve::evt_CurvePFChanged, m_pass, &WidgetPass::on_CurvePFChanged);
    connect(m_curve, &WidgetCurve::evt_EQButtonClick, m_pass, &WidgetPass::on_EQButtonClick);
    connect(m_curveConfig, &WidgetCurveConfig::evt_ConfigChanged, m_curve, &WidgetCurve::evt_ConfigChanged);
    connect(m_curveConfig, &WidgetCurveConfig::evt_ConfigBatch, m_curve, &WidgetCurve::evt_ConfigBatch);
    connect(m_curveConfig, &WidgetCurveConfig::evt_ConfigLightChanged, m_curve, &WidgetCurve::evt_ConfigLightChanged);
    connect(m_curveConfig, &WidgetCurveConfig::evt_PEQPASSChanged, m_curve, &WidgetCurve::evt_PEQPASSChanged);
    connect(m_pass, &WidgetPass::evt_ConfigPFChanged, m_curve, &WidgetCurve::evt_ConfigPFChanged);
    connect(m_pass, &WidgetPass::evt_ConfigLightChanged, m_curve, &WidgetCurve::evt_ConfigLightChanged);
    connect(this, &WidgetTop::evt_freqTypeChanged, m_pass, &WidgetPass::on_freqTypeChanged);

    // The legend and the line label below share the position 48,192, so just one may be visible.
    // The page starts with the switch at 0, the legend hidden and the line shown, and setBalance
    // keeps the two opposite.
    m_balanceShow = new WidgetBalanceShow(this);
    m_balanceShow->setObjectName(QStringLiteral("balanceShow"));
    m_balanceShow->move(48, 192);
    m_balanceShow->hide();

    m_balanceLine = new Label(this);
    m_balanceLine->setObjectName(QStringLiteral("balanceLine"));
    Label::initLabel(m_balanceLine, QString(), 48, 192, 961, 26, styleLabelBalanceLine);
    m_balanceLine->show();

    connect(this, &WidgetTop::evt_funcModeChanged, m_pass, &WidgetPass::on_funcModeChanged);

    resize(1184, 404);
}

// Qt also delivers this event when a minimised window is restored, so the refresh can run without
// a page change.
void WidgetTop::showEvent(QShowEvent*)
{
    m_curveConfig->updateFromCurve();
    m_pass->updateFromCurve();
}

// Nothing on the page follows the click here. The receiver of the signal has to call setBalance to
// bring graph, band panel and legend into the reported mode.
void WidgetTop::on_balanceClicked()
{
    emit evt_balanceClicked(m_modeSwitch->value() != 0);
}

void WidgetTop::setBalance(bool flag)
{
    m_modeSwitch->setValue(flag ? 1 : 0);
    // Goes straight to the graph's painting object.
    m_curve->m_painting->setBalance(flag);
    m_curveConfig->setBalance(flag);
    m_balanceShow->setVisible(flag);
    m_balanceLine->setVisible(!flag);
}
