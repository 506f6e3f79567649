/*
 * Carries requests between the window and the device, and the answers back. A user's request
 * enters at on_dataChanged and passes limitRequest, which may hold it for a while, and then
 * addRequest, which frames it and emits it for sending. It comes back in on_recvMsg, which sorts
 * it by transport status and request id and hands values on through sendUpdate. File and link
 * functions enter at on_systemFunc instead and report through sendResult. Records are raw pointers
 * with one owner at a time, so each step either passes a record on or deletes it. on_startThread
 * must fill the address table before the first request, because a request without an entry is
 * dropped.
 */
#include "VirtualDeviceDW510Executor.h"

#include <algorithm>
#include <cstring>

#include <QDebug>
#include <QTimer>

#include "DeviceAddressTable.h"
#include "FrameBuilder.h"

namespace {

// A data answer's value starts at this byte.
constexpr int ANSWER_VALUE_OFFSET = 7;
// Answer bytes one HID input report carries.
constexpr int REPORT_ANSWER_ROOM = HID_REPORT_SIZE - HID_REPORT_HEADER_SIZE;

}  // namespace

// The braces zero both buffers, so a reader of deviceImageBytes or block42Bytes sees zeros, not
// random memory, until the first answer is stored.
VirtualDeviceDW510Executor::VirtualDeviceDW510Executor(QObject* parent)
    : VirtualDeviceExecutor(parent)
    , deviceImage(new std::uint8_t[DEVICE_IMAGE_SIZE]{})
    , block42Buffer(new std::uint8_t[BLOCK42_BUFFER_SIZE]{})
{
}

VirtualDeviceDW510Executor::~VirtualDeviceDW510Executor()
{
    delete heartTimer;
    heartTimer = nullptr;
    delete pendingRequest;
    delete[] uploadBuffer;
    delete[] deviceImage;
    delete[] block42Buffer;
    delete exportTransfer;
    delete importTransfer;
    // qDeleteAll frees the objects but leaves their pointers in the list, so the clear has to
    // follow.
    qDeleteAll(attributes);
    attributes.clear();
}

void VirtualDeviceDW510Executor::stop()
{
    // The flag goes up first, so a record that arrives from here on is released instead of being
    // held or sent.
    m_stopping = true;
    stopHeartBeat();
    // The bookkeeping is keyed by the record's address. It has to be removed before the delete, or
    // a later record allocated at the same address would inherit the old entry.
    forgetRequest(pendingRequest);
    delete pendingRequest;
    pendingRequest = nullptr;
    pendingFlag = false;
}

DeviceTransport* VirtualDeviceDW510Executor::transport()
{
    return m_transport ? m_transport : communicationManagerTransport();
}

// ---------------------------------------------------------------- address table

void VirtualDeviceDW510Executor::initAttributes()
{
    // This appends without clearing, so a second call on a filled list would double the entries.
    // on_startThread empties the list first.
    attributes.reserve(ATTRIBUTE_COUNT);
    for (int i = 0; i < ATTRIBUTE_COUNT; ++i) {
        const DeviceAddress& e = DeviceAddressTable::entries[static_cast<size_t>(i)];
        attributes.append(new HXDeviceAttribute(i, e.module, e.address));
    }
}

HXDeviceAttribute* VirtualDeviceDW510Executor::getAttribute(int id)
{
    // Only the low 16 bits select the entry, so 0x10005 finds entry 5. The mask also makes the key
    // non-negative, which the index check below relies on: -1 becomes 65535 and not a negative
    // index.
    const int key = id & 0xFFFF;
    // Entries are built in index order, so entry `key` is normally at `key`.
    if (key < attributes.size() && attributes.at(key)->id() == key)
        return attributes.at(key);
    for (HXDeviceAttribute* a : qAsConst(attributes)) {
        if (a->id() == key)
            return a;
    }
    return nullptr;
}

void VirtualDeviceDW510Executor::on_startThread()
{
    qDeleteAll(attributes);
    attributes.clear();
    initAttributes();
}

// ---------------------------------------------------------------- sending

