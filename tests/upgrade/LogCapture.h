// Keeps the debug lines of a test instead of printing them; warnings and
// worse still reach the test log.
#pragma once

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QtGlobal>

// Takes over Qt's message handler while an instance lives and puts the former one back on
// destruction. The kept lines, their mutex and the former handler are static, because Qt calls a
// plain function without an object. So one instance may live at a time, and the lines stay until
// clear().
class LogCapture {
public:
    LogCapture() { previous() = qInstallMessageHandler(&LogCapture::handle); }
    ~LogCapture() { qInstallMessageHandler(previous()); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    static QStringList lines()
    {
        QMutexLocker lock(&mutex());
        return store();
    }
    static bool contains(const QString& line) { return lines().contains(line); }
    static void clear()
    {
        QMutexLocker lock(&mutex());
        store().clear();
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        {
            // The lock ends with this block, so a slow former handler does not hold up other
            // threads that log.
            QMutexLocker lock(&mutex());
            store().append(message);
        }
        if (type != QtDebugMsg && type != QtInfoMsg && previous())
            previous()(type, context, message);
    }
    static QMutex& mutex()
    {
        static QMutex m;
        return m;
    }
    static QStringList& store()
    {
        static QStringList s;
        return s;
    }
    static QtMessageHandler& previous()
    {
        static QtMessageHandler p = nullptr;
        return p;
    }
};
