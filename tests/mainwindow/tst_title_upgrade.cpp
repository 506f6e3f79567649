// The firmware upgrade opened from the title bar's Options menu of the real
// window, built and wired as start-up builds it and connected to the
// simulated VT40: the chosen image reaches the bootloader byte for byte, the
// user is told how it went, and the device comes back.
#include <QDir>
#include <QPointer>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "Dialog.h"
#include "DialogUpgrade.h"
#include "FileDialogs.h"
#include "FirmwareFiles.h"
#include "ModalDialogs.h"
#include "TitleWindowSupport.h"
#include "UIGlobalConfig.h"

namespace {

// A firmware file with one code package: 64 KiB of boot area, then `sent`.
QByteArray firmwareFile(const QByteArray& sent)
{
    QByteArray code(FirmwareFiles::kBootArea, '\0');
    for (int i = 0; i < code.size(); ++i)
        code[i] = char(i * 7);
    code.append(sent);
    return FirmwareFiles::file({FirmwareFiles::codePackage(code, 0)});
}

}  // namespace

class tst_title_upgrade : public QObject {
    Q_OBJECT

private:
    TitleWindow w;
    QTemporaryDir m_dir;
    QString m_oldCurrent;
    std::unique_ptr<NoticeCloser> m_notices;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_oldCurrent = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_dir.path()));  // "code.bin"
        w.build();
        QVERIFY(w.connect());
        // Notices that come up over the upgrade dialog are read and closed.
        m_notices = std::make_unique<NoticeCloser>();
    }

    void cleanupTestCase()
    {
        m_notices.reset();
        FileDialogs::setAnswerer(nullptr);
        w.rig.reset();
        QDir::setCurrent(m_oldCurrent);
    }

    void upgradeFromTheOptionsMenu()
    {
        QByteArray sent(3 * 4096 + 1000, '\0');
        for (int i = 0; i < sent.size(); ++i)
            sent[i] = char((i * 31) ^ (i >> 8));
        const QString path = m_dir.filePath(QStringLiteral("vt40.fw"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(firmwareFile(sent));
        file.close();
        FileDialogs::setAnswerer([path](FileDialogs::Mode, const QString&, const QString&, const QString&) {
            return path;
        });

        SimulatedVT40& device = w.device();
        bool upgradingWhileArmed = false;
        whenModal([&](QDialog* dialog) {
            QVERIFY(qobject_cast<DialogUpgrade*>(dialog));
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("pushButtonFileChoose")),
                              Qt::LeftButton);
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("pushButtonUpgrade")),
                              Qt::LeftButton);
            upgradingWhileArmed = UIGlobalConfig::instance()->isUpgrading();
            QTRY_COMPARE_WITH_TIMEOUT(device.bootloader().closingResult(), QByteArray("ok"), 30000);
            QTRY_COMPARE_WITH_TIMEOUT(m_notices->texts.size(), 1, 10000);
            QCOMPARE(dialog->findChild<QProgressBar*>(QStringLiteral("progressBar"))->value(), 100);
            dialog->findChild<QPushButton*>(QStringLiteral("pushButtonCancel"))->click();
        });
        w.action("actionFirmwareUpgrade")->trigger();

        QVERIFY(upgradingWhileArmed);
        QCOMPARE(device.bootloaderRequests(), 1);
        QCOMPARE(device.bootloader().code(), sent + QByteArray(4 * 4096 - sent.size(), '\0'));
        QCOMPARE(m_notices->texts, QStringList{QStringLiteral("升级成功!")});
        QVERIFY(!UIGlobalConfig::instance()->isUpgrading());
        QTRY_VERIFY(!device.inBootloader());
        QTRY_COMPARE(QApplication::activeModalWidget(), nullptr);
        QFile copy(m_dir.filePath(QStringLiteral("code.bin")));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), device.bootloader().code());
    }
};

QTEST_MAIN(tst_title_upgrade)
#include "tst_title_upgrade.moc"
