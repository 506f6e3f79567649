#include "HidDeviceInterfaces.h"

int HidPlatform::scanDeviceInterfaces(std::uint16_t vendorId, std::uint16_t productId,
                                      const std::function<bool(HidDeviceCandidate&)>& visit)
{
    HidBackend* backend = HidPlatform::backend();
    if (!backend)
        return 0;
    const QList<HidInterfaceInfo> listed = backend->enumerate();
    int found = 0;
    for (const HidInterfaceInfo& info : listed) {
        if (info.vendorId != vendorId || info.productId != productId)
            continue;
        HidDeviceCandidate candidate;
        candidate.info = info;
        candidate.device = backend->open(info.path, HID_ACCESS_READ_WRITE);
        if (!candidate.device) {
            candidate.openError = HidPlatform::lastOpenError();
        } else {
            const HidInterfaceInfo opened = candidate.device->info();
            if (opened.vendorId != vendorId || opened.productId != productId) {
                candidate.result = HID_CANDIDATE_OTHER_IDS;
                candidate.device.reset();
            } else {
                candidate.result = HID_CANDIDATE_DEVICE;
                candidate.number = found++;
            }
        }
        if (visit && !visit(candidate))
            break;
    }
    return found;
}
