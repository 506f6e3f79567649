// Log window and the message handler that feeds it: once the first log
// window exists, every message of every thread becomes one line
// ("Debug: text", "Warning: text", ...) in every log window.
#pragma once

#include <QAtomicPointer>
#include <QObject>
#include <QString>
#include <QTextBrowser>

#include "Dialog.h"

// The program's message handler: turns a message into a line and emits it
// on MsgHandlerWapper::instance(), on the thread that issued the message.
void logMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& msg);

// The line shown for a message: prefix of its kind, one blank, the text.
QString formatLogLine(QtMsgType type, const QString& msg);

// One per process, child of the application object. Constructing it
// installs logMessageHandler; when the event loop quits, and at the latest
// when it is destroyed, it puts the previous handler back, so no message of
// the final clean-up can reach a log window or a destroyed wrapper.
class MsgHandlerWapper : public QObject {
    Q_OBJECT
public:
    static MsgHandlerWapper* instance();
    ~MsgHandlerWapper() override;

    // Called by logMessageHandler; emits evt_message unless the wrapper is
    // being destroyed.
    static void deliver(QtMsgType type, const QMessageLogContext& context, const QString& msg);

signals:
    void evt_message(QString str);

public slots:
    // Takes the handler out: the previous one is installed again (unless
    // someone installed another one meanwhile) and the next instance() call
    // makes a new wrapper.
    void uninstall();

private:
    MsgHandlerWapper();

    static QAtomicPointer<MsgHandlerWapper> s_instance;
    QtMessageHandler m_previous = nullptr;
    bool m_installed = false;
};

class DialogLogger : public Dialog {
    Q_OBJECT
public:
    explicit DialogLogger(QWidget* parent = nullptr);

    // A new top-level log window (Ctrl+F1 of either main window), shown and
    // holding the latest 200 lines. Closing it only hides it: it keeps
    // receiving lines until its opener deletes it.
    static DialogLogger* openWindow();

    QTextBrowser* textBrowser;

public slots:
    void on_logger(QString str);
};
