// The twelve parameter blocks a read-out asks the device for, as a set: block
// 0 (system), 1..7 (output channels) and 0x20..0x23 (tone). A set travels as
// an int mask (bit i = the block at index i) in the read-out result; and the
// block that holds the parameter an attribute writes.
#pragma once

#include "DeviceRecords.h"

constexpr int DEVICE_BLOCK_COUNT = 12;
constexpr int DEVICE_BLOCK_NONE = -1;

// Index 0..11 of a block number in the set, or -1 for any other number.
constexpr int deviceBlockIndex(int block)
{
    return block >= 0 && block <= OUTPUT_CHANNEL_COUNT ? block
         : block >= 0x20 && block <= 0x23            ? OUTPUT_CHANNEL_COUNT + 1 + (block - 0x20)
                                                      : -1;
}

constexpr int deviceBlockBit(int block)
{
    return deviceBlockIndex(block) < 0 ? 0 : 1 << deviceBlockIndex(block);
}

constexpr int DEVICE_BLOCKS_ALL = (1 << DEVICE_BLOCK_COUNT) - 1;
constexpr int DEVICE_BLOCKS_CHANNELS = 0xFE;  // blocks 1..7
constexpr int DEVICE_BLOCKS_TONE = 0xF00;     // blocks 0x20..0x23

// The block whose read shows the parameter that attribute `id` writes, or
// DEVICE_BLOCK_NONE: commands (resets, presets, transfers, link), the DSP
// switch (read on its own), masks of the other window and the channel
// modules the device has no block for.
constexpr int deviceBlockOfAttribute(int id)
{
    const int key = id & 0xFFFF;
    if (key >= channelBase(1) && key < channelBase(OUTPUT_CHANNEL_COUNT + 1)) {
        const int offset = (key - channelBase(1)) % 40;
        return offset <= Channel_EQ_Band + 30 ? 1 + (key - channelBase(1)) / 40 : DEVICE_BLOCK_NONE;
    }
    if (key >= TONE_ATTRIBUTE_BASE && key < TONE_ATTRIBUTE_BASE + 12)
        return 0x20 + (key - TONE_ATTRIBUTE_BASE) / 3;
    switch (key) {
    case System_Delay_Unit:
    case System_Master_Level:
    case System_Master_Mute:
    case System_Source_High:
    case System_Gain_High:
    case System_Gain_BT:
    case System_Gain_USB:
    case System_Noise:
    case System_Source_Low:
    case System_Link_CH12:
    case System_Link_CH34:
    case System_Link_CH56:
    case System_Link_Whole:
    case System_Noise_Gate:
        return 0;
    default:
        return DEVICE_BLOCK_NONE;
    }
}
