/*
 * Assembles the window from its title bar, channel pages, routing page and bottom strip, and
 * carries values between these panels, the device and mode files. Requests from the panels leave
 * through the window's own signals, and a lambda on evt_dataChanged tells m_untaken and
 * m_answerStamps about them. Saving runs fillChannelRecord, m_untaken.restore and
 * correctModeImage2, then sends the image. Loading sends a path; applyModeRecord later puts the
 * returned records into the panels and notes what they did not hold. Device answers enter through
 * on_updateUi and results through on_systemResult, and both free what they are given.
 */
#include "DW530_MainWindow.h"

#include <QCoreApplication>
#include <QDebug>
#include <QKeyEvent>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "CurveDataManager.h"
#include "Dialog.h"
#include "EqRecords.h"
#include "DialogLogger.h"
#include "FileRefusalText.h"
#include "HidDeviceInterfaces.h"
#include "ModeImage2.h"
#include "ModeImageCheck.h"
#include "PushButtonSwitch.h"
#include "StyleSheets.h"
#include "UIGlobalConfig.h"
#include "WidgetBottom_2.h"
#include "WidgetCar.h"
#include "WidgetChannel_2.h"
#include "WidgetCurve.h"
#include "WidgetCurveConfig.h"
#include "WidgetMainValume.h"
#include "WidgetPass.h"
#include "WidgetRouteSetting.h"
#include "WidgetTitle_2.h"
#include "WidgetTop.h"

namespace {

bool finite(float v)
{
    // False for NaN and for both infinities; applyModeRecord uses it to keep such values out of
    // the crossover and the delay.
    return std::isfinite(v);
}

}  // namespace

DW530_MainWindow::DW530_MainWindow(QWidget* parent) : Widget(parent)
{
    setObjectName(QStringLiteral("DW530_MainWindow"));
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);

    m_title = new WidgetTitle_2(this);
    m_title->move(0, 0);
    connect(m_title, &Widget::evt_dataChanged, this, &Widget::evt_dataChanged);
    connect(m_title, &Widget::evt_systemFunc, this, &Widget::evt_systemFunc);
    connect(m_title, &WidgetTitle_2::evt_languageChanged, this, &DW530_MainWindow::on_languageChanged);
    connect(m_title, &WidgetTitle_2::evt_saveModeFile, this, &DW530_MainWindow::on_saveModeFile);
    connect(m_title, &WidgetTitle_2::evt_loadModeFile, this, &DW530_MainWindow::on_loadModeFile);
    connect(m_title, &WidgetTitle_2::evt_DSPSwitch, this, &DW530_MainWindow::on_DSPSwitch);
    connect(m_title, &WidgetTitle_2::evt_routeSwitch, this, &DW530_MainWindow::on_routeSwitch);
    connect(m_title, &WidgetTitle_2::evt_resetUI, this, &DW530_MainWindow::on_resetUI);
    connect(m_title, &WidgetTitle_2::evt_soundSourceChanged, this, &DW530_MainWindow::on_soundSourceChanged);

    // Channels count from 1, and the channel number is also the key in m_pages. The pages share
    // one position and start hidden, so showing a page means hiding the one before it.
    for (int n = 1; n <= OUTPUT_CHANNEL_COUNT; ++n) {
        auto* page = new WidgetTop(channelBase(n), n, channelBandCount(n), this);
        page->setObjectName(QStringLiteral("widgetTop%1").arg(n));
        page->move(8, 56);
        page->hide();
        connect(page, &Widget::evt_dataChanged, this, &Widget::evt_dataChanged);
        connect(page, &Widget::evt_systemFunc, this, &Widget::evt_systemFunc);
        connect(page, &WidgetTop::evt_balanceClicked, this, &DW530_MainWindow::on_balanceClicked);
        m_pages.insert(n, page);
    }
    // m_current is set here and is not null afterwards; on_channelChecked and on_DSPSwitch use it
    // without a check.
    m_current = m_pages.value(1);
    m_current->show();

    m_route = new WidgetRouteSetting(this);
    m_route->setObjectName(QStringLiteral("routePage"));
    m_route->move(8, 56);
    m_route->hide();
    connect(m_route, &Widget::evt_dataChanged, this, &Widget::evt_dataChanged);
    connect(m_route, &Widget::evt_systemFunc, this, &Widget::evt_systemFunc);

    m_bottom = new WidgetBottom_2(this);
    m_bottom->setObjectName(QStringLiteral("widgetBottom"));
    m_bottom->move(0, 463);
    connect(m_bottom, &Widget::evt_dataChanged, this, &Widget::evt_dataChanged);
    connect(m_bottom, &Widget::evt_systemFunc, this, &Widget::evt_systemFunc);
    connect(m_bottom, &WidgetBottom_2::evt_channelChecked, this, &DW530_MainWindow::on_channelChecked);
    // Has to wait until m_bottom exists, which is why it stands apart from the other title bar
    // connections.
    connect(m_title, &WidgetTitle_2::evt_bridgeChanged, m_bottom, &WidgetBottom_2::evt_bridgeChanged);

    // A channel value the window writes is the device's from then on.
    // Counted before the request leaves: an answer is judged by what the
    // window had written when it is handled.
    connect(this, &Widget::evt_dataChanged, this, [this](RequestData* request) {
        // Connected in the constructor, so ahead of whatever an owner connects to this signal
        // later. Qt runs direct slots in the order of connection, so both trackers have seen the
        // request before such a slot can pass it on or free it.
        m_untaken.forgetWrite(request);
        m_answerStamps.noteSent(request);
    });

    UIGlobalConfig::instance()->addToAllFocusPages(m_bottom->getUIList());
    // Focus page 1 goes with m_current, which is channel 1 here; on_channelChecked keeps the two
    // in step later.
    UIGlobalConfig::instance()->loadFocusPage(1);

    // Hidden pages are connected too, so a page has the current frequency type when it is next
    // shown.
    for (WidgetTop* page : qAsConst(m_pages))
        connect(m_bottom, &WidgetBottom_2::evt_freqTypeChanged, page, &WidgetTop::evt_freqTypeChanged);

    resize(1200, 700);
    setStyleSheet(styleDW510);

    UIGlobalConfig::instance()->setUiReady(true);
    // Off until a scan finds a device; updateUsbDeviceList below turns it on for one that is
    // already plugged in.
    m_title->setConnectEnabled(false);

    updateUsbDeviceList();
    // From here on, arrivals and removals go through onDeviceChange, which hands over the same
    // scan as its rescan step.
    RegisterDevice();
    captureLayout();
}

