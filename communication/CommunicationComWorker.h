// The serial-port transport.
//
// Host frames go out as their raw bytes on a port at 115200 baud, 8 data
// bits, no parity, one stop bit, no flow control; whatever the port has when
// it signals ready-read is one answer. The port list is refreshed every 10 s.
// The connection info is a heap QString with the port name as the system
// lists it (or a device path); the worker takes it over and frees it.
#pragma once

#include <QMutex>
#include <QSerialPort>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <atomic>

#include "CommunicationTickedWorker.h"

class CommunicationComWorker : public CommunicationTickedWorker {
    Q_OBJECT
public:
    static constexpr int SCAN_INTERVAL_MS = 10000;
    static constexpr qint32 BAUD_RATE = 115200;
    static constexpr qint64 READ_BUFFER_SIZE = 1024;

    enum LinkStatus : int {
        COM_STATUS_IDLE = 0,         // no port asked for, or closed
        COM_STATUS_OPEN = 1,         // the port is open
        COM_STATUS_OPEN_FAILED = 3,  // the port asked for did not open
    };

    explicit CommunicationComWorker(QObject* parent = nullptr);
    ~CommunicationComWorker() override;

    // Set before the worker is started.
    void setScanIntervalMs(int ms);
    int scanIntervalMs() const { return m_scanIntervalMs; }

    bool isConnected() override;
    int getConnectStatus() override;

    // Names of the serial ports found by the last scan.
    QStringList getPortList() const;
    // Scans made so far.
    int portScans() const { return m_portScans; }

    bool openPort(QString name);

public slots:
    void on_startThread() override;
    // Takes over a QString* port name.
    void on_changeCommunicationInfo(void* info) override;
    void on_scanPorts();
    void on_recvMessage();

protected:
    bool canSend() const override;
    void writeFrame(const std::uint8_t* frame, int length) override;
    void closeLink() override;
    void stopLink() override;

private:
    void dropPort();
    void on_portError(QSerialPort::SerialPortError error);

    mutable QMutex m_portListMutex;
    QStringList portList;  // guarded by m_portListMutex
    QSerialPort* port = nullptr;
    QString portName;
    QTimer* scanTimer = nullptr;

    std::atomic_int m_scanIntervalMs{SCAN_INTERVAL_MS};
    std::atomic_int m_portScans{0};
    std::atomic_bool m_portOpen{false};
    std::atomic_int m_linkStatus{COM_STATUS_IDLE};
};
