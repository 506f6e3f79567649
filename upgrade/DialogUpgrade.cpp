#include "DialogUpgrade.h"

#include "DeviceRecords.h"
#include "FileDialogs.h"
#include "StyleSheets.h"
#include "UIGlobalConfig.h"

#include <QCoreApplication>
#include <QDebug>
#include <QtEndian>

#include <array>
#include <cstring>

namespace {

constexpr int kBody = UpgradeHidDevice::kBodySize;
constexpr int kBlock = 4096;
constexpr int kReportsPerBlock = kBlock / kBody;
constexpr std::uint16_t kApplicationUsage = 1;
constexpr int kPaintInterval = 40;  // ms between event passes during a transfer

DialogUpgrade::NoticeRunner& noticeRunner()
{
    static DialogUpgrade::NoticeRunner runner;
    return runner;
}

using Body = std::array<std::uint8_t, kBody>;

// The "%02X" line of each block answer, without formatting it every time.
void logByte(std::uint8_t value)
{
    static const std::array<QString, 256> texts = [] {
        std::array<QString, 256> t;
        for (int i = 0; i < 256; ++i)
            t[size_t(i)] = QString::asprintf("%02X", i);
        return t;
    }();
    qt_message_output(QtDebugMsg, QMessageLogContext(), texts[value]);
}

Body commandBody(const char* text)
{
    Body body{};
    std::memcpy(body.data(), text, std::strlen(text));
    return body;
}

}  // namespace

DialogUpgrade::DialogUpgrade(QWidget* parent) : Dialog(parent)
{
    setObjectName(QStringLiteral("DialogUpgrade"));

    m_fileButton = new PushButtonSystem(this);
    m_fileButton->setObjectName(QStringLiteral("pushButtonFileChoose"));
    PushButtonSystem::initButton(m_fileButton, tr("文件选择"), 240, 40, 70, 25, stylePushButtonDialog);
    m_upgradeButton = new PushButtonSystem(this);
    m_upgradeButton->setObjectName(QStringLiteral("pushButtonUpgrade"));
    PushButtonSystem::initButton(m_upgradeButton, tr("升级"), 30, 110, 100, 25, stylePushButtonDialog);
    m_cancelButton = new PushButtonSystem(this);
    m_cancelButton->setObjectName(QStringLiteral("pushButtonCancel"));
    PushButtonSystem::initButton(m_cancelButton, tr("取消"), 210, 110, 100, 25, stylePushButtonDialog);

    m_pathEdit = new LineEdit(this);
    m_pathEdit->setObjectName(QStringLiteral("lineEditPath"));
    LineEdit::initLineEdit(m_pathEdit, 30, 40, 200, 25, styleLineEditSystemPass);

    m_progressBar = new ProgressBar(this);
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    m_progressBar->setGeometry(30, 80, 310, 20);
    m_progressBar->setValue(0);

    connect(m_fileButton, &QPushButton::clicked, this, &DialogUpgrade::on_pushbuttonFileChooseClick);
    connect(m_upgradeButton, &QPushButton::clicked, this, &DialogUpgrade::on_pushbuttonUpgradeClick);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    initTitleBar(this, 0, 0, 350, 140, styleDialog, true);

    m_arrivalTimer.setSingleShot(true);
    connect(&m_arrivalTimer, &QTimer::timeout, this, &DialogUpgrade::onArrivalTimeout);

    m_hid.setIdleHandler([this] { keepWindowAlive(); });
    registerDevice();
}

DialogUpgrade::~DialogUpgrade()
{
    disarm();
}

void DialogUpgrade::initTitleBar(DialogUpgrade* dialog, int x, int y, int w, int h, const QString& style,
                                 bool frameless)
{
    Q_UNUSED(x);
    Q_UNUSED(y);
    frame(dialog, w, h, style, frameless);

    // Not the base's title strip: this close button is wider and styled as
    // the window's, and a second framing places the same strip again.
    if (!dialog->m_titleLabel) {
        dialog->m_titleLabel = new Label(dialog);
        dialog->m_titleLabel->setObjectName(QStringLiteral("labelTitle"));
        dialog->m_closeButton = new PushButtonTitle(dialog);
        dialog->m_closeButton->setObjectName(QStringLiteral("pushButtonClose"));
        connect(dialog->m_closeButton, &QPushButton::clicked, dialog, &QDialog::reject);
    }
    Label::initLabel(dialog->m_titleLabel, tr("  固件升级"), 0, 0, dialog->width(), 37, styleLabelTitleLine);
    PushButtonTitle::initButton(dialog->m_closeButton, QString(), w - 36, 9, 27, 22, stylePushButtonTitle_close);
}

void DialogUpgrade::setNoticeRunner(NoticeRunner runner)
{
    noticeRunner() = std::move(runner);
}

// ---------------------------------------------------------------- devices

