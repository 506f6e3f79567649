#include "DW510_MainWindow.h"

#include <QApplication>
#include <QDebug>
#include <QDesktopWidget>
#include <QKeyEvent>
#include <QProgressDialog>
#include <QTimer>

#include <cerrno>
#include <cmath>
#include <cstring>

#include "DeviceBlocks.h"
#include "DialogLogger.h"
#include "DialogRouteSetting.h"
#include "FileRefusalText.h"
#include "HidDeviceInterfaces.h"
#include "HoverRelease.h"
#include "Label.h"
#include "ModeImage.h"
#include "ModeImageCheck.h"
#include "PushButton.h"
#include "PushButtonSwitch.h"
#include "StyleSheets.h"
#include "UIGlobalConfig.h"
#include "WidgetBalanceShow.h"
#include "WidgetBottom.h"
#include "WidgetCar.h"
#include "WidgetChannel.h"
#include "WidgetConnect.h"
#include "WidgetCurve.h"
#include "WidgetCurveConfig.h"
#include "WidgetMainValume.h"
#include "WidgetPass.h"
#include "WidgetTitle.h"
#include "WidgetTop.h"

namespace {

constexpr int START_TIMER_MS = 100;
// The size the panels' pixel positions are given for.
const QSize DESIGN_SIZE(1200, 700);

// Bytes of the system block the window reads.
enum SystemBlockByte : int {
    SB_PRESET = 6,
    SB_DELAY_UNIT = 35,
    SB_MASTER_LEVEL = 36,
    SB_MASTER_MUTE = 40,
    SB_SOURCE_HIGH = 41,
    SB_SOURCE_LOW = 63,
    SB_LINK_FRONT = 64,
    SB_LINK_REAR = 65,
    SB_LINK_BASS = 66,
    SB_LINK_WHOLE = 67,
};

float floatAt(const std::uint8_t* at)
{
    return getValue<float>(at);
}

// A float from the device that may steer a control; NaN and infinities are
// logged and refused.
bool usable(float value, const char* what)
{
    if (std::isfinite(value))
        return true;
    qDebug() << "非法数值, 忽略" << what << value;
    return false;
}

const char UDEV_RULE_HINT[] = "70-vt40.rules";

}  // namespace

