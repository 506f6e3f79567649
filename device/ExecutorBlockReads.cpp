// Block reads that did not arrive whole, writes the device did not accept,
// and the unmute an archive import owes the device: the device executor
// keeps the window showing what the device holds, or tells it which blocks
// it cannot know.
#include <cstring>

#include <QDebug>

#include "HXDeviceAttribute.h"
#include "VirtualDeviceDW510Executor.h"

namespace {

// A block read asked for again at most this many more times.
constexpr int BLOCK_READ_RETRIES = 2;

QString blockName(int block)
{
    return QStringLiteral("0x%1").arg(block, 2, 16, QLatin1Char('0'));
}

}  // namespace

// ---------------------------------------------------------------- bookkeeping

VirtualDeviceDW510Executor::BlockReadTag VirtualDeviceDW510Executor::takeBlockReadTag(const RequestData* data)
{
    if (!data || data->id != System_Read_Module)
        return BlockReadTag();
    return m_blockReadTags.take(data);
}

// A block read on its way out: it becomes the read that decides the block.
// Its bookkeeping stays here (the record carries nothing past its payload).
void VirtualDeviceDW510Executor::noteBlockRead(const RequestData* data)
{
    const int tries = m_nextBlockReadTries;
    m_nextBlockReadTries = 0;
    const int index = deviceBlockIndex(data->data[0]);
    if (index < 0) {
        m_blockReadTags.remove(data);
        return;
    }
    const std::uint32_t serial = ++m_blockReadSerial;
    BlockReadTag tag;
    tag.block = data->data[0];
    tag.index = index;
    tag.serial = serial;
    tag.writeMark = m_blockWrites[index];
    tag.tries = tries;
    m_blockReadTags.insert(data, tag);
    BlockReadState& state = m_blockReads[index];
    state.serial = serial;
    state.writeMark = m_blockWrites[index];
    state.pending = true;
}

// A write on its way out: a read of its block sent before it is outdated.
void VirtualDeviceDW510Executor::noteBlockWrite(const RequestData* data)
{
    if (data->cmd != CMD_WRITE)
        return;
    const int index = deviceBlockIndex(deviceBlockOfAttribute(data->id));
    if (index >= 0)
        ++m_blockWrites[index];
}

bool VirtualDeviceDW510Executor::holdsWriteToBlock(int index) const
{
    return pendingFlag && pendingRequest && pendingRequest->cmd == CMD_WRITE
        && deviceBlockIndex(deviceBlockOfAttribute(pendingRequest->id)) == index;
}

void VirtualDeviceDW510Executor::sendHeldRequest()
{
    if (!pendingFlag)
        return;
    RequestData* held = pendingRequest;
    pendingRequest = nullptr;
    pendingFlag = false;
    held->module = lastModule;
    held->address = lastAddress;
    addRequest(held, 0);
}

void VirtualDeviceDW510Executor::sendBlockRead(int block, int tries)
{
    RequestData* rd = newRequest(DATA_TYPE_U8, System_Read_Module, CMD_READ);
    rd->data[0] = static_cast<std::uint8_t>(block);
    m_nextBlockReadTries = tries;
    limitRequest(rd);
    m_nextBlockReadTries = 0;
}

// Reads the block once more, after every write to it that was sent or is
// held; nothing is sent when such a read is already on its way.
void VirtualDeviceDW510Executor::readBlockAgain(int block)
{
    const int index = deviceBlockIndex(block);
    if (index < 0)
        return;
    if (holdsWriteToBlock(index))
        sendHeldRequest();
    const BlockReadState& state = m_blockReads[index];
    if (state.pending && state.writeMark == m_blockWrites[index])
        return;
    sendBlockRead(block, 0);
}

// The answer to a read sent before a write to the same block (or while one
// is held) shows the block as it was: the window holds the newer value.
bool VirtualDeviceDW510Executor::blockAnswerIsStale(const BlockReadTag& tag) const
{
    return tag.index >= 0 && (m_blockWrites[tag.index] != tag.writeMark || holdsWriteToBlock(tag.index));
}

// ---------------------------------------------------------------- outcomes

void VirtualDeviceDW510Executor::blockReadFailed(const BlockReadTag& tag, bool askAgain)
{
    if (tag.index < 0)
        return;
    BlockReadState& state = m_blockReads[tag.index];
    if (!state.pending || state.serial != tag.serial)
        return;  // a newer read of the block decides
    if (askAgain && tag.tries < BLOCK_READ_RETRIES) {
        qDebug().noquote() << "block" << blockName(tag.block) << "did not arrive whole, asked again";
        sendBlockRead(tag.block, tag.tries + 1);
        return;
    }
    state.pending = false;
    m_unknownBlocks |= 1 << tag.index;
    qDebug().noquote() << "block" << blockName(tag.block) << "could not be read";
    reportUnknownBlocks();
}