void DialogUpgrade::registerDevice()
{
    qDebug() << "RegisterDevice";
    HidBackend* backend = HidPlatform::backend();
    if (backend && !m_watcher) {
        m_watcher = backend->createWatcher(this);
        connect(m_watcher, &HidDeviceWatcher::evt_deviceArrived, this,
                [this](const HidInterfaceInfo& info) { onDeviceChange(true, info); });
        connect(m_watcher, &HidDeviceWatcher::evt_deviceRemoved, this,
                [this](const HidInterfaceInfo& info) { onDeviceChange(false, info); });
    }
    if (!m_watcher || !m_watcher->start())
        qDebug() << "注册USB设备通知失败";
}

void DialogUpgrade::onDeviceChange(bool arrival, const HidInterfaceInfo& info)
{
    qDebug() << "WM_DEVICECHANGE";
    if (arrival) {
        // Every notice of the watcher is about a device interface.
        qDebug() << "设备插入，dbch_devicetype = " << 5;
        qDebug() << "设备插入";
        qDebug("in %04X %04X\n", info.vendorId, info.productId);
        if (m_armed && !m_transferring)
            startTransfer();
    } else {
        qDebug() << "DBT_DEVICEREMOVECOMPLETE";
        qDebug() << "设备移除";
        qDebug("out %04X %04X\n", info.vendorId, info.productId);
        // A read waiting for a bootloader that went away ends now.
        if (m_transferring && m_hid.isOpen() && info.path == m_hid.path()) {
            qDebug() << "bootloader removed during the transfer";
            m_hid.cancelIo();
        }
    }
}

// From the restart request (or the click that finds the bootloader) to the
// transfer's last notice, the upgrading flag holds back the window's
// connection errors: the device's restart cuts its link on purpose. A
// bootloader that does not come within the limit ends the wait.
void DialogUpgrade::arm()
{
    m_armed = true;
    m_holdsUpgrading = true;
    UIGlobalConfig::instance()->setUpgrading(true);
    m_arrivalTimer.start(m_arrivalTimeout);
}

void DialogUpgrade::disarm()
{
    m_armed = false;
    m_arrivalTimer.stop();
    releaseUpgrading();
}

void DialogUpgrade::onArrivalTimeout()
{
    if (!m_armed || m_transferring)
        return;
    qDebug() << "bootloader did not arrive";
    disarm();
    showNotice(tr("设备未进入升级模式!"));
}

void DialogUpgrade::releaseUpgrading()
{
    if (!m_holdsUpgrading)
        return;
    m_holdsUpgrading = false;
    UIGlobalConfig::instance()->setUpgrading(false);
}

// ---------------------------------------------------------------- user actions

void DialogUpgrade::on_pushbuttonFileChooseClick()
{
    qDebug() << "on_pushbuttonFileChooseClick";
    const QString caption = QStringLiteral("选择文件");
    const QString dir = QStringLiteral(".");
    const QString filter = QStringLiteral("*.fw");
    m_path = FileDialogs::getOpenFileName(nullptr, caption, dir, filter);
    if (m_path.isEmpty())
        return;
    qDebug() << "upgrade " << m_path;
    m_pathEdit->setText(m_path);
    m_codeCopy.flush();  // it reads the image that is replaced now
    m_loadResult = m_image.load(m_path);
}

void DialogUpgrade::on_pushbuttonUpgradeClick()
{
    if (m_path.isNull())
        return;
    qDebug() << "on_pushbuttonUpgradeClick";
    if (m_transferring)
        return;
    // The device restarts into its bootloader only for an image that can go.
    if (!m_image.parse().usable) {
        qDebug() << "upgrade refused: no usable firmware image loaded";
        showNotice(refusalText());
        return;
    }
    HidBackend* backend = HidPlatform::backend();
    const QList<HidInterfaceInfo> interfaces = backend ? backend->enumerate() : QList<HidInterfaceInfo>();
    bool refused = false;  // a running device did not take the restart request
    for (const HidInterfaceInfo& info : interfaces) {
        qDebug("UsagePage:%04X %04X", info.usagePage, info.usage);
        if (info.usagePage != UpgradeHidDevice::kUsagePage)
            continue;
        if (info.usage == kApplicationUsage) {
            // Only the VT40 itself is asked to restart, not any other device
            // with a vendor-defined interface of the same usage.
            if (info.vendorId != HID_VENDOR_ID || info.productId != HID_PRODUCT_ID)
                continue;
            if (askToRestart(backend, info))
                arm();
            else
                refused = true;
        } else if (info.usage == UpgradeHidDevice::kBootloaderUsage) {
            arm();
            startTransfer();
            return;
        }
    }
    if (m_armed)
        return;
    if (refused) {
        qDebug() << "upgrade refused: the device did not take the restart request";
        showNotice(tr("设备拒绝升级请求!"));
    } else {
        qDebug() << "upgrade refused: no device found";
        showNotice(tr("未找到设备!"));
    }
}