DW530_MainWindow::~DW530_MainWindow()
{
    // A logger that is already gone has left a null QPointer, and deleting null does nothing, so
    // windows closed earlier need no special case.
    for (const QPointer<DialogLogger>& logger : qAsConst(m_logWindows))
        delete logger.data();
}

QList<DialogLogger*> DW530_MainWindow::logWindows() const
{
    // Entries are not taken out of m_logWindows when a logger goes, so the null ones are filtered
    // out here.
    QList<DialogLogger*> out;
    for (const QPointer<DialogLogger>& logger : m_logWindows)
        if (logger)
            out << logger.data();
    return out;
}

// ---------------------------------------------------------------- mode files

int DW530_MainWindow::fillChannelRecord(int channel, int bypass, std::uint8_t* out)
{
    CurveDataManager* registry = CurveDataManager::instance();
    CurveData* curve = registry->getCurveData(channel);
    if (!curve)
        return 0;
    using namespace ModeRecord2;
    // Built in a zeroed local and copied out in one piece at the end. A band or crossover point
    // the curve lacks therefore stays zero, and out is untouched on the early return.
    std::uint8_t r[MODE_CHANNEL_RECORD_2_SIZE] = {};
    WidgetChannel_2* strips = m_bottom->channelPanel();

    // The routing grid's record of the channel, so a file keeps its routing.
    std::memcpy(r + SOURCE_LEVELS, m_route->grid()->record(channel), SOURCE_LEVEL_RECORD_SIZE);
    r[AUDIO_TYPE] = std::uint8_t(strips->getAudioType(channel));
    r[MUTE] = std::uint8_t(strips->getMute(channel));
    r[PHASE] = std::uint8_t(strips->getPhase(channel));
    putValue<float>(r + LEVEL, strips->getLevel(channel));
    putValue<float>(r + DELAY, m_bottom->car()->getDelay(channel));
    r[BYPASS] = std::uint8_t(bypass);

    for (int k = 1; k <= BAND_COUNT; ++k) {
        // The band's presence is tested with pointInfo before its parameters are asked for; a
        // missing band leaves its slot zero and the loop goes on.
        const CurveInfo* band = curve->pointInfo(k) ? curve->pointParams(k) : nullptr;
        if (!band)
            continue;
        std::uint8_t* at = r + bandOffset(k);
        putValue<float>(at, band->freq);
        // Frequency is kept as a float, but gain and Q are reduced to one-byte codes.
        at[BAND_GAIN_CODE] = modeGainCode(band->gain);
        at[BAND_Q_CODE] = modeQCode(band->q);
    }
    // The two crossover filters are points of the same curve as the bands, reached by their own
    // ids rather than by a band number.
    if (const CurveInfo* hp = curve->pointParams(HPF_POINT_ID)) {
        putValue<float>(r + HPF_FREQ, hp->freq);
        r[HPF_SLOPE] = std::uint8_t(hp->passSlope);
        r[HPF_TYPE] = std::uint8_t(hp->passType);
    }
    if (const CurveInfo* lp = curve->pointParams(LPF_POINT_ID)) {
        putValue<float>(r + LPF_FREQ, lp->freq);
        r[LPF_SLOPE] = std::uint8_t(lp->passSlope);
        r[LPF_TYPE] = std::uint8_t(lp->passType);
    }
    std::memcpy(out, r, MODE_CHANNEL_RECORD_2_SIZE);
    return MODE_CHANNEL_RECORD_2_SIZE;
}

