// The Options and Scenes menus of the title bar.
#include "WidgetTitle.h"

#include <QAction>
#include <QDebug>
#include <QEventLoop>
#include <QDeadlineTimer>
#include <QPointer>
#include <QTimer>

#include <cmath>

#include "Dialog.h"
#include "DialogNoise.h"
#include "DialogUpgrade.h"
#include "FileDialogs.h"
#include "LanguageSwitch.h"

// ---------------------------------------------------------------- language

void WidgetTitle::on_action_1()
{
    qDebug() << "Enclish";
}

void WidgetTitle::on_action_6()
{
    qDebug() << "English";
    // The signal carries whatever switchLanguage() returns, not the constant asked for, so
    // receivers follow its result.
    emit evt_languageChanged(switchLanguage(appTranslator, LANGUAGE_ENGLISH));
}

void WidgetTitle::on_action_7()
{
    qDebug() << "中文";
    emit evt_languageChanged(switchLanguage(appTranslator, LANGUAGE_CHINESE));
}

// ---------------------------------------------------------------- device

void WidgetTitle::on_action_2()
{
    qDebug() << "恢复出厂设置";
    const int result = DialogReset::showConfirm(this, tr("  提示"), tr("该操作会恢复到出厂时的状态"), tr("确认"),
                                                tr("取消"), tr("警告!"));
    // Only 1 counts as confirmation; on any other result the method leaves before a request is
    // built or the UI is reset.
    if (result != 1) {
        qDebug() << "取消";
        return;
    }
    qDebug() << "确定";
    RequestData* reset = newRequest(DATA_TYPE_U8, System_Factory_Reset, CMD_WRITE);
    reset->data[0] = FACTORY_RESET_CODE;
    qDebug() << "恢复出厂设置" << FACTORY_RESET_CODE;
    sendData(reset);
    // The read must be sent after the reset command, so that the values asked for are those left
    // by the reset and not the earlier ones.
    sendReadAll();
    emit evt_resetUI();
}

void WidgetTitle::on_action_3()
{
    qDebug() << "查看固件版本号";
    const int result = DialogReset::showNotice(this, tr("  提示"), m_firmwareVersion);
    qDebug() << (result == 1 ? "确定" : "取消");
}

void WidgetTitle::on_action_4()
{
    qDebug() << "查看软件版本号";
    const int result = DialogReset::showNotice(this, tr("  提示"), m_softwareVersion);
    qDebug() << (result == 1 ? "确定" : "取消");
}

void WidgetTitle::on_action_5()
{
    qDebug() << "固件升级";
    // The dialog frames itself and connects its own cancel and close buttons.
    QPointer<DialogUpgrade> dialog = new DialogUpgrade(this);
    if (dialog->exec() == 0)
        qDebug() << "取消";
    // exec() runs its own event loop, and the dialog can be destroyed meanwhile, for example along
    // with its parent. The QPointer is then null, and this test keeps deleteLater() from being
    // called on a dead object.
    if (dialog)
        dialog->deleteLater();
}

void WidgetTitle::on_action_15()
{
    qDebug() << "导出整机存档";
    QString path = FileDialogs::getSaveFileName(this, tr("保存"), QString(), QStringLiteral("*.datAll;"));
    // Leave before the suffix step: an empty path would otherwise become ".datAll" and be emitted
    // as a file name.
    if (path.isEmpty())
        return;
    if (!path.contains(QLatin1String(".datAll")))
        path += QLatin1String(".datAll");
    qDebug() << "导出整机存档路径：" << path;
    emit evt_allModeExport(path);
}

void WidgetTitle::on_action_16()
{
    qDebug() << "导入整机存档";
    const QString path = FileDialogs::getOpenFileName(this, tr("选择"), QString(), QStringLiteral("DATA(*.datAll)"));
    if (path.isEmpty())
        return;
    qDebug() << "导入整机存档路径：" << path;
    emit evt_allModeImport(path);
}

// ---------------------------------------------------------------- noise gate

