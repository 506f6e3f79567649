#include "DW510_MainWindow.h"

#include <QComboBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "HidPlatform.h"

namespace {

QString blockName(int block)
{
    if (block == 0)
        return DW510_MainWindow::tr("系统参数块");
    if (block >= 1 && block <= OUTPUT_CHANNEL_COUNT)
        return DW510_MainWindow::tr("通道 %1 参数块").arg(block);
    if (block >= 0x20 && block <= 0x23)
        return DW510_MainWindow::tr("音调参数块 %1").arg(block - 0x20 + 1);
    return DW510_MainWindow::tr("参数块 %1").arg(block);
}

}  // namespace

DW510_MainWindow::DW510_MainWindow(QWidget* parent)
    : QWidget(parent)
{
    setWindowTitle(tr("VT40 调音"));
    resize(1200, 700);

    m_devices = new QComboBox(this);
    m_devices->setMinimumWidth(120);
    m_connect = new QPushButton(tr("连接"), this);
    m_readAll = new QPushButton(tr("读取"), this);
    m_readAll->setEnabled(false);
    m_state = new QLabel(tr("未连接"), this);
    m_log = new QPlainTextEdit(this);
    m_log->setReadOnly(true);
    m_log->setMaximumBlockCount(500);

    auto* row = new QHBoxLayout;
    row->addWidget(m_devices);
    row->addWidget(m_connect);
    row->addWidget(m_readAll);
    row->addWidget(m_state, 1);
    auto* column = new QVBoxLayout(this);
    column->addLayout(row);
    column->addWidget(m_log, 1);

    connect(m_connect, &QPushButton::clicked, this, &DW510_MainWindow::on_connectClicked);
    connect(m_readAll, &QPushButton::clicked, this, &DW510_MainWindow::on_readAllClicked);

    if (HidBackend* backend = HidPlatform::backend()) {
        m_watcher = backend->createWatcher(this);
        connect(m_watcher, &HidDeviceWatcher::evt_deviceArrived, this, &DW510_MainWindow::updateUsbDeviceList);
        connect(m_watcher, &HidDeviceWatcher::evt_deviceRemoved, this, &DW510_MainWindow::updateUsbDeviceList);
        m_watcher->start();
    }
    updateUsbDeviceList();
}

DW510_MainWindow::~DW510_MainWindow() = default;

void DW510_MainWindow::updateUsbDeviceList()
{
    m_index = 0;
    if (HidBackend* backend = HidPlatform::backend()) {
        const auto interfaces = backend->enumerate();
        for (const HidInterfaceInfo& info : interfaces) {
            if (info.vendorId != HID_VENDOR_ID || info.productId != HID_PRODUCT_ID)
                continue;
            if (backend->open(info.path, HID_ACCESS_READ_WRITE))
                ++m_index;
        }
    }
    qDebug() << "m_index = " << m_index;
    const int current = m_devices->currentIndex();
    m_devices->clear();
    for (int i = 1; i <= m_index; ++i)
        m_devices->addItem(QStringLiteral("USB%1").arg(i));
    if (current >= 0 && current < m_index)
        m_devices->setCurrentIndex(current);
    m_connect->setEnabled(m_connected || m_connecting || m_index > 0);
}

void DW510_MainWindow::on_connectClicked()
{
    if (m_connected || m_connecting) {
        emit evt_systemFunc(newSystemData(FUNC_DISCONNECT), false);
        m_connecting = false;
        setConnected(false);
        appendLine(tr("断开连接"));
        return;
    }
    SystemData* request = newSystemData(FUNC_CONNECT);
    request->data_int = qMax(0, m_devices->currentIndex());
    m_connecting = true;
    m_connect->setText(tr("连接中"));
    m_state->setText(tr("连接中"));
    emit evt_systemFunc(request, false);
}

void DW510_MainWindow::on_readAllClicked()
{
    emit evt_systemFunc(newSystemData(FUNC_READ_ALL_MODULES, CATEGORY_READ_ALL), false);
}

void DW510_MainWindow::on_updateUi(RequestData* data)
{
    if (!data)
        return;
    switch (data->id) {
    case System_Read_Module:
        appendLine(tr("收到 %1").arg(blockName(data->data[0])));
        break;
    case System_Status:
        appendLine(tr("状态 %1").arg(QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(data->data),
                                                                     STATUS_SIZE).toHex(' '))));
        break;
    case System_Noise:
        appendLine(tr("噪声门阈值 %1").arg(getValue<float>(data->data)));
        break;
    case DW510_System_DSPEnable:
        appendLine(tr("DSP 开关 %1").arg(data->data[0]));
        break;
    default:
        appendLine(tr("应答 %1").arg(data->id));
        break;
    }
    delete data;
}

void DW510_MainWindow::on_systemResult(SystemData* data)
{
    if (!data)
        return;
    switch (data->funcId) {
    case FUNC_CONNECT:
        m_connecting = false;
        switch (data->data_int) {
        case CONNECT_RESULT_OK:
            setConnected(true);
            break;
        case CONNECT_RESULT_TIMEOUT:
            setConnected(false);
            appendLine(tr("连接超时!"));
            break;
        case CONNECT_RESULT_NO_DEVICE:
            setConnected(false);
            appendLine(tr("连接设备失败!"));
            break;
        case CONNECT_RESULT_VERSION_MISMATCH:
            setConnected(false);
            appendLine(tr("版本不匹配!"));
            break;
        default:
            break;
        }
        break;
    case FUNC_DEVICE_MODEL:
        m_model = data->data_int;
        appendLine(tr("型号 %1").arg(m_model));
        break;
    case FUNC_VERSION: {
        const int len = data->len;  // packed field: copy before binding a reference
        const int n = qBound(0, len, RECORD_DATA_SIZE);
        m_identity = QString::fromLatin1(reinterpret_cast<const char*>(data->data), n);
        m_state->setText(tr("已连接: %1").arg(m_identity));
        break;
    }
    case FUNC_LOAD_MODE_FILE:
        appendLine(tr("模式文件 %1").arg(blockName(data->data[0])));
        break;
    case FUNC_IMPORT_ALL_FILE:
    case FUNC_EXPORT_ALL_FILE:
        appendLine(tr("传输 %1").arg(data->data_int));
        break;
    default:
        break;
    }
    delete data;
}

void DW510_MainWindow::appendLine(const QString& line)
{
    m_log->appendPlainText(line);
}

void DW510_MainWindow::setConnected(bool connected)
{
    m_connected = connected;
    m_connect->setText(connected ? tr("断开") : tr("连接"));
    m_readAll->setEnabled(connected);
    if (!connected)
        m_state->setText(tr("未连接"));
    m_connect->setEnabled(m_connected || m_index > 0);
}
