/*
 * Sets up the shared button base, the two plain button kinds and the connect button, which works
 * as a small state machine over connectStatus. A click reads that status, hands a connect or
 * disconnect request on through evt_systemFunc and shows connecting or disconnected without
 * waiting for an answer; on_statusChanged then sets the state reported to it. Text, status and
 * style change together in showStatus.
 */
#include "PushButton.h"

#include <QDebug>

#include "StyleSheets.h"
#include "UIGlobalConfig.h"
#include "Widget.h"

PushButton::PushButton(QWidget* parent) : QPushButton(parent)
{
    // A click leaves the keyboard focus where it was, so a text field being edited gets no
    // focusOutEvent from it.
    setFocusPolicy(Qt::NoFocus);
}

void PushButtonSystem::initButton(PushButtonSystem* button, const QString& text, int x, int y, int w, int h,
                                  const QString& style)
{
    button->setText(text);
    button->move(x, y);
    button->resize(w, h);
    button->setStyleSheet(style);
}

void PushButtonTitle::initButton(PushButtonTitle* button, const QString& text, int x, int y, int w, int h,
                                 const QString& style)
{
    button->setText(text);
    button->move(x, y);
    button->resize(w, h);
    button->setStyleSheet(style);
}

PushButtonConnect::PushButtonConnect(QWidget* parent) : PushButton(parent)
{
    // Wired here once. A second connection would run on_click twice per click: a connect request,
    // then at once a disconnect, as the status is CONNECTING by then.
    connect(this, &QPushButton::clicked, this, &PushButtonConnect::on_click);
}

void PushButtonConnect::initButton(PushButtonConnect* button, const QString& text, int x, int y, int w, int h)
{
    button->setText(text);
    button->move(x, y);
    button->resize(w, h);
}

void PushButtonConnect::showStatus(int status, const QString& text, const QString& style)
{
    setText(text);
    connectStatus = status;
    setStyleSheet(style);
}

void PushButtonConnect::initStatus()
{
    showStatus(CONNECT_STATUS_DISCONNECT, tr("未连接"), stylePushButtonConnect_disconnect);
}

void PushButtonConnect::changeConnect()
{
    qDebug() << "changeConnect";
    showStatus(CONNECT_STATUS_CONNECT, tr("已连接"), stylePushButtonConnect_connect);
}

void PushButtonConnect::changeDisconnect()
{
    qDebug() << "changeDisconnect";
    showStatus(CONNECT_STATUS_DISCONNECT, tr("未连接"), stylePushButtonConnect_disconnect);
}

void PushButtonConnect::changeConnecting()
{
    qDebug() << "changeConnecting";
    showStatus(CONNECT_STATUS_CONNECTING, tr("连接中"), stylePushButtonConnect_disconnect);
}

void PushButtonConnect::on_click()
{
    qDebug() << "on_click";
    // A click while still connecting cancels the attempt, with the same request as from the
    // connected state.
    if (connectStatus == CONNECT_STATUS_CONNECT || connectStatus == CONNECT_STATUS_CONNECTING) {
        handOn(this, &PushButton::evt_systemFunc, newSystemData(FUNC_DISCONNECT), false);
        changeDisconnect();
    } else if (connectStatus == CONNECT_STATUS_DISCONNECT) {
        SystemData* data = newSystemData(FUNC_CONNECT);
        // Read at each click, so the index current at that moment is used; it must be in the
        // record before handOn passes it on.
        data->data_int = UIGlobalConfig::instance()->usbIndex();
        handOn(this, &PushButton::evt_systemFunc, data, false);
        changeConnecting();
    }
}

// Accepted in any state: false also ends a pending connecting state.
void PushButtonConnect::on_statusChanged(bool isConnected)
{
    if (isConnected)
        changeConnect();
    else
        changeDisconnect();
}

// Renews the text alone; status and style stay. tr() uses the translators installed at the time of
// the call, so call this after the language has been switched.
void PushButtonConnect::updateLanguageText()
{
    qDebug() << "";
    QString text;
    switch (connectStatus) {
    case CONNECT_STATUS_CONNECTING:
        text = tr("连接中");
        break;
    case CONNECT_STATUS_CONNECT:
        text = tr("已连接");
        break;
    case CONNECT_STATUS_DISCONNECT:
        qDebug() << "CONNECT_STATUS_DISCONNECT";
        text = tr("未连接");
        break;
    default:
        return;
    }
    setText(text);
}
