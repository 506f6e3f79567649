// Title bar of the alternate main window: logo, connect button and USB list,
// Bridge, Save and Call buttons, the route switch, the Options menu and the
// window buttons; it drags the window. Presets and mode files go through
// the preset-slot dialog, bridges through the bridge dialog.
#pragma once

#include <QPointer>
#include <QTranslator>

#include <cstdint>

#include "Combobox.h"
#include "DialogBridge.h"
#include "DialogMode.h"
#include "GlobalConstants.h"
#include "LineEdit.h"
#include "PushButton.h"
#include "PushButtonSwitch.h"
#include "Widget.h"

class QAction;
class QMenu;

class WidgetTitle_2 : public Widget {
    Q_OBJECT
public:
    explicit WidgetTitle_2(QWidget* parent = nullptr);
    ~WidgetTitle_2() override;

    void setOptionsEnabled(bool on);
    // The DSP state and a tip line: the title bar shows the tip; the DSP
    // value is kept (it has no DSP switch of its own).
    void setDspSwitch(std::uint8_t value);
    void showTips(int ms, const QString& text);
    void setConnectStatus(bool connected);
    void setConnectEnabled(bool on);
    void updateLanguageText(LANGUAGE_NUM language = LANGUAGE_CHINESE);
    void setUsbDeviceCount(int n);
    // The text the Firmware version box shows.
    void setFirmwareVersion(const QString& text) { firmwareText = text; }

    std::uint8_t dspSwitchValue() const { return dspValue; }
    float noiseThreshold() const { return threshold; }
    QString firmwareVersion() const { return firmwareText; }
    PushButtonConnect* connectButton() const { return m_connect; }
    Combobox* usbList() const { return m_usbList; }
    PushButtonSwitch* routeSwitch() const { return m_routeSwitch; }
    PushButtonTitle* optionsButton() const { return m_options; }
    Label* tipsLabel() const { return m_tips; }
    QMenu* optionsMenu() const { return m_optionsMenu; }
    // The threshold editor while it is open, else null.
    LineEditNum* noiseField() const { return m_noiseField; }

signals:
    void evt_languageChanged(LANGUAGE_NUM language);
    void evt_saveModeFile(QString str);
    void evt_loadModeFile(QString str);
    void evt_DSPSwitch(int value);
    void evt_resetUI();
    void evt_routeSwitch(bool value);
    void evt_bridgeChanged();
    void evt_soundSourceChanged(int value);

public slots:
    void onClicked();
    void on_action_1();
    void on_action_2();
    void on_action_3();
    void on_action_4();
    void on_action_5();
    void on_action_6();
    void on_action_7();
    void on_action_11();
    void on_action_11Get();
    void on_action_11Set(float value);
    void on_action_11SetUIValue(float value);
    void on_pushbuttonRouteClick();
    void on_pushbuttonBridgeClick();
    void on_pushbuttonSaveClick();
    void on_pushbuttonCallClick();
    void on_SaveClick(QString str);
    void on_CallClick(QString str);
    void on_SaveModeClick(int num);
    void on_CallModeClick(int num);
    void on_ComboboxUSBIndex(int index);
    void on_timeoutTips();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    PushButtonSystem* commandButton(const char* name, const QString& text, int x);
    PushButtonTitle* windowButton(const char* name, int x, const QString& style);
    void runModeDialog(bool save);
    void sendScene(std::uint8_t command);
    void sendReadAll();
    void updateMaximize();

    int currentSlot = 1;
    PushButtonTitle* m_minimize = nullptr;
    PushButtonTitle* m_maximize = nullptr;
    PushButtonTitle* m_close = nullptr;
    PushButtonTitle* m_options = nullptr;
    PushButtonConnect* m_connect = nullptr;
    PushButtonSystem* m_bridge = nullptr;
    PushButtonSystem* m_save = nullptr;
    PushButtonSystem* m_call = nullptr;
    Combobox* m_usbList = nullptr;
    QPoint lastPos;
    bool pressed = false;
    QPointer<DialogMode> saveDialog;
    QPointer<DialogMode> callDialog;
    QTranslator translator;
    QMenu* m_optionsMenu = nullptr;
    QMenu* m_languageMenu = nullptr;
    QAction* m_actionLanguage = nullptr;
    QAction* m_actionFactoryReset = nullptr;
    QAction* m_actionFirmwareVersion = nullptr;
    QAction* m_actionSoftwareVersion = nullptr;
    QAction* m_actionUpgrade = nullptr;
    QAction* m_actionEnglish = nullptr;
    QAction* m_actionChinese = nullptr;
    QAction* m_actionNoise = nullptr;
    QString firmwareText;
    QString softwareText;
    Label* m_logo = nullptr;
    // The threshold editor and its field exist only while the editor is open.
    QPointer<DialogReset> m_noiseDialog;
    QPointer<LineEditNum> m_noiseField;
    PushButtonSwitch* m_routeSwitch = nullptr;
    Label* m_tips = nullptr;
    QTimer* m_tipsTimer = nullptr;
    std::uint8_t dspValue = 0;
    float threshold = -60.0f;
};
