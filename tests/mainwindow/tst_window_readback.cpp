// The window against a simulated VT40 that refuses, cuts or loses things:
// a read-out with a block that does not arrive whole shows the device's
// values after asking again, or says which values it could not read and
// saves no mode file from them; a write the device refuses leaves the
// window showing what the device holds; an archive import cut short by a
// silent or removed device ends with the failure shown, and the device is
// unmuted when it is connected again; a device pulled out in a burst of
// changes connects again at the first click; a mode-file upload cut short is shown
// too, and the window reads the device back or names what it cannot know;
// no mode file is saved before the connect's read-out has ended.
#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

#include "Bytes.h"
#include "DeviceBlocks.h"
#include "Dialog.h"
#include "FileDialogs.h"
#include "FileRefusalText.h"
#include "MainWindowFixture.h"
#include "ModalDialogs.h"
#include "ModeImageSamples.h"
#include "PushButtonSwitch.h"
#include "TestFiles.h"
#include "TestWaits.h"
#include "WidgetTitle.h"
#include "WidgetTop.h"

namespace {

// Device values of their own in the blocks the tests look at.
void seed(SimulatedVT40& device)
{
    QByteArray system = device.block(0);
    putFloat(system, 36, -17.5f);  // master level
    QVERIFY(device.setBlock(0, system));
    for (int ch = 1; ch <= 7; ++ch) {
        QByteArray b = device.block(ch);
        putFloat(b, 3, -1.5f * ch);  // level
        b[1] = char(ch % 2);         // mute
        QVERIFY(device.setBlock(ch, b));
    }
    for (int tone = 0x20; tone <= 0x23; ++tone) {
        QByteArray t = device.block(tone);
        t[4] = char(95);   // bass -2.5 dB
        t[10] = char(133);  // mid +1.3 dB
        t[16] = char(150);  // treble +3.0 dB
        QVERIFY(device.setBlock(tone, t));
    }
}

QString blockName(int block)
{
    return block == 0 ? QStringLiteral("系统参数")
         : block <= 7 ? QStringLiteral("CH%1").arg(block)
                      : QStringLiteral("音调");
}

// Every block the device holds.
QByteArray deviceBlocks(MainWindowRig& rig)
{
    QByteArray all;
    for (int b : {0, 1, 2, 3, 4, 5, 6, 7, 0x20, 0x21, 0x22, 0x23})
        all += rig.block(b);
    return all;
}

QString transferFailedText()
{
    FileRefusal refusal;
    refusal.request = FUNC_LOAD_MODE_FILE;
    refusal.reason = FILE_REFUSED_TRANSFER_FAILED;
    return FileRefusalText::text(refusal);
}

}  // namespace

class tst_window_readback : public QObject {
    Q_OBJECT

    // Clicks connect and waits until the window is connected, has the DSP
    // switch, and `settled` holds.
    bool connectUntil(MainWindowRig& rig, const std::function<bool()>& settled)
    {
        auto* button = rig.find<QPushButton>(QStringLiteral("pushButtonConnect"));
        if (!QTest::qWaitFor([&] { return button->isEnabled(); }, kWaitMs))
            return false;
        const int dspBefore = rig.traffic().updates.value(DW510_System_DSPEnable);
        QTest::mouseClick(button, Qt::LeftButton);
        const bool ok = QTest::qWaitFor([&] {
            return rig.window().isDeviceConnected()
                && rig.traffic().updates.value(DW510_System_DSPEnable) > dspBefore && settled();
        }, kWaitMs);
        MainWindowRig::settle();
        return ok;
    }

    // The window has applied the end of the link's read-out.
    static bool linkReadOutEnded(MainWindowRig& rig)
    {
        for (const QPair<int, int>& r : rig.traffic().results)
            if (r.first == FUNC_READ_ALL_MODULES)
                return !rig.window().linkReadOutPending();
        return false;
    }