// Asks the running device to restart into its bootloader. A request it took
// is counted: the window then takes the loss of an older link for the
// restart's doing.
bool DialogUpgrade::askToRestart(HidBackend* backend, const HidInterfaceInfo& info)
{
    std::unique_ptr<HidDevice> handle = backend->open(info.path, HID_ACCESS_QUERY);
    if (!handle) {
        qDebug() << "restart request: the device cannot be opened";
        return false;
    }
    const std::uint8_t request[2] = {0x00, 0x55};
    if (!handle->setFeatureReport(request, sizeof request)) {
        qDebug() << "restart request not taken";
        return false;
    }
    UIGlobalConfig::instance()->noteDeviceRestart();
    return true;
}

void DialogUpgrade::done(int result)
{
    if (m_transferring) {
        m_closePending = true;
        m_closeResult = result;
        return;
    }
    disarm();
    Dialog::done(result);
}

// ---------------------------------------------------------------- transfer

void DialogUpgrade::startTransfer()
{
    if (m_transferring)
        return;
    if (!m_hid.HID_FindDevices()) {
        qDebug("HID_FindDevices error\n");
        return;
    }
    m_upgradeButton->setEnabled(false);
    runTransfer();
    m_upgradeButton->setEnabled(true);
}

// During a transfer the progress bar neither takes every block's value nor
// paints itself at once on a change, which would cost more than sending the
// block: the value goes to it, and the window is painted through the event
// loop, every kPaintInterval, at the phase ends and before a notice.
void DialogUpgrade::paintProgress(bool onChange)
{
    m_progressBar->setUpdatesEnabled(onChange);
}

void DialogUpgrade::setProgress(int value, bool now)
{
    m_progress = value;
    if (now)
        m_progressBar->setValue(value);
}

void DialogUpgrade::keepWindowAlive()
{
    if (m_paintClock.elapsed() < kPaintInterval)
        return;
    m_paintClock.start();
    m_progressBar->setValue(m_progress);
    paintProgress(true);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    paintProgress(false);
}

void DialogUpgrade::runTransfer()
{
    if (m_transferring)
        return;
    m_transferring = true;
    m_arrivalTimer.stop();
    m_broken = false;
    m_failedBlocks = 0;
    m_paintClock.start();
    paintProgress(false);

    qDebug() << "on_pushButton_start_clicked1";
    qDebug() << "cccccccccccccccc";
    // The device may already be in its bootloader here: every stop is told.
    const FirmwareImage::Layout layout = m_image.parse();
    if (!layout.usable) {
        stopTransfer(refusalText());
        return;
    }
    qDebug("hid start \n");
    if (!m_hid.HID_FindDevices()) {
        qDebug("HID_FindDevices error\n");
        stopTransfer(tr("无法打开升级设备!"));
        return;
    }
    if (!m_hid.open()) {
        qDebug("HID OPEN error\n");
        if (const int error = HidPlatform::lastOpenError())
            qDebug() << "bootloader:" << qt_error_string(error);
        stopTransfer(tr("无法打开升级设备!"));
        return;
    }
    qDebug("HID OPEN OK\n");
    setProgress(0, true);

    Body header = commandBody("cxxx");
    qToLittleEndian<quint32>(layout.codeSendLength, header.data() + 8);
    qToLittleEndian<quint32>(layout.constLength, header.data() + 12);
    qToLittleEndian<quint32>(layout.constWord, header.data() + 16);
    header[20] = layout.flag;
    qDebug("cxxx >>:%08X %08X %08X %02X", layout.codeSendLength, layout.constLength, layout.constWord,
           layout.flag);
    Body answer{};
    const bool answered = m_hid.writeReport(header.data()) && m_hid.readReport(answer.data(), m_headerTimeout);
    qDebug("cxxx <<:%02X %02X", answer[8], answer[9]);

    std::uint8_t* image = m_image.data();
    bool phaseRan = false;
    bool nothingAsked = false;
    if (!answered) {
        qDebug() << "bootloader did not answer the header";
        m_broken = true;
        endPhase(nullptr);
    } else {
        if (answer[8] == 'U') {
            const Body command = commandBody("codedata");
            m_sentFull = 0;
            m_sentPadded = false;
            if (!m_hid.writeReport(command.data()))
                m_broken = true;
            else if (sendPhase(image + layout.codeOffset, layout.codeSendLength))
                setProgress(100, true);
            // "code.bin": the blocks that went out, written when the event
            // loop next runs.
            const QByteArray padded = m_sentPadded
                ? QByteArray(reinterpret_cast<const char*>(m_lastBlock.data() + 1), kBlock)
                : QByteArray();
            m_codeCopy.write(QStringLiteral("code.bin"), m_image.bytes().constData() + layout.codeOffset,
                             qint64(m_sentFull) * kBlock, padded);
            endPhase("CODE END");
            phaseRan = true;
        }
        if (answer[9] == 'U' && !m_broken) {
            const Body command = commandBody("constdat");
            if (!m_hid.writeReport(command.data())) {
                m_broken = true;
            } else {
                setProgress(0, true);
                if (sendPhase(image + layout.constOffset, layout.constLength))
                    setProgress(100, true);
            }
            endPhase("const END");
            phaseRan = true;
        }
        if (!phaseRan) {
            // Nothing was upgraded: neither the user nor the bootloader may
            // take that for a success.
            qDebug() << "bootloader asked for neither part";
            nothingAsked = true;
            m_broken = true;
            endPhase(nullptr);
        }
    }

    const bool succeeded = m_failedBlocks == 0 && !m_broken;
    Body closing = commandBody("upinfo");
    std::memcpy(closing.data() + 8, succeeded ? "ok" : "er", 2);
    if (!m_hid.writeReport(closing.data()))
        qDebug() << "closing report not taken";
    m_hid.close();

    if (nothingAsked)
        finishTransfer(TRANSFER_NOTHING_ASKED);
    else
        finishTransfer(succeeded ? TRANSFER_SUCCEEDED : TRANSFER_FAILED);
}

