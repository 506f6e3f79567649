#include "CommunicationComWorker.h"

// TO BE COMPLETED: see the header.

CommunicationComWorker::CommunicationComWorker(QObject* parent)
    : CommunicationWorker(parent)
{
}

CommunicationComWorker::~CommunicationComWorker() = default;

bool CommunicationComWorker::isConnected()
{
    return false;
}

int CommunicationComWorker::getConnectStatus()
{
    return 0;
}

void CommunicationComWorker::on_startThread()
{
}

void CommunicationComWorker::on_sendPacket(void* requestData)
{
    queueRequest(static_cast<SystemRequest*>(requestData));
}

void CommunicationComWorker::on_changeCommunicationInfo(void* info)
{
    Q_UNUSED(info)
}

void CommunicationComWorker::on_closeCommunication()
{
}
