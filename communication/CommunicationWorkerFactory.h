// Factories of the transport workers, one per transport type.
#pragma once

class CommunicationWorker;

class CommunicationWorkerFactory {
public:
    // A new worker of the factory's kind; the caller owns it.
    virtual CommunicationWorker* createWorker() = 0;
    // The transport type id this factory answers to.
    virtual int communicationType() = 0;
    virtual ~CommunicationWorkerFactory() = default;
};

// Type ids of the transports. Bluetooth LE and serial share 4.
constexpr int COMMUNICATION_TYPE_WHID = 2;
constexpr int COMMUNICATION_TYPE_BLE = 4;
constexpr int COMMUNICATION_TYPE_COM = 4;
constexpr int COMMUNICATION_TYPE_TCP = 5;

class CommunicationBleFactory : public CommunicationWorkerFactory {
public:
    CommunicationWorker* createWorker() override;
    int communicationType() override { return COMMUNICATION_TYPE_BLE; }
};

class CommunicationComFactory : public CommunicationWorkerFactory {
public:
    CommunicationWorker* createWorker() override;
    int communicationType() override { return COMMUNICATION_TYPE_COM; }
};

class CommunicationTcpFactory : public CommunicationWorkerFactory {
public:
    CommunicationWorker* createWorker() override;
    int communicationType() override { return COMMUNICATION_TYPE_TCP; }
};

class CommunicationWHidFactory : public CommunicationWorkerFactory {
public:
    CommunicationWorker* createWorker() override;
    int communicationType() override { return COMMUNICATION_TYPE_WHID; }
};
