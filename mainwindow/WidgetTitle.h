// Title bar of the frameless main window: logo, product picture, firmware
// version, source priority, DSP switch, routing and source-EQ buttons, the
// Options and Scenes menus and the window buttons.
#pragma once

#include <cstdint>

#include "GlobalConstants.h"
#include "Widget.h"

class DialogRouteSetting;

class WidgetTitle : public Widget {
    Q_OBJECT
public:
    explicit WidgetTitle(QWidget* parent = nullptr);
    ~WidgetTitle() override;

    void setControlsEnabled(bool on);
    void setDspSwitch(std::uint8_t value);
    void showTips(int ms, const QString& text);
    void changeLogo();
    void updateLanguageText(LANGUAGE_NUM language = LANGUAGE_CHINESE);

    // Values handed over from the device (none of them writes or emits).
    void updateModuleInfo(const std::uint8_t* block);
    void setFirmwareVersion(const QString& text);
    void setSourceStatus(const std::uint8_t* status);
    void setSourceIndexes(int high, int low);
    void setToneCode(int band, int code);
    int toneCode(int band) const;
    void setRouteMask(int channel, std::uint8_t mask);
    std::uint8_t routeMask(int channel) const;
    void setCurrentPreset(int n);

    DialogRouteSetting* routeDialog() const { return m_routeDialog; }

signals:
    void evt_languageChanged(LANGUAGE_NUM language);
    void evt_saveModeFile(QString str);
    void evt_loadModeFile(QString str);
    void evt_allModeExport(QString str);
    void evt_allModeImport(QString str);
    void evt_DSPSwitch(int value);
    void evt_resetUI();

public slots:
    void on_action_11SetUIValue(float value);
    void on_timeoutTips();

private:
    DialogRouteSetting* m_routeDialog = nullptr;
    int m_toneCodes[3] = {120, 120, 120};
};