void WidgetTitle::on_action_11()
{
    qDebug() << "噪声门阈值";
    QPointer<DialogNoise> dialog = new DialogNoise(m_noiseGate, this);
    dialog->setObjectName(QStringLiteral("dialogNoise"));
    // Connect before exec(), which returns only once the dialog has closed; both slots do their
    // work while it is still open.
    connect(dialog, &DialogNoise::evt_noiseAuto, this, &WidgetTitle::on_noiseAuto);
    connect(dialog, &DialogNoise::evt_noiseEnable, this, &WidgetTitle::on_noiseEnable);
    const int result = dialog->exec();
    qDebug() << (result == 1 ? "确定" : "取消");
    if (dialog)
        dialog->deleteLater();
}

void WidgetTitle::on_noiseEnable(int value)
{
    RequestData* data = newRequest(DATA_TYPE_U8, System_Noise_Gate, CMD_WRITE);
    data->data[0] = static_cast<std::uint8_t>(value & 0xFF);
    sendData(data);
    // Kept so that the next on_action_11() opens its dialog with the value last chosen here.
    m_noiseGate = value;
}

// Only asks for the threshold and returns at once. A reply counts when on_action_11SetUIValue() is
// called with a finite value.
void WidgetTitle::on_action_11Get()
{
    sendData(newRequest(DATA_TYPE_NONE, System_Noise, CMD_READ));
    qDebug() << "on_action_11Get";
}

// Asks the device for its threshold, keeps the event loop turning until the deadline, then writes
// the threshold back if an answer was counted meanwhile. The wait does not end at the first
// answer, so with several the latest value is written.
void WidgetTitle::on_noiseAuto()
{
    // Taken before the request goes out, so that an answer cannot slip in uncounted.
    // m_haveNoiseThreshold would not do as a test: an earlier answer or updateModuleInfo() may
    // already have set it.
    const unsigned answersBefore = m_noiseAnswers;
    on_action_11Get();

    // The answer comes back through the event loop; wait for it on the
    // monotonic clock.
    QPointer<WidgetTitle> self(this);
    const QDeadlineTimer deadline(m_noiseAutoWaitMs);
    while (!deadline.hasExpired()) {
        // Each pass runs the event loop for at most 50 ms and then looks at the deadline again.
        // With 20 ms left the timer gets 20; the lower bound of 1 keeps a pass from starting with
        // a zero or negative interval.
        QEventLoop loop;
        QTimer::singleShot(int(qMax<qint64>(1, qMin<qint64>(50, deadline.remainingTime()))), &loop,
                           &QEventLoop::quit);
        loop.exec();
        // Events handled in the nested loop may destroy the title bar. From then on no member may
        // be touched, so this check has to come before the counter is read.
        if (!self)
            return;
    }

    // A reply that is not a finite number does not raise the counter, so it is treated like no
    // reply and the device keeps its threshold.
    if (m_noiseAnswers == answersBefore) {
        qDebug() << "on_action_11Set: no threshold read from the device within" << m_noiseAutoWaitMs
                 << "ms; nothing written";
        return;
    }
    writeNoiseThreshold(m_noiseThreshold);
    qDebug() << "on_action_11Set = " << m_noiseThreshold;
}

void WidgetTitle::on_action_11Set(float value)
{
    qDebug() << "on_action_11Set" << value;
    if (!std::isfinite(value)) {
        qDebug() << "on_action_11Set: not a number; nothing written";
        return;
    }
    // Going through text rounds to one decimal: -45.26 becomes "-45.3" and then the nearest float.
    writeNoiseThreshold(QString::number(double(value), 'f', 1).toFloat());
}

// Does not test the value itself. on_action_11Set() rejects non-finite input first, and
// m_noiseThreshold is only ever assigned finite values, so a new caller must check as well.
void WidgetTitle::writeNoiseThreshold(float value)
{
    RequestData* data = newRequest(DATA_TYPE_FLOAT, System_Noise, CMD_WRITE);
    putValue<float>(data->data, value);
    sendData(data);
}

