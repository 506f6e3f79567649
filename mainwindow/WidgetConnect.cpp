/*
 * Runs the side panel for connecting and for car-wide settings: whole-car link, USB choice,
 * connect button, function mode, delay mode and delay reset. A link chosen by the user is stored
 * in the global configuration, written to the device and then announced, whereas the mode and
 * delay controls only emit signals for others to act on. A link set by the program takes a
 * separate, silent path that stores and shows it without writing. The output reset sends its code
 * and then requests a full read.
 */
#include "WidgetConnect.h"

#include <QDebug>

#include "Combobox.h"
#include "ControlConfig.h"
#include "Dialog.h"
#include "Label.h"
#include "PushButton.h"
#include "PushButtonSwitch.h"
#include "StyleSheets.h"

WidgetConnect::WidgetConnect(QWidget* parent)
    : Widget(parent)
{
    setObjectName(QStringLiteral("widgetConnect"));
    linkLabel = new Label(this);
    linkCombo = new Combobox(this);
    usbCombo = new Combobox(this);
    connectButton = new PushButtonConnect(this);
    linkLabel->setObjectName(QStringLiteral("labelLinkWhole"));
    linkCombo->setObjectName(QStringLiteral("comboboxLinkWhole"));
    usbCombo->setObjectName(QStringLiteral("comboboxUsb"));
    connectButton->setObjectName(QStringLiteral("pushButtonConnect"));

    Label::initLabel(linkLabel, tr("整车调联："), 2, 5, 90, 13, styleLabelText);
    Combobox::initCombobox(linkCombo, QString(), 0, 28, 125, 24, styleCombox2, linkItems());
    // The USB list starts empty; setUsbDeviceCount fills it.
    Combobox::initCombobox(usbCombo, QString(), 0, 163, 125, 24, styleCombox2, {});

    // Connected after the link list is filled, so an index change during setup cannot reach
    // on_ComboboxLinkIndex and be written to the device.
    connect(linkCombo, &Combobox::evt_indexChanged, this, &WidgetConnect::on_ComboboxLinkIndex);
    connect(usbCombo, &Combobox::evt_indexChanged, this, &WidgetConnect::on_ComboboxUSBIndex);

    PushButtonConnect::initButton(connectButton, tr("未连接"), 0, 195, 127, 34);
    connectButton->initStatus();
    // Signal to signal: requests from the connect button leave as if the panel had sent them
    // itself.
    connect(connectButton, &PushButton::evt_dataChanged, this, &Widget::evt_dataChanged);
    connect(connectButton, &PushButton::evt_systemFunc, this, &Widget::evt_systemFunc);

    // The toggles' bindings are never written; the switches translate their
    // state texts themselves, so they keep the source texts.
    const SwitchBinding toggle{1, 0, 0, 0, DATA_TYPE_U8};
    delayModeSwitch = new PushButtonSwitchText(this);
    delayModeSwitch->setObjectName(QStringLiteral("switchDelayMode"));
    PushButtonSwitchText::initSwitchText(delayModeSwitch, QStringLiteral("参数延时"), QStringLiteral("图示延时"), 0,
                                         90, 125, 24, stylePushButtonSwitchFunc_on, stylePushButtonSwitchFunc_off,
                                         toggle);
    connect(delayModeSwitch, &PushButtonSwitchText::evt_valueChanged, this, &WidgetConnect::on_pushbuttonDelayClick);

    delayResetButton = new PushButtonSystem(this);
    delayResetButton->setObjectName(QStringLiteral("pushButtonDelayReset"));
    PushButtonSystem::initButton(delayResetButton, tr("延时复位"), 0, 120, 125, 24, stylePushButtonSwitchFunc_off);
    connect(delayResetButton, &QPushButton::clicked, this, &WidgetConnect::on_pushbuttonDelayResetClick);

    funcModeSwitch = new PushButtonSwitchText(this);
    funcModeSwitch->setObjectName(QStringLiteral("switchFuncMode"));
    PushButtonSwitchText::initSwitchText(funcModeSwitch, QStringLiteral("全频模式"), QStringLiteral("三分频模式"), 0,
                                         58, 125, 24, stylePushButtonFuncMode_on, stylePushButtonFuncMode_off, toggle);
    connect(funcModeSwitch, &PushButtonSwitchText::evt_valueChanged, this,
            &WidgetConnect::on_pushbuttonFuncModeClick);

    // The connect button is the lowest control and ends at 195 + 34 = 229, which leaves 4 pixels
    // below it; its width of 127 sets the panel's.
    resize(127, 233);
}

// The position in the list is the link value itself: 0 is off and 1 to 4 name the basis channel,
// from front left to rear right. The index is stored and written unchanged, so the order must stay
// as it is.
QStringList WidgetConnect::linkItems() const
{
    return {tr(" 关"), tr(" 以前左为基准"), tr(" 以前右为基准"), tr(" 以后左为基准"), tr(" 以后右为基准")};
}

// ---------------------------------------------------------------- the window's operations

void WidgetConnect::setConnectStatus(bool isConnected)
{
    connectButton->on_statusChanged(isConnected);
}

void WidgetConnect::setConnectEnabled(bool on)
{
    connectButton->setEnabled(on);
}

