// The firmware upgrade dialog. The user picks a ".fw" file and presses the
// upgrade button; a usable image makes the dialog ask the running device to
// restart into its bootloader, and the bootloader's arrival (or its presence
// at the click) starts the transfer, which runs on the GUI thread and keeps
// the window painted while it goes. Every end is told in a notice: an image
// refused before the device is asked to restart, no device found, a device
// that refuses to restart or whose bootloader does not come in time, a
// bootloader that cannot be opened, each phase's success or failure.
//
// An opener only constructs the dialog and runs exec(): the cancel button
// and the close button reject it, and 0 is the only result.
#pragma once

#include "CodeCopyWriter.h"
#include "Dialog.h"
#include "FirmwareImage.h"
#include "HidPlatform.h"
#include "Label.h"
#include "LineEdit.h"
#include "PushButton.h"
#include "UpgradeHidDevice.h"

#include <QElapsedTimer>
#include <QString>
#include <QTimer>

#include <array>
#include <cstdint>
#include <functional>

class DialogUpgrade : public Dialog {
    Q_OBJECT
public:
    // How the last transfer ended.
    enum TransferResult {
        TRANSFER_NONE = 0,        // none ran
        TRANSFER_STOPPED,         // ended before the bootloader was contacted (told to the user)
        TRANSFER_NOTHING_ASKED,   // the bootloader asked for neither part
        TRANSFER_SUCCEEDED,
        TRANSFER_FAILED,
    };

    explicit DialogUpgrade(QWidget* parent = nullptr);
    ~DialogUpgrade() override;

    // Frames the dialog (Dialog::frame; x and y are not used) and gives it
    // its title strip and close button (made once, placed again on a later
    // call).
    static void initTitleBar(DialogUpgrade* dialog, int x, int y, int w, int h, const QString& style,
                             bool frameless);

    // Watches HID arrivals and removals on the platform's backend.
    void registerDevice();
    // An arrival while armed looks for the bootloader and transfers to it.
    void onDeviceChange(bool arrival, const HidInterfaceInfo& info);
    // Finds the bootloader and runs the transfer with the upgrade button off.
    void startTransfer();
    // The whole exchange with the bootloader, synchronous.
    void runTransfer();

    // The file goes through FileDialogs (a seam tests answer). The notice at
    // a phase end can be answered by a runner (benchmarks); an empty one
    // brings the message frame back.
    using NoticeRunner = std::function<int(QWidget* parent, const QString& title, const QString& text)>;
    static void setNoticeRunner(NoticeRunner runner);

    // The bootloader may erase its flash before it answers the header.
    static constexpr int kHeaderAnswerTimeout = 30000;  // ms; block answers keep the read timeout
    void setHeaderTimeout(int ms) { m_headerTimeout = ms; }
    int headerTimeout() const { return m_headerTimeout; }

    // How long the bootloader may take to arrive after the device took the
    // request to restart into it.
    static constexpr int kBootloaderArrivalTimeout = 20000;  // ms
    void setArrivalTimeout(int ms) { m_arrivalTimeout = ms; }
    int arrivalTimeout() const { return m_arrivalTimeout; }

    bool isArmed() const { return m_armed; }
    bool isTransferring() const { return m_transferring; }
    int loadedLength() const { return m_image.length(); }
    QString chosenPath() const { return m_path; }
    TransferResult lastResult() const { return m_lastResult; }
    UpgradeHidDevice& hidDevice() { return m_hid; }

    // Writes "code.bin" of the last transfer now if it waits for the event loop.
    void flushCodeCopy() { m_codeCopy.flush(); }

    // A close asked for during a transfer takes effect when it ends.
    void done(int result) override;

signals:
    // After every transfer, with its TransferResult.
    void evt_transferFinished(int result);

public slots:
    void on_pushbuttonFileChooseClick();
    void on_pushbuttonUpgradeClick();

private:
    bool sendPhase(std::uint8_t* data, quint32 length);
    bool sendBlock(std::uint8_t* block);
    void endPhase(const char* endLine);
    void stopTransfer(const QString& text);
    void finishTransfer(TransferResult result);
    int showNotice(const QString& text);
    QString refusalText() const;
    bool askToRestart(HidBackend* backend, const HidInterfaceInfo& info);
    void arm();
    void disarm();
    void onArrivalTimeout();
    void releaseUpgrading();
    void keepWindowAlive();
    void paintProgress(bool onChange);
    void setProgress(int value, bool now = false);

    Label* m_titleLabel = nullptr;
    PushButtonTitle* m_closeButton = nullptr;
    PushButtonSystem* m_fileButton = nullptr;
    PushButtonSystem* m_upgradeButton = nullptr;
    PushButtonSystem* m_cancelButton = nullptr;
    LineEdit* m_pathEdit = nullptr;
    ProgressBar* m_progressBar = nullptr;
    QString m_path;  // null until a file is chosen
    bool m_armed = false;
    bool m_holdsUpgrading = false;  // this dialog set the global upgrading flag
    UpgradeHidDevice m_hid;
    FirmwareImage m_image;
    FirmwareImage::LoadResult m_loadResult = FirmwareImage::LOAD_OK;  // of the last choice
    int m_headerTimeout = kHeaderAnswerTimeout;
    int m_arrivalTimeout = kBootloaderArrivalTimeout;
    QTimer m_arrivalTimer;  // runs while armed and no transfer has begun
    HidDeviceWatcher* m_watcher = nullptr;

    bool m_transferring = false;
    bool m_broken = false;  // the bootloader stopped answering or taking reports
    int m_failedBlocks = 0;
    bool m_closePending = false;
    int m_closeResult = 0;
    QElapsedTimer m_paintClock;
    int m_progress = 0;
    std::array<std::uint8_t, 1 + 4096> m_lastBlock{};  // report id room, a padded last block
    quint32 m_sentFull = 0;     // full blocks of the phase handed out so far
    bool m_sentPadded = false;  // and the padded last one
    CodeCopyWriter m_codeCopy;  // "code.bin" from m_image; after it, so destroyed first
    TransferResult m_lastResult = TRANSFER_NONE;
};
