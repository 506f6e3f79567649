// The whole firmware upgrade from the real window, connected to the
// simulated VT40 at the real heart-beat and limiter intervals. The device's
// restart into its bootloader cuts the window's link; whenever the window
// notices (while the bootloader erases before it answers, while a phase's
// notice is open, or after the last one), the user sees the upgrade's own
// notices and no other box, and the window shows the link as lost. An
// upgrade that never restarted the device hides nothing: a link lost later
// is reported.
#include <QAction>
#include <QDir>
#include <QPointer>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

#include "Dialog.h"
#include "DialogUpgrade.h"
#include "FileDialogs.h"
#include "FirmwareFiles.h"
#include "MainWindowFixture.h"
#include "PushButton.h"
#include "TitleTestSupport.h"
#include "UIGlobalConfig.h"
#include "WidgetTitle.h"

namespace {

QByteArray bytesOf(int length, int seed)
{
    QByteArray b(length, '\0');
    for (int i = 0; i < length; ++i)
        b[i] = char((i * 31 + seed) ^ (i >> 8));
    return b;
}

// A code package (64 KiB of boot area, then `sent`) and a constant package.
QByteArray firmwareFile(const QByteArray& sent, const QByteArray& constants)
{
    QByteArray code = bytesOf(FirmwareFiles::kBootArea, 3);
    code.replace(0xE0, 4, FirmwareFiles::le32(0x2000));
    code.append(sent);
    return FirmwareFiles::file(
        {FirmwareFiles::codePackage(code, 0), FirmwareFiles::constPackage(0x11223344, constants)});
}

}  // namespace