DW510_MainWindow::DW510_MainWindow(QWidget* parent)
    : Widget(parent)
{
    setObjectName(QStringLiteral("DW510_MainWindow"));
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("VT40"));
    // The sheet goes on before the children: set afterwards, it would
    // re-polish every control of the seven pages once more.
    setStyleSheet(styleDW510);

    m_title = new WidgetTitle(this);
    m_title->setObjectName(QStringLiteral("widgetTitle"));
    m_title->move(0, 0);
    connect(m_title, &Widget::evt_dataChanged, this, &Widget::evt_dataChanged);
    connect(m_title, &Widget::evt_systemFunc, this, &Widget::evt_systemFunc);
    connect(m_title, &WidgetTitle::evt_languageChanged, this, &DW510_MainWindow::on_languageChanged);
    connect(m_title, &WidgetTitle::evt_saveModeFile, this, &DW510_MainWindow::on_saveModeFile);
    connect(m_title, &WidgetTitle::evt_loadModeFile, this, &DW510_MainWindow::on_loadModeFile);
    connect(m_title, &WidgetTitle::evt_allModeExport, this, &DW510_MainWindow::on_allModeExport);
    connect(m_title, &WidgetTitle::evt_allModeImport, this, &DW510_MainWindow::on_allModeImport);
    connect(m_title, &WidgetTitle::evt_DSPSwitch, this, &DW510_MainWindow::on_DSPSwitch);
    connect(m_title, &WidgetTitle::evt_resetUI, this, &DW510_MainWindow::on_resetUI);

    // Six outputs until the device names its model.
    UIGlobalConfig::instance()->setDeviceModel(DEVICE_MODEL_VT40B);

    for (int ch = 1; ch <= OUTPUT_CHANNEL_COUNT; ++ch) {
        auto* page = new WidgetTop(channelBase(ch), ch, CHANNEL_BAND_COUNT[ch - 1], this);
        page->setObjectName(QStringLiteral("widgetTop%1").arg(ch));
        page->move(8, 56);
        page->hide();
        connect(page, &Widget::evt_dataChanged, this, &Widget::evt_dataChanged);
        connect(page, &Widget::evt_systemFunc, this, &Widget::evt_systemFunc);
        connect(page, &WidgetTop::evt_balanceClicked, this, &DW510_MainWindow::on_balanceClicked);
        m_pages.insert(ch, page);
    }
    m_currentPage = m_pages.first();
    m_currentPage->show();

    m_bottom = new WidgetBottom(this);
    m_bottom->setObjectName(QStringLiteral("widgetBottom"));
    m_bottom->move(13, 463);
    connect(m_bottom, &Widget::evt_dataChanged, this, &Widget::evt_dataChanged);
    connect(m_bottom, &Widget::evt_systemFunc, this, &Widget::evt_systemFunc);
    connect(m_bottom, &WidgetBottom::evt_channelChecked, this, &DW510_MainWindow::on_channelChecked);

    // A connect asked for by the user starts the wait for its read-out: until
    // it has ended the window shows its own values, or some of the device's,
    // not all of them. A disconnect ends the link and any transfer at once
    // (the record is read here, before it leaves the GUI thread).
    connect(this, &Widget::evt_systemFunc, this, [this](SystemData* request, bool) {
        if (request && request->funcId == FUNC_CONNECT)
            m_linkReadOut = LinkReadOut::Linking;
        if (!request || request->funcId != FUNC_DISCONNECT)
            return;
        m_connected = false;
        // An attempt given up; a read-out under way still ends (its reads fail).
        if (m_linkReadOut == LinkReadOut::Linking)
            m_linkReadOut = LinkReadOut::None;
        if (m_transferRunning)
            setProgress(TRANSFER_FAILED);
    });

    // A channel value the window writes is the device's from then on, not
    // one it held before and the panels did not show.
    // Counted before the request leaves: an answer is judged by what the
    // window had written when it is handled.
    connect(this, &Widget::evt_dataChanged, this, [this](RequestData* request) {
        m_untaken.forgetWrite(request);
        m_answerStamps.noteSent(request);
    });

    UIGlobalConfig* ui = UIGlobalConfig::instance();
    ui->addToAllFocusPages(m_bottom->getUIList());
    ui->loadFocusPage(1);

    for (WidgetTop* page : qAsConst(m_pages))
        connect(m_bottom, &WidgetBottom::evt_funcModeChanged, page, &WidgetTop::evt_funcModeChanged);

    resize(DESIGN_SIZE);
    ui->setUiReady(true);

    m_bottom->m_connect->setConnectEnabled(false);
    updateUsbDeviceList();
    RegisterDevice();
    buildReadOutNotice();
    captureLayout();

    m_startTimer = new QTimer(this);
    m_startTimer->setInterval(START_TIMER_MS);
    connect(m_startTimer, &QTimer::timeout, this, &DW510_MainWindow::on_timeout);
    m_startTimer->start();

    m_progressDialog = new QProgressDialog(this, Qt::WindowFlags());
    m_progressDialog->setObjectName(QStringLiteral("progressDialog"));
    m_progressDialog->cancel();
    m_progressCancel = new PushButtonSystem(this);
    m_progressCancel->setObjectName(QStringLiteral("pushButtonProgressCancel"));
    m_progressDialog->setCancelButton(m_progressCancel);
    HoverRelease::onHide(m_progressDialog);
    m_progressCancel->setEnabled(false);
    // A failure stays at 100 % with its text until the user closes it.
    m_progressDialog->setAutoReset(false);
    m_progressDialog->setAutoClose(false);
    m_progressDialog->repaint();
    const QRect desktop = QApplication::desktop()->geometry();
    m_progressDialog->move((desktop.width() - m_progressDialog->width()) / 2,
                           (desktop.height() - m_progressDialog->height()) / 2);
}

DW510_MainWindow::~DW510_MainWindow()
{
    // A field that still has the keyboard would commit on losing it while
    // the window is half destroyed; what it holds uncommitted is dropped.
    QWidget* focused = QApplication::focusWidget();
    if (focused && isAncestorOf(focused))
        focused->blockSignals(true);
    for (const QPointer<DialogLogger>& logger : qAsConst(m_logWindows))
        delete logger.data();
}

int DW510_MainWindow::deviceModel() const
{
    return UIGlobalConfig::instance()->deviceModel();
}

void DW510_MainWindow::destroyAppTranslator()
{
    QCoreApplication::removeTranslator(&appTranslator);
}

// ---------------------------------------------------------------- start-up