int VirtualDeviceDW510Executor::addRequest(RequestData* data, int delayMs)
{
    // Takes ownership of the record in every case, so the caller must not touch it after the call.
    // The result is 0 whether the request was sent or dropped and tells the caller nothing.
    qDebug() << "addRequest cMoudle = " << int(data->module) << "addr = " << int(data->address);
    if (stopping()) {
        forgetRequest(data);
        delete data;
        return 0;
    }
    auto* request = new SystemRequest{};
    request->requestData = data;
    request->delayMs = delayMs;
    request->sendLen = buildFrame(request->sendBuf, data);
    if (request->sendLen == 0) {
        // buildFrame logged why; a frame that cannot be built is not sent.
        forgetRequest(data);
        delete data;
        delete request;
        return 0;
    }
    // Marks and stamps are set before the emit, because the signal hands the record over and its
    // answer is later judged by them.
    noteBlockWrite(data);
    stampLinkRequest(data);
    // A read carries the number of the user's writes to its target that
    // reach the device before it; one held by the limiter goes out after.
    const int target = readTargetOf(data);
    // Example: the user has written a target three times and the third write is still held by the
    // limiter. The read then carries 2, since only the first two are ahead of it. The limiter
    // holds one record at most, so one is the most that is ever subtracted.
    if (target != READ_TARGET_NONE)
        putWriteStamp(data, m_takenWrites.of(target) - (holdsWriteTo(target) ? 1 : 0));
    emit evt_sendMsg(request);
    return 0;
}

bool VirtualDeviceDW510Executor::holdsWriteTo(int target) const
{
    // pendingRequest is null while nothing is held, so the flag must be tested first.
    return pendingFlag && writeChangesTarget(pendingRequest, target);
}

void VirtualDeviceDW510Executor::on_dataChanged(RequestData* data, bool limitFlag)
{
    Q_UNUSED(limitFlag)
    m_takenWrites.count(data);
    // The count above has to come first: this call may send, hold or delete the record, so it
    // cannot be read afterwards.
    limitRequest(data);
}

// Sends the first request to a target at once and then at most the newest one per interval.
// Example with 200 ms: values 1, 2, 3 and 4 arrive quickly for one target just after another
// target was used. 1 goes out immediately, 2 is held, 3 replaces 2, 4 replaces 3, and the timer
// sends 4. Takes ownership of the record.
void VirtualDeviceDW510Executor::limitRequest(RequestData* data)
{
    if (!data)
        return;
    if (stopping()) {
        forgetRequest(data);
        delete data;
        return;
    }
    HXDeviceAttribute* entry = getAttribute(data->id);
    if (!entry) {
        qDebug() << "on_dataChanged: no address for attribute id" << data->id << ", request dropped";
        forgetRequest(data);
        delete data;
        return;
    }
    // Done before the limiter can hold the record, so that a link request is already tracked while
    // it waits.
    noteLinkRequest(data);

    switch (data->id) {
    // These ids leave lastModule, lastAddress and the held record alone. One of them can therefore
    // overtake a held write, which is why addRequest leaves a held write out of the stamp.
    case 2: case 3: case 4: case 5: case 6: case 7: case 21:
        // Commands, block reads, file pieces and status reads bypass the limiter.
        if (data->id == System_Read_Module)
            noteBlockRead(data);
        data->module = entry->module();
        data->address = entry->address();
        addRequest(data, 0);
        return;
    default:
        break;
    }

    if (entry->module() == lastModule && entry->address() == lastAddress) {
        if (pendingFlag && data->cmd == CMD_READ && pendingRequest->cmd == CMD_WRITE) {
            // A read never takes a write's place: the write goes out, then the read.
            sendHeldRequest();
            data->module = entry->module();
            data->address = entry->address();
            addRequest(data, 0);
            return;
        }
        // Replacing the held record does not restart the timer. A steady stream of changes
        // therefore still sends a value each interval instead of being put off until the stream
        // ends.
        if (pendingFlag) {
            forgetRequest(pendingRequest);
            delete pendingRequest;  // the older value is dropped unsent
            pendingRequest = data;
        } else {
            pendingFlag = true;
            pendingRequest = data;
            QTimer::singleShot(m_limitInterval.load(), this, &VirtualDeviceDW510Executor::on_limitTimeOut);
        }
        return;
    }

    // A change of target sends the held record first, which keeps the order in which the requests
    // were made. Its module and address are filled in only now. They are those of the last target,
    // since only a request to that target can be held.
    if (pendingFlag) {
        pendingRequest->module = lastModule;
        pendingRequest->address = lastAddress;
        RequestData* held = pendingRequest;
        // Cleared before addRequest runs, so holdsWriteTo no longer counts this record as waiting
        // while it is being sent.
        pendingRequest = nullptr;
        pendingFlag = false;
        addRequest(held, 0);
    }
    data->module = entry->module();
    data->address = entry->address();
    lastModule = entry->module();
    lastAddress = entry->address();
    addRequest(data, 0);
}