// Handed back unsent when a new connection began: its read-out decides.
void VirtualDeviceDW510Executor::blockReadDropped(const BlockReadTag& tag)
{
    if (tag.index < 0)
        return;
    BlockReadState& state = m_blockReads[tag.index];
    if (state.pending && state.serial == tag.serial)
        state.pending = false;
    reportUnknownBlocks();
}

void VirtualDeviceDW510Executor::blockReadArrived(const BlockReadTag& tag)
{
    if (tag.index < 0)
        return;
    BlockReadState& state = m_blockReads[tag.index];
    if (state.pending && state.serial == tag.serial)
        state.pending = false;
    m_unknownBlocks &= ~(1 << tag.index);
    reportUnknownBlocks();
}

void VirtualDeviceDW510Executor::markBlocksUnknown(int mask)
{
    m_unknownBlocks |= mask & DEVICE_BLOCKS_ALL;
    reportUnknownBlocks();
}

// Once no block read is pending: tells the window which blocks it cannot
// know, when that changed, a read-out ended incomplete again, or the
// read-out of a newly verified link ended (the window waits for that one).
// Any other complete read-out after a complete one reports nothing.
void VirtualDeviceDW510Executor::reportUnknownBlocks()
{
    for (const BlockReadState& state : m_blockReads)
        if (state.pending)
            return;
    const bool changed = m_unknownBlocks != m_reportedUnknown;
    const bool incompleteAgain = m_readOutUnreported && m_unknownBlocks != 0;
    const bool linkReadOutEnded = m_linkReadOutUnreported;
    m_readOutUnreported = false;
    m_linkReadOutUnreported = false;
    if (!changed && !incompleteAgain && !linkReadOutEnded)
        return;
    m_reportedUnknown = m_unknownBlocks;
    if (m_unknownBlocks)
        qDebug().noquote() << "read-out incomplete, blocks not known:"
                           << QStringLiteral("0x%1").arg(m_unknownBlocks, 3, 16, QLatin1Char('0'));
    else
        qDebug() << "read-out complete";
    sendResultInt(FUNC_READ_ALL_MODULES, m_unknownBlocks);
}

// ---------------------------------------------------------------- refused writes

void VirtualDeviceDW510Executor::readBackRefusedWrite(const RequestData* data)
{
    if (data->cmd != CMD_WRITE)
        return;
    const int id = data->id;
    if (id == DW510_System_DSPEnable) {
        qDebug() << "write of attribute" << id << "not accepted: the DSP switch is read back";
        // After a change of the switch still held, never in its place.
        if (pendingFlag && pendingRequest && pendingRequest->id == DW510_System_DSPEnable)
            sendHeldRequest();
        RequestData* read = newRequest(DATA_TYPE_NONE, DW510_System_DSPEnable, CMD_READ);
        if (HXDeviceAttribute* entry = getAttribute(read->id)) {
            read->module = entry->module();
            read->address = entry->address();
            addRequest(read, 0);
        } else {
            delete read;
        }
        return;
    }
    const int block = deviceBlockOfAttribute(id);
    if (block == DEVICE_BLOCK_NONE) {
        qDebug() << "write of attribute" << id << "not accepted; no block shows it";
        return;
    }
    qDebug().noquote() << "write of attribute" << id << "not accepted: block" << blockName(block) << "read back";
    readBlockAgain(block);
}

// ---------------------------------------------------------------- import unmute

// The unmute that ends an import, done or failed. It stays owed to the
// device the import muted until the device accepts a master-mute write; a
// link that is not verified gets it when it is verified again.
void VirtualDeviceDW510Executor::sendImportUnmute()
{
    m_unmuteOwed = true;
    m_unmuteIdentity = m_linkIdentity;
    if (isLinkReady())
        sendMasterMute(0);
    else
        qDebug() << "importAllFile: no verified link, the unmute waits for the device";
}

// On a verified link: the unmute an import still owes this device goes out
// ahead of the read-out.
void VirtualDeviceDW510Executor::payOwedUnmute()
{
    if (!m_unmuteOwed || m_unmuteIdentity != m_linkIdentity)
        return;
    qDebug() << "importAllFile: the device was left muted, unmute sent again";
    sendMasterMute(0);
    sendHeldRequest();
}

void VirtualDeviceDW510Executor::masterMuteAccepted(bool importMute)
{
    if (importMute) {
        // The import's own mute: the unmute it owes stays owed.
        if (m_unmuteOwed)
            qDebug() << "importAllFile: the import's mute was taken late, the unmute stays owed";
        return;
    }
    m_unmuteOwed = false;  // the mute is set as last asked
}

// ---------------------------------------------------------------- dropped records

void VirtualDeviceDW510Executor::forgetRequest(const RequestData* data)
{
    if (!data)
        return;
    m_blockReadTags.remove(data);
    m_importMutes.remove(data);
    m_linkRequests.remove(data);
}
