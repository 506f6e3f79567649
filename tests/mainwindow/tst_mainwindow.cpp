// The main window as start-up builds it, against the simulated VT40: pages,
// device presence, system results, the progress dialog, the DSP switch,
// keyboard entries and mode files with long paths.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "DialogLogger.h"
#include "MainWindowFixture.h"
#include "WidgetTop.h"

namespace {

SystemData* result(int funcId, int value)
{
    SystemData* d = newSystemData(funcId);
    d->data_int = value;
    return d;
}

// Closes the next modal dialog that appears, and tells what it showed.
class ModalCloser : public QObject {
public:
    explicit ModalCloser(int withinMs = 5000)
    {
        m_deadline.start();
        m_limit = withinMs;
        poll();
    }
    bool seen = false;

private:
    void poll()
    {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            seen = true;
            modal->close();
            return;
        }
        if (m_deadline.elapsed() < m_limit)
            QTimer::singleShot(20, this, [this] { poll(); });
    }
    QElapsedTimer m_deadline;
    int m_limit = 0;
};

}  // namespace

class tst_mainwindow : public QObject {
    Q_OBJECT

private slots:
    void buildsSevenPagesWithPageOneShown()
    {
        MainWindowRig rig(SimulatedVT40::VT40B, false);
        DW510_MainWindow& w = rig.window();
        QCOMPARE(w.size(), QSize(1200, 700));
        QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(w.deviceModel(), DEVICE_MODEL_VT40B);
        for (int ch = 1; ch <= OUTPUT_CHANNEL_COUNT; ++ch) {
            WidgetTop* page = rig.find<WidgetTop>(QStringLiteral("widgetTop%1").arg(ch));
            QVERIFY(page);
            QCOMPARE(page->isVisible(), ch == 1);
            QCOMPARE(page->pos(), QPoint(8, 56));
        }
        QCOMPARE(w.currentPage(), w.page(1));
        QVERIFY(UIGlobalConfig::instance()->isUiReady());

        w.on_channelChecked(5);
        QVERIFY(w.page(5)->isVisible());
        QVERIFY(!w.page(1)->isVisible());
        w.on_channelChecked(9);  // no such page: nothing changes
        QCOMPARE(w.currentPage(), w.page(5));
    }

    void countsDevicesAsTheyComeAndGo()
    {
        MainWindowRig rig(SimulatedVT40::VT40B, false);
        QCOMPARE(rig.window().usbDeviceCount(), 0);
        rig.device().attach(rig.backend());
        QTRY_COMPARE_WITH_TIMEOUT(rig.window().usbDeviceCount(), 1, 5000);

        SimulatedVT40 second(SimulatedVT40::VT40);
        second.attach(rig.backend());
        QTRY_COMPARE_WITH_TIMEOUT(rig.window().usbDeviceCount(), 2, 5000);
        second.detach();
        QTRY_COMPARE_WITH_TIMEOUT(rig.window().usbDeviceCount(), 1, 5000);
        rig.device().detach();
        QTRY_COMPARE_WITH_TIMEOUT(rig.window().usbDeviceCount(), 0, 5000);
    }

    // An arrival notice logs its device type and scans once; a removal notice
    // scans twice.
    void deviceNoticesScan()
    {
        MainWindowRig rig(SimulatedVT40::VT40B);
        QTRY_COMPARE_WITH_TIMEOUT(rig.window().usbDeviceCount(), 1, 5000);
        SimulatedVT40 second(SimulatedVT40::VT40);
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^设备插入，dbch_devicetype = +5$")));
        int opens = rig.backend().openCount();
        second.attach(rig.backend());
        QTRY_COMPARE_WITH_TIMEOUT(rig.window().usbDeviceCount(), 2, 5000);
        QCOMPARE(rig.backend().openCount() - opens, 2);  // one scan of two devices
        opens = rig.backend().openCount();
        second.detach();
        QTRY_COMPARE_WITH_TIMEOUT(rig.window().usbDeviceCount(), 1, 5000);
        QCOMPARE(rig.backend().openCount() - opens, 2);  // two scans of one device
    }

