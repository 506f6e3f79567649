// Connect column: whole-car link, USB device list, connect button, delay
// mode, delay reset and function mode.
#pragma once

#include "GlobalConstants.h"
#include "UIGlobalConfig.h"
#include "Widget.h"

class WidgetConnect : public Widget {
    Q_OBJECT
public:
    explicit WidgetConnect(QWidget* parent = nullptr);

    void setConnectStatus(bool isConnected);
    void setConnectEnabled(bool on);
    void setUsbDeviceCount(int count);
    void setLinkWholeIndex(int W);
    void resetFuncMode();
    void setControlsEnabled(bool on);
    void updateLanguageText(LANGUAGE_NUM language = LANGUAGE_CHINESE);

signals:
    void evt_linkWholeChanged(CONFIG_LINK_DEBUG value);
    void evt_funcModeChanged(int flag);
    void evt_delayChanged(int flag);
    void evt_delayReset();
};
