// The device executor of the VT40 family: same-target send limiter, system
// functions, connect and heart-beat, answer dispatch, block read-out, mode
// files and the preset archive. Lives in the device thread.
#pragma once

#include <atomic>
#include <cstdint>

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>

#include "ArchiveTransfer.h"
#include "DeviceBlocks.h"
#include "DeviceTransport.h"
#include "ModeImageCheck.h"
#include "VirtualDeviceExecutor.h"
#include "WriteStamps.h"

constexpr int LIMIT_INTERVAL_MS = 200;
constexpr int HEART_INTERVAL_MS = 2000;

class VirtualDeviceDW510Executor : public VirtualDeviceExecutor {
    Q_OBJECT
public:
    explicit VirtualDeviceDW510Executor(QObject* parent = nullptr);
    ~VirtualDeviceDW510Executor() override;

    void initAttributes() override;
    HXDeviceAttribute* getAttribute(int id) override;
    int addRequest(RequestData* data, int delayMs) override;
    bool writeFile(const QString& path, const char* bytes, int len) override;
    bool readFile(const QString& path, char* dst, int* len, int capacity) override;

    // Intervals; tests shorten them. Safe to set from any thread; a running
    // heart-beat takes a new interval at its next tick.
    void setLimitInterval(int ms) { m_limitInterval = ms; }
    int limitInterval() const { return m_limitInterval; }
    void setHeartInterval(int ms) { m_heartInterval = ms; }
    int heartInterval() const { return m_heartInterval; }

    // The transport used for connect, status and close (not owned); null
    // selects CommunicationManager. Set before the first connect.
    void setTransport(DeviceTransport* transport) { m_transport = transport; }

    // From now on every record that reaches the executor is released and
    // nothing is emitted. Safe to call from any thread.
    void beginShutdown() { m_stopping = true; }
    // Stops the heart-beat and drops the held request; device thread only.
    void stop();

    // State, for the owner's thread.
    bool isVerified() const { return verified; }
    int model() const { return deviceModel; }
    bool isUploadRunning() const { return uploadRunning; }
    bool isHeartBeatRunning() const;
    const std::uint8_t* deviceImageBytes() const { return deviceImage; }
    const std::uint8_t* block42Bytes() const { return block42Buffer; }
    bool isExportActive() const { return exportTransfer && exportTransfer->active; }
    bool isImportActive() const { return importTransfer && importTransfer->active; }
    // A mode-file upload, an archive export or an archive import under way.
    bool isTransferRunning() const;
    // Identity accepted and the heart-beat running: pieces can be answered.
    bool isLinkReady() const { return verified && isHeartBeatRunning(); }
    // Blocks whose last read did not arrive whole, or that a failed upload
    // may have changed (DeviceBlocks.h mask).
    int unknownBlocks() const { return m_unknownBlocks; }
    // An archive import muted the device and no unmute has been accepted yet.
    bool isUnmuteOwed() const { return m_unmuteOwed; }
    // Records taken or sent that bookkeeping is kept for (block reads, link
    // requests, the import's mutes); none once each came back or was dropped.
    int trackedRequests() const
    {
        return m_blockReadTags.size() + m_linkRequests.size() + m_importMutes.size();
    }
    // The user's writes taken so far that change `target` (WriteStamps.h).
    std::uint32_t takenWrites(int target) const { return m_takenWrites.of(target); }

public slots:
    // A request of the user's (the window's): its write is counted, then it
    // goes through the limiter. The executor's own requests skip the count.
    void on_dataChanged(RequestData* data, bool limitFlag = false) override;
    void on_systemFunc(SystemData* data, bool isEmit) override;
    void on_startThread() override;
    void on_recvMsg(SystemRequest* request) override;

    void on_heartTimeOut();
    void on_limitTimeOut();
    void readAllModes();
    void readAllModules();

private:
    DeviceTransport* transport();
    // The same-target limiter, for every request: the user's and the executor's own.
    void limitRequest(RequestData* data);
    // A write held by the limiter changes what `target` shows.
    bool holdsWriteTo(int target) const;
    bool stopping() const { return m_stopping.load(std::memory_order_relaxed); }
    void sendUpdate(RequestData* data);
    void sendResult(SystemData* result);
    void sendResultInt(int funcId, int value);

    // connect and heart-beat
    void connectToDevice(int index);
    void disconnectFromDevice();
    void stopHeartBeat();
    bool handleConnectAnswer(SystemRequest* request, const std::uint8_t* answer);
    bool handleVersionAnswer(SystemRequest* request, const std::uint8_t* answer);
    bool handleLinkTimeout(SystemRequest* request);
    // Connect commands, identity and status reads carry the link they were
    // sent on; one sent on an earlier link decides nothing about this one.
    // They are tracked from when they are taken (one may wait in the
    // limiter) and take the link that is current when they go out.
    void noteLinkRequest(const RequestData* data);
    void stampLinkRequest(const RequestData* data);
    bool isStaleLinkRequest(const RequestData* data);
    // The link is lost or given up: a file transfer on it ends at once, as
    // failed, and nothing more is sent for it.
    void endTransfersOfLostLink();
    void dropHeldArchivePiece();
    // Stops linking with the no-device result and closes the transport.
    void reportNoDevice();

    // answers
    // A block read on its way: the block, which read of it this is, the
    // writes to the block sent before it, and how often it was asked.
    struct BlockReadTag {
        int block = -1;
        int index = -1;  // in the block set, -1: none of the twelve
        std::uint32_t serial = 0;
        std::uint32_t writeMark = 0;
        int tries = 0;
    };
    bool handleBlockAnswer(RequestData* rd, const std::uint8_t* answer, int answerLen, const BlockReadTag& tag);
    bool handleBlock42Answer(RequestData* rd, const std::uint8_t* answer);
    void handleModeFileAnswer(const std::uint8_t* answer, bool answered);
    void handleArchiveAnswer(const std::uint8_t* answer, int answerLen, bool answered);

