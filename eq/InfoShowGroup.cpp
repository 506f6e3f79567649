/*
 * Shows the selected band's frequency, gain and Q beside its handle and turns arrow drags into Q
 * values. showAt remembers a handle and its point and derives the arrow positions from the stored
 * Q; a drag runs the other way, from pixel offset through qDragged to evt_QButtonMoved. Both
 * directions measure from leftOuter and rightOuter, which keeps the arrows mirrored around the
 * handle. The plot rectangle has to be set before showAt to take effect, since it decides drag
 * bounds, arrow visibility and label clamping.
 */
#include "InfoShowGroup.h"

#include <QDebug>

#include <algorithm>

#include "EQPointInfo.h"
#include "Label.h"
#include "PushButtonEQ.h"
#include "StyleSheets.h"

namespace {

constexpr int QW = InfoShowGroup::ARROW_WIDTH;
constexpr int QW2 = QW / 2;
constexpr int Q_RANGE = InfoShowGroup::Q_WIDTHS * QW;

// A value as shown with one decimal, read back.
float oneDecimal(float v)
{
    // Rounding through the text makes the arrow offset and the label's side agree with the number
    // on display: a gain of 0.04 becomes 0.0 and does not count as positive.
    return QString::number(static_cast<double>(v), 'f', 1).toFloat();
}

}  // namespace

// ---------------------------------------------------------------- PushButtonQ

PushButtonQ::PushButtonQ(QWidget* parent) : PushButtonDrag(parent) {}

void PushButtonQ::mousePressEvent(QMouseEvent* event)
{
    qDebug() << "mousePressEvent";
    PushButtonDrag::mousePressEvent(event);
}

void PushButtonQ::mouseMoveEvent(QMouseEvent* event)
{
    qDebug() << "mouseMoveEvent";
    PushButtonDrag::mouseMoveEvent(event);
}

void PushButtonQ::dragPressed()
{
    emit evt_buttonClicked();
}

void PushButtonQ::dragMoved(int x, int y)
{
    emit evt_buttonMoved(x, y);
}

// ---------------------------------------------------------------- InfoShowGroup

InfoShowGroup::InfoShowGroup(QWidget* graph, QObject* parent) : QObject(parent)
{
    m_label = new Label(graph);
    m_label->setObjectName(QStringLiteral("infoLabel"));
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_left = new PushButtonQ(graph);
    m_left->setObjectName(QStringLiteral("qHandleLeft"));
    m_right = new PushButtonQ(graph);
    m_right->setObjectName(QStringLiteral("qHandleRight"));
    hide();
    PushButtonQ::initButton(m_left, 0, 0, ARROW_WIDTH, ARROW_HEIGHT, stylePushButtonQ_left);
    PushButtonQ::initButton(m_right, 0, 0, ARROW_WIDTH, ARROW_HEIGHT, stylePushButtonQ_right);
    Label::initLabel(m_label, tr("F: Q: G:"), 0, 0, 164, 12, styleLabelInfoShow);
    connect(m_left, &PushButtonQ::evt_buttonMoved, this, &InfoShowGroup::on_leftButtonMoved);
    connect(m_right, &PushButtonQ::evt_buttonMoved, this, &InfoShowGroup::on_rightButtonMoved);
    connect(m_left, &PushButtonQ::evt_buttonClicked, this, &InfoShowGroup::on_leftButtonClick);
    connect(m_right, &PushButtonQ::evt_buttonClicked, this, &InfoShowGroup::on_rightButtonClick);
}

void InfoShowGroup::hide()
{
    m_label->hide();
    m_left->hide();
    m_right->hide();
}

void InfoShowGroup::show()
{
    m_label->show();
    m_left->setVisible(arrowInPlot(m_left->x()));
    m_right->setVisible(arrowInPlot(m_right->x()));
}

void InfoShowGroup::setBalance(bool flag)
{
    m_left->setEnabled(!flag);
    m_right->setEnabled(!flag);
}

// Linear, without clamping: a Q of 7.7 gives 13 * (7.3 / 14.6 * 5) = 32.5. qDragged is the
// inverse, but does not round to one decimal.
float InfoShowGroup::qOffset(float q)
{
    return static_cast<float>(QW) * ((oneDecimal(q) - Q_MIN) / Q_SPAN * Q_WIDTHS);
}

// For a handle at x 300 this is 300 - 65 - 13 - 6 = 216. At Q 15 the arrow sits at 281 and ends at
// 294, which leaves a gap of 6 pixels.
int InfoShowGroup::leftOuter() const
{
    return m_currentHandle->x() - Q_WIDTHS * QW - QW - QW2;
}

int InfoShowGroup::rightOuter() const
{
    return m_currentHandle->x() + m_currentHandle->width() + QW2 + Q_WIDTHS * QW;
}

bool InfoShowGroup::arrowInPlot(int x) const
{
    // Uses left + width because QRect::right() is one less than that.
    return m_plot.isNull() || (x >= m_plot.left() && x + QW <= m_plot.left() + m_plot.width());
}

