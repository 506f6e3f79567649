// Button base (never takes keyboard focus), command and title buttons, and
// the three-state connect button.
#pragma once

#include <QPushButton>

#include "DeviceRecords.h"

class PushButton : public QPushButton {
    Q_OBJECT
public:
    explicit PushButton(QWidget* parent = nullptr);

signals:
    void evt_dataChanged(RequestData* data);
    void evt_systemFunc(SystemData* data, bool isEmit);
};

class PushButtonSystem : public PushButton {
    Q_OBJECT
public:
    explicit PushButtonSystem(QWidget* parent = nullptr) : PushButton(parent) {}

    // Text, position, size, style sheet, in this order.
    static void initButton(PushButtonSystem* button, const QString& text, int x, int y, int w, int h,
                           const QString& style);

    void setStyle(const QString& styleSheet) { setStyleSheet(styleSheet); }
    using PushButton::setStyle;
};

class PushButtonTitle : public PushButton {
    Q_OBJECT
public:
    explicit PushButtonTitle(QWidget* parent = nullptr) : PushButton(parent) {}

    static void initButton(PushButtonTitle* button, const QString& text, int x, int y, int w, int h,
                           const QString& style);
};

enum CONNECT_STATUS : int {
    CONNECT_STATUS_CONNECT = 0,
    CONNECT_STATUS_CONNECTING = 1,
    CONNECT_STATUS_DISCONNECT = 2,
};

// Shows connected, connecting or disconnected; a click asks the device layer
// to connect (with the chosen USB device) or to disconnect.
class PushButtonConnect : public PushButton {
    Q_OBJECT
public:
    explicit PushButtonConnect(QWidget* parent = nullptr);

    // Text, position and size; no style.
    static void initButton(PushButtonConnect* button, const QString& text, int x, int y, int w, int h);

    void initStatus();
    void changeConnect();
    void changeDisconnect();
    void changeConnecting();
    void updateLanguageText();

    int status() const { return connectStatus; }

public slots:
    void on_click();
    void on_statusChanged(bool isConnected);
    void on_timeout() {}

private:
    void showStatus(int status, const QString& text, const QString& style);

    int connectStatus = CONNECT_STATUS_DISCONNECT;
};