char* DW530_MainWindow::buildSavedImage(int* corrected)
{
    // Ownership passes to the caller along with the returned pointer; on_saveModeFile hands it on
    // to the request.
    char* image = newModeImage2();
    auto* bytes = reinterpret_cast<std::uint8_t*>(image);
    std::memcpy(image, MODE_FILE_MAGIC, 5);
    for (auto it = m_pages.cbegin(); it != m_pages.cend(); ++it) {
        const int n = it.key();
        // The values put back are laid over a record that has just been filled, so the order
        // matters: filling afterwards would overwrite them. A channel without a curve returns 0
        // and gets no restore.
        if (fillChannelRecord(n, it.value()->curveConfig()->peqPassValue(), bytes + modeChannelOffset2(n)))
            m_untaken.restore(n, bytes + modeChannelOffset2(n));
    }
    // Runs after the restore, so values that were put back pass the same check as those read from
    // the panels.
    const QVector<ModeCorrection> fixes = correctModeImage2(bytes);
    for (const ModeCorrection& fix : fixes)
        qDebug().noquote() << "on_saveModeFile: corrected," << describeModeCorrection(fix);
    if (corrected)
        *corrected = fixes.size();
    return image;
}

void DW530_MainWindow::on_saveModeFile(QString str)
{
    qDebug() << "on_saveModeFile";
    int corrected = 0;
    char* image = buildSavedImage(&corrected);
    // The whole path, whatever its length; the receiver owns record, path and image.
    const QByteArray utf8 = str.toUtf8();
    // The byte count is passed explicitly and is that of the UTF-8 form, which can exceed the
    // number of characters: "é" is one character but two bytes.
    char* path = newPathBuffer(utf8.constData(), size_t(utf8.size()));
    SystemData* request = newFileRequest(FUNC_SAVE_MODE_FILE_2, CATEGORY_SAVE_FILE, path, image);
    // The count travels with the request and has to be set before sending, since the request is no
    // longer ours after sendSystem.
    setSaveCorrected(request, corrected);
    sendSystem(request);
}

void DW530_MainWindow::on_loadModeFile(QString str)
{
    const QByteArray utf8 = str.toUtf8();
    char* path = newPathBuffer(utf8.constData(), size_t(utf8.size()));
    // No panel changes here. The values arrive later as FUNC_LOAD_MODE_FILE results, one channel
    // each, in on_systemResult.
    sendSystem(newFileRequest(FUNC_LOAD_MODE_FILE_2, CATEGORY_FILE, path));
}