    // What the window shows of `block` equals what the device holds.
    void checkShown(MainWindowRig& rig, int block)
    {
        const QByteArray held = rig.block(block);
        if (block == 0) {
            auto* master = rig.find<QLineEdit>(QStringLiteral("editMainVolume"));
            QVERIFY(master);
            QCOMPARE(QString(master->text()).remove(QStringLiteral("dB")).toFloat(), floatAt(held, 36));
        } else if (block <= 7) {
            auto* level = rig.find<QLineEdit>(QStringLiteral("editChannelLevel%1").arg(block));
            auto* mute = rig.find<PushButtonSwitch>(QStringLiteral("switchChannelMute%1").arg(block));
            QVERIFY(level && mute);
            QCOMPARE(level->text().toFloat(), floatAt(held, 3));
            QCOMPARE(int(mute->value()), int(held[1]));
        } else {
            WidgetTitle* title = rig.window().title();
            QCOMPARE(title->toneCode(Tone_Bass), int(std::uint8_t(held[4])));
            QCOMPARE(title->toneCode(Tone_Mid), int(std::uint8_t(held[10])));
            QCOMPARE(title->toneCode(Tone_Treble), int(std::uint8_t(held[16])));
        }
    }

private slots:
    // A refused, cut or empty block answer at the connect read-out: asked
    // again, the device's values are shown; never whole, the window names
    // what it could not read, keeps no mode file from it, and a later
    // complete read-out clears the notice.
    void readOutWithABlockNotWhole_data()
    {
        QTest::addColumn<int>("block");
        QTest::addColumn<int>("fault");
        QTest::addColumn<bool>("recovers");
        using F = SimulatedVT40::BlockFault;
        QTest::newRow("system block refused twice") << 0 << int(F::Refused) << true;
        QTest::newRow("system block always empty") << 0 << int(F::Empty) << false;
        QTest::newRow("CH3 cut twice") << 3 << int(F::Cut) << true;
        QTest::newRow("CH3 always refused") << 3 << int(F::Refused) << false;
        QTest::newRow("CH7 always cut") << 7 << int(F::Cut) << false;
        QTest::newRow("tone 0x21 empty twice") << 0x21 << int(F::Empty) << true;
        QTest::newRow("tone 0x21 always cut") << 0x21 << int(F::Cut) << false;
    }
    void readOutWithABlockNotWhole()
    {
        QFETCH(int, block);
        QFETCH(int, fault);
        QFETCH(bool, recovers);
        MainWindowRig rig(SimulatedVT40::VT40C);
        seed(rig.device());
        if (QTest::currentTestFailed())
            return;
        rig.device().setBlockReadFault(block, SimulatedVT40::BlockFault(fault), recovers ? 2 : -1, 12);
        NoticeCloser notices;
        auto* notice = rig.find<QLabel>(QStringLiteral("labelReadOutIncomplete"));
        QVERIFY(notice);
        DW510_MainWindow& w = rig.window();

        if (recovers) {
            QVERIFY(connectUntil(rig, [&] { return rig.traffic().blockUpdates.size() == 12; }));
            checkShown(rig, block);
            QVERIFY(!notice->isVisible());
            QCOMPARE(w.unknownBlocks(), 0);
            QVERIFY(notices.texts.isEmpty());
            return;
        }

        QVERIFY(connectUntil(rig, [&] { return w.unknownBlocks() != 0; }));
        QCOMPARE(w.unknownBlocks(), deviceBlockBit(block));
        QVERIFY(!rig.traffic().blockUpdates.contains(block));
        QVERIFY(notice->isVisible());
        QVERIFY2(notice->text().contains(blockName(block)), qPrintable(notice->text()));
        QVERIFY(notice->text().startsWith(QStringLiteral("设备参数读取不完整")));
        QVERIFY(!notice->toolTip().isEmpty());
        QVERIFY(notices.texts.isEmpty());

        // A mode file holds channels and tone, not the system block.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("incomplete.dat"));
        triggerWithFile(rig, "actionExport", path);
        if (block == 0) {
            QTRY_COMPARE_WITH_TIMEOUT(QFileInfo(path).size(), qint64(MODE_IMAGE_SIZE), kWaitMs);
            QVERIFY(notices.texts.isEmpty());
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(notices.said(QStringLiteral("参数读取不完整, 未保存!")), kWaitMs);
            // The refusal is decided in the window: nothing left for the device side.
            QVERIFY(!rig.traffic().windowFunctions.contains(FUNC_SAVE_MODE_FILE));
            QVERIFY(!QFileInfo::exists(path));
        }

        // The device answers whole again: a complete read-out clears it all.
        rig.device().setBlockReadFault(block, SimulatedVT40::BlockFault(fault), 0);
        emit w.evt_systemFunc(newSystemData(FUNC_READ_ALL_MODULES, CATEGORY_READ_ALL), false);
        QTRY_COMPARE_WITH_TIMEOUT(w.unknownBlocks(), 0, kWaitMs);
        MainWindowRig::settle();
        QVERIFY(!notice->isVisible());
        checkShown(rig, block);
        const int noticesBefore = notices.texts.size();
        const QString again = dir.filePath(QStringLiteral("complete.dat"));
        triggerWithFile(rig, "actionExport", again);
        QTRY_COMPARE_WITH_TIMEOUT(QFileInfo(again).size(), qint64(MODE_IMAGE_SIZE), kWaitMs);
        QCOMPARE(notices.texts.size(), noticesBefore);
        // Read-outs, notices and saves wrote nothing to the device.
        QVERIFY(rig.parameterWrites().isEmpty());
    }

