/*
 * Compares an answer's write stamp with the writes sent to its target and builds the repeat read;
 * readAgain does not test the stamp itself, so call isBehind first.
 */
#include "AnswerStamps.h"

#include <QDebug>

bool AnswerStamps::isBehind(const RequestData* answer) const
{
    const int target = readTargetOf(answer);
    return target != READ_TARGET_NONE && WriteCounts::isBehind(writeStampOf(answer), m_sent.of(target));
}

RequestData* AnswerStamps::readAgain(const RequestData* answer)
{
    const int target = readTargetOf(answer);
    if (target == READ_TARGET_NONE || target == READ_TARGET_MASTER_LEVEL)
        return nullptr;
    qDebug() << "answer to" << answer->id << "target" << target << "may predate a write of the user's; not shown";
    // One read after the last write is enough: its answer carries that write.
    if (m_askedAt[target] == m_sent.of(target))
        return nullptr;
    // With 3 writes counted, the first old answer stores 3 and gets a read; later ones get null
    // until a fourth write.
    m_askedAt[target] = m_sent.of(target);
    if (target == READ_TARGET_DSP)
        return newRequest(DATA_TYPE_NONE, DW510_System_DSPEnable, CMD_READ);
    RequestData* read = newRequest(DATA_TYPE_U8, System_Read_Module, CMD_READ);
    // Byte 0 is the block number, so the same block is read.
    read->data[0] = answer->data[0];
    return read;
}