void VirtualDeviceDW510Executor::on_limitTimeOut()
{
    // The timer is not cancelled when the held record leaves early, so it can fire with nothing to
    // send. It can also find a newer record: one held at 0 ms and sent at 50, another held at 60,
    // and the first timer sends that one at 200, not 260.
    if (!pendingFlag)
        return;
    pendingFlag = false;
    RequestData* held = pendingRequest;
    pendingRequest = nullptr;
    held->module = lastModule;
    held->address = lastAddress;
    addRequest(held, 0);
}

// Consumes the record whether it is emitted or deleted. Callers must report it as handed on and
// not use it again.
void VirtualDeviceDW510Executor::sendUpdate(RequestData* data)
{
    if (stopping()) {
        delete data;
        return;
    }
    emit evt_updateUi(data);
}

void VirtualDeviceDW510Executor::sendResult(SystemData* result)
{
    if (stopping()) {
        delete result;
        return;
    }
    emit evt_systemResult(result);
}

void VirtualDeviceDW510Executor::sendResultInt(int funcId, int value)
{
    SystemData* result = newSystemData(funcId, 0);
    result->data_int = value;
    sendResult(result);
}

// ---------------------------------------------------------------- system functions

namespace {

// The start of the record's data holds a pointer to UTF-8 text. The text is copied into the
// QString, so the path stays valid after the file buffers are released.
QString requestPath(const SystemData* data)
{
    const char* path = getPointer<char>(data->data);
    return path ? QString::fromUtf8(path) : QString();
}

}  // namespace

bool VirtualDeviceDW510Executor::isTransferRunning() const
{
    return uploadRunning || isExportActive() || isImportActive();
}

// The busy test comes first, so a request that is both too early and without a link is refused as
// busy. A refusal is already reported here, and the caller only has to skip the start.
bool VirtualDeviceDW510Executor::mayStartTransfer(int request, const char* what)
{
    // One transfer at a time: the device answers every piece alike, so a
    // second one would take the first one's answers.
    if (isTransferRunning()) {
        qDebug() << what << ": another file transfer is running, refused";
        reportFileRefusal(request, FILE_REFUSED_BUSY);
        return false;
    }
    // Without a verified link no piece would ever be answered.
    if (!isLinkReady()) {
        qDebug() << what << ": no verified device link, refused";
        reportFileRefusal(request, FILE_REFUSED_NO_DEVICE);
        return false;
    }
    return true;
}

void VirtualDeviceDW510Executor::reportFileRefusal(int request, int reason)
{
    FileRefusal refusal;
    refusal.request = request;
    refusal.reason = reason;
    sendResult(newFileRefusal(refusal));
}

void VirtualDeviceDW510Executor::reportFileRefusal(int request, const ModeImageFault& fault, int preset,
                                                   int fileOffset)
{
    FileRefusal refusal;
    refusal.request = request;
    refusal.reason = fault.reason;
    refusal.field = fault.field;
    refusal.channel = fault.channel;
    refusal.band = fault.band;
    // The fault's offset counts from the start of the image. For an image that begins at byte 1000
    // of the file, offset 24 is reported as 1024. A negative offset means no position and stays -1
    // instead of becoming 999.
    refusal.offset = fault.offset < 0 ? -1 : fileOffset + fault.offset;
    refusal.preset = preset;
    sendResult(newFileRefusal(refusal));
}

