// The log window and its message handler.
#include <QApplication>
#include <QPointer>
#include <QTextBlock>
#include <QTextDocument>
#include <QThread>
#include <QtTest>

#include <memory>

#include "DialogLogger.h"

namespace {
// Checks that a DialogLogger shows what is logged through qDebug() and its relatives, and that the
// message handler behind the windows is installed and given back at the right moments.
// beforeHandler() plays the handler that was there earlier and records into g_before, so a test
// can tell which side a message reached. linesOf() reads a window's text back, and Talker logs
// from worker threads. The installed handler is process-wide and outlives a test, so the order of
// the tests matters.
QStringList g_before;  // messages that reached the handler installed first

void beforeHandler(QtMsgType, const QMessageLogContext&, const QString& msg)
{
    g_before << msg;
}

QStringList linesOf(const DialogLogger& window)
{
    QStringList out;
    const QTextDocument* doc = window.textBrowser->document();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        out << b.text();
    // An empty document still has one empty block, so a list of one empty string means that
    // nothing was logged.
    if (out == QStringList{QString()})
        out.clear();
    return out;
}

class Talker : public QThread {
public:
    explicit Talker(int id) : m_id(id) {}

protected:
    void run() override
    {
        for (int i = 0; i < 300; ++i)
            qDebug().noquote() << QStringLiteral("t%1 line %2").arg(m_id).arg(i);
    }

private:
    int m_id;
};
}  // namespace

class TestLog : public QObject {
    Q_OBJECT

private slots:
    // Has to run first: Qt Test calls the slots in this order, and the later tests find a wrapper
    // that an earlier window has already created.
    void messagesBeforeTheFirstWindowGoNowhere();
    void prefixes_data();
    void prefixes();
    void otherKinds();
    void windowGeometry();
    void capOf200Blocks();
    void twoWindows();
    void openedWindowOnlyHides();
    void workerThreadsKeepTheirOrder();
    void handlerIsRestoredBeforeTheWrapperDies();
    void handlerIsRestoredWhenTheLoopQuits();
};

void TestLog::messagesBeforeTheFirstWindowGoNowhere()
{
    qInstallMessageHandler(beforeHandler);
    qDebug("issued before any log window");
    QCOMPARE(g_before, QStringList{"issued before any log window"});

    DialogLogger window;
    QVERIFY(linesOf(window).isEmpty());
    g_before.clear();
    qDebug("after");
    QCOMPARE(linesOf(window), QStringList{"Debug: after"});
    // The handler that was installed before is no longer called.
    QVERIFY(g_before.isEmpty());
}

void TestLog::prefixes_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("line");
    QTest::newRow("debug") << int(QtDebugMsg) << "abc" << "Debug: abc";
    QTest::newRow("warning") << int(QtWarningMsg) << "abc" << "Warning: abc";
    QTest::newRow("critical") << int(QtCriticalMsg) << "abc" << "Critical: abc";
    // Only the prefix word is missing; the space that separates it from the text stays, hence the
    // leading blank.
    QTest::newRow("info has no prefix") << int(QtInfoMsg) << "abc" << " abc";
    // Fails if the text is inserted before another arg() call, which would replace its %1 or %2.
    QTest::newRow("placeholders kept") << int(QtDebugMsg) << "%1 and %2" << "Debug: %1 and %2";
    QTest::newRow("chinese") << int(QtWarningMsg) << "连接中" << "Warning: 连接中";
}

void TestLog::prefixes()
{
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(QString, line);

    DialogLogger window;
    switch (kind) {
    case QtDebugMsg:
        qDebug().noquote() << text;
        break;
    case QtWarningMsg:
        qWarning().noquote() << text;
        break;
    case QtCriticalMsg:
        qCritical().noquote() << text;
        break;
    default:
        qInfo().noquote() << text;
        break;
    }
    QCOMPARE(linesOf(window), QStringList{line});
}

void TestLog::otherKinds()
{
    // A fatal message ends the process after the handler; its line is built
    // the same way.
    QCOMPARE(formatLogLine(QtFatalMsg, QStringLiteral("abc")), QStringLiteral("Fatal: abc"));
    QCOMPARE(formatLogLine(QtMsgType(42), QStringLiteral("abc")), QStringLiteral(" abc"));
    QCOMPARE(formatLogLine(QtDebugMsg, QString()), QStringLiteral("Debug: "));
}

void TestLog::windowGeometry()
{
    DialogLogger window;
    QCOMPARE(window.size(), QSize(600, 800));
    QCOMPARE(window.textBrowser->geometry(), QRect(0, 0, 590, 790));
    QCOMPARE(window.textBrowser->parent(), &window);
    QVERIFY(window.windowTitle().isEmpty());
    window.resize(300, 300);
    QCOMPARE(window.textBrowser->size(), QSize(590, 790));
}

void TestLog::capOf200Blocks()
{
    DialogLogger window;
    window.textBrowser->document()->setMaximumBlockCount(200);
    // One message more than the cap, so exactly the oldest line is dropped and the list runs from
    // 2 to 201.
    for (int i = 1; i <= 201; ++i)
        qDebug("line %d", i);
    const QStringList lines = linesOf(window);
    QCOMPARE(lines.size(), 200);
    QCOMPARE(lines.first(), QStringLiteral("Debug: line 2"));
    QCOMPARE(lines.last(), QStringLiteral("Debug: line 201"));
}