void DW510_MainWindow::on_timeout()
{
    qDebug() << "8888888888888888888";
    m_startTimer->stop();
    m_title->changeLogo();
    for (WidgetTop* page : qAsConst(m_pages))
        page->curve()->changeLogo();
}

// ---------------------------------------------------------------- pages

void DW510_MainWindow::on_channelChecked(int num)
{
    WidgetTop* page = m_pages.value(num, nullptr);
    if (!page)
        return;
    m_currentPage->hide();
    m_currentPage = page;
    m_currentPage->show();
    UIGlobalConfig::instance()->loadFocusPage(num);
}

void DW510_MainWindow::on_balanceClicked(bool flag)
{
    qDebug() << "on_balanceClicked" << flag;
    for (WidgetTop* page : qAsConst(m_pages))
        page->setBalance(flag);
}

void DW510_MainWindow::on_DSPSwitch(int value)
{
    qDebug() << "on_DSPSwitch" << value;
    if (value == 1) {
        m_currentPage->setEnabled(true);
        m_title->setControlsEnabled(true);
        m_title->setDspSwitch(1);
        m_title->showTips(3000, tr("DSP音效已开启"));
        m_bottom->setDspEnabled(true);
    } else if (value == 0) {
        m_currentPage->setEnabled(false);
        m_title->showTips(0, tr("DSP音效已关闭"));
        m_title->setControlsEnabled(false);
        m_title->setDspSwitch(0);
        m_bottom->setDspEnabled(false);
    }
}

void DW510_MainWindow::on_resetUI()
{
    WidgetChannel* channel = m_bottom->m_channel;
    WidgetConnect* column = m_bottom->m_connect;
    channel->on_funcModeChanged(0);
    column->resetFuncMode();
    channel->resetLinks();
    column->setLinkWholeIndex(0);
    channel->setLinkWhole(0);
    channel->setFrontLink(0);
    channel->setRearLink(0);
    channel->setBassLink(0);
    channel->setFrontLinkIndex(0);
    channel->setRearLinkIndex(0);
    channel->setBassLinkIndex(0);
}

void DW510_MainWindow::on_languageChanged(LANGUAGE_NUM language)
{
    qDebug() << "on_languageChanged";
    m_title->updateLanguageText(language);
    m_bottom->m_car->updateLanguageText(language);
    m_bottom->m_connect->updateLanguageText(language);
    m_bottom->m_channel->updateLanguageText(language);
    m_bottom->m_mainValume->updateLanguageText();
    for (WidgetTop* page : qAsConst(m_pages)) {
        page->balanceShow()->updateLanguageText();
        page->curveConfig()->updateLanguageText();
        page->pass()->updateLanguageText();
        PushButtonSwitchText* mode = page->modeSwitch();
        mode->setValue(static_cast<std::uint8_t>(mode->value()));
    }
    updateReadOutNotice();
    // The progress dialog's button in the language chosen (else Qt puts its
    // own default text there), placed again for the width of its text.
    m_progressDialog->setCancelButtonText(tr("取消"));
    QResizeEvent relayout(m_progressDialog->size(), m_progressDialog->size());
    QCoreApplication::sendEvent(m_progressDialog, &relayout);
}

void DW510_MainWindow::applyModel(int model, bool capture)
{
    UIGlobalConfig::instance()->setDeviceModel(model);
    m_bottom->m_channel->updateLayout();
    m_bottom->m_car->delayPicture()->update();
    m_bottom->m_car->updateLayout();
    m_title->routeDialog()->updateLayout();
    if (capture) {
        qDebug() << "VT40版本更新 data->data.data_int";
        // Proportions are taken from the design size only: taken at another
        // size (the window enlarged) they would carry its rounding into every
        // later size. The strips record their own places (updateLayout), and
        // nothing else moves with the model.
        if (size() == DESIGN_SIZE)
            captureLayout();
    }
}

