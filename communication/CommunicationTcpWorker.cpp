#include "CommunicationTcpWorker.h"

// TO BE COMPLETED: see the header.

CommunicationTcpWorker::CommunicationTcpWorker(QObject* parent)
    : CommunicationWorker(parent)
{
}

CommunicationTcpWorker::~CommunicationTcpWorker() = default;

bool CommunicationTcpWorker::isConnected()
{
    return false;
}

int CommunicationTcpWorker::getConnectStatus()
{
    return 0;
}

void CommunicationTcpWorker::on_startThread()
{
}

void CommunicationTcpWorker::on_sendPacket(void* requestData)
{
    queueRequest(static_cast<SystemRequest*>(requestData));
}

void CommunicationTcpWorker::on_changeCommunicationInfo(void* info)
{
    Q_UNUSED(info)
}

void CommunicationTcpWorker::on_closeCommunication()
{
}