// Needs a channel that has a page, because the lookup below is not tested; on_systemResult checks
// the range first. The record must be a full MODE_CHANNEL_RECORD_2_SIZE bytes.
void DW530_MainWindow::applyModeRecord(int n, const std::uint8_t* record)
{
    using namespace ModeRecord2;
    WidgetTop* page = m_pages.value(n);
    // The record's bands, band switches kept.
    page->curveConfig()->updateBands(record + BANDS, record[BYPASS]);
    // A crossover whose frequencies are no numbers is left as it is.
    if (finite(getValue<float>(record + HPF_FREQ)) && finite(getValue<float>(record + LPF_FREQ)))
        page->pass()->updateFromData(record + CROSSOVER);
    m_route->grid()->setRecord(n, record + SOURCE_LEVELS);
    WidgetChannel_2* strips = m_bottom->channelPanel();
    strips->setAudioType(n, record[AUDIO_TYPE]);
    strips->setMute(n, record[MUTE]);
    strips->setPhase(n, record[PHASE]);
    strips->setLevel(n, getValue<float>(record + LEVEL));
    const float delay = getValue<float>(record + DELAY);
    if (finite(delay))
        m_bottom->car()->setDelay(n, delay, false);
    // Reads the panels back with the function a save uses and gives m_untaken both versions. If
    // the record's delay is 12.5 and the panel ends up holding 10, the difference is known and a
    // later save can put 12.5 back. This must follow all the setters, or values not yet applied
    // would look as if the panels had refused them.
    std::uint8_t held[MODE_CHANNEL_RECORD_2_SIZE] = {};
    if (fillChannelRecord(n, page->curveConfig()->peqPassValue(), held))
        m_untaken.note(n, record, held);
}

// ---------------------------------------------------------------- device answers and results

void DW530_MainWindow::on_updateUi(RequestData* data)
{
    if (!data)
        return;
    // The slot owns the request from here, so it is freed on each path, unknown ids included.
    const std::unique_ptr<RequestData> owned(data);
    switch (data->id) {
    case System_Connect_Status:
        qDebug() << "界面处理连接按钮System_Connect_Status";
        m_title->setConnectStatus(data->data[0] != 0);
        break;
    case System_Read_Module:
        qDebug() << "读取模块信息" << data->data[0];
        break;
    case System_Noise:
        m_title->on_action_11SetUIValue(getValue<float>(data->data));
        break;
    case System_Status:
        break;
    case DW510_System_DSPEnable:
        // One that may predate the user's switch is not shown; read again.
        if (!m_answerStamps.isBehind(data)) {
            // Takes the same path as a click in the title bar, so the panels, the tip and the
            // switch follow the device's state.
            on_DSPSwitch(data->data[0]);
        } else if (RequestData* read = m_answerStamps.readAgain(data)) {
            // readAgain may give null, and then nothing is sent and the stale answer is just
            // dropped.
            sendData(read);
        }
        break;
    case System_Block_F0: {
        // The answer carries a pointer, stored from byte 1 on, and not the limits themselves. A
        // null pointer leaves the limits in use unchanged.
        const std::uint8_t* limits = getPointer<const std::uint8_t>(data->data + 1);
        if (limits)
            applyDeviceLimits(limits, AppDefaults);
        break;
    }
    default:
        qDebug() << "不识别的属性ID";
        break;
    }
}

void DW530_MainWindow::connectResult(int result)
{
    const char* message = nullptr;
    switch (result) {
    case CONNECT_RESULT_OK:
        m_title->setConnectStatus(true);
        return;
    case CONNECT_RESULT_TIMEOUT:
        // QT_TR_NOOP marks the text for translation without translating it; tr(message) below
        // looks it up in the language in use when the notice is shown.
        message = QT_TR_NOOP("连接超时!");
        break;
    case CONNECT_RESULT_NO_DEVICE:
        message = QT_TR_NOOP("连接设备失败!");
        break;
    case CONNECT_RESULT_VERSION_MISMATCH:
        message = QT_TR_NOOP("固件版本不匹配!");
        break;
    // An unknown code returns before the status is touched, so the title bar keeps what it shows.
    default:
        return;
    }
    m_title->setConnectStatus(false);
    // During an upgrade the status still goes to disconnected, but no notice opens.
    if (UIGlobalConfig::instance()->isUpgrading())
        return;
    const int answer = DialogReset::showNotice(this, tr("  提示"), tr(message), 17);
    qDebug() << (answer == 1 ? "确定" : "取消");
}

