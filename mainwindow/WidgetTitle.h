// Title bar of the frameless main window: logo, product picture, firmware
// version, source priority, DSP switch, routing and source-EQ buttons, the
// Options and Scenes menus and the window buttons; it drags the window.
#pragma once

#include <QPoint>

#include <cstdint>

#include "GlobalConstants.h"
#include "Widget.h"

class Combobox;
class DialogRouteSetting;
class Label;
class PushButtonConnect;
class PushButtonSwitch;
class PushButtonSystem;
class PushButtonTitle;
class QAction;
class QMenu;

class WidgetTitle : public Widget {
    Q_OBJECT
public:
    explicit WidgetTitle(QWidget* parent = nullptr);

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

    // What the title bar keeps of the device.
    QString firmwareVersion() const { return m_firmwareVersion; }
    QString softwareVersion() const { return m_softwareVersion; }
    float inputGainHigh() const { return m_gainHigh; }
    float inputGainBluetooth() const { return m_gainBluetooth; }
    float inputGainUsb() const { return m_gainUsb; }
    bool hasNoiseThreshold() const { return m_haveNoiseThreshold; }
    float noiseThreshold() const { return m_noiseThreshold; }
    int noiseGate() const { return m_noiseGate; }
    // Which indicator is lit: the low-priority row (true) or the high one.
    bool lowSourceActive() const { return m_lowSourceActive; }

    // How long the automatic noise threshold waits for the device's answer.
    void setNoiseAutoWait(int ms) { m_noiseAutoWaitMs = ms; }
    int noiseAutoWait() const { return m_noiseAutoWaitMs; }

    static constexpr int kNoiseAutoWaitMs = 1000;
    static constexpr int kBandCount = 3;

signals:
    void evt_languageChanged(LANGUAGE_NUM language);
    void evt_saveModeFile(QString str);
    void evt_loadModeFile(QString str);
    void evt_allModeExport(QString str);
    void evt_allModeImport(QString str);
    void evt_DSPSwitch(int value);
    void evt_resetUI();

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
    void on_action_15();
    void on_action_16();
    void on_actionScene_1();
    void on_actionScene_2();
    void on_actionScene_3();
    void on_actionScene_4();
    void on_actionScene_5();
    void on_actionScene_6();
    void on_actionScene_7();
    void on_actionScene_8();
    void on_actionScene_9();
    void on_actionScene_10();
    void on_actionScene_11();
    void on_actionScene_12();
    void on_actionScene_13();
    void on_actionScene_14();
    void on_actionScene_15();
    void on_actionScene_16();
    void on_pushbuttonRouteClick();
    void on_action_12();
    void on_action_13();
    void on_action_14();
    void on_sliderBass(float value);
    void on_sliderMid(float value);
    void on_sliderTre(float value);
    void on_SwitchChanged_High();
    void on_SwitchChanged_Ble();
    void on_SwitchChanged_USB();
    void on_noiseEnable(int value);
    void on_noiseAuto();
    void on_sliderChanged_1(float value);
    void on_sliderChanged_2(float value);
    void on_sliderChanged_3(float value);
    void on_SwitchChanged_DSP();
    void on_timeoutTips();
    void on_action_11Get();
    void on_action_11Set(float value);
    void on_action_11SetUIValue(float value);
    void on_coboboxIndex(int index);
    void on_coboboxHighIndex(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildMenus();
    void buildControls();
    void updateMaximize();

    void recallPreset(int n);
    void storePreset(int n);
    void sendSceneCommand(std::uint8_t command);
    void sendReadAll();

    // The tone editors: one slider group per band given (0 bass, 1 mid,
    // 2 treble), top to bottom in the order given.
    void runToneEditor(const QString& title, int height, const QList<int>& bands, bool titled);
    void writeTone(int band, float value, const char* slotName);
    void writeInputGain(int attribute, float value, const char* slotName);
    void writeNoiseThreshold(float value);

    // 1. window buttons; 2. menu buttons
    PushButtonTitle* m_buttonMinimize = nullptr;
    PushButtonTitle* m_buttonMaximize = nullptr;
    PushButtonTitle* m_buttonClose = nullptr;
    PushButtonTitle* m_buttonOptions = nullptr;
    PushButtonTitle* m_buttonScenes = nullptr;
    // 4. drag state
    QPoint m_lastGlobal;
    bool m_pressed = false;
    // 5. menus
    QMenu* m_menuOptions = nullptr;
    QMenu* m_menuLanguage = nullptr;
    QMenu* m_menuScenes = nullptr;
    QMenu* m_menuRecall = nullptr;
    QMenu* m_menuSave = nullptr;
    // 6. actions
    QAction* m_actionLanguage = nullptr;
    QAction* m_actionFactoryReset = nullptr;
    QAction* m_actionFirmwareVersion = nullptr;
    QAction* m_actionSoftwareVersion = nullptr;
    QAction* m_actionFirmwareUpgrade = nullptr;
    QAction* m_actionEnglish = nullptr;
    QAction* m_actionChinese = nullptr;
    QAction* m_actionNoiseGate = nullptr;
    QAction* m_actionExportAll = nullptr;
    QAction* m_actionImportAll = nullptr;
    QAction* m_actionRecall = nullptr;
    QAction* m_actionSave = nullptr;
    QAction* m_actionImport = nullptr;
    QAction* m_actionExport = nullptr;
    QAction* m_actionRecallN[6] = {};
    QAction* m_actionSaveN[6] = {};
    // 7, 8. versions
    QString m_firmwareVersion;
    QString m_softwareVersion;
    // 9. device values
    float m_gainHigh = 0;
    float m_gainBluetooth = 0;
    float m_gainUsb = 0;
    float m_noiseThreshold = 0;
    bool m_haveNoiseThreshold = false;
    int m_noiseGate = 1;
    // Thresholds answered by the device so far; the automatic setting writes
    // only when one arrived during its wait.
    unsigned m_noiseAnswers = 0;
    int m_noiseAutoWaitMs = kNoiseAutoWaitMs;
    // 10..15. picture, source priority, DSP switch
    Label* m_labelProduct = nullptr;
    Label* m_labelLowSource = nullptr;
    Combobox* m_comboLowSource = nullptr;
    PushButtonSwitch* m_switchDsp = nullptr;
    Label* m_labelDsp = nullptr;
    Label* m_labelTips = nullptr;
    Label* m_indicatorLow = nullptr;
    Label* m_indicatorHigh = nullptr;
    bool m_lowSourceActive = true;
    Combobox* m_comboHighSource = nullptr;
    Label* m_labelHighSource = nullptr;
    // 16. routing dialog (owned by the title bar)
    DialogRouteSetting* m_routeDialog = nullptr;
    // 17, 18
    Label* m_labelFirmwareVersion = nullptr;
    Label* m_labelLogo = nullptr;
    PushButtonSystem* m_buttonRoute = nullptr;
    PushButtonSystem* m_buttonSourceEq = nullptr;
    // 19. actions in no menu
    QAction* m_actionBassBoost = nullptr;
    QAction* m_actionMidBoost = nullptr;
    QAction* m_actionSourceAdjust = nullptr;
    // 20. tone gain codes: bass, mid, treble
    int m_toneCodes[kBandCount] = {120, 120, 120};
};
