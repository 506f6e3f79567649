// The VT40's USB bootloader, as a HID interface of usage page 0xFF00 and
// usage 0xAA55.
//
// Every report is 257 bytes: report id 0 and a 256-byte body; input reports
// carry the body straight after the id. The exchange:
//  - header "cxxx" {4 zero, uint32 code length, uint32 constant length,
//    uint32 constant word, flag byte}: answered with 'U' at body byte 8 when it
//    wants the code and at byte 9 when it wants the constant data (by default:
//    when that length is not 0);
//  - "codedata" / "constdat": opens a phase of ceil(length / 4096) blocks of
//    16 data reports; every 16th data report is answered with 'U' at byte 8
//    (or '!' for a block told to fail);
//  - "upinfo" with "ok" or "er" at byte 8: the closing report, not answered.
// Every body received is recorded. An answer becomes readable after the
// report that asks for it (and the answer delay) and is read once.
#pragma once

#include "SimulatedHidBackend.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QMutex>

#include <functional>

class SimulatedBootloader : public SimulatedHidEndpoint {
public:
    static constexpr std::uint16_t kVendorId = 0x8888;
    static constexpr std::uint16_t kProductId = 0x55AA;
    static constexpr std::uint16_t kUsagePage = 0xFF00;
    static constexpr std::uint16_t kUsage = 0xAA55;

    SimulatedBootloader();

    HidInterfaceInfo endpointInfo() const override;
    bool canOpen(HidAccess access) const override;
    bool outputReport(const std::uint8_t* data, int length) override;
    bool inputReport(std::uint8_t* data, int length) override;
    bool featureReport(const std::uint8_t* data, int length) override;

    // Forgets the last transfer (the settings stay).
    void reset();

    // Settings. Header answer: -1 asks for a part when its length is not 0,
    // 0 never asks, 1 always asks.
    void setHeaderAnswer(int askCode, int askConstant);
    // The n-th block answer of a transfer (from 1) reports a failure; 0: none.
    void setFailBlock(int n);
    void setFailAllBlocks(bool fail);
    void setOpenable(bool openable);
    void setSilent(bool silent);
    // Called (outside the bootloader's lock) after the closing report.
    void setClosedHandler(std::function<void()> handler);
    // Time from a report to the readiness of its answer; 0: at once.
    void setAnswerDelay(int ms);
    // Time from the header to the readiness of its answer (a flash erase);
    // -1: the answer delay. Read when the answer is asked for, so lowering it
    // releases an answer that waits.
    void setHeaderAnswerDelay(int ms);
    // The n-th output report since the last reset (from 1, the header
    // included) fails and is not recorded; 0: none.
    void setFailReportAt(int n);
    // Called (outside the bootloader's lock) after each block answer, with
    // the number of the block in the transfer (from 1); the handler may
    // detach the bootloader.
    void setBlockHandler(std::function<void(int)> handler);

    // What arrived.
    QList<QByteArray> bodies() const;
    QByteArray header() const;  // the header body, empty when none came
    quint32 codeLength() const;
    quint32 constantLength() const;
    quint32 constantWord() const;
    std::uint8_t flagByte() const;
    QByteArray code() const;      // data reports of the code phase, whole blocks
    QByteArray constants() const;  // data reports of the constant phase
    int blockAnswers() const;      // block answers given
    int failedBlocks() const;      // of which reported as failed
    QByteArray closingResult() const;  // "ok", "er" (or what came), empty before
    bool closed() const;

private:
    enum class Phase { WaitHeader, Commands, Code, Constants, Closed };

    void answer(const QByteArray& body, bool header = false);

    mutable QMutex m_mutex;
    // settings
    int m_askCode = -1;
    int m_askConstant = -1;
    int m_failBlock = 0;
    bool m_failAll = false;
    bool m_openable = true;
    bool m_silent = false;
    std::function<void()> m_closedHandler;
    std::function<void(int)> m_blockHandler;
    int m_answerDelay = 0;
    int m_headerDelay = -1;
    int m_failReportAt = 0;
    // transfer
    Phase m_phase = Phase::WaitHeader;
    QList<QByteArray> m_bodies;
    QByteArray m_header;
    quint32 m_codeLength = 0;
    quint32 m_constantLength = 0;
    quint32 m_constantWord = 0;
    std::uint8_t m_flag = 0;
    QByteArray m_code;
    QByteArray m_constants;
    int m_phaseReports = 0;   // data reports expected in the open phase
    int m_phaseReceived = 0;
    int m_blockAnswers = 0;
    int m_failedBlocks = 0;
    QByteArray m_closing;
    int m_reportsSeen = 0;    // output reports since the last reset
    bool m_hasPending = false;
    QByteArray m_pending;
    qint64 m_pendingReadyAt = 0;  // ns on m_clock
    bool m_pendingIsHeader = false;
    qint64 m_pendingSince = 0;    // ns on m_clock
    QElapsedTimer m_clock;
};
