// The tool's main window: a frameless 1200 x 700 panel with the title bar,
// seven channel pages (one shown) and the bottom strip. Every panel's device
// writes and system requests leave through the window's two signals; device
// answers and system results come back through on_updateUi and
// on_systemResult. The window also starts mode-file and archive transfers and
// keeps the USB device list in step with the attached devices.
#pragma once

#include <QList>
#include <QMap>
#include <QPointer>

#include <cstdint>

#include "AnswerStamps.h"
#include "EqRecords.h"
#include "GlobalConstants.h"
#include "HidPlatform.h"
#include "UntakenValues.h"
#include "Widget.h"

class DialogLogger;
struct ModeImagePanels;
class Label;
class PushButtonSystem;
class QProgressDialog;
class QTimer;
class WidgetBottom;
class WidgetTitle;
class WidgetTop;

class DW510_MainWindow : public Widget {
    Q_OBJECT
public:
    explicit DW510_MainWindow(QWidget* parent = nullptr);
    ~DW510_MainWindow() override;

    // The archive progress dialog.
    void showProgress(const QString& title);
    void setProgress(int value);

    // A whole 4199-byte mode image of what the panels show (ModeImage.h;
    // the caller owns it, delete[]).
    std::uint8_t* buildModeImage();
    // The image a save writes: the same, with the device's values the
    // panels did not take put back (UntakenValues), then every value the
    // value check refuses put onto the nearest it accepts. Each correction
    // is logged; `corrected` (optional) gets their number.
    std::uint8_t* buildSavedImage(int* corrected = nullptr);

    // Device presence.
    void RegisterDevice();
    int usbDeviceCount() const { return m_index; }

    // Link state as the last connect result or connect-state answer said.
    bool isDeviceConnected() const { return m_connected; }
    int deviceModel() const;
    QString identityText() const { return m_identity; }

    WidgetTitle* title() const { return m_title; }
    WidgetBottom* bottom() const { return m_bottom; }
    WidgetTop* page(int ch) const { return m_pages.value(ch, nullptr); }
    WidgetTop* currentPage() const { return m_currentPage; }
    QProgressDialog* progressDialog() const { return m_progressDialog; }
    bool transferRunning() const { return m_transferRunning; }
    // Blocks the last read-out could not read (DeviceBlocks.h mask).
    int unknownBlocks() const { return m_unknownBlocks; }
    // A connect was asked for and the read-out of its link has not ended:
    // the window does not show the device's values yet.
    bool linkReadOutPending() const { return m_linkReadOut != LinkReadOut::None; }

    // Frees the application translator's hold on the program (at exit).
    static void destroyAppTranslator();

public slots:
    void on_timeout();
    void on_updateUi(RequestData* data);
    void on_systemResult(SystemData* data);
    void on_languageChanged(LANGUAGE_NUM language);
    void on_channelChecked(int num);
    void on_saveModeFile(QString str);
    void on_loadModeFile(QString str);
    void on_allModeExport(QString str);
    void on_allModeImport(QString str);
    void on_balanceClicked(bool flag);
    void on_DSPSwitch(int value);
    void on_resetUI();
    void updateUsbDeviceList();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void onDeviceArrived(const HidInterfaceInfo& info);
    void onDeviceRemoved(const HidInterfaceInfo& info);

private:
    // An answer that may predate a write of the user's to what it shows is
    // not applied; that target is read again (AnswerStamps).
    bool dropOldAnswer(const RequestData* data);
    void applySystemBlock(const std::uint8_t* block);
    void applyChannelBlock(int ch, const std::uint8_t* block);
    void applyToneCodes(const std::uint8_t* tone);
    void applyModeChannelRecord(int ch, const std::uint8_t* record);
    void applyChannelValues(int ch, const std::uint8_t* record);
    void applyModel(int model, bool capture);
    ModeImagePanels modeImagePanels() const;
    void showConnectFailure(int result);
    void showFileRefusal(const FileRefusal& refusal);
    void showFileCorrected(const FileCorrected& corrected);
    // Notes what of `given` (a mode-file record of channel ch) the panels
    // did not take.
    void noteUntaken(int ch, const std::uint8_t* given);
    void emitFileRequest(int category, int funcId, const QString& path, std::uint8_t* image = nullptr,
                         int corrected = 0);
    // Blocks the device did not deliver whole: named in a warning line until
    // they are read; a mode file is not saved from them.
    void buildReadOutNotice();
    void showUnknownBlocks(int mask);
    void updateReadOutNotice();
    bool maySaveModeFile();
    QString transferFailureText() const;

    bool m_usbFound = false;
    int m_index = 0;
    HidDeviceWatcher* m_watcher = nullptr;
    QTimer* m_startTimer = nullptr;
    QMap<int, WidgetTop*> m_pages;
    WidgetTitle* m_title = nullptr;
    WidgetTop* m_currentPage = nullptr;
    WidgetBottom* m_bottom = nullptr;
    QProgressDialog* m_progressDialog = nullptr;
    PushButtonSystem* m_progressCancel = nullptr;
    bool m_transferRunning = false;
    // Why the running archive transfer failed, shown in place of the
    // general failure text when the failure arrives.
    QString m_transferFailureText;
    bool m_connected = false;
    int m_restartsAtLink = 0;  // UIGlobalConfig::deviceRestarts() when the link was last known alive
    QString m_identity;
    int m_unknownBlocks = 0;
    // Where the read-out of the link the user asked for stands: linking
    // (connect clicked, no link yet), reading (linked, the read-out's end not
    // reported), or none.
    enum class LinkReadOut { None, Linking, Reading };
    LinkReadOut m_linkReadOut = LinkReadOut::None;
    Label* m_readOutNotice = nullptr;
    bool m_importWritten = false;  // the running import has sent pieces
    UntakenValues m_untaken{ModeRecordKind::Main};
    AnswerStamps m_answerStamps;
    QList<QPointer<DialogLogger>> m_logWindows;
};