class tst_window_upgrade : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<MainWindowRig> m_rig;
    QTemporaryDir m_dir;
    QString m_oldCurrent;
    QTimer m_closer;
    QStringList m_boxes;              // every box that came up, by its text
    QList<bool> m_upgradingAtBox;     // the upgrading flag when it came up
    QPointer<QWidget> m_lastBox;
    std::function<bool()> m_mayClose;  // a notice stays open until this holds

    void forgetBoxes()
    {
        m_boxes.clear();
        m_upgradingAtBox.clear();
        m_lastBox = nullptr;
    }

    // In the upgrade dialog: the file the file dialog answers, then the upgrade.
    static void chooseAndUpgrade(QDialog* dialog)
    {
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("pushButtonFileChoose")), Qt::LeftButton);
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("pushButtonUpgrade")), Qt::LeftButton);
    }

    // Writes a firmware file (a small one by default) and has the file
    // dialog answer with it.
    QString offerFirmware(const QString& name,
                          const QByteArray& firmware = firmwareFile(bytesOf(4096, 5), bytesOf(100, 6)))
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        file.write(firmware);
        file.close();
        FileDialogs::setAnswerer([path](FileDialogs::Mode, const QString&, const QString&, const QString&) {
            return path;
        });
        return path;
    }

    int linkTimeouts()
    {
        int n = 0;
        for (const auto& r : qAsConst(m_rig->traffic().results))
            n += r.first == FUNC_CONNECT && r.second == CONNECT_RESULT_TIMEOUT;
        return n;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_oldCurrent = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_dir.path()));  // "code.bin"
        m_rig = std::make_unique<MainWindowRig>(SimulatedVT40::VT40B, true, 2000, 200);

        // Every modal box but the upgrade dialog is noted and closed.
        m_closer.setInterval(5);
        connect(&m_closer, &QTimer::timeout, this, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible() || qobject_cast<DialogUpgrade*>(modal))
                return;
            auto* notice = qobject_cast<DialogReset*>(modal);
            if (modal != m_lastBox) {
                m_lastBox = modal;
                m_boxes << (notice ? dialogText(notice) : QString::fromLatin1(modal->metaObject()->className()));
                m_upgradingAtBox << UIGlobalConfig::instance()->isUpgrading();
            }
            if (m_mayClose && !m_mayClose())
                return;
            if (notice)
                notice->closeButton->click();
            else
                modal->close();
        });
        m_closer.start();
    }

    void cleanupTestCase()
    {
        m_closer.stop();
        FileDialogs::setAnswerer(nullptr);
        m_rig.reset();
        QDir::setCurrent(m_oldCurrent);
    }

    void cleanup()
    {
        m_mayClose = nullptr;
        m_rig->device().bootloader().setHeaderAnswerDelay(-1);
        m_rig->device().setRestartFault(SimulatedVT40::RestartFault::None);
    }

    void upgradeCutsTheLinkWithoutAnErrorBox_data()
    {
        QTest::addColumn<QString>("when");
        QTest::newRow("link lost while the bootloader erases") << "erase";
        QTest::newRow("link lost while a notice is open") << "notice";
        QTest::newRow("link lost whenever it happens") << "any";
    }

    void upgradeCutsTheLinkWithoutAnErrorBox()
    {
        QFETCH(QString, when);
        auto* connectButton = m_rig->find<PushButtonConnect>(QStringLiteral("pushButtonConnect"));
        QVERIFY(connectButton);
        QTRY_VERIFY_WITH_TIMEOUT(connectButton->isEnabled(), 10000);
        QVERIFY(m_rig->connectDevice());
        forgetBoxes();

        SimulatedVT40& device = m_rig->device();
        SimulatedBootloader& boot = device.bootloader();
        const int timeoutsBefore = linkTimeouts();
        const int requestsBefore = device.bootloaderRequests();
        auto linkLost = [this, timeoutsBefore] { return linkTimeouts() > timeoutsBefore; };
        // The bootloader answers the header only once the window has lost
        // its link: the loss is handled while the transfer waits.
        QTimer release;
        if (when == QLatin1String("erase")) {
            boot.setHeaderAnswerDelay(600000);
            release.setInterval(10);
            connect(&release, &QTimer::timeout, this, [&boot, &release, linkLost] {
                if (linkLost()) {
                    boot.setHeaderAnswerDelay(-1);
                    release.stop();
                }
            });
            release.start();
        } else if (when == QLatin1String("notice")) {
            m_mayClose = linkLost;
        }

        const QByteArray sent = bytesOf(2 * 4096 + 700, 1);
        const QByteArray constants = bytesOf(5000, 2);
        QVERIFY(!offerFirmware(QStringLiteral("vt40-%1.fw").arg(when), firmwareFile(sent, constants)).isEmpty());

        bool upgradingWhileArmed = false;
        int progressAtEnd = -1;
        whenModal([&](QDialog* dialog) {
            QVERIFY(qobject_cast<DialogUpgrade*>(dialog));
            chooseAndUpgrade(dialog);
            upgradingWhileArmed = UIGlobalConfig::instance()->isUpgrading();
            QTRY_COMPARE_WITH_TIMEOUT(boot.closingResult(), QByteArray("ok"), 60000);
            QTRY_COMPARE_WITH_TIMEOUT(m_boxes.size(), 2, 30000);
            // The window has noticed the lost link by now or will soon: wait
            // for it, and for what it does about it.
            QTRY_VERIFY_WITH_TIMEOUT(linkLost(), 30000);
            MainWindowRig::settle();
            progressAtEnd = dialog->findChild<QProgressBar*>(QStringLiteral("progressBar"))->value();
            dialog->findChild<QPushButton*>(QStringLiteral("pushButtonCancel"))->click();
        });
        action(*m_rig, "actionFirmwareUpgrade")->trigger();
        MainWindowRig::settle();

        QVERIFY(upgradingWhileArmed);
        QCOMPARE(device.bootloaderRequests(), requestsBefore + 1);
        QCOMPARE(boot.code(), sent + QByteArray(3 * 4096 - sent.size(), '\0'));
        QCOMPARE(boot.constants(), constants + QByteArray(2 * 4096 - constants.size(), '\0'));
        QCOMPARE(progressAtEnd, 100);
        QCOMPARE(m_boxes, (QStringList{QStringLiteral("升级成功!"), QStringLiteral("升级成功!")}));
        // Connection errors were held back while each notice was open.
        QCOMPARE(m_upgradingAtBox, (QList<bool>{true, true}));
        QVERIFY(!UIGlobalConfig::instance()->isUpgrading());
        QVERIFY(!m_rig->window().isDeviceConnected());
        QCOMPARE(connectButton->status(), int(CONNECT_STATUS_DISCONNECT));
        QTRY_VERIFY(!device.inBootloader());
        QTRY_COMPARE(QApplication::activeModalWidget(), nullptr);
    }

    // The device refuses to restart, or takes the request and stays: the
    // dialog says so, the window keeps its link, and when the cable is
    // pulled afterwards the user is told the link is lost.
    void upgradeWithoutRestartHidesNoLaterLoss_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("notice");
        QTest::newRow("restart refused") << int(SimulatedVT40::RestartFault::Refused)
                                         << QStringLiteral("设备拒绝升级请求!");
        QTest::newRow("restart ignored") << int(SimulatedVT40::RestartFault::Ignored)
                                         << QStringLiteral("设备未进入升级模式!");
    }

    void upgradeWithoutRestartHidesNoLaterLoss()
    {
        QFETCH(int, fault);
        QFETCH(QString, notice);
        auto* connectButton = m_rig->find<PushButtonConnect>(QStringLiteral("pushButtonConnect"));
        QVERIFY(connectButton);
        if (!m_rig->window().isDeviceConnected()) {
            QTRY_VERIFY_WITH_TIMEOUT(connectButton->isEnabled(), 10000);
            QVERIFY(m_rig->connectDevice());
        }
        forgetBoxes();
        SimulatedVT40& device = m_rig->device();
        device.setRestartFault(SimulatedVT40::RestartFault(fault));
        const int requestsBefore = device.bootloaderRequests();
        QVERIFY(!offerFirmware(QStringLiteral("stays.fw")).isEmpty());

        bool armedAfterClick = false;
        bool stillUpgrading = true;
        whenModal([&](QDialog* dialog) {
            auto* upgrade = qobject_cast<DialogUpgrade*>(dialog);
            QVERIFY(upgrade);
            upgrade->setArrivalTimeout(1000);
            chooseAndUpgrade(dialog);
            armedAfterClick = upgrade->isArmed();
            QTRY_COMPARE_WITH_TIMEOUT(m_boxes.size(), 1, 30000);
            stillUpgrading = UIGlobalConfig::instance()->isUpgrading() || upgrade->isArmed();
            // The link answers after the upgrade gave up.
            const int answers = m_rig->traffic().updates.value(System_Status);
            QTRY_VERIFY_WITH_TIMEOUT(m_rig->traffic().updates.value(System_Status) > answers, 30000);
            MainWindowRig::settle();
            dialog->findChild<QPushButton*>(QStringLiteral("pushButtonCancel"))->click();
        });
        action(*m_rig, "actionFirmwareUpgrade")->trigger();
        MainWindowRig::settle();

        QCOMPARE(device.bootloaderRequests(), requestsBefore + 1);
        QVERIFY(!device.inBootloader());
        QCOMPARE(armedAfterClick, fault == int(SimulatedVT40::RestartFault::Ignored));
        QVERIFY(!stillUpgrading);
        QCOMPARE(m_boxes, QStringList{notice});
        QVERIFY(m_rig->window().isDeviceConnected());

        // The cable is pulled.
        device.detach();
        QTRY_COMPARE_WITH_TIMEOUT(m_boxes.size(), 2, 30000);
        const QStringList lost{QStringLiteral("连接超时!"), QStringLiteral("连接设备失败!")};
        QVERIFY2(lost.contains(m_boxes.at(1)), qPrintable(m_boxes.join(QLatin1Char('|'))));
        QCOMPARE(m_upgradingAtBox, (QList<bool>{false, false}));
        QTRY_VERIFY(!m_rig->window().isDeviceConnected());
        QCOMPARE(connectButton->status(), int(CONNECT_STATUS_DISCONNECT));

        // Plugged in again for what follows.
        device.setRestartFault(SimulatedVT40::RestartFault::None);
        device.attach(m_rig->backend());
        QTRY_VERIFY_WITH_TIMEOUT(connectButton->isEnabled(), 10000);
        QTRY_COMPARE(QApplication::activeModalWidget(), nullptr);
    }
};

QTEST_MAIN(tst_window_upgrade)
#include "tst_window_upgrade.moc"
