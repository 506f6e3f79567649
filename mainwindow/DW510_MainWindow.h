// The tool's main window.
//
// Interim form: a plain window holding the two outgoing signals and the two
// answer slots that start-up wires to the device side, with a device list, a
// connect button and a read-out of what the device answers, so the whole
// chain can be driven by hand until the tuning panels are in place.
#pragma once

#include <QWidget>

#include "DeviceRecords.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class HidDeviceWatcher;

class DW510_MainWindow : public QWidget {
    Q_OBJECT
public:
    explicit DW510_MainWindow(QWidget* parent = nullptr);
    ~DW510_MainWindow() override;

    bool isDeviceConnected() const { return m_connected; }
    int deviceModel() const { return m_model; }
    QString identityText() const { return m_identity; }
    int usbDeviceCount() const { return m_index; }

signals:
    void evt_dataChanged(RequestData* data);
    void evt_systemFunc(SystemData* data, bool isEmit);

public slots:
    void on_updateUi(RequestData* data);
    void on_systemResult(SystemData* data);
    void updateUsbDeviceList();

private slots:
    void on_connectClicked();
    void on_readAllClicked();

private:
    void appendLine(const QString& line);
    void setConnected(bool connected);

    QComboBox* m_devices = nullptr;
    QPushButton* m_connect = nullptr;
    QPushButton* m_readAll = nullptr;
    QLabel* m_state = nullptr;
    QPlainTextEdit* m_log = nullptr;
    HidDeviceWatcher* m_watcher = nullptr;
    int m_index = 0;
    bool m_connected = false;
    bool m_connecting = false;
    int m_model = DEVICE_MODEL_VT40B;
    QString m_identity;
};
