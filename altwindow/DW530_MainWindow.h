// The alternate main window, for a sibling variant of the device: its own
// title bar, seven channel pages stacked at one place, the source-level
// routing page that can lie over them, and a bottom strip with the master
// volume, the alternate channel panel and the car panel. Nothing in the
// program's start-up builds it; an owner joins it to the device side as the
// start-up joins the main window.
#pragma once

#include <QList>
#include <QMap>
#include <QPointer>

#include <cstdint>

#include "AnswerStamps.h"
#include "DeviceRecords.h"
#include "GlobalConstants.h"
#include "HidPlatform.h"
#include "UntakenValues.h"
#include "Widget.h"

class DialogLogger;
class WidgetBottom_2;
class WidgetRouteSetting;
class WidgetTitle_2;
class WidgetTop;

class DW530_MainWindow : public Widget {
    Q_OBJECT
public:
    explicit DW530_MainWindow(QWidget* parent = nullptr);
    ~DW530_MainWindow() override;

    // Fills the record of one channel page (238 bytes at out); 0 when the
    // channel has no curve and nothing was written.
    int fillChannelRecord(int channel, int bypass, std::uint8_t* out);
    // The image a save writes (MODE_IMAGE_2_SIZE bytes, the caller owns it):
    // every page's record, with the values from outside the panels did not
    // take put back (UntakenValues), then every value the value check
    // refuses put onto the nearest it accepts. Each correction is logged;
    // `corrected` (optional) gets their number.
    char* buildSavedImage(int* corrected = nullptr);
    void updateUsbDeviceList();
    void RegisterDevice();
    // A device arrived (true) or went (false).
    bool onDeviceChange(bool arrival, const HidInterfaceInfo& info);

    WidgetTitle_2* title() const { return m_title; }
    WidgetTop* page(int ch) const { return m_pages.value(ch, nullptr); }
    WidgetTop* currentPage() const { return m_current; }
    WidgetRouteSetting* routePage() const { return m_route; }
    WidgetBottom_2* bottom() const { return m_bottom; }
    int usbDeviceCount() const { return m_index; }
    QList<DialogLogger*> logWindows() const;

public slots:
    void on_updateUi(RequestData* data);
    void on_systemResult(SystemData* data);
    void on_languageChanged(LANGUAGE_NUM language);
    void on_channelChecked(int num);
    void on_saveModeFile(QString str);
    void on_loadModeFile(QString str);
    void on_balanceClicked(bool flag);
    void on_DSPSwitch(int value);
    void on_routeSwitch(bool value);
    void on_resetUI();
    void on_soundSourceChanged(int value);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void applyModeRecord(int channel, const std::uint8_t* record);
    void connectResult(int result);
    void showNotice(const QString& text);

    WidgetTitle_2* m_title = nullptr;
    QMap<int, WidgetTop*> m_pages;
    WidgetTop* m_current = nullptr;
    WidgetRouteSetting* m_route = nullptr;
    WidgetBottom_2* m_bottom = nullptr;
    int m_index = 0;
    HidDeviceWatcher* m_watcher = nullptr;
    QList<QPointer<DialogLogger>> m_logWindows;
    UntakenValues m_untaken{ModeRecordKind::Alternate};
    AnswerStamps m_answerStamps;
};
