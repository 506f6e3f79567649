/*
 * Keeps child widgets in proportion to their panel and passes requests on through signals.
 * captureLayout or placeChild stores a child's rectangle as fractions in a property on the child,
 * and resizeEvent turns those fractions back into pixels at the new size. Resizing does not
 * rewrite an existing record, so rounding does not build up over repeated resizes. A child without
 * a record gets one at the next resize, from the geometry it then has.
 */
#include "Widget.h"

#include <QFontInfo>
#include <QMetaMethod>
#include <QPainter>
#include <QStyleOption>
#include <QVariant>

namespace {

// Name of the dynamic property that holds a child's RadioUSerData.
const char LAYOUT_PROPERTY[] = "vt40LayoutRecord";

// Rounds a non-negative product the way the layout does: add 0.5, truncate.
int roundHalfUp(double v)
{
    return static_cast<int>(v + 0.5);
}

// QObject::isSignalConnected is protected; a pointer to it taken through a
// class that makes it public calls it on any object.
struct SignalProbe : QObject {
    using QObject::isSignalConnected;
};

}  // namespace

bool signalHeard(const QObject* sender, const QMetaMethod& signal)
{
    return sender && (sender->*(&SignalProbe::isSignalConnected))(signal);
}

Widget::Widget(QWidget* parent) : QWidget(parent, Qt::WindowFlags())
{
    // Static, so the registration runs once, with the first Widget.
    static const int registered = qRegisterMetaType<RadioUSerData>();
    Q_UNUSED(registered);
}

bool Widget::layoutRecord(const QWidget* child, RadioUSerData* record)
{
    const QVariant v = child->property(LAYOUT_PROPERTY);
    // A child without the property gives an invalid QVariant, which cannot be converted. A null
    // record pointer just asks whether there is one.
    if (!v.canConvert<RadioUSerData>())
        return false;
    if (record)
        *record = v.value<RadioUSerData>();
    return true;
}

namespace {

// Records `rect` of `child` as proportions of `size` in its layout property.
RadioUSerData recordLayout(QWidget* child, const QRect& rect, const QSize& size)
{
    RadioUSerData record;
    const double w = size.width();
    const double h = size.height();
    // The division needs a non-empty size, which both callers check first. A child at x 100, 200
    // wide, in a panel 800 wide gets 0.125 and 0.25.
    record.xRatio = rect.x() / w;
    record.yRatio = rect.y() / h;
    record.widthRatio = rect.width() / w;
    record.heightRatio = rect.height() / h;
    record.capturedWidth = rect.width();
    record.capturedHeight = rect.height();
    record.font = child->font();
    record.fontPixelSize = QFontInfo(record.font).pixelSize();
    child->setProperty(LAYOUT_PROPERTY, QVariant::fromValue(record));
    return record;
}

}  // namespace

void Widget::captureChild(QWidget* child) const
{
    // A panel without a size gives no ratios: the child is recorded at the
    // first resize that gives the panel one.
    if (width() <= 0 || height() <= 0)
        return;
    recordLayout(child, child->geometry(), size());
}

void Widget::captureLayout()
{
    const QObjectList list = children();
    for (QObject* object : list) {
        auto* child = qobject_cast<QWidget*>(object);
        // Child windows such as dialogs are positioned on the screen, not inside the panel, so
        // proportions of the panel would not suit them.
        if (!child || child->isWindow())
            continue;
        captureChild(child);
        if (auto* panel = qobject_cast<Widget*>(child))
            panel->captureLayout();
    }
}

void Widget::placeChild(QWidget* child, const QRect& designRect, const QSize& designSize)
{
    if (!child || designSize.width() <= 0 || designSize.height() <= 0)
        return;
    const RadioUSerData record = recordLayout(child, designRect, designSize);
    // With the panel at twice its design width, a design rectangle at x 100 and 200 wide lands at
    // x 200, 400 wide. A panel without a size uses the design pixels until a resize applies the
    // record.
    if (width() > 0 && height() > 0)
        child->setGeometry(scaledRect(record.xRatio, record.yRatio, record.widthRatio, record.heightRatio));
    else
        child->setGeometry(designRect);
}

QRect Widget::scaledRect(double xRatio, double yRatio, double widthRatio, double heightRatio) const
{
    const int W = width();
    const int H = height();
    const int left = roundHalfUp(W * xRatio);
    const int top = roundHalfUp(H * yRatio);
    // QRect's corner points are inclusive, hence the - 1: left 125 and a width of 250 give right
    // 374.
    const int right = left + roundHalfUp(W * widthRatio) - 1;
    const int bottom = top + roundHalfUp(H * heightRatio) - 1;
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

void Widget::sendData(RequestData* data)
{
    handOn(this, &Widget::evt_dataChanged, data);
}

void Widget::sendSystem(SystemData* data)
{
    handOn(this, &Widget::evt_systemFunc, data, false);
}

void Widget::paintEvent(QPaintEvent*)
{
    QStyleOption option;
    option.initFrom(this);
    option.rect = QRect(0, 0, width(), height());
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void Widget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // With re-layout off, children are neither moved nor recorded here.
    if (!relayoutEnabled)
        return;
    const QObjectList list = children();
    for (QObject* object : list) {
        auto* child = qobject_cast<QWidget*>(object);
        if (!child || child->isWindow())
            continue;
        RadioUSerData record;
        if (layoutRecord(child, &record))
            child->setGeometry(scaledRect(record.xRatio, record.yRatio, record.widthRatio, record.heightRatio));
        else
            captureChild(child);
    }
}