// Blocks of 16 reports, one answer each; a last partial block goes out whole,
// padded with zeros. Each report is sent from where its data lies, the byte
// before it holding the report id for the call. False when the bootloader was
// lost on the way.
bool DialogUpgrade::sendPhase(std::uint8_t* data, quint32 length)
{
    const quint32 full = length / kBlock;
    const quint32 rest = length % kBlock;
    for (quint32 i = 0; i < full; ++i) {
        m_sentFull = i + 1;
        if (!sendBlock(data + qint64(i) * kBlock))
            return false;
        setProgress(int(qint64(i) * 100 / full));
        keepWindowAlive();
    }
    if (rest != 0) {
        m_lastBlock.fill(0);
        std::memcpy(m_lastBlock.data() + 1, data + qint64(full) * kBlock, rest);
        m_sentPadded = true;
        if (!sendBlock(m_lastBlock.data() + 1))
            return false;
    }
    return true;
}

// A write that fails, or an answer that does not come, fails the block and
// ends the transfer: the bootloader's count of reports is lost from there on.
bool DialogUpgrade::sendBlock(std::uint8_t* block)
{
    for (int r = 0; r < kReportsPerBlock; ++r) {
        if (!m_hid.writeReportInPlace(block + r * kBody)) {
            qDebug() << "data report not taken";
            ++m_failedBlocks;
            m_broken = true;
            return false;
        }
    }
    Body answer;  // filled by the read, with zeros when it fails
    const bool answered = m_hid.readReport(answer.data());
    logByte(answer[8]);
    if (answer[8] != 'U')
        ++m_failedBlocks;
    if (!answered) {
        qDebug() << "block not answered";
        m_broken = true;
    }
    return answered;
}

// An arrival while the notice is open starts nothing; the upgrading flag
// stays set until the transfer has ended.
void DialogUpgrade::endPhase(const char* endLine)
{
    m_armed = false;
    const bool succeeded = m_failedBlocks == 0 && !m_broken;
    paintProgress(true);
    showNotice(succeeded ? tr("升级成功!") : tr("升级失败"));
    paintProgress(false);
    if (endLine)
        qDebug() << endLine;
}

void DialogUpgrade::stopTransfer(const QString& text)
{
    m_armed = false;
    paintProgress(true);
    showNotice(text);
    finishTransfer(TRANSFER_STOPPED);
}

int DialogUpgrade::showNotice(const QString& text)
{
    const QString title = tr("  提示");
    const int result = noticeRunner() ? noticeRunner()(this, title, text)
                                      : DialogReset::showNotice(this, title, text, 17);
    qDebug() << (result == QDialog::Accepted ? "确定" : "取消");
    return result;
}

QString DialogUpgrade::refusalText() const
{
    switch (m_loadResult) {
    case FirmwareImage::LOAD_TOO_LARGE:
        return tr("固件文件超过8MB!");
    case FirmwareImage::LOAD_NOT_OPENED:
    case FirmwareImage::LOAD_SHORT_READ:
        return tr("无法读取固件文件!");
    case FirmwareImage::LOAD_OK:
        break;
    }
    return tr("固件文件无效!");
}

void DialogUpgrade::finishTransfer(TransferResult result)
{
    paintProgress(true);
    disarm();
    m_transferring = false;
    m_lastResult = result;
    emit evt_transferFinished(result);
    if (m_closePending) {
        m_closePending = false;
        Dialog::done(m_closeResult);
    }
}
