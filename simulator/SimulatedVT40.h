// The simulated VT40: a DSP that attaches to a SimulatedHidBackend as the
// HID interface 8888:1234, usage page 0xFF00, usage 1.
//
// Reports (report id 0, 257 bytes): an output report carries one host frame
// after the id (see SimFrame.h); an input report carries the id, a uint16
// little-endian answer length and the answer bytes (at most 254 fit; a longer
// answer keeps its true length and loses its tail, as a channel block's does).
//
// Answers:
//  - EE BB: write or command accepted;
//  - EE 55: refused (unknown target, wrong payload, bad checksum, bad length);
//  - data answer to a read, in the host frame layout: E0 A2, uint16 length,
//    B0, module, address, value, checksum. The module byte is the block number
//    for a block read; the value starts at byte 7. An archive read echoes the
//    six header bytes of the request at 7..12, the preset's bytes follow.
// A report that does not start with E0 A2 is not answered. An answer becomes
// readable only after the report that asks for it (after the answer delay)
// and is read once; a newer report replaces an answer that was never read.
//
// Blocks, presets and the mode-file and archive transfers: SimDeviceState.h.
// A feature report {0x00, 0x55} makes the device leave and its bootloader
// (SimulatedBootloader.h) arrive; the bootloader's closing report brings the
// application back unless told otherwise.
//
// Every call is thread-safe.
#pragma once

#include "SimDeviceState.h"
#include "SimFrame.h"
#include "SimulatedBootloader.h"
#include "SimulatedHidBackend.h"

#include <QElapsedTimer>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>

class SimulatedVT40 : public QObject, public SimulatedHidEndpoint {
    Q_OBJECT
public:
    enum Variant { VT40, VT40B, VT40C, WrongIdentity };
    enum class AnswerForm {
        Normal,
        Short,     // cut to `length` bytes
        Empty,     // length 0
        OverLong,  // length field `length`, the answer padded with 0xA5
    };

    static constexpr std::uint16_t kVendorId = 0x8888;
    static constexpr std::uint16_t kProductId = 0x1234;
    static constexpr std::uint16_t kUsagePage = 0xFF00;
    static constexpr std::uint16_t kUsage = 1;
    static constexpr int kReportSize = 257;

    // One output report as the device received it.
    struct Request {
        QByteArray body;  // the bytes after the report id
        SimFrame::ParseStatus parse = SimFrame::ParseStatus::TooShort;
        SimFrame::HostFrame frame;  // valid when parse is Ok
    };

    explicit SimulatedVT40(Variant variant = VT40B, QObject* parent = nullptr);
    ~SimulatedVT40() override;

    // The 29-byte identity text of a variant.
    static QByteArray identityText(Variant variant);
    // A VT40B attached to the backend and owned by it.
    static SimulatedVT40* attachDefault(SimulatedHidBackend& backend);

    // Attaches the application interface (detaching it from an earlier
    // backend); returns its path.
    QString attach(SimulatedHidBackend& backend);
    // Removes whichever interface is present (application or bootloader).
    void detach();
    bool isAttached() const;
    QString path() const;

    // --- bootloader
    SimulatedBootloader& bootloader() { return m_bootloader; }
    bool inBootloader() const;
    void enterBootloader();
    void leaveBootloader();
    // Time between the enter-bootloader request and the switch; 0 switches
    // inside the request. A delay needs an event loop in this object's thread.
    void setBootloaderDelay(int ms);
    void setReturnAfterUpgrade(bool back);
    // Enter-bootloader requests that arrived, carried out or not.
    int bootloaderRequests() const;
    // How the device meets an enter-bootloader request: it restarts, it
    // fails the feature report (and stays), or it takes the report and
    // stays.
    enum class RestartFault { None, Refused, Ignored };
    void setRestartFault(RestartFault fault);

    // --- SimulatedHidEndpoint
    HidInterfaceInfo endpointInfo() const override;
    bool canOpen(HidAccess access) const override;
    bool outputReport(const std::uint8_t* data, int length) override;
    bool inputReport(std::uint8_t* data, int length) override;
    bool featureReport(const std::uint8_t* data, int length) override;
    bool inputReportsUnsupported() const override;