// Owns the record until the end: every case leaves through break, so that the buffers are released
// and the record is either returned as the result or deleted. A return inside a case would leak
// both.
void VirtualDeviceDW510Executor::on_systemFunc(SystemData* data, bool isEmit)
{
    if (!data)
        return;
    if (stopping()) {
        releaseFileBuffers(data);
        delete data;
        return;
    }
    qDebug() << "on_systemFunc";

    switch (data->funcId) {
    case FUNC_SAVE_MODE_FILE: {
        const QString path = requestPath(data);
        qDebug() << "save path" << path;
        char* image = getPointer<char>(data->data + POINTER_SIZE);
        // The slot is emptied after the pointer was taken out, so that releaseFileBuffers below
        // does not free the image a second time.
        putPointer(data->data + POINTER_SIZE, nullptr);  // saveModeFile releases it
        saveModeFile(path, image, 0, saveCorrectedOf(data));
        break;
    }
    case FUNC_LOAD_MODE_FILE: {
        const QString path = requestPath(data);
        if (!mayStartTransfer(FUNC_LOAD_MODE_FILE, "FUNC_LOAD_MODE_FILE")) {
            break;  // nothing published, nothing sent
        }
        uploadRunning = false;
        // The upload starts only when parsing succeeded.
        if (parseFileData(path, 0))
            uploadModeFile(path);
        break;
    }
    case FUNC_SAVE_MODE_FILE_2: {
        char* image = getPointer<char>(data->data + POINTER_SIZE);
        putPointer(data->data + POINTER_SIZE, nullptr);
        saveModeFile2(requestPath(data), image, saveCorrectedOf(data));
        break;
    }
    case FUNC_LOAD_MODE_FILE_2:
        parseFileData2(requestPath(data));
        break;
    // These ids do nothing but are known: they skip the message for unknown ids, and the record is
    // still sent back when isEmit is set.
    case 3:
    case 6:
        break;
    case FUNC_CONNECT:
        qDebug() << "开始连接" << data->data_int;
        connectToDevice(data->data_int);
        break;
    case FUNC_DISCONNECT:
        disconnectFromDevice();
        break;
    case FUNC_READ_ALL_MODULES:
        readAllModules();
        break;
    case FUNC_IMPORT_ALL_FILE: {
        const QString path = requestPath(data);
        if (!mayStartTransfer(FUNC_IMPORT_ALL_FILE, "FUNC_IMPORT_ALL_FILE")) {
            // A refused archive request sends two results: the refusal with its reason from
            // mayStartTransfer, and this failed progress.
            reportImportProgress(TRANSFER_FAILED, TRANSFER_FAILED);
            break;
        }
        // The old transfer can be deleted because mayStartTransfer has just found none active.
        delete importTransfer;
        importTransfer = newArchiveTransfer();
        importAllFile(path, false);
        break;
    }
    case FUNC_EXPORT_ALL_FILE: {
        const QString path = requestPath(data);
        if (!mayStartTransfer(FUNC_EXPORT_ALL_FILE, "FUNC_EXPORT_ALL_FILE")) {
            reportExportProgress(TRANSFER_FAILED, TRANSFER_FAILED);
            break;
        }
        delete exportTransfer;
        exportTransfer = newArchiveTransfer();
        // The starting call has no device answer yet, hence the null pointer and zero length.
        exportAllFile(path, nullptr, 0, false);
        break;
    }
    default:
        qDebug() << "不识别的功能ID";
        break;
    }

    releaseFileBuffers(data);
    if (isEmit)
        sendResult(data);
    else
        delete data;
}

// ---------------------------------------------------------------- answers