void WidgetConnect::setUsbDeviceCount(int count)
{
    // Not silent: clearing stores -1 and the first entry stores 0.
    usbCombo->clear();
    QStringList items;
    for (int i = 1; i <= count; ++i)
        items << QStringLiteral("USB") + QString::number(i);
    // Names count from 1 but the stored index from 0: with a count of 2, "USB2" is index 1. A
    // count of 0 adds nothing, so the list stays empty.
    usbCombo->addItems(items);
}

void WidgetConnect::setLinkWholeIndex(int W)
{
    // Any other value would make channels 1..4 follow channels 5 and up.
    if (W < LINK_WHOLE_OFF || W > LINK_WHOLE_CH4) {
        qDebug() << "WidgetConnect::setLinkWholeIndex ignored a whole-car link out of range" << W;
        return;
    }
    // Stored here because the silent change below does not run the combobox slot. No
    // evt_linkWholeChanged goes out either, so the caller has to bring the channel strips in line
    // itself.
    UIGlobalConfig::instance()->setLinkWholeIndex(W);
    linkCombo->setCurrentIndexSilent(W);
}

void WidgetConnect::resetFuncMode()
{
    // 0 is also the mode a channel strip starts in.
    funcModeSwitch->setValue(0);
}

// The USB list and the connect button are left out, so they stay usable while the other controls
// are disabled; the button has setConnectEnabled.
void WidgetConnect::setControlsEnabled(bool on)
{
    linkCombo->setEnabled(on);
    delayModeSwitch->setEnabled(on);
    delayResetButton->setEnabled(on);
    funcModeSwitch->setEnabled(on);
}

void WidgetConnect::updateLanguageText(LANGUAGE_NUM language)
{
    // The texts come from tr(), so the translator has to be switched before this call.
    Q_UNUSED(language);
    linkLabel->setText(tr("整车调联："));
    const QStringList items = linkItems();
    // Entries are renamed in place. Clearing and refilling the list would change the index, and
    // with it the stored link and the device.
    for (int i = 0; i < items.size() && i < linkCombo->count(); ++i)
        linkCombo->setItemText(i, items.at(i));
    funcModeSwitch->setValue(static_cast<std::uint8_t>(funcModeSwitch->value()));
    delayModeSwitch->setValue(static_cast<std::uint8_t>(delayModeSwitch->value()));
    delayResetButton->setText(tr("延时复位"));
    connectButton->updateLanguageText();
}

int WidgetConnect::funcMode() const
{
    return funcModeSwitch->value();
}

int WidgetConnect::delayMode() const
{
    return delayModeSwitch->value();
}

// ---------------------------------------------------------------- user actions

void WidgetConnect::on_ComboboxLinkIndex(int index)
{
    // An emptied combobox reports -1, which the cast to a byte would turn into 255.
    if (index < LINK_WHOLE_OFF || index > LINK_WHOLE_CH4)
        return;
    // Stored before the signal goes out, so a receiver that reads the global configuration finds
    // the new link there.
    UIGlobalConfig::instance()->setLinkWholeIndex(index);
    RequestData* data = newRequest(DATA_TYPE_U8, System_Link_Whole, CMD_WRITE);
    data->data[0] = static_cast<std::uint8_t>(index);
    qDebug() << "on_ComboboxLinkIndex 联调= " << data->data[0];
    sendData(data);
    emit evt_linkWholeChanged(static_cast<CONFIG_LINK_DEBUG>(index));
}

// Reached by the user's choice and also by setUsbDeviceCount; -1 is stored as it comes and stands
// for no selection.
void WidgetConnect::on_ComboboxUSBIndex(int index)
{
    qDebug() << "on_ComboboxUSBIndex" << index;
    UIGlobalConfig::instance()->setUsbIndex(index);
}

void WidgetConnect::on_pushbuttonFuncModeClick()
{
    emit evt_funcModeChanged(funcModeSwitch->value());
}

void WidgetConnect::on_pushbuttonDelayClick()
{
    emit evt_delayChanged(delayModeSwitch->value());
}

void WidgetConnect::on_pushbuttonDelayResetClick()
{
    emit evt_delayReset();
}

// ---------------------------------------------------------------- output reset

void WidgetConnect::on_resetButtonClick()
{
    qDebug() << "重置";
    // The reset is done by the two callbacks; the result only picks the text for the log.
    const int result = DialogReset::showChoice(
        this, tr("  提示"), tr("输出配置清空或恢复默认"), tr("清空"), tr("默认"), tr("取消"),
        [this] { on_resetClear(); }, [this] { on_resetDefault(); });
    qDebug() << (result == 1 ? "确定" : "取消");
}

void WidgetConnect::outputReset(std::uint8_t code)
{
    RequestData* data = newRequest(DATA_TYPE_U8, System_Output_Reset, CMD_WRITE);
    data->data[0] = code;
    qDebug() << "重置通道 = " << code;
    sendData(data);
    // The reset changes values on the device, so they are read again. The request has to follow
    // the write, or it could bring back the values from before the reset.
    sendSystem(newSystemData(FUNC_READ_ALL_MODULES, CATEGORY_READ_ALL));
}

void WidgetConnect::on_resetClear()
{
    outputReset(OUTPUT_RESET_CLEAR);
}

void WidgetConnect::on_resetDefault()
{
    outputReset(OUTPUT_RESET_DEFAULT);
}