void TestLog::twoWindows()
{
    DialogLogger first;
    qDebug("one");
    DialogLogger second;
    qDebug("two");
    QCOMPARE(linesOf(first), (QStringList{"Debug: one", "Debug: two"}));
    QCOMPARE(linesOf(second), QStringList{"Debug: two"});
    // Closing only hides: a hidden window keeps receiving.
    first.show();
    first.close();
    qDebug("three");
    QCOMPARE(linesOf(first).last(), QStringLiteral("Debug: three"));
}

// The window Ctrl+F1 opens: top level, shown, capped at 200 lines; closing
// it hides it and it keeps receiving.
void TestLog::openedWindowOnlyHides()
{
    QPointer<DialogLogger> window = DialogLogger::openWindow();
    QVERIFY(window->isVisible());
    QVERIFY(!window->parent());
    QCOMPARE(window->objectName(), QStringLiteral("dialogLogger"));
    QCOMPARE(window->textBrowser->document()->maximumBlockCount(), 200);
    window->close();
    // Carries out any pending deleteLater(), so a window set to delete itself on closing would be
    // gone before the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(window);
    QVERIFY(!window->isVisible());
    qDebug("after closing");
    QCOMPARE(linesOf(*window).last(), QStringLiteral("Debug: after closing"));
    delete window.data();
}

void TestLog::workerThreadsKeepTheirOrder()
{
    DialogLogger window;
    std::unique_ptr<Talker> a(new Talker(1)), b(new Talker(2));
    a->start();
    b->start();
    qDebug("from the GUI thread");
    // A line of the GUI thread is shown before the handler returns.
    QVERIFY(linesOf(window).contains(QStringLiteral("Debug: from the GUI thread")));
    QVERIFY(a->wait(20000));
    QVERIFY(b->wait(20000));
    // wait() only tells that the threads have ended; their lines may still be queued for the GUI
    // thread, so this keeps processing events until 2 x 300 + 1 lines are there.
    QTRY_COMPARE(linesOf(window).size(), 601);

    QList<int> next{0, 0};
    for (const QString& line : linesOf(window)) {
        if (!line.startsWith(QStringLiteral("Debug: t")))
            continue;
        const int id = line.mid(8, 1).toInt();
        const int n = line.section(QLatin1Char(' '), 3).toInt();
        // Lines of the two threads may interleave freely, but within one thread each number must
        // follow the last.
        QCOMPARE(n, next[id - 1]);
        ++next[id - 1];
    }
    QCOMPARE(next, (QList<int>{300, 300}));
}

void TestLog::handlerIsRestoredBeforeTheWrapperDies()
{
    // Install a handler of our own, then let a wrapper replace it.
    delete MsgHandlerWapper::instance();
    qInstallMessageHandler(beforeHandler);
    g_before.clear();
    {
        DialogLogger window;
        qDebug("to the window");
        QCOMPARE(linesOf(window), QStringList{"Debug: to the window"});
        QVERIFY(g_before.isEmpty());

        // Destroying the wrapper puts our handler back first.
        std::unique_ptr<Talker> talker(new Talker(3));
        talker->start();
        // The talker may still be logging here, so its lines can land on either side; the checks
        // below look only for one specific message.
        delete MsgHandlerWapper::instance();
        // beforeHandler() runs in the thread that logs and g_before has no lock, so the GUI thread
        // logs again only once the talker has ended.
        QVERIFY(talker->wait(20000));
        qDebug("after the wrapper");
        QVERIFY(g_before.contains(QStringLiteral("after the wrapper")));
        QVERIFY(!linesOf(window).contains(QStringLiteral("Debug: after the wrapper")));
    }
    // The next window creates a new wrapper and installs the handler again.
    DialogLogger again;
    qDebug("again");
    QCOMPARE(linesOf(again), QStringList{"Debug: again"});
}

void TestLog::handlerIsRestoredWhenTheLoopQuits()
{
    qInstallMessageHandler(beforeHandler);
    // The wrapper left by the previous test finds a handler that is not its own and leaves it, so
    // beforeHandler stays installed for the next window to replace.
    delete MsgHandlerWapper::instance();
    g_before.clear();
    DialogLogger window;
    qDebug("while running");
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    qApp->exec();
    // The clean-up after the event loop logs to the handler from before.
    qDebug("cleaning up");
    QCOMPARE(linesOf(window), QStringList{"Debug: while running"});
    QCOMPARE(g_before, QStringList{"cleaning up"});

    // Someone else's handler installed meanwhile is left in place.
    DialogLogger second;
    // Null selects Qt's default handler. uninstall() must then change nothing: putting
    // beforeHandler back would send the next message to g_before.
    qInstallMessageHandler(nullptr);
    MsgHandlerWapper::instance()->uninstall();
    g_before.clear();
    qDebug("to the default output");
    QVERIFY(g_before.isEmpty());
    QVERIFY(linesOf(second).isEmpty());
}

QTEST_MAIN(TestLog)
#include "tst_log.moc"
