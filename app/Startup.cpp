#include "Startup.h"

#include <QCoreApplication>
#include <QTextCodec>

#include "CommunicationManager.h"
#include "DeviceRecords.h"
#include "HidPlatform.h"
#include "QtTranslation.h"
#include "StyleSheets.h"
#include "VirtualDeviceManager.h"

Startup::Startup(std::unique_ptr<HidBackend> hid)
    : m_hid(std::move(hid))
{
#ifdef Q_OS_WIN
    // On Windows the device paths and log lines of the original tool are GBK;
    // elsewhere the system codec stays, so UTF-8 file names keep working.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("GBK"));
#endif
#ifdef Q_OS_UNIX
    // Without TZ, glibc re-reads /etc/localtime on every time conversion, and
    // the style sheets convert a resource time for each image of each control.
    // The same zone, named once, is read once.
    if (!qEnvironmentVariableIsSet("TZ"))
        qputenv("TZ", ":/etc/localtime");
#endif
    qRegisterMetaType<SystemRequest*>("SystemRequest*");
    loadStyleSheets();
    // The window starts in Chinese; so do Qt's own dialogs.
    QtTranslation::follow(LANGUAGE_CHINESE);

    // Installed before anything looks for a device.
    m_previousHid = HidPlatform::setBackend(m_hid.get());

    m_communication = CommunicationManager::instance();
    m_communication->setCommunicationType(2);
    m_device = VirtualDeviceManager::instance();

    QObject::connect(m_communication, &CommunicationManager::evt_recvMessage,
                     m_device, &VirtualDeviceManager::evt_recvMsg, Qt::QueuedConnection);
    QObject::connect(m_device, &VirtualDeviceManager::evt_sendMsg,
                     m_communication, &CommunicationManager::evt_sendPacket, Qt::QueuedConnection);

    m_window = std::make_unique<DW510_MainWindow>(nullptr);
    DW510_MainWindow* window = m_window.get();
    QObject::connect(window, &DW510_MainWindow::evt_dataChanged,
                     m_device, &VirtualDeviceManager::evt_dataChanged, Qt::QueuedConnection);
    QObject::connect(window, &DW510_MainWindow::evt_systemFunc,
                     m_device, &VirtualDeviceManager::evt_systemFunc, Qt::QueuedConnection);
    QObject::connect(m_device, &VirtualDeviceManager::evt_updateUi,
                     window, &DW510_MainWindow::on_updateUi, Qt::QueuedConnection);
    QObject::connect(m_device, &VirtualDeviceManager::evt_systemResult,
                     window, &DW510_MainWindow::on_systemResult, Qt::QueuedConnection);
}

Startup::~Startup()
{
    // The device thread runs the heart-beat and calls into the transport:
    // it stops before either manager goes away.
    m_device->shutdown();
    // Frames the device thread posted before it stopped reach the transport,
    // which hands back or frees whatever it still holds when it goes.
    QCoreApplication::sendPostedEvents();
    delete m_communication;
    QCoreApplication::sendPostedEvents();
    delete m_device;
    // Answers and results still posted to the window are freed by its slots.
    QCoreApplication::sendPostedEvents();
    m_window.reset();
    QtTranslation::remove();
    HidPlatform::setBackend(m_previousHid);
}
