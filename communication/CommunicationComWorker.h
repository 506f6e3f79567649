// The serial-port transport.
//
// TO BE COMPLETED: this transport is not written yet. Until it is, the worker
// only keeps the queue contract's bookkeeping: it queues what it is given,
// sends nothing, opens nothing and reports itself not connected; requests
// still queued are handed back by the executor when the worker is dropped.
// Its connection info (QString port name) is left to the sender.
#pragma once

#include "CommunicationWorker.h"

class CommunicationComWorker : public CommunicationWorker {
    Q_OBJECT
public:
    explicit CommunicationComWorker(QObject* parent = nullptr);
    ~CommunicationComWorker() override;

    bool isConnected() override;
    int getConnectStatus() override;

public slots:
    void on_startThread() override;
    void on_sendPacket(void* requestData) override;
    void on_changeCommunicationInfo(void* info) override;
    void on_closeCommunication() override;
};
