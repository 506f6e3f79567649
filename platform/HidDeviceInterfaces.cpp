/*
 * Finds a device's HID interfaces through the installed backend and hands each attempt, failed or
 * not, to a visitor. A second function turns arrival and removal notices into calls of a rescan
 * callback.
 */
#include "HidDeviceInterfaces.h"

#include <QDebug>
#include <QString>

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
        // The interface may vanish between listing and opening. The open then fails and the
        // visitor still gets the candidate, with the default result.
        HidDeviceCandidate candidate;
        candidate.info = info;
        candidate.device = backend->open(info.path, HID_ACCESS_READ_WRITE);
        if (!candidate.device) {
            // Read before anything else on this thread opens an interface, since that would
            // overwrite the error.
            candidate.openError = HidPlatform::lastOpenError();
        } else {
            const HidInterfaceInfo opened = candidate.device->info();
            if (opened.vendorId != vendorId || opened.productId != productId) {
                candidate.result = HID_CANDIDATE_OTHER_IDS;
                // Closes the interface before the visit, so the visitor sees a null device.
                candidate.device.reset();
            } else {
                candidate.result = HID_CANDIDATE_DEVICE;
                ++found;
            }
        }
        // The count already includes this candidate: stopping at the first match returns 1. With
        // an empty visit all matches are counted.
        if (visit && !visit(candidate))
            break;
    }
    return found;
}

// The rescan callback must be set, as calling an empty std::function throws.
void HidPlatform::handleDeviceChange(bool arrival, const HidInterfaceInfo& info, const std::function<void()>& rescan)
{
    // The watcher reports device interfaces only (notice type 5).
    constexpr int DEVICE_INTERFACE_NOTICE = 5;
    qDebug() << "WM_DEVICECHANGE";
    if (arrival) {
        qDebug() << "设备插入，dbch_devicetype = " << DEVICE_INTERFACE_NOTICE;
        qDebug() << "设备插入";
        rescan();
        qDebug().noquote() << QString::asprintf("in %04X %04X\n", info.vendorId, info.productId);
    } else {
        qDebug() << "DBT_DEVICEREMOVECOMPLETE";
        qDebug() << "设备移除";
        rescan();
        qDebug().noquote() << QString::asprintf("out %04X %04X\n", info.vendorId, info.productId);
        // The notice names a HID interface: the list is scanned once more.
        rescan();
    }
}
