/*
 * Constructs the concrete transport workers behind the abstract factory, so code that picks a
 * transport needs none of their headers. No parent is passed, which leaves deletion to the caller.
 */
#include "CommunicationWorkerFactory.h"

#include "CommunicationBleWorker.h"
#include "CommunicationComWorker.h"
#include "CommunicationTcpWorker.h"
#include "CommunicationWHidWorker.h"

CommunicationWorker* CommunicationBleFactory::createWorker()
{
    return new CommunicationBleWorker();
}

CommunicationWorker* CommunicationComFactory::createWorker()
{
    return new CommunicationComWorker();
}

CommunicationWorker* CommunicationTcpFactory::createWorker()
{
    return new CommunicationTcpWorker();
}

CommunicationWorker* CommunicationWHidFactory::createWorker()
{
    return new CommunicationWHidWorker();
}
