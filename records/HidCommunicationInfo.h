// Connection info handed to the USB HID transport: which of the matching
// devices to open. The sender allocates it; the worker copies it.
#pragma once

#include <cstdint>

struct HidCommunicationInfo {
    std::uint16_t vendorId;
    std::uint16_t productId;
    int deviceIndex;
};