    // --- state
    QByteArray block(int number) const;
    bool setBlock(int number, const QByteArray& bytes);
    QByteArray preset(int number) const;
    bool setPreset(int number, const QByteArray& image);
    QByteArray modeImage() const;  // the current blocks as a mode image
    QByteArray status() const;
    void setActiveSource(int group, int index);
    QByteArray identity() const;
    void setIdentity(const QByteArray& text);
    bool dspEnabled() const;
    bool linkOpen() const;
    QByteArray lastUpload() const;
    int uploadsApplied() const;
    void factoryReset();

    // --- what arrived
    QList<Request> requests() const;
    int requestCount() const;
    void clearRequests();
    int answersRead() const;

    // --- faults (a request that is not answered, or refused by a fault, is
    // recorded but not carried out)
    void setSilent(bool silent);
    // The device falls silent (as setSilent(true)) when the n-th request from
    // now arrives; 0 off.
    void setSilentAt(int n);
    // The host's system cannot fetch input reports at all (a Linux kernel
    // without HIDIOCGINPUT): every poll fails as such.
    void setInputReportsUnsupported(bool unsupported);
    // The n-th request from now (1 = the next) is refused with EE 55; 0 off.
    void setRefuseAt(int n);
    // Every request to (module, address) is refused (with writesOnly, every
    // write; reads are answered); module -1 clears.
    void setRefuseTarget(int module, int address, bool writesOnly = false);
    // Block answers carry this block number; -1 off.
    void setWrongBlockNumber(int number);
    // The next `count` reads of block `number` (-1: every one until cleared)
    // are refused, cut to their first `length` bytes, or answered empty;
    // count 0 clears the block's fault.
    enum class BlockFault { Refused, Cut, Empty };
    void setBlockReadFault(int number, BlockFault fault, int count = -1, int length = 12);
    // The next `count` answers (-1: all until changed) take this form.
    void setAnswerForm(AnswerForm form, int length = 0, int count = -1);
    void setAnswerDelay(int ms);
    // The device is removed when the n-th request from now arrives (it is
    // not answered); 0 off.
    void setRemoveAt(int n);
    // The n-th request from now to (module, address) is refused (that one
    // alone), makes the device fall silent (as setSilent(true)) or removes
    // it (as setRemoveAt), or from it on every request to the target goes
    // unanswered while the others are answered; other requests do not
    // count. n 0 clears.
    enum class TargetFault { Refused, Silent, Removed, Unanswered };
    void setTargetFaultAt(int module, int address, int n, TargetFault fault);
    void setOpenable(bool openable);

private:
    QByteArray shape(const QByteArray& answer);
    SimulatedHidBackend* liveBackend() const;
    void switchToBootloader();

    mutable QMutex m_mutex;
    SimDeviceState m_state;
    SimulatedBootloader m_bootloader;
    SimulatedHidBackend* m_backend = nullptr;
    std::weak_ptr<const void> m_backendLife;
    bool m_inBootloader = false;
    int m_bootloaderDelay = 0;
    bool m_returnAfterUpgrade = true;
    int m_bootloaderRequests = 0;
    RestartFault m_restartFault = RestartFault::None;

    QList<Request> m_requests;
    int m_requestCount = 0;
    int m_answersRead = 0;

    bool m_hasPending = false;
    QByteArray m_pending;  // the input report after the id
    qint64 m_pendingReadyAt = 0;  // ns on m_clock
    QElapsedTimer m_clock;

    bool m_silent = false;
    bool m_inputUnsupported = false;
    int m_refuseAt = 0;
    int m_refuseModule = -1;
    int m_refuseAddress = -1;
    bool m_refuseWritesOnly = false;
    int m_wrongBlock = -1;
    struct BlockReadFault {
        BlockFault fault = BlockFault::Refused;
        int count = 0;
        int length = 0;
    };
    QMap<int, BlockReadFault> m_blockFaults;
    AnswerForm m_form = AnswerForm::Normal;
    int m_formLength = 0;
    int m_formCount = -1;
    int m_answerDelay = 0;
    int m_removeAt = 0;
    int m_targetFaultModule = -1;
    int m_targetFaultAddress = -1;
    int m_targetFaultLeft = 0;  // requests to the target until the fault, 0 off
    TargetFault m_targetFault = TargetFault::Refused;
    bool m_targetUnanswered = false;
    int m_silentAt = 0;
    bool m_openable = true;
};