// Takes in the device's threshold without sending anything. Raising m_noiseAnswers is what tells a
// waiting on_noiseAuto() that it may write; a non-finite value changes neither the threshold nor
// the counter.
void WidgetTitle::on_action_11SetUIValue(float value)
{
    qDebug() << "on_action_11SetUIValue" << value;
    if (!std::isfinite(value)) {
        qDebug() << "on_action_11SetUIValue: the device's threshold is not a number; ignored";
        return;
    }
    m_noiseThreshold = value;
    m_haveNoiseThreshold = true;
    ++m_noiseAnswers;
}

// ---------------------------------------------------------------- scenes

void WidgetTitle::on_actionScene_1() {}
void WidgetTitle::on_actionScene_2() {}

void WidgetTitle::on_actionScene_3()
{
    qDebug() << "导入";
    const QString path = FileDialogs::getOpenFileName(this, tr("选择"), QString(), QStringLiteral("DATA(*.dat *.sce)"));
    if (path.isEmpty())
        return;
    qDebug() << "导入路径：" << path;
    emit evt_loadModeFile(path);
}

void WidgetTitle::on_actionScene_4()
{
    qDebug() << "导出";
    QString path = FileDialogs::getSaveFileName(this, tr("保存"), QString(), QStringLiteral("*.dat;"));
    if (path.isEmpty())
        return;
    if (!path.contains(QLatin1String(".dat")))
        path += QLatin1String(".dat");
    qDebug() << "导出路径" << path;
    emit evt_saveModeFile(path);
}

// Slots 5 to 10 recall presets 1 to 6 (slot number minus 4), and slots 11 to 16 store to the same
// presets (slot number minus 10).
void WidgetTitle::on_actionScene_5() { recallPreset(1); }
void WidgetTitle::on_actionScene_6() { recallPreset(2); }
void WidgetTitle::on_actionScene_7() { recallPreset(3); }
void WidgetTitle::on_actionScene_8() { recallPreset(4); }
void WidgetTitle::on_actionScene_9() { recallPreset(5); }
void WidgetTitle::on_actionScene_10() { recallPreset(6); }
void WidgetTitle::on_actionScene_11() { storePreset(1); }
void WidgetTitle::on_actionScene_12() { storePreset(2); }
void WidgetTitle::on_actionScene_13() { storePreset(3); }
void WidgetTitle::on_actionScene_14() { storePreset(4); }
void WidgetTitle::on_actionScene_15() { storePreset(5); }
void WidgetTitle::on_actionScene_16() { storePreset(6); }

// The order matters: the UI is reset first, then the device is told to switch, and only then is
// everything read, so the read follows the recall and cannot fetch the preset being left.
void WidgetTitle::recallPreset(int n)
{
    emit evt_resetUI();
    sendSceneCommand(SCENE_RECALL(n));
    qDebug() << "调用 " << n;
    sendReadAll();
}

// Unlike recallPreset(), this neither resets the UI nor requests a read.
void WidgetTitle::storePreset(int n)
{
    sendSceneCommand(SCENE_STORE(n));
    qDebug() << "保存 " << n;
}

void WidgetTitle::sendSceneCommand(std::uint8_t command)
{
    RequestData* data = newRequest(DATA_TYPE_SCENE, System_Scene, CMD_WRITE);
    data->data[0] = command;  // then three zero bytes
    sendData(data);
}

void WidgetTitle::sendReadAll()
{
    sendSystem(newSystemData(FUNC_READ_ALL_MODULES, CATEGORY_READ_ALL));
}

// Rewrites the texts of all twelve preset actions, so they must exist before the first call.
void WidgetTitle::setCurrentPreset(int n)
{
    for (int k = 1; k <= 6; ++k)
        m_actionRecallN[k - 1]->setText(QStringLiteral("  %1").arg(k));
    for (int k = 1; k <= 6; ++k)
        m_actionSaveN[k - 1]->setText(QStringLiteral("  %1").arg(k));
    // The plain texts set above have removed an older mark, so at most one entry carries it. For n
    // = 3 the entry at index 2 becomes "  3 √"; an n outside 1 to 6 leaves none marked. The save
    // entries never get a mark.
    if (n >= 1 && n <= 6)
        m_actionRecallN[n - 1]->setText(QStringLiteral("  %1 \u221A").arg(n));
}