void VirtualDeviceDW510Executor::on_recvMsg(SystemRequest* request)
{
    // Owns the request and its record. The request is always deleted here, the record only if no
    // handler passed it on or released it, which handedOn keeps track of.
    if (!request)
        return;
    RequestData* rd = request->requestData;
    if (stopping() || !rd) {
        delete rd;
        delete request;
        return;
    }

    // Positions beyond the answer read as zero.
    std::uint8_t answer[FRAME_BUFFER_SIZE] = {};
    // A negative length becomes 0 and one above the buffer size is cut to it, so the copy below
    // stays inside the answer array.
    const int answerLen = std::clamp(request->recvLen, 0, FRAME_BUFFER_SIZE);
    std::memcpy(answer, request->recvBuf, static_cast<size_t>(answerLen));

    const int id = rd->id;
    bool handedOn = false;  // rd was emitted or already released
    // Both lookups use the record's address as key, so they run before any path below can delete
    // the record, including the one for stale links.
    const BlockReadTag tag = takeBlockReadTag(rd);
    const bool importMute = m_importMutes.remove(rd);
    if (isStaleLinkRequest(rd)) {
        delete rd;
        delete request;
        return;
    }

    if (request->status == COMMUNICATION_ERROR_TIMEOUT) {
        // Silence on these two requests concerns the link itself, so handleLinkTimeout decides
        // what follows and tells whether the record is still to be deleted.
        if (id == System_Connect_Status || id == System_Status) {
            handedOn = handleLinkTimeout(request);
        } else {
            qDebug() << "";
            if (id == System_Mode_File)
                handleModeFileAnswer(answer, false);
            else if (id == System_All_Mode)
                handleArchiveAnswer(answer, answerLen, false);
            else if (id == System_Read_Module)
                blockReadFailed(tag, false);  // the transport asked four times
        }
    } else if (request->status == COMMUNICATION_ERROR_DISCARD) {
        // A discarded request ends a file transfer step just like a timeout, but a block read is
        // settled as dropped and not as failed.
        qDebug() << "清理垃圾消息";
        if (id == System_Mode_File)
            handleModeFileAnswer(answer, false);
        else if (id == System_All_Mode)
            handleArchiveAnswer(answer, answerLen, false);
        else if (id == System_Read_Module)
            blockReadDropped(tag);
    } else if (request->status == COMMUNICATION_OK) {
        // When both flags are false the answer is taken as data, with the block number at byte 5
        // and the value from byte 7.
        const bool accepted = answer[0] == ANSWER_HEAD && answer[1] == ANSWER_ACCEPTED;
        const bool refused = answer[0] == ANSWER_HEAD && answer[1] == ANSWER_REFUSED;
        // An acknowledgement carries no value: it is never shown as one.
        auto noValue = [](const char* name) { qDebug().nospace() << name << ": answer carries no value"; };
        switch (id) {
        case System_Connect_Status:
            handedOn = handleConnectAnswer(request, answer);
            break;
        case System_Version:
            handedOn = handleVersionAnswer(request, answer);
            break;
        case System_Read_Module:
            if (accepted || refused) {
                noValue("System_Read_Module");
                blockReadFailed(tag, true);
            } else {
                handedOn = handleBlockAnswer(rd, answer, answerLen, tag);
            }
            break;
        case System_Mode_File:
            handleModeFileAnswer(answer, true);
            break;
        case System_Noise:
            if (accepted) {
                qDebug() << "噪声设置成功";
            } else if (refused) {
                noValue("System_Noise");
                // The record is only read here and is deleted at the end of the function, so
                // handedOn stays false.
                readBackRefusedWrite(rd);
            } else {
                rd->valueKind = DATA_TYPE_FLOAT;
                clearAnswerValue(rd);
                // The four bytes are copied as they are, so the float is expected in the byte
                // order of the host.
                std::memcpy(rd->data, answer + 7, 4);
                sendUpdate(rd);
                handedOn = true;
            }
            break;
        case System_Status:
            if (accepted || refused) {
                noValue("System_Status");
                break;
            }
            rd->valueKind = DATA_TYPE_STATUS;
            clearAnswerValue(rd);
            std::memcpy(rd->data, answer + 7, STATUS_SIZE);
            sendUpdate(rd);
            handedOn = true;
            break;
        case DW510_System_DSPEnable:
            if (accepted) {
                qDebug() << "DW510_System_DSPEnable";
            } else if (refused) {
                noValue("DW510_System_DSPEnable");
                readBackRefusedWrite(rd);
            } else {
                rd->valueKind = DATA_TYPE_U8;
                clearAnswerValue(rd);
                rd->data[0] = answer[7];
                sendUpdate(rd);
                handedOn = true;
            }
            break;
        case System_Block_F0:
            if (accepted || refused)
                noValue("System_Block_F0");
            else
                handedOn = handleBlock42Answer(rd, answer);
            break;
        case System_All_Mode:
            handleArchiveAnswer(answer, answerLen, true);
            break;
        default:
            // Answers to reads of other ids are ignored. For a write, anything but a clear
            // acceptance counts as refused, including an empty answer, which reads as zeros.
            if (rd->cmd != CMD_WRITE)
                break;
            if (!accepted)
                readBackRefusedWrite(rd);  // the window shows what the device holds
            else if (id == System_Master_Mute)
                masterMuteAccepted(importMute);
            break;
        }
    }

    if (!handedOn)
        delete rd;
    delete request;
}

