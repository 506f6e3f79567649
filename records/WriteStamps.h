// Reads that race the user's writes. What a read shows that the user also
// writes is a target: one of the twelve parameter blocks, the DSP switch, or
// the master level a status read carries. Both sides of the device thread
// count the user's writes per target: the window as it emits them, the
// executor as it takes them, before its limiter. A read leaves the executor
// stamped with the count of the writes to its target that went out before it;
// its answer carries the stamp back, and an answer stamped behind the
// window's own count may show the target as it was before the user's write.
#pragma once

#include <cstdint>
#include <cstring>

#include "DeviceBlocks.h"
#include "DeviceRecords.h"

// Targets 0..11 are the blocks, by deviceBlockIndex().
constexpr int READ_TARGET_DSP = DEVICE_BLOCK_COUNT;
constexpr int READ_TARGET_MASTER_LEVEL = DEVICE_BLOCK_COUNT + 1;
constexpr int READ_TARGET_COUNT = DEVICE_BLOCK_COUNT + 2;
constexpr int READ_TARGET_NONE = -1;

// Where a read's record carries its stamp, out and back: past every value an
// answer puts in `data` (a block copy ends by byte 16 + 300).
constexpr int RECORD_WRITE_STAMP_OFFSET = RECORD_DATA_SIZE - 4;
static_assert(RECORD_BLOCK_COPY_OFFSET + 300 <= RECORD_WRITE_STAMP_OFFSET, "the stamp follows a block copy");

// Whether a write record changes what target `target` shows.
inline bool writeChangesTarget(const RequestData* write, int target)
{
    if (!write || write->cmd != CMD_WRITE)
        return false;
    const int key = write->id & 0xFFFF;
    switch (target) {
    case READ_TARGET_DSP:
        return key == DW510_System_DSPEnable;
    case READ_TARGET_MASTER_LEVEL:
        return key == System_Master_Level;
    default:
        return target >= 0 && target < DEVICE_BLOCK_COUNT && deviceBlockIndex(deviceBlockOfAttribute(key)) == target;
    }
}

// The target a read (or its answer, the same record) shows, or READ_TARGET_NONE.
inline int readTargetOf(const RequestData* read)
{
    if (!read || read->cmd != CMD_READ)
        return READ_TARGET_NONE;
    switch (read->id) {
    case System_Read_Module: {
        const int index = deviceBlockIndex(read->data[0]);
        return index < 0 ? READ_TARGET_NONE : index;
    }
    case DW510_System_DSPEnable:
        return READ_TARGET_DSP;
    case System_Status:
        return READ_TARGET_MASTER_LEVEL;
    default:
        return READ_TARGET_NONE;
    }
}

inline void putWriteStamp(RequestData* read, std::uint32_t stamp)
{
    putValue(read->data + RECORD_WRITE_STAMP_OFFSET, stamp);
}

inline std::uint32_t writeStampOf(const RequestData* read)
{
    return getValue<std::uint32_t>(read->data + RECORD_WRITE_STAMP_OFFSET);
}

// Zeroes the value area of a read's record for its answer; the stamp stays.
inline void clearAnswerValue(RequestData* read)
{
    std::memset(read->data, 0, RECORD_WRITE_STAMP_OFFSET);
}

// Writes counted per target. Counts wrap; compare them with isBehind().
class WriteCounts {
public:
    void count(const RequestData* write)
    {
        for (int t = 0; t < READ_TARGET_COUNT; ++t)
            if (writeChangesTarget(write, t))
                ++m_counts[t];
    }
    std::uint32_t of(int target) const
    {
        return target >= 0 && target < READ_TARGET_COUNT ? m_counts[target] : 0;
    }

    // Whether `stamp` misses some of the `count` writes it is compared with.
    static bool isBehind(std::uint32_t stamp, std::uint32_t count)
    {
        return static_cast<std::int32_t>(count - stamp) > 0;
    }

private:
    std::uint32_t m_counts[READ_TARGET_COUNT] = {};
};
