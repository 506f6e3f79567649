#include "DialogLogger.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QReadWriteLock>
#include <QTextDocument>
#include <QThread>

#include <cstdio>

QAtomicPointer<MsgHandlerWapper> MsgHandlerWapper::s_instance;

namespace {

// Held for reading while a message is delivered and for writing while the
// wrapper takes its handler out, so destruction waits for deliveries under
// way on other threads. Recursive: a delivery may log again on its thread.
QReadWriteLock& deliveryLock()
{
    static QReadWriteLock lock(QReadWriteLock::Recursive);
    return lock;
}

// Set while this thread is inside a delivery: a message issued by the log
// window itself while it appends a line goes to the standard error stream
// instead of back into the window.
thread_local bool t_delivering = false;

}  // namespace

QString formatLogLine(QtMsgType type, const QString& msg)
{
    QString prefix;
    switch (type) {
    case QtDebugMsg:
        prefix = QStringLiteral("Debug:");
        break;
    case QtWarningMsg:
        prefix = QStringLiteral("Warning:");
        break;
    case QtCriticalMsg:
        prefix = QStringLiteral("Critical:");
        break;
    case QtFatalMsg:
        prefix = QStringLiteral("Fatal:");
        break;
    default:
        break;
    }
    // Multi-argument arg: a "%1" inside the message stays as it is.
    return QStringLiteral("%1 %2").arg(prefix, msg);
}

void logMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& msg)
{
    MsgHandlerWapper::deliver(type, context, msg);
}

MsgHandlerWapper* MsgHandlerWapper::instance()
{
    if (MsgHandlerWapper* p = s_instance.loadAcquire())
        return p;
    static QMutex mutex;
    QMutexLocker locker(&mutex);
    MsgHandlerWapper* p = s_instance.loadAcquire();
    if (!p) {
        p = new MsgHandlerWapper;
        s_instance.storeRelease(p);
    }
    return p;
}

MsgHandlerWapper::MsgHandlerWapper()
{
    if (QCoreApplication* app = QCoreApplication::instance()) {
        if (thread() != app->thread())
            moveToThread(app->thread());
        setParent(app);
        connect(app, &QCoreApplication::aboutToQuit, this, &MsgHandlerWapper::uninstall);
    }
    m_previous = qInstallMessageHandler(logMessageHandler);
    m_installed = true;
}

MsgHandlerWapper::~MsgHandlerWapper()
{
    uninstall();
}

void MsgHandlerWapper::uninstall()
{
    // Waits for deliveries under way on other threads.
    QWriteLocker locker(&deliveryLock());
    if (m_installed) {
        const QtMessageHandler current = qInstallMessageHandler(m_previous);
        if (current != logMessageHandler)
            qInstallMessageHandler(current);
        m_installed = false;
    }
    s_instance.testAndSetOrdered(this, nullptr);
}

void MsgHandlerWapper::deliver(QtMsgType type, const QMessageLogContext& context, const QString& msg)
{
    if (t_delivering) {
        const QByteArray line = qFormatLogMessage(type, context, msg).toLocal8Bit();
        std::fprintf(stderr, "%s\n", line.constData());
        return;
    }
    QReadLocker locker(&deliveryLock());
    MsgHandlerWapper* wrapper = s_instance.loadAcquire();
    if (!wrapper)
        return;
    t_delivering = true;
    emit wrapper->evt_message(formatLogLine(type, msg));
    t_delivering = false;
}

DialogLogger::DialogLogger(QWidget* parent) : Dialog(parent)
{
    resize(600, 800);
    textBrowser = new QTextBrowser(this);
    textBrowser->move(0, 0);
    textBrowser->resize(590, 790);
    connect(MsgHandlerWapper::instance(), &MsgHandlerWapper::evt_message, this, &DialogLogger::on_logger);
}

DialogLogger* DialogLogger::openWindow()
{
    auto* logger = new DialogLogger(nullptr);
    logger->setObjectName(QStringLiteral("dialogLogger"));
    logger->show();
    logger->textBrowser->document()->setMaximumBlockCount(200);
    return logger;
}

void DialogLogger::on_logger(QString str)
{
    textBrowser->append(str);
}