    // The notice follows the language.
    void noticeInEnglish()
    {
        MainWindowRig rig(SimulatedVT40::VT40B);
        rig.device().setBlockReadFault(5, SimulatedVT40::BlockFault::Refused);
        rig.device().setBlockReadFault(0x23, SimulatedVT40::BlockFault::Empty);
        DW510_MainWindow& w = rig.window();
        QVERIFY(connectUntil(rig, [&] { return w.unknownBlocks() == (deviceBlockBit(5) | deviceBlockBit(0x23)); }));
        auto* notice = rig.find<QLabel>(QStringLiteral("labelReadOutIncomplete"));
        QCOMPARE(notice->text(), QStringLiteral("设备参数读取不完整: CH5, 音调"));
        action(rig, "actionEnglish")->trigger();
        QCOMPARE(notice->text(), QStringLiteral("Read-out incomplete: CH5, Tone"));
        QVERIFY(notice->toolTip().contains(QStringLiteral("could not be read from the device")));
        action(rig, "actionChinese")->trigger();
        QCOMPARE(notice->text(), QStringLiteral("设备参数读取不完整: CH5, 音调"));
    }

    // A write the device refuses: the window reads the block back and shows
    // the device's value, not the one it sent.
    void refusedWriteShowsTheDeviceValue_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("module");
        QTest::addColumn<int>("address");
        QTest::newRow("CH3 level") << "editChannelLevel3" << 3 << 3;
        QTest::newRow("CH6 mute") << "switchChannelMute6" << 6 << 1;
        QTest::newRow("master mute") << "switchMainMute" << 0 << 13;
        QTest::newRow("DSP switch") << "switchDsp" << 0 << 0x27;
    }
    void refusedWriteShowsTheDeviceValue()
    {
        QFETCH(QString, control);
        QFETCH(int, module);
        QFETCH(int, address);
        MainWindowRig rig(SimulatedVT40::VT40B);
        seed(rig.device());
        if (QTest::currentTestFailed())
            return;
        QVERIFY(rig.connectDevice());
        rig.device().setRefuseTarget(module, address, true);
        const int readsBefore = rig.blocksRead() + rig.traffic().updates.value(DW510_System_DSPEnable);

        QWidget* widget = rig.find<QWidget>(control);
        QVERIFY(widget);
        if (auto* field = qobject_cast<QLineEdit*>(widget)) {
            field->setFocus();
            field->selectAll();
            QTest::keyClicks(field, QStringLiteral("-10"));
            QTest::keyClick(field, Qt::Key_Return);
        } else {
            QTest::mouseClick(widget, Qt::LeftButton);
        }
        // Sent, refused, read back.
        QTRY_VERIFY_WITH_TIMEOUT(!rig.payloadsTo(module, address).isEmpty(), kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(rig.blocksRead() + rig.traffic().updates.value(DW510_System_DSPEnable) > readsBefore,
                                 kWaitMs);
        MainWindowRig::settle();
        if (control == QLatin1String("switchDsp")) {
            auto* dsp = rig.find<PushButtonSwitch>(control);
            QTRY_VERIFY_WITH_TIMEOUT(dsp->isOn(), kWaitMs);
            QVERIFY(rig.device().dspEnabled());
            QVERIFY(rig.window().currentPage()->isEnabled());
        } else if (module == 0) {
            QTRY_COMPARE_WITH_TIMEOUT(int(rig.find<PushButtonSwitch>(control)->value()), 0, kWaitMs);
            QCOMPARE(rig.blockByte(0, 40), 0);
        } else if (address == 3) {
            QTRY_COMPARE_WITH_TIMEOUT(rig.find<QLineEdit>(control)->text().toFloat(), -1.5f * module, kWaitMs);
            QCOMPARE(rig.blockFloat(module, 3), -1.5f * module);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(int(rig.find<PushButtonSwitch>(control)->value()), module % 2, kWaitMs);
            QCOMPARE(rig.blockByte(module, 1), module % 2);
        }
        QCOMPARE(rig.window().unknownBlocks(), 0);
    }

    // A mode-file upload the device refuses part-way, or cut by a device
    // that falls silent or is pulled out: the user is told the file did not
    // go in whole, nothing but the pieces reached the device, and the window
    // shows the device's values (read back) or names the blocks it cannot
    // know until a later read-out reads them.
    void failedUploadIsShown_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("at");  // request to the mode-file target: 1 the size message
        using F = SimulatedVT40::TargetFault;
        QTest::newRow("refused at the size message") << int(F::Refused) << 1;
        QTest::newRow("refused at the sixth piece") << int(F::Refused) << 7;
        QTest::newRow("device silent at the sixth piece") << int(F::Silent) << 7;
        QTest::newRow("device removed at the sixth piece") << int(F::Removed) << 7;
    }
    void failedUploadIsShown()
    {
        QFETCH(int, fault);
        QFETCH(int, at);
        const bool answered = SimulatedVT40::TargetFault(fault) == SimulatedVT40::TargetFault::Refused;
        MainWindowRig rig(SimulatedVT40::VT40C);
        seed(rig.device());
        if (QTest::currentTestFailed())
            return;
        DW510_MainWindow& w = rig.window();
        auto* warning = rig.find<QLabel>(QStringLiteral("labelReadOutIncomplete"));
        QVERIFY(warning);
        QVERIFY(connectUntil(rig, [&] { return linkReadOutEnded(rig); }));
        QCOMPARE(w.unknownBlocks(), 0);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("other.dat"));
        QVERIFY(writeFile(path, ModeSample::modeImage(5)));
        const QByteArray held = deviceBlocks(rig);
        const int writesBefore = rig.parameterWrites().size();
        const int blocksBefore = rig.blocksRead();

        NoticeCloser notices;
        rig.device().setTargetFaultAt(0, System_Mode_File, at, SimulatedVT40::TargetFault(fault));
        triggerWithFile(rig, "actionImport", path);
        QTRY_VERIFY_WITH_TIMEOUT(notices.said(transferFailedText()), kWaitMs);

        if (answered) {
            // Read back: the window shows what the device holds again.
            QTRY_VERIFY_WITH_TIMEOUT(rig.blocksRead() >= blocksBefore + 12, kWaitMs);
            QVERIFY(rig.drain(kWaitMs));
            for (int block : {1, 2, 3, 4, 5, 6, 7, 0x20}) {
                checkShown(rig, block);
                if (QTest::currentTestFailed())
                    return;
            }
            QCOMPARE(w.unknownBlocks(), 0);
            QVERIFY(!warning->isVisible());
        } else {
            // The window says which values it cannot know, and saves none.
            const int unknown = DEVICE_BLOCKS_CHANNELS | DEVICE_BLOCKS_TONE;
            QTRY_COMPARE_WITH_TIMEOUT(w.unknownBlocks() & unknown, unknown, kWaitMs);
            QTRY_VERIFY_WITH_TIMEOUT(!w.isDeviceConnected(), kWaitMs);
            MainWindowRig::settle();
            QVERIFY(warning->isVisible());
            QVERIFY(warning->text().startsWith(QStringLiteral("设备参数读取不完整: CH1, CH2")));
            QVERIFY2(warning->toolTip().contains(QStringLiteral("CH7/8, 音调")), qPrintable(warning->toolTip()));
            const QString unsaved = dir.filePath(QStringLiteral("unsaved.dat"));
            triggerWithFile(rig, "actionExport", unsaved);
            QTRY_VERIFY_WITH_TIMEOUT(notices.said(QStringLiteral("参数读取不完整, 未保存!")), kWaitMs);
            QVERIFY(!QFileInfo::exists(unsaved));
        }
        // Only the pieces up to the fault reached the device (the one left
        // unanswered sent again by the transport), and it took none of the file.
        const QList<SimulatedVT40::Request> writes = rig.parameterWrites();
        QVERIFY(writes.size() >= writesBefore + at);
        const int last = writesBefore + at - 1;
        for (int i = writesBefore; i < writes.size(); ++i) {
            QCOMPARE(int(writes[i].frame.address), int(System_Mode_File));
            if (i > last)
                QCOMPARE(writes[i].frame.payload, writes[last].frame.payload);
        }
        QCOMPARE(deviceBlocks(rig), held);
        if (answered)
            return;

        // Back and connected again: the read-out shows the device, the
        // warning goes, and nothing was written meanwhile.
        rig.device().clearRequests();
        if (SimulatedVT40::TargetFault(fault) == SimulatedVT40::TargetFault::Removed)
            rig.device().attach(rig.backend());
        else
            rig.device().setSilent(false);
        QVERIFY(connectUntil(rig, [&] { return linkReadOutEnded(rig); }));
        QCOMPARE(w.unknownBlocks(), 0);
        QVERIFY(!warning->isVisible());
        for (int block : {1, 2, 3, 4, 5, 6, 7, 0x20}) {
            checkShown(rig, block);
            if (QTest::currentTestFailed())
                return;
        }
        QVERIFY(rig.parameterWrites().isEmpty());
        QCOMPARE(deviceBlocks(rig), held);
    }

    // A mode file saved before the connect's read-out has ended would mix
    // the window's defaults with the device's values: it is refused with a
    // notice from the click until the read-out's end, and saved as ever
    // after it, or with no device ever connected.
    void saveWaitsForTheConnectReadOut_data()
    {
        QTest::addColumn<QString>("when");
        QTest::newRow("no device ever connected") << "never";
        QTest::newRow("right after the connect click") << "click";
        QTest::newRow("linked, read-out running") << "reading";
        QTest::newRow("after the read-out") << "after";
    }
    void saveWaitsForTheConnectReadOut()
    {
        QFETCH(QString, when);
        MainWindowRig rig(SimulatedVT40::VT40C);
        seed(rig.device());
        if (QTest::currentTestFailed())
            return;
        DW510_MainWindow& w = rig.window();
        QTemporaryDir dir;
        const QString early = dir.filePath(QStringLiteral("early.dat"));
        NoticeCloser notices;
        auto* button = rig.find<QPushButton>(QStringLiteral("pushButtonConnect"));
        QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), kWaitMs);

        if (when == QLatin1String("never")) {
            triggerWithFile(rig, "actionExport", early);
            QTRY_COMPARE_WITH_TIMEOUT(QFileInfo(early).size(), qint64(MODE_IMAGE_SIZE), kWaitMs);
            QVERIFY(notices.texts.isEmpty());
            QCOMPARE(rig.device().requestCount(), 0);
            return;
        }

        bool savedWhileLinked = false;
        if (when == QLatin1String("click")) {
            QTest::mouseClick(button, Qt::LeftButton);
            triggerWithFile(rig, "actionExport", early);
        } else if (when == QLatin1String("reading")) {
            // At the first block of the read-out the window has the link's
            // result, and the read-out's end is still to come: the save is
            // asked for in between.
            QObject hook;
            QObject::connect(rig.deviceManager(), &VirtualDeviceManager::evt_updateUi, &hook,
                             [&](RequestData* data) {
                                 if (!data || data->id != System_Read_Module)
                                     return;
                                 QObject::disconnect(rig.deviceManager(), nullptr, &hook, nullptr);
                                 QMetaObject::invokeMethod(&w, [&] {
                                     savedWhileLinked = w.isDeviceConnected() && w.linkReadOutPending();
                                     triggerWithFile(rig, "actionExport", early);
                                 }, Qt::QueuedConnection);
                             }, Qt::DirectConnection);
            QTest::mouseClick(button, Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(!notices.texts.isEmpty(), kWaitMs);
            QVERIFY(savedWhileLinked);
        }
        if (when != QLatin1String("after")) {
            QTRY_VERIFY_WITH_TIMEOUT(notices.said(QStringLiteral("设备参数读取中, 未保存!")), kWaitMs);
            QVERIFY(!rig.traffic().windowFunctions.contains(FUNC_SAVE_MODE_FILE));
        } else {
            QTest::mouseClick(button, Qt::LeftButton);
        }
        QTRY_VERIFY_WITH_TIMEOUT(w.isDeviceConnected() && linkReadOutEnded(rig), kWaitMs);
        MainWindowRig::settle();
        QVERIFY(!QFileInfo::exists(early));

        // Once the read-out has ended the file holds the device's values.
        const int noticesBefore = notices.texts.size();
        const QString saved = dir.filePath(QStringLiteral("saved.dat"));
        triggerWithFile(rig, "actionExport", saved);
        QTRY_COMPARE_WITH_TIMEOUT(QFileInfo(saved).size(), qint64(MODE_IMAGE_SIZE), kWaitMs);
        const QByteArray image = readFile(saved);
        for (int ch = 1; ch <= OUTPUT_CHANNEL_COUNT; ++ch) {
            QCOMPARE(floatAt(image, modeChannelOffset(ch) + 3), rig.blockFloat(ch, 3));
            QCOMPARE(int(image[modeChannelOffset(ch) + 1]), rig.blockByte(ch, 1));
        }
        QCOMPARE(int(std::uint8_t(image[MODE_TONE_TAIL_OFFSET + 4])), rig.blockByte(0x20, 4));
        QCOMPARE(notices.texts.size(), noticesBefore);
        QVERIFY(rig.parameterWrites().isEmpty());
    }

    // An archive import cut at a late piece by a device that falls silent or
    // is pulled out: the progress dialog shows the failure and says the
    // presets may be partly written; connected again, the device is unmuted.
    void importCutLate_data()
    {
        QTest::addColumn<bool>("removed");
        QTest::addColumn<int>("cutAt");  // requests from the import's start
        QTest::newRow("device silent") << false << 95;
        QTest::newRow("device removed") << true << 95;
        QTest::newRow("device silent at the third request") << false << 3;
    }
    void importCutLate()
    {
        QFETCH(bool, removed);
        QFETCH(int, cutAt);
        MainWindowRig rig(SimulatedVT40::VT40B, true, 200);
        QVERIFY(rig.connectDevice());
        QCOMPARE(rig.blockByte(0, 40), 0);

        SimulatedVT40 other(SimulatedVT40::VT40B);
        QByteArray archive(ARCHIVE_HEADER_SIZE, '\0');
        for (int n = 1; n <= ARCHIVE_MODE_COUNT; ++n)
            archive += other.preset(n);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("all.datAll"));
        QVERIFY(writeFile(path, archive));

        NoticeCloser notices;
        QProgressDialog* progress = rig.window().progressDialog();
        // Gone at the 95th request from here: the mute, most of the 108
        // pieces and the heart-beat's status reads come before. At the third,
        // the mute and a piece or a status read come before.
        if (removed)
            rig.device().setRemoveAt(cutAt);
        else
            rig.device().setSilentAt(cutAt);
        triggerWithFile(rig, "actionImportAll", path);

        QTRY_VERIFY_WITH_TIMEOUT(!rig.window().transferRunning(), kWaitMs);
        QVERIFY(progress->isVisible());
        if (cutAt > 3)
            QTRY_COMPARE_WITH_TIMEOUT(progress->labelText(), QStringLiteral("传输异常!\n预设可能只写入了一部分!"),
                                      kWaitMs);
        else
            QTRY_VERIFY_WITH_TIMEOUT(progress->labelText().startsWith(QStringLiteral("传输异常!")), kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!rig.window().isDeviceConnected(), kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!notices.texts.isEmpty(), kWaitMs);  // the lost link was said too
        QCOMPARE(rig.blockByte(0, 40), 1);  // muted by the import, and still
        QTest::mouseClick(rig.find<QPushButton>(QStringLiteral("pushButtonProgressCancel")), Qt::LeftButton);
        QVERIFY(!progress->isVisible());

        // Back: plugged in again, or answering again; the user connects.
        rig.device().clearRequests();
        if (removed)
            rig.device().attach(rig.backend());
        else
            rig.device().setSilent(false);
        QTRY_VERIFY_WITH_TIMEOUT(rig.find<QPushButton>(QStringLiteral("pushButtonConnect"))->isEnabled(), kWaitMs);
        QVERIFY(rig.connectDevice());
        QTRY_COMPARE_WITH_TIMEOUT(rig.blockByte(0, 40), 0, kWaitMs);
        MainWindowRig::settle();
        QTRY_COMPARE_WITH_TIMEOUT(int(rig.find<PushButtonSwitch>(QStringLiteral("switchMainMute"))->value()), 0,
                                  kWaitMs);
        // The unmute is all that was written since.
        const QList<SimulatedVT40::Request> writes = rig.parameterWrites();
        QVERIFY(!writes.isEmpty());
        for (const SimulatedVT40::Request& r : writes) {
            QCOMPARE(int(r.frame.module), 0);
            QCOMPARE(int(r.frame.address), int(System_Master_Mute));
            QCOMPARE(r.frame.payload, QByteArray(1, '\0'));
        }
    }

    // The device is pulled out while a slider burst keeps the link busy, so
    // heart-beat status reads of the lost link are still on their way when
    // the first one's time-out ends it. Plugged back, one connect click
    // connects and the heart-beat goes on.
    void linkLostInABurstConnectsAtOnce_data()
    {
        QTest::addColumn<bool>("removed");  // else the device falls silent
        QTest::addColumn<int>("answerDelayMs");
        QTest::newRow("pulled out") << true << 0;
        QTest::newRow("slow device pulled out") << true << 30;
        QTest::newRow("silent") << false << 0;
        QTest::newRow("slow device silent") << false << 30;
    }
    void linkLostInABurstConnectsAtOnce()
    {
        QFETCH(bool, removed);
        QFETCH(int, answerDelayMs);
        MainWindowRig rig(SimulatedVT40::VT40B, true, 50, 20);
        QVERIFY(rig.connectDevice());
        NoticeCloser notices;
        rig.device().setAnswerDelay(answerDelayMs);
        auto* first = rig.find<QWidget>(QStringLiteral("sliderChannelLevel1"));
        auto* second = rig.find<QWidget>(QStringLiteral("sliderChannelLevel2"));
        QVERIFY(first && second);
        // Two targets in turn: each change goes out at once.
        for (int k = 0; k < 60; ++k) {
            QTest::keyClick(k % 2 ? first : second, Qt::Key_Down);
            if (k == 40 && removed)
                rig.device().detach();
            else if (k == 40)
                rig.device().setSilent(true);
            QTest::qWait(2);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!rig.window().isDeviceConnected(), kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!notices.texts.isEmpty(), kWaitMs);  // the lost link is said

        rig.device().setAnswerDelay(0);
        if (removed)
            rig.device().attach(rig.backend());
        else
            rig.device().setSilent(false);
        QTRY_VERIFY_WITH_TIMEOUT(rig.find<QPushButton>(QStringLiteral("pushButtonConnect"))->isEnabled(), kWaitMs);
        const int noticesBefore = notices.texts.size();
        QVERIFY(rig.connectDevice());
        // The heart-beat of the new link reads the status, and the link holds.
        const int statusBefore = rig.traffic().updates.value(System_Status);
        QTRY_VERIFY_WITH_TIMEOUT(rig.traffic().updates.value(System_Status) >= statusBefore + 3, kWaitMs);
        QVERIFY(rig.window().isDeviceConnected());
        QCOMPARE(notices.texts.size(), noticesBefore);
    }
};

QTEST_MAIN(tst_window_readback)
#include "tst_window_readback.moc"