void DW530_MainWindow::on_systemResult(SystemData* data)
{
    if (!data)
        return;
    const std::unique_ptr<SystemData> owned(data);
    qDebug() << "on_systemResult";
    switch (data->funcId) {
    case FUNC_LOAD_MODE_FILE: {
        // Byte 0 is the channel and the bytes after it hold a pointer to the record. A channel out
        // of range or a null pointer is ignored, which is what applyModeRecord relies on.
        const int n = data->data[0];
        qDebug() << "导入" << n;
        const std::uint8_t* record = getPointer<const std::uint8_t>(data->data + 1);
        if (n >= 1 && n <= OUTPUT_CHANNEL_COUNT && record)
            applyModeRecord(n, record);
        break;
    }
    case FUNC_CONNECT:
        connectResult(data->data_int);
        break;
    case FUNC_FILE_REFUSED: {
        // A mode file not loaded or not saved: say so, and why.
        const QString text = FileRefusalText::text(fileRefusalOf(data));
        qDebug().noquote() << "文件操作未完成:" << text;
        showNotice(text);
        break;
    }
    case FUNC_FILE_CORRECTED: {
        // Written, with values put right.
        const FileCorrected corrected = fileCorrectedOf(data);
        const QString text = FileRefusalText::correctedText(corrected.request);
        qDebug().noquote() << "文件已更正:" << corrected.count << text;
        showNotice(text);
        break;
    }
    case FUNC_VERSION: {
        // The identity the device reported is the Firmware version box's text.
        const int given = data->len;  // a packed field: read by value
        // Clamping takes references, which cannot bind to a packed field, hence the copy. The
        // bounds matter on both sides: a length of -1 would make fromLatin1 search for a
        // terminating zero, and one above RECORD_DATA_SIZE would read too far. With the clamp, -1
        // gives an empty text.
        const int len = std::clamp(given, 0, RECORD_DATA_SIZE);
        m_title->setFirmwareVersion(QString::fromLatin1(reinterpret_cast<const char*>(data->data), len));
        break;
    }
    default:
        qDebug() << "不识别的属性ID";
        break;
    }
}

void DW530_MainWindow::showNotice(const QString& text)
{
    const int answer = DialogReset::showNotice(this, tr("  提示"), text, 34);
    qDebug() << (answer == 1 ? "确定" : "取消");
}

// ---------------------------------------------------------------- pages and DSP

void DW530_MainWindow::on_DSPSwitch(int value)
{
    // Reached from the title bar and from a device answer. A value other than 0 or 1 changes
    // nothing.
    qDebug() << "on_DSPSwitch" << value;
    // This variant's values run the other way: 0 on, 1 off.
    if (value == 0) {
        m_current->setEnabled(true);
        m_title->setOptionsEnabled(true);
        m_bottom->setPanelsEnabled(true);
        m_title->setDspSwitch(0);
        m_title->showTips(3000, tr("DSP音效已开启"));
    } else if (value == 1) {
        m_current->setEnabled(false);
        m_title->setOptionsEnabled(false);
        m_bottom->setPanelsEnabled(false);
        m_title->showTips(0, tr("DSP音效已关闭"));
        m_title->setDspSwitch(1);
    }
}

void DW530_MainWindow::on_channelChecked(int num)
{
    // A number without a page leaves the current page, the focus page and the curve manager as
    // they are.
    WidgetTop* page = m_pages.value(num, nullptr);
    if (!page)
        return;
    // The old page is hidden before m_current moves on; afterwards there would be no pointer left
    // to hide it by.
    m_current->hide();
    m_current = page;
    m_current->show();
    UIGlobalConfig::instance()->loadFocusPage(num);
    CurveDataManager::instance()->setCurrentWidget(num);
}

void DW530_MainWindow::on_routeSwitch(bool value)
{
    qDebug() << "on_routeSwitch" << (value ? "true" : "false");
    if (value) {
        // The routing page covers the channel page instead of replacing it: m_current stays shown
        // beneath. Hiding the routing page is then enough to return, even if another channel was
        // picked meanwhile.
        m_route->show();
        m_route->raise();
    } else {
        m_route->hide();
    }
}

