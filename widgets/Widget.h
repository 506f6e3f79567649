// Base of every panel and window: the two request signals, painting through
// the style (so a style sheet's background and border image show), and the
// proportional re-layout of the children.
#pragma once

#include <QFont>
#include <QMetaMethod>
#include <QMetaType>
#include <QRect>
#include <QWidget>

#include "DeviceRecords.h"

// Geometry of one child as fractions of its parent's size, attached to the
// child (it lives and dies with the child).
struct RadioUSerData {
    double xRatio = 0;
    double yRatio = 0;
    double widthRatio = 0;
    double heightRatio = 0;
    QFont font;
    int fontPixelSize = 0;
    int capturedWidth = -1;
    int capturedHeight = -1;
};
Q_DECLARE_METATYPE(RadioUSerData)

class Widget : public QWidget {
    Q_OBJECT
public:
    explicit Widget(QWidget* parent = nullptr);

    // Records every direct child's geometry relative to this panel, then does
    // the same inside every child that is itself a Widget.
    void captureLayout();

    // The rectangle of a child with these ratios at the panel's present size.
    QRect scaledRect(double xRatio, double yRatio, double widthRatio, double heightRatio) const;

    using QWidget::setStyle;
    void setStyle(const QString& styleSheet) { setStyleSheet(styleSheet); }

    // The record attached to a child, if any.
    static bool layoutRecord(const QWidget* child, RadioUSerData* record);

    // Places a child given in pixels of this panel's design size: the ratios
    // are recorded from those pixels, whatever the present size, and the
    // child takes them at the present size. So a child moved while the
    // window is enlarged keeps its place when the window is restored.
    void placeChild(QWidget* child, const QRect& designRect, const QSize& designSize);

    // When true (the default) a resize re-places the children.
    bool relayoutEnabled = true;
    // Channel number of panels that belong to one output channel.
    int widgetNum = 0;

signals:
    void evt_dataChanged(RequestData* data);
    void evt_systemFunc(SystemData* data, bool isEmit);
    void evt_saveModeFile(QString str);

protected:
    // Hand a record or request on; the receiver owns it. With nobody
    // listening it is freed here.
    void sendData(RequestData* data);
    void sendSystem(SystemData* data);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void captureChild(QWidget* child) const;
};

// True when anything is connected to `signal` of `sender`.
bool signalHeard(const QObject* sender, const QMetaMethod& signal);

// The one way a record or request leaves for the device: emitted through
// `signal` of `sender` when anything listens (the receiver then owns it),
// freed here otherwise. Panels reach it through Widget::sendData and
// sendSystem; senders that are no panel (a dialog, the connect button) call
// it with their own signal.
template <class Sender, class Signal, class Record, class... Args>
void handOn(Sender* sender, Signal signal, Record* record, Args... args)
{
    if (signalHeard(sender, QMetaMethod::fromSignal(signal)))
        emit (sender->*signal)(record, args...);
    else
        discardRecord(record);
}

// A plain widget class with nothing of its own.
class WidgetPF : public QWidget {
    Q_OBJECT
public:
    explicit WidgetPF(QWidget* parent = nullptr) : QWidget(parent) {}
};