// Stores a block in the device image and passes it to the window. All checks come before the first
// copy, so a rejected answer leaves the image as it was. Returns true once the record is handed
// on; on false the caller still owns it.
bool VirtualDeviceDW510Executor::handleBlockAnswer(RequestData* rd, const std::uint8_t* answer, int answerLen,
                                                   const BlockReadTag& tag)
{
    const int block = answer[5];
    int offset = 0;
    int size = 0;
    if (block == 0) {
        offset = DEVICE_IMAGE_BLOCK0_OFFSET;
        size = SYSTEM_BLOCK_SIZE;
    } else if (block >= 1 && block <= OUTPUT_CHANNEL_COUNT) {
        offset = deviceImageChannelOffset(block);
        size = CHANNEL_BLOCK_SIZE;
    } else if (block >= 0x20 && block <= 0x23) {
        offset = deviceImageToneOffset(block);
        size = TONE_BLOCK_SIZE;
    } else {
        qDebug() << "不识别的模块ID";
        blockReadFailed(tag, true);
        return false;
    }
    // The whole block, as far as one input report can carry it (a channel
    // block's tail never fits and reads as zero); a cut answer would zero
    // what the image holds.
    const int needed = std::min(ANSWER_VALUE_OFFSET + size, REPORT_ANSWER_ROOM);
    // Example: with room for 60 answer bytes, a 40-byte block needs 7 + 40 = 47, while a 100-byte
    // block needs only 60, the most a report can bring.
    if (answerLen < needed) {
        qDebug().noquote() << QString("block %1 answer of %2 bytes is cut (%3 needed), ignored")
                                  .arg(block)
                                  .arg(answerLen)
                                  .arg(needed);
        blockReadFailed(tag, true);
        return false;
    }
    // An answer naming another block than the one asked for is no answer.
    if (tag.index >= 0 && block != tag.block) {
        qDebug() << "block answer names block" << block << "for a read of block" << tag.block << ", ignored";
        blockReadFailed(tag, true);
        return false;
    }
    // Read before a write to the block went out: read it again after.
    if (blockAnswerIsStale(tag)) {
        qDebug() << "block" << block << "answer predates a write to it, read again";
        readBlockAgain(block);
        return false;
    }
    std::memcpy(deviceImage + offset, answer + 7, static_cast<size_t>(size));

    // The record carries its own copy of the block; the pointer names it.
    rd->valueKind = DATA_TYPE_BLOCK;
    clearAnswerValue(rd);
    rd->data[0] = static_cast<std::uint8_t>(block);
    std::memcpy(rd->data + RECORD_BLOCK_COPY_OFFSET, answer + 7, static_cast<size_t>(size));
    // The pointer is stored right behind the block number and points into this same record. A
    // bytewise copy of the record would still point into the old one.
    putPointer(rd->data + 1, rd->data + RECORD_BLOCK_COPY_OFFSET);
    sendUpdate(rd);
    // Uses the tag and not the record, which sendUpdate has already given away.
    blockReadArrived(tag);
    return true;
}

// The byte at 7 is a count, and the copy covers that byte, the counted bytes and 44 more. With a
// count of 10, 55 bytes are copied and the stored pointer skips 11 of them, leaving 44 behind it.
// The largest count, 255, gives 300 bytes.
bool VirtualDeviceDW510Executor::handleBlock42Answer(RequestData* rd, const std::uint8_t* answer)
{
    const int count = answer[7];
    const size_t size = static_cast<size_t>(count + 45);  // at most 300 bytes
    std::memcpy(block42Buffer, answer + 7, size);

    rd->valueKind = DATA_TYPE_BLOCK;
    clearAnswerValue(rd);
    rd->data[0] = answer[5];
    std::memcpy(rd->data + RECORD_BLOCK_COPY_OFFSET, answer + 7, size);
    putPointer(rd->data + 1, rd->data + RECORD_BLOCK_COPY_OFFSET + 1 + count);
    sendUpdate(rd);
    return true;
}

void VirtualDeviceDW510Executor::readAllModes()
{
}

void VirtualDeviceDW510Executor::readAllModules()
{
    qDebug() << "readAllModules";
    // Set before the first read is issued, so it already stands when any of these reads is
    // answered or dropped.
    m_readOutUnreported = true;
    static constexpr std::uint8_t blocks[] = {0, 1, 2, 3, 4, 5, 6, 7, 0x20, 0x21, 0x22, 0x23};
    for (std::uint8_t block : blocks) {
        RequestData* rd = newRequest(DATA_TYPE_U8, System_Read_Module, CMD_READ);
        // The first data byte tells the device which block is wanted; the answer names its block
        // again at byte 5.
        rd->data[0] = block;
        limitRequest(rd);
    }
    limitRequest(newRequest(DATA_TYPE_NONE, DW510_System_DSPEnable, CMD_READ));
}
