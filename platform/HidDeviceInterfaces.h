// Which present HID interfaces belong to a device, and how they are counted.
//
// An interface is one of the device's when the backend lists it with the
// device's vendor and product id, it opens for reading and writing, and the
// opened interface reports the same ids. They are numbered from 0 in the
// backend's enumeration order: the transport opens number n, the windows
// count them. Interfaces listed with other ids are never opened.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "HidPlatform.h"

enum HidCandidateResult : int {
    HID_CANDIDATE_NOT_OPENED = 0,  // the open failed (see openError)
    HID_CANDIDATE_OTHER_IDS = 1,   // opened, but reports other ids
    HID_CANDIDATE_DEVICE = 2,      // one of the device's interfaces
};

// One interface listed with the device's ids, as it was tried.
struct HidDeviceCandidate {
    HidInterfaceInfo info;  // as listed
    HidCandidateResult result = HID_CANDIDATE_NOT_OPENED;
    int openError = 0;      // HidPlatform::lastOpenError() of a failed open
    // The open interface of a device candidate. The visitor may take it;
    // otherwise it is closed when the visitor returns.
    std::unique_ptr<HidDevice> device;
};

namespace HidPlatform {
// Lists the present interfaces and tries, in order, each one listed with
// vendorId:productId, handing it to `visit`; stops when visit returns false.
// Returns how many of the device's interfaces were found until then.
int scanDeviceInterfaces(std::uint16_t vendorId, std::uint16_t productId,
                         const std::function<bool(HidDeviceCandidate&)>& visit);

// What a window does when the watcher reports a HID interface arriving or
// removed: logs the notice and rescans with `rescan` (twice on a removal).
void handleDeviceChange(bool arrival, const HidInterfaceInfo& info, const std::function<void()>& rescan);
}  // namespace HidPlatform