void DW510_MainWindow::keyPressEvent(QKeyEvent* event)
{
    qDebug() << "keyPressEvent";
    Widget::keyPressEvent(event);
    if (!(event->modifiers() & Qt::ControlModifier))
        return;
    switch (event->key()) {
    case Qt::Key_F1: {
        qDebug() << "ctrl + t";
        m_logWindows.append(DialogLogger::openWindow());
        break;
    }
    case Qt::Key_F2:
        applyModel(DEVICE_MODEL_VT40, false);
        break;
    case Qt::Key_F3:
        applyModel(DEVICE_MODEL_VT40C, false);
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- device answers

void DW510_MainWindow::on_updateUi(RequestData* data)
{
    if (!data)
        return;
    switch (data->id) {
    case System_Connect_Status: {
        qDebug() << "界面处理连接按钮System_Connect_Status";
        const bool connected = data->data[0] != 0;
        m_connected = connected;
        m_bottom->m_connect->setConnectStatus(connected);
        if (!connected && m_transferRunning)
            setProgress(TRANSFER_FAILED);
        break;
    }
    case System_Read_Module: {
        const int block = data->data[0];
        qDebug() << "读取模块信息" << block;
        if (dropOldAnswer(data))
            break;
        const std::uint8_t* bytes = getPointer<const std::uint8_t>(data->data + 1);
        if (!bytes)
            break;
        if (block == 0)
            applySystemBlock(bytes);
        else if (block >= 1 && block <= OUTPUT_CHANNEL_COUNT)
            applyChannelBlock(block, bytes);
        else if (block >= 0x20 && block <= 0x23)
            applyToneCodes(bytes);
        break;
    }
    case System_Noise: {
        const float threshold = floatAt(data->data);
        if (usable(threshold, "System_Noise"))
            m_title->on_action_11SetUIValue(threshold);
        break;
    }
    case System_Status: {
        // The link answers after the upgrade ended (the device did not
        // restart, or is back): a later loss is its own.
        const UIGlobalConfig* ui = UIGlobalConfig::instance();
        if (m_connected && !ui->isUpgrading())
            m_restartsAtLink = ui->deviceRestarts();
        const float level = floatAt(data->data + 3);
        // A status read that may have left before the user's level write
        // shows the level as it was: the next status shows it.
        if (m_answerStamps.isBehind(data))
            qDebug() << "status master level" << level << "may predate the level written; not shown";
        else if (usable(level, "System_Status"))
            m_bottom->m_mainValume->setLevel(level);
        std::uint8_t status[STATUS_SIZE];
        std::memcpy(status, data->data, STATUS_SIZE);
        m_title->setSourceStatus(status);
        break;
    }
    case DW510_System_DSPEnable:
        if (!dropOldAnswer(data))
            on_DSPSwitch(data->data[0]);
        break;
    default:
        qDebug() << "不识别的属性ID";
        break;
    }
    delete data;
}

bool DW510_MainWindow::dropOldAnswer(const RequestData* data)
{
    if (!m_answerStamps.isBehind(data))
        return false;
    if (RequestData* read = m_answerStamps.readAgain(data))
        sendData(read);
    return true;
}

void DW510_MainWindow::applySystemBlock(const std::uint8_t* block)
{
    WidgetChannel* channel = m_bottom->m_channel;
    qDebug() << "data_system->Delay_Unit" << block[SB_DELAY_UNIT];
    if (block[SB_DELAY_UNIT] <= 2)
        m_bottom->m_car->setDelayUnit(block[SB_DELAY_UNIT]);
    else
        qDebug() << "延时单位越界, 忽略" << block[SB_DELAY_UNIT];
    m_bottom->m_mainValume->setMute(block[SB_MASTER_MUTE]);
    const float master = floatAt(block + SB_MASTER_LEVEL);
    if (usable(master, "master level"))
        m_bottom->m_mainValume->setLevel(master);
    channel->setFrontLink(block[SB_LINK_FRONT]);
    channel->setRearLink(block[SB_LINK_REAR]);
    channel->setBassLink(block[SB_LINK_BASS]);
    channel->setFrontLinkIndex(block[SB_LINK_FRONT]);
    channel->setRearLinkIndex(block[SB_LINK_REAR]);
    channel->setBassLinkIndex(block[SB_LINK_BASS]);
    const int whole = block[SB_LINK_WHOLE];
    if (whole <= LINK_WHOLE_CH4) {
        m_bottom->m_connect->setLinkWholeIndex(whole);
        channel->setLinkWhole(whole);
    } else {
        qDebug() << "整车调联越界, 忽略" << whole;
    }
    channel->refreshSelection();
    m_title->setSourceIndexes(block[SB_SOURCE_HIGH], block[SB_SOURCE_LOW]);
    m_title->setCurrentPreset(block[SB_PRESET]);
    m_title->updateModuleInfo(block);
}

// Routing, mute, phase, level and delay: bytes 0..10 of a channel block and
// of a mode-file channel record.
void DW510_MainWindow::applyChannelValues(int ch, const std::uint8_t* record)
{
    using namespace ModeRecord;
    WidgetChannel* channel = m_bottom->m_channel;
    m_title->setRouteMask(ch, record[ROUTE]);
    channel->setMute(ch, record[MUTE]);
    channel->setPhase(ch, record[PHASE]);
    const float level = floatAt(record + LEVEL);
    if (usable(level, "channel level"))
        channel->setLevel(ch, level);
    const float delay = floatAt(record + DELAY);
    if (usable(delay, "channel delay"))
        m_bottom->m_car->setDelay(ch, delay, false);
}

void DW510_MainWindow::applyChannelBlock(int ch, const std::uint8_t* block)
{
    WidgetTop* page = m_pages.value(ch);
    page->curveConfig()->updateFromDevice(block + ModeRecord::BANDS, block[ModeRecord::PASS_THROUGH]);
    page->pass()->updateFromData(block + ModeRecord::CROSSOVER);
    applyChannelValues(ch, block);
    std::uint8_t record[MODE_CHANNEL_RECORD_SIZE] = {};
    ModeImage::recordFromBlock(ch, block, record);
    noteUntaken(ch, record);
}

void DW510_MainWindow::applyModeChannelRecord(int ch, const std::uint8_t* record)
{
    WidgetTop* page = m_pages.value(ch);
    page->curveConfig()->updateFromModeFile(record + ModeRecord::BANDS, record[ModeRecord::PASS_THROUGH]);
    page->pass()->updateFromData(record + ModeRecord::CROSSOVER);
    page->curve()->m_painting->on_hideShowInfoWidget();
    applyChannelValues(ch, record);
    noteUntaken(ch, record);
}

void DW510_MainWindow::noteUntaken(int ch, const std::uint8_t* given)
{
    std::uint8_t held[MODE_CHANNEL_RECORD_SIZE] = {};
    const ModeImagePanels panels = modeImagePanels();
    if (ModeImage::fillChannelRecord(panels, ch, m_pages.value(ch)->curveConfig()->peqPassValue(), held) == 0)
        return;
    m_untaken.note(ch, given, held);
}

void DW510_MainWindow::applyToneCodes(const std::uint8_t* tone)
{
    for (int band : {Tone_Bass, Tone_Mid, Tone_Treble})
        m_title->setToneCode(band, tone[ToneRecord::bandOffset(0, band) + ToneRecord::BAND_GAIN]);
}

// ---------------------------------------------------------------- system results

void DW510_MainWindow::on_systemResult(SystemData* data)
{
    if (!data)
        return;
    switch (data->funcId) {
    case FUNC_LOAD_MODE_FILE: {
        const int block = data->data[0];
        qDebug() << "导入" << block;
        const std::uint8_t* bytes = getPointer<const std::uint8_t>(data->data + 1);
        if (!bytes)
            break;
        if (block >= 1 && block <= OUTPUT_CHANNEL_COUNT)
            applyModeChannelRecord(block, bytes);
        else if (block >= 0x20 && block <= 0x23)
            applyToneCodes(bytes);
        break;
    }
    case FUNC_CONNECT: {
        const int result = data->data_int;
        UIGlobalConfig* ui = UIGlobalConfig::instance();
        if (result == CONNECT_RESULT_OK) {
            m_connected = true;
            m_restartsAtLink = ui->deviceRestarts();
            // The link's read-out follows.
            m_linkReadOut = LinkReadOut::Reading;
            m_bottom->m_connect->setConnectStatus(true);
        } else if (result == CONNECT_RESULT_TIMEOUT || result == CONNECT_RESULT_NO_DEVICE
                   || result == CONNECT_RESULT_VERSION_MISMATCH) {
            // A link that an upgrade cut (the device restarted into its
            // bootloader) is shown as lost but not reported as an error, also
            // when its loss is noticed after the upgrade's last notice.
            const bool cutByUpgrade = m_connected && ui->deviceRestarts() != m_restartsAtLink;
            // An attempt that failed leaves the window as it was; a link lost
            // while it is read out waits for the read-out's end (its reads
            // fail and are named).
            if (m_linkReadOut == LinkReadOut::Linking)
                m_linkReadOut = LinkReadOut::None;
            m_connected = false;
            m_bottom->m_connect->setConnectStatus(false);
            if (m_transferRunning)
                setProgress(TRANSFER_FAILED);
            if (!ui->isUpgrading() && !cutByUpgrade)
                showConnectFailure(result);
        }
        break;
    }
    case FUNC_IMPORT_ALL_FILE:
        // From the first piece on, a failure may leave the presets partly written.
        if (data->data_int >= 0 && data->data_int <= 100 && m_transferRunning)
            m_importWritten = true;
        setProgress(data->data_int);
        break;
    case FUNC_EXPORT_ALL_FILE:
        setProgress(data->data_int);
        break;
    case FUNC_READ_ALL_MODULES:
        // Reported once no block read is pending: after a link was made,
        // the end of its read-out.
        if (m_linkReadOut == LinkReadOut::Reading)
            m_linkReadOut = LinkReadOut::None;
        showUnknownBlocks(data->data_int);
        break;
    case FUNC_DEVICE_MODEL:
        applyModel(data->data_int, true);
        break;
    case FUNC_VERSION: {
        const char* text = reinterpret_cast<const char*>(data->data);
        m_identity = QString::fromLatin1(text, int(strnlen(text, RECORD_DATA_SIZE)));
        m_title->setFirmwareVersion(m_identity);
        break;
    }
    case FUNC_FILE_REFUSED: {
        const FileRefusal refusal = fileRefusalOf(data);
        delete data;  // the notice below runs its own event loop
        showFileRefusal(refusal);
        return;
    }
    case FUNC_FILE_CORRECTED: {
        const FileCorrected corrected = fileCorrectedOf(data);
        delete data;
        showFileCorrected(corrected);
        return;
    }
    default:
        qDebug() << "不识别的属性ID";
        break;
    }
    delete data;
}

// An archive transfer shows why it failed in its progress dialog, when the
// failure follows; a mode file's refusal or failed save gets a notice.
void DW510_MainWindow::showFileRefusal(const FileRefusal& refusal)
{
    const QString text = FileRefusalText::text(refusal);
    qDebug().noquote() << "文件操作未完成:" << text;
    if (refusal.request == FUNC_IMPORT_ALL_FILE || refusal.request == FUNC_EXPORT_ALL_FILE) {
        m_transferFailureText = text;
        return;
    }
    const int answer = DialogReset::showNotice(this, tr("  提示"), text, 34);
    qDebug() << (answer == 1 ? "确定" : "取消");
}

// A file written with values put right: said once it is on the disk (after
// an export's progress dialog has closed).
void DW510_MainWindow::showFileCorrected(const FileCorrected& corrected)
{
    const QString text = FileRefusalText::correctedText(corrected.request);
    qDebug().noquote() << "文件已更正:" << corrected.count << text;
    const int answer = DialogReset::showNotice(this, tr("  提示"), text, 34);
    qDebug() << (answer == 1 ? "确定" : "取消");
}

void DW510_MainWindow::showConnectFailure(int result)
{
    QString text;
    if (result == CONNECT_RESULT_TIMEOUT)
        text = tr("连接超时!");
    else if (result == CONNECT_RESULT_NO_DEVICE)
        text = tr("连接设备失败!");
    else
        text = tr("固件版本不匹配!");
    const int answer = DialogReset::showNotice(this, tr("  提示"), text, 17);
    qDebug() << (answer == 1 ? "确定" : "取消");
}

void DW510_MainWindow::showProgress(const QString& title)
{
    qDebug() << "进度显示";
    m_transferRunning = true;
    m_transferFailureText.clear();
    m_importWritten = false;
    m_progressCancel->setEnabled(false);
    m_progressDialog->reset();
    m_progressDialog->setRange(0, 100);
    m_progressDialog->setValue(0);
    m_progressDialog->setLabelText(title);
    m_progressDialog->setModal(true);
    m_progressDialog->setCancelButtonText(tr("取消"));
    m_progressDialog->setAutoClose(false);
    m_progressDialog->show();
}

void DW510_MainWindow::setProgress(int value)
{
    if (value == TRANSFER_DONE) {
        m_transferRunning = false;
        m_transferFailureText.clear();
        m_progressDialog->setValue(100);
        m_progressDialog->cancel();
        m_progressCancel->setEnabled(true);
    } else if (value == TRANSFER_FAILED) {
        // The bar stays where the transfer stopped (empty when nothing
        // moved): a full bar beside the failure would read as success.
        m_transferRunning = false;
        m_progressDialog->setLabelText(m_transferFailureText.isEmpty() ? transferFailureText() : m_transferFailureText);
        m_transferFailureText.clear();
        m_progressCancel->setEnabled(true);
    } else if (value >= 0 && value <= 100 && m_transferRunning) {
        // Only the end fills the bar: the last piece of an import is counted
        // when it is sent, before the device has taken it. A transfer that
        // has ended keeps its bar.
        m_progressDialog->setValue(qMin(value, 99));
    }
}

// ---------------------------------------------------------------- mode image and files

ModeImagePanels DW510_MainWindow::modeImagePanels() const
{
    return {m_title, m_bottom->m_channel, m_bottom->m_car, m_pages};
}

std::uint8_t* DW510_MainWindow::buildModeImage()
{
    return ModeImage::build(modeImagePanels());
}

std::uint8_t* DW510_MainWindow::buildSavedImage(int* corrected)
{
    std::uint8_t* image = buildModeImage();
    for (int ch = 1; ch <= OUTPUT_CHANNEL_COUNT; ++ch)
        m_untaken.restore(ch, image + modeChannelOffset(ch));
    const QVector<ModeCorrection> fixes = correctModeImage(image);
    for (const ModeCorrection& fix : fixes)
        qDebug().noquote() << "on_saveModeFile: corrected," << describeModeCorrection(fix);
    if (corrected)
        *corrected = fixes.size();
    return image;
}

// The path travels as a zero-terminated UTF-8 buffer sized to the path; the
// receiver frees it (and the image of a save).
void DW510_MainWindow::emitFileRequest(int category, int funcId, const QString& path, std::uint8_t* image,
                                       int corrected)
{
    const QByteArray utf8 = path.toUtf8();
    char* buffer = newPathBuffer(utf8.constData(), size_t(utf8.size()));
    SystemData* request = newFileRequest(funcId, category, buffer, reinterpret_cast<char*>(image));
    if (image)
        setSaveCorrected(request, corrected);
    sendSystem(request);
}

void DW510_MainWindow::on_saveModeFile(QString str)
{
    qDebug() << "on_saveModeFile";
    if (!maySaveModeFile())
        return;
    int corrected = 0;
    std::uint8_t* image = buildSavedImage(&corrected);
    emitFileRequest(CATEGORY_SAVE_FILE, FUNC_SAVE_MODE_FILE, str, image, corrected);
}

void DW510_MainWindow::on_loadModeFile(QString str)
{
    emitFileRequest(CATEGORY_FILE, FUNC_LOAD_MODE_FILE, str);
}

void DW510_MainWindow::on_allModeExport(QString str)
{
    emitFileRequest(CATEGORY_FILE, FUNC_EXPORT_ALL_FILE, str);
    showProgress(tr("导出整机存档"));
}

void DW510_MainWindow::on_allModeImport(QString str)
{
    emitFileRequest(CATEGORY_FILE, FUNC_IMPORT_ALL_FILE, str);
    showProgress(tr("导入整机存档"));
}

// ---------------------------------------------------------------- device presence

void DW510_MainWindow::RegisterDevice()
{
    qDebug() << "RegisterDevice";
    HidBackend* backend = HidPlatform::backend();
    if (backend && !m_watcher)
        m_watcher = backend->createWatcher(this);
    if (!m_watcher || !m_watcher->start()) {
        qDebug() << "注册USB设备通知失败";
        return;
    }
    connect(m_watcher, &HidDeviceWatcher::evt_deviceArrived, this, &DW510_MainWindow::onDeviceArrived,
            Qt::UniqueConnection);
    connect(m_watcher, &HidDeviceWatcher::evt_deviceRemoved, this, &DW510_MainWindow::onDeviceRemoved,
            Qt::UniqueConnection);
}

void DW510_MainWindow::onDeviceArrived(const HidInterfaceInfo& info)
{
    HidPlatform::handleDeviceChange(true, info, [this] { updateUsbDeviceList(); });
}

void DW510_MainWindow::onDeviceRemoved(const HidInterfaceInfo& info)
{
    HidPlatform::handleDeviceChange(false, info, [this] { updateUsbDeviceList(); });
}

// The interfaces counted are those the HID transport numbers when it picks
// device n.
void DW510_MainWindow::updateUsbDeviceList()
{
    m_usbFound = false;
    m_index = 0;
    HidPlatform::scanDeviceInterfaces(HID_VENDOR_ID, HID_PRODUCT_ID, [this](HidDeviceCandidate& candidate) {
        if (candidate.result == HID_CANDIDATE_NOT_OPENED) {
            const int error = candidate.openError;
            if (error == EACCES || error == EPERM)
                qDebug() << "cannot open" << candidate.info.path << "(permission denied): install the udev rule"
                         << UDEV_RULE_HINT << "as the README says and re-plug the device";
            else
                qDebug() << "cannot open" << candidate.info.path << qt_error_string(error);
        }
        if (candidate.result != HID_CANDIDATE_DEVICE)
            return true;
        qDebug() << "find 8888 1234";
        m_usbFound = true;
        m_bottom->m_connect->setConnectEnabled(true);
        ++m_index;
        qDebug() << "connect success";
        return true;
    });
    qDebug() << "m_index = " << m_index;
    if (m_index == 0) {
        m_bottom->m_connect->setConnectEnabled(false);
        m_bottom->m_connect->setUsbDeviceCount(0);
    } else {
        m_bottom->m_connect->setUsbDeviceCount(m_index);
    }
}

// ---------------------------------------------------------------- incomplete read-outs

void DW510_MainWindow::buildReadOutNotice()
{
    m_readOutNotice = new Label(this);
    m_readOutNotice->setObjectName(QStringLiteral("labelReadOutIncomplete"));
    Label::initLabel(m_readOutNotice, QString(), 900, 32, 292, 18, styleLabelTextWarn);
    m_readOutNotice->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_readOutNotice->hide();
}

// The executor's list of blocks that did not arrive whole; 0 after a
// complete read-out.
void DW510_MainWindow::showUnknownBlocks(int mask)
{
    m_unknownBlocks = mask & DEVICE_BLOCKS_ALL;
    qDebug() << "读取不完整" << m_unknownBlocks;
    updateReadOutNotice();
}

void DW510_MainWindow::updateReadOutNotice()
{
    if (!m_unknownBlocks) {
        m_readOutNotice->clear();
        m_readOutNotice->setToolTip(QString());
        m_readOutNotice->hide();
        return;
    }
    QStringList parts;
    if (m_unknownBlocks & deviceBlockBit(0))
        parts << tr("系统参数");
    for (int ch = 1; ch <= OUTPUT_CHANNEL_COUNT; ++ch)
        if (m_unknownBlocks & deviceBlockBit(ch))
            parts << (ch == OUTPUT_CHANNEL_COUNT ? QStringLiteral("CH7/8") : QStringLiteral("CH%1").arg(ch));
    if (m_unknownBlocks & DEVICE_BLOCKS_TONE)
        parts << tr("音调");
    const QString text = tr("设备参数读取不完整: %1").arg(parts.join(QStringLiteral(", ")));
    m_readOutNotice->setText(
        m_readOutNotice->fontMetrics().elidedText(text, Qt::ElideRight, m_readOutNotice->width()));
    m_readOutNotice->setToolTip(text + QLatin1Char('\n')
                                + tr("这些参数未能从设备读取, 界面显示的不是设备的值。请重新连接设备。"));
    m_readOutNotice->show();
    m_readOutNotice->raise();
}

// A mode file holds the channels and the tone: none of them may be a value
// the device did not deliver, nor a default shown while the device's values
// are still on their way.
bool DW510_MainWindow::maySaveModeFile()
{
    QString text;
    if (m_linkReadOut != LinkReadOut::None) {
        qDebug() << "on_saveModeFile: device read-out not ended, not saved";
        text = tr("设备参数读取中, 未保存!");
    } else if (m_unknownBlocks & (DEVICE_BLOCKS_CHANNELS | DEVICE_BLOCKS_TONE)) {
        qDebug() << "on_saveModeFile: read-out incomplete, not saved" << m_unknownBlocks;
        text = tr("参数读取不完整, 未保存!");
    } else {
        return true;
    }
    const int answer = DialogReset::showNotice(this, tr("  提示"), text, 17);
    qDebug() << (answer == 1 ? "确定" : "取消");
    return false;
}

QString DW510_MainWindow::transferFailureText() const
{
    if (!m_importWritten)
        return tr("传输异常!");
    return tr("传输异常!") + QLatin1Char('\n') + tr("预设可能只写入了一部分!");
}
