// Mode files through the real window's title bar (MainWindowFixture.h):
// saved and loaded as a user does, waited for until the device has drained.
#pragma once

#include <QFile>
#include <QFileInfo>
#include <QTest>

#include "DeviceRecords.h"
#include "MainWindowFixture.h"
#include "ModeImageCheck.h"

namespace WindowFiles {

constexpr int kWait = 30000;

// Status reads the device received: one a heart-beat.
inline int statusReads(const SimulatedVT40& device)
{
    int n = 0;
    for (const SimulatedVT40::Request& r : device.requests())
        n += r.frame.command == SimFrame::kCmdRead && r.frame.module == 0 && r.frame.address == System_Status;
    return n;
}

// Waits until the device has drained: three heart-beats have read its
// status since.
inline bool drained(MainWindowRig& rig)
{
    const int reads = statusReads(rig.device());
    if (!QTest::qWaitFor([&] { return statusReads(rig.device()) >= reads + 3; }, kWait))
        return false;
    MainWindowRig::settle();
    return true;
}

// Saves a mode file through the title bar; true once it is written whole.
inline bool save(MainWindowRig& rig, const QString& path)
{
    QFile::remove(path);
    triggerWithFile(rig, "actionExport", path);
    return QTest::qWaitFor([&] { return QFileInfo(path).size() == MODE_IMAGE_SIZE; }, kWait);
}

// Loads a mode file through the title bar; true once the device took it and
// the read-out after it has ended.
inline bool load(MainWindowRig& rig, const QString& path)
{
    const int uploads = rig.device().uploadsApplied();
    triggerWithFile(rig, "actionImport", path);
    return QTest::qWaitFor([&] { return rig.device().uploadsApplied() > uploads; }, kWait) && drained(rig);
}

// Whether the check accepts a mode file's bytes.
inline bool accepted(const QByteArray& image)
{
    return checkModeImage(reinterpret_cast<const std::uint8_t*>(image.constData()), image.size()).ok();
}

// The files the device side reported written with corrected values.
inline int correctionResults(MainWindowRig& rig)
{
    int n = 0;
    for (const auto& r : rig.traffic().results)
        n += r.first == FUNC_FILE_CORRECTED;
    return n;
}

}  // namespace WindowFiles
