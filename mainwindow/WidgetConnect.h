// Connect column: whole-car link, function mode, delay mode, delay reset,
// USB device list and connect button. Only the whole-car link is written by
// the column; the toggles and the reset only signal, and the connect button
// sends its own connect and disconnect requests through the column.
#pragma once

#include "GlobalConstants.h"
#include "UIGlobalConfig.h"
#include "Widget.h"

class Combobox;
class Label;
class PushButtonConnect;
class PushButtonSystem;
class PushButtonSwitchText;

class WidgetConnect : public Widget {
    Q_OBJECT
public:
    explicit WidgetConnect(QWidget* parent = nullptr);

    void setConnectStatus(bool isConnected);
    void setConnectEnabled(bool on);
    void setUsbDeviceCount(int count);
    // Whole-car link from the device or a reset: stored and shown, nothing
    // written, no signal. A value outside 0..4 is ignored.
    void setLinkWholeIndex(int W);
    void resetFuncMode();
    void setControlsEnabled(bool on);
    void updateLanguageText(LANGUAGE_NUM language = LANGUAGE_CHINESE);

    int funcMode() const;
    int delayMode() const;

signals:
    void evt_linkWholeChanged(CONFIG_LINK_DEBUG value);
    void evt_funcModeChanged(int flag);
    void evt_delayChanged(int flag);
    void evt_delayReset();

public slots:
    void on_ComboboxLinkIndex(int index);
    void on_ComboboxUSBIndex(int index);
    void on_pushbuttonFuncModeClick();
    void on_pushbuttonDelayClick();
    void on_pushbuttonDelayResetClick();
    // Output reset dialog: clear or restore the outputs' defaults, then read
    // everything back. No control of the window opens it.
    void on_resetButtonClick();
    void on_resetClear();
    void on_resetDefault();

private:
    void outputReset(std::uint8_t code);
    QStringList linkItems() const;

    Label* linkLabel = nullptr;
    Combobox* linkCombo = nullptr;
    Combobox* usbCombo = nullptr;
    PushButtonConnect* connectButton = nullptr;
    PushButtonSwitchText* delayModeSwitch = nullptr;
    PushButtonSystem* delayResetButton = nullptr;
    PushButtonSwitchText* funcModeSwitch = nullptr;
};
