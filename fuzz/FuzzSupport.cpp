/*
 * Runs a device executor in the calling thread and puts the fuzz target at the other end of its
 * traffic. Frames it emits land in m_pending through a direct connection; answerNext() fills the
 * oldest with bytes and hands it back, which may make the executor emit more. fuzzInit() comes
 * before a FuzzExecutor is made, and link() before a target issues its own commands.
 */
#include "FuzzSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

void dropDebug(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        fprintf(stderr, "%s\n", qPrintable(text));
}

}  // namespace

void fuzzInit()
{
    // QCoreApplication keeps using argc and argv for as long as it lives, so they are static.
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        new QCoreApplication(argc, argv);
        qInstallMessageHandler(dropDebug);
    }
}

FuzzExecutor::FuzzExecutor() : m_executor(new VirtualDeviceDW510Executor)
{
    m_executor->setTransport(&m_transport);
    m_executor->setLimitInterval(0);
    // An hour, so no heartbeat comes due in the middle of an input; link() triggers the one it
    // needs by hand.
    m_executor->setHeartInterval(3600 * 1000);
    m_executor->on_startThread();
    QObject::connect(m_executor.get(), &VirtualDeviceExecutor::evt_sendMsg, m_executor.get(),
                     [this](void* request) { m_pending.append(static_cast<SystemRequest*>(request)); },
                     Qt::DirectConnection);
    QObject::connect(m_executor.get(), &VirtualDeviceExecutor::evt_updateUi, m_executor.get(),
                     [](RequestData* data) { delete data; }, Qt::DirectConnection);
    QObject::connect(m_executor.get(), &VirtualDeviceExecutor::evt_systemResult, m_executor.get(),
                     [](SystemData* data) { delete data; }, Qt::DirectConnection);
}

FuzzExecutor::~FuzzExecutor()
{
    m_executor->stop();
    // Destroyed before the list is freed, because its signals can still append to m_pending until
    // then.
    m_executor.reset();
    for (SystemRequest* r : qAsConst(m_pending)) {
        delete r->requestData;
        delete r;
    }
    // Timers the executor armed went with it; nothing else is posted.
    QCoreApplication::sendPostedEvents();
}

bool FuzzExecutor::link()
{
    m_executor->on_systemFunc(newSystemData(FUNC_CONNECT), false);
    m_executor->on_heartTimeOut();
    if (!answerNext(QByteArray("\xEE\xBB", 2)))
        return false;
    QByteArray identity(7, '\0');
    identity[0] = char(0xEE);
    identity += QByteArray("R950-A-VT40B").leftJustified(IDENTITY_TEXT_SIZE, 'x');
    if (!answerNext(identity))
        return false;
    // The read-out that follows is not answered.
    flush();
    // The flush has let held frames into the list, so a target starts with none pending.
    for (SystemRequest* r : qAsConst(m_pending)) {
        delete r->requestData;
        delete r;
    }
    m_pending.clear();
    return m_executor->isLinkReady();
}

void FuzzExecutor::flush()
{
    QCoreApplication::processEvents();
}

bool FuzzExecutor::answerNext(const QByteArray& answer, int status)
{
    if (m_pending.isEmpty())
        return false;
    // Taken off the list before on_recvMsg(), which can append new frames while it runs.
    SystemRequest* r = m_pending.takeFirst();
    // A longer answer is cut to the buffer, and recvLen gives the bytes actually copied.
    const int n = std::min<int>(answer.size(), FRAME_BUFFER_SIZE);
    std::memcpy(r->recvBuf, answer.constData(), static_cast<size_t>(n));
    r->recvLen = n;
    r->status = status;
    m_executor->on_recvMsg(r);
    return true;
}

SystemRequest* fuzzRequest(int id, int dataType, std::uint8_t cmd)
{
    auto* r = new SystemRequest{};
    r->requestData = newRequest(dataType, id, cmd);
    return r;
}

QString fuzzFile(const QByteArray& bytes)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("input"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
    return path;
}
