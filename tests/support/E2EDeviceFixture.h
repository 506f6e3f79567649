// The device side wired as the program wires it (see DeviceRig), with a
// window stand-in that receives what the device side hands to the window; it
// owns and frees those records.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QObject>
#include <QThread>
#include <QVector>

#include <memory>

#include "CommunicationManager.h"
#include "DeviceRecords.h"
#include "DeviceRig.h"
#include "VirtualDeviceDW510Executor.h"
#include "VirtualDeviceManager.h"

// What the window would receive, kept as values (the records are freed at once).
class WindowStandIn : public QObject {
    Q_OBJECT
public:
    struct Update {
        int id;
        int valueKind;
        QByteArray data;   // the first 32 bytes of `data`
        int block;         // block number of a block answer, else -1
        QByteArray blockBytes;  // read through the pointer, on the GUI thread
    };
    struct Result {
        int funcId;
        int value;
        QByteArray data;
        int len;
        QByteArray blockBytes;
    };

    QList<Update> updates;
    QList<Result> results;

    int countUpdates(int id) const
    {
        int n = 0;
        for (const Update& u : updates)
            n += u.id == id;
        return n;
    }
    QVector<int> resultInts(int funcId) const
    {
        QVector<int> out;
        for (const Result& r : results)
            if (r.funcId == funcId)
                out << r.value;
        return out;
    }
    QVector<int> resultFuncs() const
    {
        QVector<int> out;
        for (const Result& r : results)
            out << r.funcId;
        return out;
    }
    QByteArray lastBlock(int block) const
    {
        for (int i = updates.size() - 1; i >= 0; --i)
            if (updates[i].id == System_Read_Module && updates[i].block == block)
                return updates[i].blockBytes;
        return QByteArray();
    }

public slots:
    void on_updateUi(RequestData* data)
    {
        Update u{data->id, data->valueKind, QByteArray(reinterpret_cast<const char*>(data->data), 32), -1, {}};
        if (data->id == System_Read_Module) {
            u.block = data->data[0];
            const int size = u.block == 0 ? SYSTEM_BLOCK_SIZE : u.block <= 7 ? CHANNEL_BLOCK_SIZE : TONE_BLOCK_SIZE;
            u.blockBytes = QByteArray(reinterpret_cast<const char*>(getPointer(data->data + 1)), size);
        }
        updates.append(u);
        delete data;
    }
    void on_systemResult(SystemData* data)
    {
        Result r{data->funcId, data->data_int, QByteArray(reinterpret_cast<const char*>(data->data), 64), data->len, {}};
        if (data->funcId == FUNC_LOAD_MODE_FILE) {
            const int size = data->data[0] <= 7 ? MODE_CHANNEL_RECORD_SIZE : 18;
            r.blockBytes = QByteArray(reinterpret_cast<const char*>(getPointer(data->data + 1)), size);
        }
        results.append(r);
        delete data;
    }
};

class E2EDeviceFixture : public DeviceRig {
public:
    explicit E2EDeviceFixture(SimulatedVT40::Variant variant = SimulatedVT40::VT40B, bool attach = true)
        : DeviceRig(variant, attach)
    {
        startDeviceSide();
        QObject::connect(deviceManager(), &VirtualDeviceManager::evt_updateUi, &window,
                         &WindowStandIn::on_updateUi, Qt::QueuedConnection);
        QObject::connect(deviceManager(), &VirtualDeviceManager::evt_systemResult, &window,
                         &WindowStandIn::on_systemResult, Qt::QueuedConnection);
    }

    ~E2EDeviceFixture() { exit(); }

    // The program's exit: the device side stops first, what is on its way to
    // the transport is handed over, then both managers go.
    void exit()
    {
        if (!deviceManager())
            return;
        stopDeviceSide(4);
        QCoreApplication::sendPostedEvents(&window, QEvent::MetaCall);
        destroyDevice();
        restoreBackend();
    }

    void connectDevice(int index = 0)
    {
        SystemData* request = newSystemData(FUNC_CONNECT);
        request->data_int = index;
        emit deviceManager()->evt_systemFunc(request, false);
    }
    void systemFunc(int funcId, int category = 0)
    {
        emit deviceManager()->evt_systemFunc(newSystemData(funcId, category), false);
    }
    void fileRequest(int funcId, const QString& path, char* image = nullptr)
    {
        const QByteArray utf8 = path.toUtf8();
        const int category = funcId == FUNC_SAVE_MODE_FILE ? CATEGORY_SAVE_FILE : CATEGORY_FILE;
        emit deviceManager()->evt_systemFunc(
            newFileRequest(funcId, category, newPathBuffer(utf8.constData(), size_t(utf8.size())), image), false);
    }

    // A copy of the executor's device image, taken in the device thread.
    QByteArray deviceImage()
    {
        QByteArray copy;
        VirtualDeviceDW510Executor* executor = deviceManager()->executor();
        QMetaObject::invokeMethod(executor, [&copy, executor] {
            copy = QByteArray(reinterpret_cast<const char*>(executor->deviceImageBytes()), DEVICE_IMAGE_SIZE);
        }, Qt::BlockingQueuedConnection);
        return copy;
    }
    bool heartBeatRunning()
    {
        bool running = false;
        VirtualDeviceDW510Executor* executor = deviceManager()->executor();
        QMetaObject::invokeMethod(executor, [&running, executor] { running = executor->isHeartBeatRunning(); },
                                  Qt::BlockingQueuedConnection);
        return running;
    }

    WindowStandIn window;
};
