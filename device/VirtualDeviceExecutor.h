// Abstract protocol engine of the device side: the address table, the frame
// hand-off and the four entry slots. Runs in the device thread.
#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include "DeviceRecords.h"
#include "HXDeviceAttribute.h"

class QTimer;

class VirtualDeviceExecutor : public QObject {
    Q_OBJECT
public:
    explicit VirtualDeviceExecutor(QObject* parent = nullptr);
    ~VirtualDeviceExecutor() override = 0;

    virtual void initAttributes() = 0;
    virtual HXDeviceAttribute* getAttribute(int id) = 0;
    virtual int addRequest(RequestData* data, int delayMs) = 0;
    // Replaces the file with len bytes; false when it could not be written.
    virtual bool writeFile(const QString& path, const char* bytes, int len) = 0;
    // Reads at most `capacity` bytes of the file into dst and sets *len to the
    // file's whole size; false when it cannot be opened.
    virtual bool readFile(const QString& path, char* dst, int* len, int capacity) = 0;

signals:
    void evt_updateUi(RequestData* data);
    void evt_systemResult(SystemData* data);
    void evt_sendMsg(void* request);

public slots:
    virtual void on_dataChanged(RequestData* data, bool limitFlag = false) = 0;
    virtual void on_systemFunc(SystemData* data, bool isEmit) = 0;
    virtual void on_startThread() = 0;
    virtual void on_recvMsg(SystemRequest* request) = 0;

protected:
    QList<HXDeviceAttribute*> attributes;
    QTimer* heartTimer = nullptr;
};
