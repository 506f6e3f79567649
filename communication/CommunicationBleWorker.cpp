#include "CommunicationBleWorker.h"

// TO BE COMPLETED: see the header.

CommunicationBleWorker::CommunicationBleWorker(QObject* parent)
    : CommunicationWorker(parent)
{
}

CommunicationBleWorker::~CommunicationBleWorker() = default;

bool CommunicationBleWorker::isConnected()
{
    return false;
}

int CommunicationBleWorker::getConnectStatus()
{
    return 0;
}

void CommunicationBleWorker::on_startThread()
{
}

void CommunicationBleWorker::on_sendPacket(void* requestData)
{
    queueRequest(static_cast<SystemRequest*>(requestData));
}

void CommunicationBleWorker::on_changeCommunicationInfo(void* info)
{
    Q_UNUSED(info)
}

void CommunicationBleWorker::on_closeCommunication()
{
}