    // block reads: asked again when they do not arrive whole, the window told
    // which blocks it cannot know
    void noteBlockRead(const RequestData* data);
    void noteBlockWrite(const RequestData* data);
    // The bookkeeping of a block read coming back (taken: asked once).
    BlockReadTag takeBlockReadTag(const RequestData* data);
    void sendBlockRead(int block, int tries);
    void readBlockAgain(int block);
    bool blockAnswerIsStale(const BlockReadTag& tag) const;
    bool holdsWriteToBlock(int index) const;
    void sendHeldRequest();
    void blockReadFailed(const BlockReadTag& tag, bool askAgain);
    void blockReadDropped(const BlockReadTag& tag);
    void blockReadArrived(const BlockReadTag& tag);
    void reportUnknownBlocks();
    // Blocks the window shows but cannot know the device to hold, until a
    // read of each arrives.
    void markBlocksUnknown(int mask);
    // a write the device did not accept: read back what it holds
    void readBackRefusedWrite(const RequestData* data);
    // archive import: the master unmute, owed until the device accepts one
    void sendImportUnmute();
    void payOwedUnmute();
    // Whether an accepted master-mute write settles the owed unmute: the
    // import's own mute never does, whenever its answer comes.
    void masterMuteAccepted(bool importMute);
    // A record dropped unsent: its bookkeeping goes with it.
    void forgetRequest(const RequestData* data);

    // file transfers: whether one may start now; when not, logs why and
    // tells the window (FILE_REFUSED_BUSY or FILE_REFUSED_NO_DEVICE)
    bool mayStartTransfer(int request, const char* what);
    // Tells the window that a file request was refused or failed, and why.
    void reportFileRefusal(int request, int reason);
    // The same for a file whose check failed; in an archive `preset` names
    // the image and `fileOffset` is where it starts in the file.
    void reportFileRefusal(int request, const ModeImageFault& fault, int preset = 0, int fileOffset = 0);

    // mode files; `corrected` values the window put right in the image are
    // told to it once the file is written
    bool saveModeFile(const QString& path, const char* image, int mode, int corrected = 0);
    bool parseFileData(const QString& path, int mode);
    void uploadModeFile(const QString& path);
    // An upload the device refused (answered) or stopped answering.
    void failUpload(bool answered);
    // Mode files of the alternate window: exact length, never uploaded.
    bool saveModeFile2(const QString& path, const char* image, int corrected = 0);
    // Tells the window a file was written with `count` values corrected.
    void reportFileCorrected(int request, int count);
    bool parseFileData2(const QString& path);

    // archive
    void exportAllFile(const QString& path, const std::uint8_t* answer, int answerLen, bool failed);
    void importAllFile(const QString& path, bool failed);
    void reportExportProgress(int done, int total);
    void reportImportProgress(int done, int total);
    void sendArchiveRead(int start, int count, int mode);
    void sendArchivePiece(int start, int count, int mode, const std::uint8_t* bytes);
    void sendMasterMute(std::uint8_t value, bool importMute = false);
    void failExport();
    void failImport();
    void endExport();
    void endImport();

    bool verified = false;
    int deviceModel = DEVICE_MODEL_VT40B;
    bool uploadRunning = false;
    int uploadSize = 0;
    int uploadPos = 0;
    std::uint8_t* uploadBuffer = nullptr;
    // uploadBuffer holds the checked image of the file just loaded: the
    // upload sends these bytes, never the file read again.
    bool uploadChecked = false;
    std::uint8_t* deviceImage = nullptr;
    std::uint8_t* block42Buffer = nullptr;
    ArchiveTransfer* exportTransfer = nullptr;
    ArchiveTransfer* importTransfer = nullptr;
    QString archivePath;
    std::uint8_t lastModule = 0;
    std::uint8_t lastAddress = 0;
    RequestData* pendingRequest = nullptr;
    bool pendingFlag = false;

    struct BlockReadState {
        std::uint32_t serial = 0;     // newest read of the block sent
        std::uint32_t writeMark = 0;  // writes to the block sent before it
        bool pending = false;         // that read not settled yet
    };
    BlockReadState m_blockReads[DEVICE_BLOCK_COUNT];
    std::uint32_t m_blockWrites[DEVICE_BLOCK_COUNT] = {};
    std::uint32_t m_blockReadSerial = 0;
    QHash<const RequestData*, BlockReadTag> m_blockReadTags;  // reads on their way
    int m_nextBlockReadTries = 0;
    int m_unknownBlocks = 0;
    int m_reportedUnknown = 0;
    bool m_readOutUnreported = false;
    // The read-out of a newly verified link has not reported its end: that
    // end is reported even when it changes nothing.
    bool m_linkReadOutUnreported = false;
    QByteArray m_linkIdentity;  // identity text of the link last verified
    bool m_unmuteOwed = false;
    QByteArray m_unmuteIdentity;  // of the device the import muted
    QSet<const RequestData*> m_importMutes;  // the import's own mutes on their way
    std::uint32_t m_linkSerial = 0;  // counts connect requests
    QHash<const RequestData*, std::uint32_t> m_linkRequests;  // link requests taken or on their way

    WriteCounts m_takenWrites;  // the user's writes, as on_dataChanged takes them

    std::atomic<int> m_limitInterval{LIMIT_INTERVAL_MS};
    std::atomic<int> m_heartInterval{HEART_INTERVAL_MS};
    std::atomic<bool> m_stopping{false};
    DeviceTransport* m_transport = nullptr;
};