void InfoShowGroup::placeArrow(PushButtonQ* arrow, int x, int y)
{
    arrow->move(x, y);
    arrow->setVisible(arrowInPlot(x));
}

// The inner limits lie 65 pixels from the outer bounds, at Q 15. With a handle at x 50 and a plot
// starting at 0, leftOuter is -34, so the left arrow stops at 0: offset 34, a Q of about 8.0.
// Passing y twice leaves no vertical range.
void InfoShowGroup::setArrowBounds(int y)
{
    int leftMin = leftOuter();
    int rightMax = rightOuter();
    if (!m_plot.isNull()) {
        leftMin = std::max(leftMin, m_plot.left());
        rightMax = std::min(rightMax, m_plot.left() + m_plot.width() - QW);
    }
    m_left->setBounds(leftMin, leftOuter() + Q_RANGE, y, y);
    m_right->setBounds(rightOuter() - Q_RANGE, rightMax, y, y);
}

void InfoShowGroup::showAt(PushButtonEQ* handle, bool show)
{
    // Stored before the checks: a null handle makes later drags and label updates return early,
    // while the point and id keep their last values.
    m_currentHandle = handle;
    if (!handle || !handle->pointInfo() || !show)
        return;
    m_currentPoint = handle->pointInfo();
    m_currentId = m_currentPoint->id();
    const float d = qOffset(m_currentPoint->params()->q);
    const int hy = handle->y();
    // Near either end of the plot the outer arrow's place for a low Q lies
    // beyond it: that arrow is not shown and cannot be dragged out; the
    // other arrow sets every Q.
    setArrowBounds(hy);
    placeArrow(m_left, static_cast<int>(leftOuter() + d), hy);
    placeArrow(m_right, static_cast<int>(rightOuter() - d), hy);
    updateLabel();
}

void InfoShowGroup::updatePosition()
{
    if (m_currentHandle && m_currentHandle->pointInfo())
        showAt(m_currentHandle, true);
}

void InfoShowGroup::EQButtonClicked(PushButtonEQ* handle)
{
    qDebug() << "InfoShowGroup::EQButtonClicked";
    showAt(handle, true);
}

QString InfoShowGroup::infoText(float freq, float gain, float q)
{
    // arg() fills the lowest numbered marker left, so Q is passed before gain although it is
    // printed last.
    return QStringLiteral("F:%1Hz. G:%3dB. Q:%2")
        .arg(static_cast<double>(freq), 0, 'f', 1)
        .arg(static_cast<double>(q), 0, 'f', 1)
        .arg(static_cast<double>(gain), 0, 'f', 1);
}

void InfoShowGroup::updateLabel()
{
    if (!m_currentHandle || !m_currentPoint)
        return;
    const CurveInfo info = m_currentPoint->curveInfo();
    const float gain = oneDecimal(info.gain);
    m_label->setText(infoText(info.freq, info.gain, info.q));
    // The size must follow the new text before width and height are used below.
    m_label->adjustSize();
    const int hx = m_currentHandle->x();
    const int hy = m_currentHandle->y();
    int x = hx + m_currentHandle->width() / 2 - m_label->width() / 2;
    int y = gain > 0 ? hy + m_currentHandle->height() : hy - m_label->height();
    // Centred on the handle, shifted just enough to stay inside the plot:
    // right of the gain labels, left of the right edge.
    if (!m_plot.isNull()) {
        // The outer max lets the left edge win when the label is wider than the plot.
        x = std::max(m_plot.left(), std::min(x, m_plot.left() + m_plot.width() - m_label->width()));
        y = std::max(m_plot.top(), std::min(y, m_plot.top() + m_plot.height() - m_label->height()));
    }
    m_label->move(x, y);
    m_label->show();
}

void InfoShowGroup::qDragged(int d)
{
    // An offset of 20 gives 0.4 + 14.6 * 20 / 65, about 4.9.
    const float q = Q_MIN + Q_SPAN * static_cast<float>(d) / static_cast<float>(Q_RANGE);
    emit evt_QButtonMoved(m_currentHandle, q);
}

void InfoShowGroup::on_leftButtonMoved(int x, int)
{
    qDebug() << "on_leftButtonMoved";
    if (!m_currentHandle)
        return;
    const int d = x - leftOuter();
    qDragged(d);
    placeArrow(m_right, rightOuter() - d, m_currentHandle->y());
    // Comes after the signal, so that a directly connected receiver can store the new Q before the
    // label reads the point again.
    updateLabel();
}

void InfoShowGroup::on_rightButtonMoved(int x, int)
{
    qDebug() << "on_rightButtonMoved";
    if (!m_currentHandle)
        return;
    const int d = rightOuter() - x;
    qDragged(d);
    placeArrow(m_left, leftOuter() + d, m_currentHandle->y());
    updateLabel();
}

void InfoShowGroup::on_leftButtonClick()
{
    qDebug() << "on_leftButtonClick";
    emit evt_QButtonClick(m_currentPoint);
}

void InfoShowGroup::on_rightButtonClick()
{
    qDebug() << "on_rightButtonClick";
    emit evt_QButtonClick(m_currentPoint);
}
