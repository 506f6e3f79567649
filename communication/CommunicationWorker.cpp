#include "CommunicationWorker.h"

CommunicationWorker::CommunicationWorker(QObject* parent)
    : QObject(parent)
{
}

CommunicationWorker::~CommunicationWorker() = default;

void CommunicationWorker::storeAnswer(SystemRequest* request, const std::uint8_t* bytes, int n)
{
    if (!request || n < 0 || n > FRAME_BUFFER_SIZE)
        return;
    if (n > 0)
        std::memcpy(request->recvBuf, bytes, static_cast<size_t>(n));
    request->recvLen = n;
}