void DW530_MainWindow::on_resetUI()
{
    qDebug() << "on_resetUI";
    // Links are cleared first, so that the mask sent next is that of the cleared state.
    m_bottom->channelPanel()->clearLinks();
    m_bottom->channelPanel()->sendLinkMask();
}

void DW530_MainWindow::on_soundSourceChanged(int value)
{
    m_route->grid()->setSoundSource(value);
}

void DW530_MainWindow::on_balanceClicked(bool flag)
{
    qDebug() << "on_balanceClicked" << (flag ? "true" : "false");
    // Balance is shared: a click on one page is set on all of them, hidden ones included.
    for (WidgetTop* page : qAsConst(m_pages))
        page->setBalance(flag);
}

void DW530_MainWindow::on_languageChanged(LANGUAGE_NUM language)
{
    qDebug() << "on_languageChanged";
    m_title->updateLanguageText(language);
    m_bottom->car()->updateLanguageText(language);
    m_bottom->channelPanel()->updateLanguageText();
    m_bottom->mainVolume()->updateLanguageText(language);
    for (WidgetTop* page : qAsConst(m_pages)) {
        page->curveConfig()->updateLanguageText();
        page->pass()->updateLanguageText();
        // The switch is given the value it already has, so the mode itself stays the same. A page
        // may have no such switch, hence the test.
        if (PushButtonSwitchText* mode = page->modeSwitch())
            mode->setValue(std::uint8_t(mode->value()));
    }
}

void DW530_MainWindow::keyPressEvent(QKeyEvent* event)
{
    qDebug() << "keyPressEvent";
    Widget::keyPressEvent(event);
    // Ctrl is tested as one bit of the modifiers, so Ctrl+Shift+F1 passes as well.
    if (event->key() != Qt::Key_F1 || !(event->modifiers() & Qt::ControlModifier))
        return;
    qDebug() << "ctrl + t";
    // Each press opens a further window; the list is what lets the destructor delete those still
    // open.
    m_logWindows.append(DialogLogger::openWindow());
}

// ---------------------------------------------------------------- device presence

void DW530_MainWindow::updateUsbDeviceList()
{
    // Each scan counts from zero, so the result does not depend on how many changes came before.
    // m_index is read right after the call, which relies on the callbacks having run by then.
    m_index = 0;
    HidPlatform::scanDeviceInterfaces(HID_VENDOR_ID, HID_PRODUCT_ID, [this](HidDeviceCandidate& candidate) {
        if (candidate.result != HID_CANDIDATE_DEVICE)
            return true;
        qDebug() << "find 8888 1234";
        m_title->setConnectEnabled(true);
        ++m_index;
        qDebug() << "connect success";
        return true;
    });
    qDebug() << "m_index = " << m_index;
    // The callback can only turn the button on, so turning it off after the last device has gone
    // happens here.
    if (m_index <= 0)
        m_title->setConnectEnabled(false);
    m_title->setUsbDeviceCount(m_index);
}

void DW530_MainWindow::RegisterDevice()
{
    qDebug() << "RegisterDevice";
    HidBackend* backend = HidPlatform::backend();
    // The watcher is created once and kept. Without a backend it stays null, and the test below
    // treats that like a failed start.
    if (backend && !m_watcher)
        m_watcher = backend->createWatcher(this);
    if (!m_watcher || !m_watcher->start()) {
        qDebug() << "注册USB设备通知失败";
        return;
    }
    // Call this once: Qt does not recognise equal lambdas as duplicates, so a second successful
    // run would rescan twice for one change.
    connect(m_watcher, &HidDeviceWatcher::evt_deviceArrived, this,
            [this](const HidInterfaceInfo& info) { onDeviceChange(true, info); });
    connect(m_watcher, &HidDeviceWatcher::evt_deviceRemoved, this,
            [this](const HidInterfaceInfo& info) { onDeviceChange(false, info); });
}

bool DW530_MainWindow::onDeviceChange(bool arrival, const HidInterfaceInfo& info)
{
    // The rescan is passed in as a callback, leaving it to handleDeviceChange whether and when to
    // run it. The return value is false either way and does not tell whether a scan ran.
    HidPlatform::handleDeviceChange(arrival, info, [this] { updateUsbDeviceList(); });
    return false;
}