    // A device that lists but cannot be opened is not counted; the log names
    // the udev rule.
    void unopenableDeviceIsNotCounted()
    {
        MainWindowRig rig(SimulatedVT40::VT40B, false);
        rig.device().setOpenable(false);
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("permission denied.*70-vt40.rules"));
        rig.device().attach(rig.backend());
        QTest::qWait(300);
        QCOMPARE(rig.window().usbDeviceCount(), 0);
    }

    void dspSwitchEnablesThePageShown()
    {
        MainWindowRig rig(SimulatedVT40::VT40B, false);
        DW510_MainWindow& w = rig.window();
        w.on_DSPSwitch(0);
        QVERIFY(!w.currentPage()->isEnabled());
        w.on_DSPSwitch(2);
        QVERIFY(!w.currentPage()->isEnabled());
        w.on_DSPSwitch(1);
        QVERIFY(w.currentPage()->isEnabled());
        // The device's answer goes the same way.
        RequestData* dsp = newRequest(DATA_TYPE_U8, DW510_System_DSPEnable, CMD_READ);
        dsp->data[0] = 0;
        w.on_updateUi(dsp);
        QVERIFY(!w.currentPage()->isEnabled());
    }

    void modelResultRelaysTheWindow()
    {
        MainWindowRig rig(SimulatedVT40::VT40B, false);
        rig.window().on_systemResult(result(FUNC_DEVICE_MODEL, DEVICE_MODEL_VT40));
        QCOMPARE(rig.window().deviceModel(), DEVICE_MODEL_VT40);
        rig.window().on_systemResult(result(FUNC_DEVICE_MODEL, DEVICE_MODEL_VT40C));
        QCOMPARE(rig.window().deviceModel(), DEVICE_MODEL_VT40C);
    }

    void keyEntries()
    {
        MainWindowRig rig(SimulatedVT40::VT40B, false);
        const auto loggers = [] {
            int n = 0;
            for (QWidget* w : QApplication::topLevelWidgets())
                n += qobject_cast<DialogLogger*>(w) && w->isVisible();
            return n;
        };
        const int before = loggers();
        QTest::keyClick(&rig.window(), Qt::Key_F1, Qt::ControlModifier);
        QTest::keyClick(&rig.window(), Qt::Key_F1, Qt::ControlModifier);
        QCOMPARE(loggers(), before + 2);
        QTest::keyClick(&rig.window(), Qt::Key_F2, Qt::ControlModifier);
        QCOMPARE(rig.window().deviceModel(), DEVICE_MODEL_VT40);
        QTest::keyClick(&rig.window(), Qt::Key_F3, Qt::ControlModifier);
        QCOMPARE(rig.window().deviceModel(), DEVICE_MODEL_VT40C);
        QTest::keyClick(&rig.window(), Qt::Key_F2);  // without Ctrl: nothing
        QCOMPARE(rig.window().deviceModel(), DEVICE_MODEL_VT40C);
    }

    // A log window closed by the user is only hidden and keeps its lines
    // coming.
    void logWindowOnlyHides()
    {
        MainWindowRig rig(SimulatedVT40::VT40B, false);
        const auto loggers = [] {
            QList<DialogLogger*> out;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* logger = qobject_cast<DialogLogger*>(w))
                    out << logger;
            return out;
        };
        const QList<DialogLogger*> before = loggers();
        QTest::keyClick(&rig.window(), Qt::Key_F1, Qt::ControlModifier);
        QList<DialogLogger*> opened = loggers();
        for (DialogLogger* old : before)
            opened.removeAll(old);
        QCOMPARE(opened.size(), 1);
        QPointer<DialogLogger> logger = opened.first();
        QVERIFY(logger->isVisible());
        logger->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(logger);
        QVERIFY(!logger->isVisible());
        qDebug("after closing");
        QVERIFY(logger->textBrowser->toPlainText().contains(QStringLiteral("Debug: after closing")));
    }

    // Connect failures show their notice unless an upgrade runs; other
    // results change nothing.
    void connectFailureNotice_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("upgrading");
        QTest::addColumn<bool>("notice");
        QTest::newRow("timeout") << int(CONNECT_RESULT_TIMEOUT) << false << true;
        QTest::newRow("no device") << int(CONNECT_RESULT_NO_DEVICE) << false << true;
        QTest::newRow("mismatch") << int(CONNECT_RESULT_VERSION_MISMATCH) << false << true;
        QTest::newRow("timeout while upgrading") << int(CONNECT_RESULT_TIMEOUT) << true << false;
        QTest::newRow("unknown result 2") << 2 << false << false;
    }
    void connectFailureNotice()
    {
        QFETCH(int, code);
        QFETCH(bool, upgrading);
        QFETCH(bool, notice);
        MainWindowRig rig(SimulatedVT40::VT40B, false);
        UIGlobalConfig::instance()->setUpgrading(upgrading);
        ModalCloser closer(notice ? 5000 : 300);
        rig.window().on_systemResult(result(FUNC_CONNECT, code));
        UIGlobalConfig::instance()->setUpgrading(false);
        QCOMPARE(closer.seen, notice);
        QVERIFY(!rig.window().isDeviceConnected());
    }

    // A link that an upgrade cut (the device restarted into its bootloader)
    // shows as lost without a notice, also when its loss comes after the
    // upgrade ended; a link lost otherwise, or a connect attempt failing
    // after an upgrade, still brings the notice. An upgrade that did not
    // restart the device, or after which the link still answered, hides
    // nothing.
    void linkCutByAnUpgrade_data()
    {
        QTest::addColumn<bool>("linked");
        QTest::addColumn<QString>("upgrade");  // "none", "restart", "no restart"
        QTest::addColumn<QString>("answer");   // status answer: "none", "during", "after" the upgrade
        QTest::addColumn<bool>("notice");
        QTest::newRow("link cut by an upgrade") << true << "restart" << "none" << false;
        QTest::newRow("link lost on its own") << true << "none" << "none" << true;
        QTest::newRow("connect attempt after an upgrade") << false << "restart" << "none" << true;
        QTest::newRow("upgrade without a restart") << true << "no restart" << "none" << true;
        QTest::newRow("link answered while the upgrade ran") << true << "restart" << "during" << false;
        QTest::newRow("link answered after the upgrade") << true << "restart" << "after" << true;
        QTest::newRow("link answered before a lost link") << true << "none" << "after" << true;
    }
    void linkCutByAnUpgrade()
    {
        QFETCH(bool, linked);
        QFETCH(QString, upgrade);
        QFETCH(QString, answer);
        QFETCH(bool, notice);
        MainWindowRig rig(SimulatedVT40::VT40B, false);
        DW510_MainWindow& w = rig.window();
        UIGlobalConfig* ui = UIGlobalConfig::instance();
        auto statusAnswer = [&w] {
            RequestData* status = newRequest(DATA_TYPE_NONE, System_Status, CMD_READ);
            status->valueKind = DATA_TYPE_STATUS;
            w.on_updateUi(status);
        };
        if (linked)
            w.on_systemResult(result(FUNC_CONNECT, CONNECT_RESULT_OK));
        QCOMPARE(w.isDeviceConnected(), linked);
        if (upgrade != QLatin1String("none")) {
            ui->setUpgrading(true);
            if (upgrade == QLatin1String("restart"))
                ui->noteDeviceRestart();
            if (answer == QLatin1String("during"))
                statusAnswer();
            ui->setUpgrading(false);
        }
        if (answer == QLatin1String("after"))
            statusAnswer();
        {
            ModalCloser closer(notice ? 5000 : 300);
            w.on_systemResult(result(FUNC_CONNECT, CONNECT_RESULT_TIMEOUT));
            QCOMPARE(closer.seen, notice);
        }
        QVERIFY(!w.isDeviceConnected());

        // The next link, lost without an upgrade, is reported.
        w.on_systemResult(result(FUNC_CONNECT, CONNECT_RESULT_OK));
        ModalCloser closer(5000);
        w.on_systemResult(result(FUNC_CONNECT, CONNECT_RESULT_TIMEOUT));
        QVERIFY(closer.seen);
    }

    void progressDialog()
    {
        MainWindowRig rig(SimulatedVT40::VT40B, false);
        DW510_MainWindow& w = rig.window();
        QProgressDialog* dialog = w.progressDialog();
        QVERIFY(!dialog->isVisible());
        auto* cancel = rig.find<QPushButton>(QStringLiteral("pushButtonProgressCancel"));
        QVERIFY(cancel);

        w.showProgress(QStringLiteral("export"));
        QVERIFY(dialog->isVisible());
        QVERIFY(!cancel->isEnabled());
        w.on_systemResult(result(FUNC_EXPORT_ALL_FILE, 50));
        QCOMPARE(dialog->value(), 50);
        w.on_systemResult(result(FUNC_EXPORT_ALL_FILE, TRANSFER_DONE));
        QVERIFY(!dialog->isVisible());
        QVERIFY(cancel->isEnabled());
        QVERIFY(!w.transferRunning());

        // A failure stays with its text until the user closes it, its bar
        // where the transfer stopped; an import that failed after its first
        // piece says the presets may be partly written.
        w.showProgress(QStringLiteral("import"));
        w.on_systemResult(result(FUNC_IMPORT_ALL_FILE, 30));
        w.on_systemResult(result(FUNC_IMPORT_ALL_FILE, TRANSFER_FAILED));
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->value(), 30);
        // A percent after the end moves nothing.
        w.on_systemResult(result(FUNC_IMPORT_ALL_FILE, 60));
        QCOMPARE(dialog->value(), 30);
        QCOMPARE(dialog->labelText(), QStringLiteral("传输异常!\n预设可能只写入了一部分!"));
        QVERIFY(cancel->isEnabled());
        QTest::mouseClick(cancel, Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
        // Refused before any piece went out: nothing was written.
        w.showProgress(QStringLiteral("import"));
        w.on_systemResult(result(FUNC_IMPORT_ALL_FILE, TRANSFER_FAILED));
        QCOMPARE(dialog->labelText(), QStringLiteral("传输异常!"));
        QCOMPARE(dialog->value(), 0);
        QTest::mouseClick(cancel, Qt::LeftButton);
        QVERIFY(!dialog->isVisible());

        // A lost link ends a running transfer as failed.
        w.showProgress(QStringLiteral("export"));
        RequestData* state = newRequest(DATA_TYPE_U8, System_Connect_Status, CMD_READ);
        state->data[0] = 0;
        w.on_updateUi(state);
        QVERIFY(!w.transferRunning());
        QCOMPARE(dialog->labelText(), QStringLiteral("传输异常!"));
        QTest::mouseClick(cancel, Qt::LeftButton);
    }

    // Answers the window does not handle are dropped (and freed: the
    // sanitizer checks).
    void unknownAnswersAreDropped()
    {
        MainWindowRig rig(SimulatedVT40::VT40B, false);
        rig.window().on_updateUi(newRequest(DATA_TYPE_U8, 77, CMD_READ));
        RequestData* block9 = newRequest(DATA_TYPE_BLOCK, System_Read_Module, CMD_READ);
        static std::uint8_t bytes[CHANNEL_BLOCK_SIZE] = {};
        block9->data[0] = 9;
        putPointer(block9->data + 1, bytes);
        rig.window().on_updateUi(block9);
        rig.window().on_systemResult(result(3, 0));
        rig.window().on_updateUi(nullptr);
        rig.window().on_systemResult(nullptr);
        QVERIFY(rig.traffic().windowWrites.isEmpty());
    }

    // A save with a path far longer than 127 UTF-8 bytes writes the whole
    // image under exactly that path.
    void savesUnderALongChinesePath()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = longChinesePath(dir.path(), 300, QStringLiteral(".dat"));
        QVERIFY(path.toUtf8().size() >= 300);
        MainWindowRig rig(SimulatedVT40::VT40B, false);
        rig.window().on_saveModeFile(path);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path), 5000);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QTRY_COMPARE_WITH_TIMEOUT(QFileInfo(path).size(), qint64(MODE_IMAGE_SIZE), 5000);
        QCOMPARE(file.read(5), QByteArray("UVT40"));
    }
};

QTEST_MAIN(tst_mainwindow)
#include "tst_mainwindow.moc"
