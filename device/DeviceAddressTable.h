// The device's parameter addresses, indexed by attribute id.
#pragma once

#include <array>
#include <cstdint>

#include "DeviceRecords.h"

struct DeviceAddress {
    std::uint8_t module;
    std::uint8_t address;
};

namespace DeviceAddressTable {

constexpr std::array<DeviceAddress, ATTRIBUTE_COUNT> build()
{
    std::array<DeviceAddress, ATTRIBUTE_COUNT> t{};
    // System module 0: ids 0..41 at their own address, then the two block ids.
    for (int i = 0; i <= 41; ++i)
        t[i] = {0, static_cast<std::uint8_t>(i)};
    t[42] = {0, 0xF0};
    t[43] = {0, 0xF1};
    // Twelve channel modules of 40 ids: addresses 0x00..0x26, then 0x30.
    for (int m = 1; m <= 12; ++m) {
        const int base = 44 + 40 * (m - 1);
        for (int k = 0; k <= 38; ++k)
            t[base + k] = {static_cast<std::uint8_t>(m), static_cast<std::uint8_t>(k)};
        t[base + 39] = {static_cast<std::uint8_t>(m), 0x30};
    }
    // Tone modules 0x20..0x23: bass, mid, treble.
    for (int tm = 0; tm < 4; ++tm)
        for (int j = 0; j < 3; ++j)
            t[TONE_ATTRIBUTE_BASE + 3 * tm + j] = {static_cast<std::uint8_t>(0x20 + tm),
                                                   static_cast<std::uint8_t>(j)};
    return t;
}

inline constexpr std::array<DeviceAddress, ATTRIBUTE_COUNT> entries = build();

static_assert(entries[83].module == 1 && entries[83].address == 0x30, "address table");
static_assert(entries[535].module == 0x23 && entries[535].address == 2, "address table");

}  // namespace DeviceAddressTable
