#include "LineEdit.h"

#include <QDebug>
#include <QFocusEvent>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWheelEvent>

#include <cmath>
#include <limits>

#include "EditEndingPress.h"
#include "UIGlobalConfig.h"

LineEdit::LineEdit(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textEdited, this, &LineEdit::on_textEdit);
}

void LineEdit::initLineEdit(LineEdit* edit, int x, int y, int w, int h, const QString& style)
{
    edit->setStyleSheet(style);
    edit->resize(w, h);
    edit->move(x, y);
}

LineEditNum::LineEditNum(QWidget* parent) : LineEdit(parent)
{
    setAlignment(Qt::AlignCenter);
    connect(this, &QLineEdit::textEdited, this, &LineEditNum::on_TextEdit);
    connect(this, &QLineEdit::textEdited, this, [this] { m_edited = true; });
    connect(this, &QLineEdit::returnPressed, this, &LineEditNum::on_Enter);
}

void LineEditNum::initLineEditNum(LineEditNum* edit, int x, int y, int w, int h, const QString& style,
                                  ControlConfig config)
{
    edit->setStyleSheet(style);
    edit->resize(w, h);
    edit->move(x, y);
    edit->m_step = config.step;
    edit->m_suffix = config.unit;
    edit->m_address = config.address;
    edit->m_max = config.max;
    edit->m_min = config.min;
    edit->m_dataType = config.dataType;
    edit->m_decimals = config.decimals;
    edit->m_maxText = config.maxText;
    edit->m_minText = config.minText;
    edit->m_offset = config.offset;
    edit->m_scale = config.scale;
    if (config.limitOn) {
        edit->m_limitOn = true;
        edit->m_limitMax = config.limitMax;
        edit->m_limitMin = config.limitMin;
    } else {
        edit->m_limitOn = false;
        edit->m_limitMax = config.max;
        edit->m_limitMin = config.min;
    }
    if (config.noDecimalsAbove10000)
        edit->m_noDecimalsAbove10000 = true;
    float v = config.value;
    edit->showValue(v);
}

void LineEditNum::clampValue(float& v) const
{
    const float hi = m_limitOn ? m_limitMax : m_max;
    const float lo = m_limitOn ? m_limitMin : m_min;
    if (v > hi)
        v = hi;
    if (v < lo)
        v = lo;
}

QString LineEditNum::formatValue(float v) const
{
    if (v >= m_max && !m_maxText.isEmpty())
        return m_maxText;
    if (v <= m_min && !m_minText.isEmpty())
        return m_minText;
    int d = (v >= 10000 && m_noDecimalsAbove10000) ? 0 : m_decimals;
    d = qBound(0, d, 9);
    return QString::number(static_cast<double>(v), 'f', d) + m_suffix;
}

void LineEditNum::showValue(float& v)
{
    clampValue(v);
    setText(formatValue(v));
    m_shownText = text();
    m_edited = false;
    m_value = v;
}

// Shown, and selected while the field has the keyboard: the first key
// replaces it.
void LineEditNum::showSelected(float v)
{
    showValue(v);
    if (hasFocus())
        selectAll();
}

void LineEditNum::takeValue(float v)
{
    if (hasFocus() && isEdited()) {
        clampValue(v);
        m_value = v;
        return;
    }
    showSelected(v);
}

void LineEditNum::dropTyped()
{
    if (isEdited())
        showSelected(m_value);
}

void LineEditNum::setDisplayValue(float displayValue)
{
    const float v = (displayValue - m_offset) / m_scale;
    if (!std::isfinite(v))
        return;
    takeValue(v);
}

void LineEditNum::on_updateUi(float value)
{
    if (!std::isfinite(value))
        return;
    takeValue(value);
}

LineEditNum::Parsed LineEditNum::commitText(float* number)
{
    QString typed = text();
    if (!m_suffix.isEmpty())
        typed.remove(m_suffix, Qt::CaseSensitive);

    float v = 0;
    if (!m_maxText.isEmpty() && typed == m_maxText) {
        v = m_max;
        clampValue(v);
        showValue(v);
        return Parsed::MaxText;
    }
    if (!m_minText.isEmpty() && typed == m_minText) {
        v = m_min;
        clampValue(v);
        showValue(v);
        return Parsed::MinText;
    }
    // C locale: point as separator, white space around ignored, exponent
    // accepted. A number too large for a double reads as infinite with ok
    // unset; it is held to the range like any number beyond it.
    bool ok = false;
    const double d = typed.trimmed().toDouble(&ok);
    const bool isNumber = ok ? std::isfinite(d) : std::isinf(d);
    if (!isNumber) {
        // Empty, "abc", "-", "1e", "nan"...: the field shows its value again.
        v = m_value;
        showValue(v);
        return Parsed::NotANumber;
    }
    const double fmax = std::numeric_limits<float>::max();
    v = static_cast<float>(qBound(-fmax, d, fmax));
    *number = v;
    showValue(v);
    return Parsed::Number;
}

bool LineEditNum::commitTyped()
{
    float number = 0;
    return commitText(&number) != Parsed::NotANumber;
}

void LineEditNum::on_Enter()
{
    float number = 0;
    if (commitText(&number) == Parsed::NotANumber)
        qDebug() << "on_Enter: not a number, nothing sent";
    else
        emit evt_valueChanged(m_value);
    emit evt_itemActivate(false);
}

void LineEditNum::focusOutEvent(QFocusEvent* event)
{
    LineEdit::focusOutEvent(event);
    qApp->removeEventFilter(this);
    // Focus merely passing through commits nothing: the text shown then is
    // the held value, which may lie off the field's grid (a device value
    // shown rounded) and must not be written back. What the user typed is
    // committed however the focus came in, a slider press included.
    if (isEdited()) {
        qDebug() << "focusOutEvent";
        // A press took the keyboard: the widget it is on is the one that has
        // it now, and the press reaches it after this commit.
        QPointer<QWidget> pressed =
            event->reason() == Qt::MouseFocusReason ? QApplication::focusWidget() : nullptr;
        const EditEndingPress::Look look = EditEndingPress::lookOf(pressed);
        const float before = m_value;
        float number = 0;
        const Parsed parsed = commitText(&number);
        if (parsed == Parsed::NotANumber)
            qDebug() << "focusOutEvent: not a number, nothing sent";
        else if (parsed != Parsed::Number || number != before)
            emit evt_valueChanged(m_value);
        if (pressed && pressed != this && EditEndingPress::lookOf(pressed) != look)
            EditEndingPress::spendComingPress(pressed);
    }
    emit evt_itemActivate(false);
}

void LineEditNum::focusInEvent(QFocusEvent* event)
{
    LineEdit::focusInEvent(event);
    m_edited = false;
    if (m_commitOnPressOutside)
        qApp->installEventFilter(this);
    UIGlobalConfig::instance()->setFocusPosition(this);
    selectAll();
    emit evt_itemActivate(true);
}

bool LineEditNum::eventFilter(QObject* watched, QEvent* event)
{
    // A press anywhere outside the field ends the edit, as leaving the field
    // would, also on a widget that takes no focus (a button, the window's
    // background). Menus that pop up over the field are left alone.
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType() && hasFocus() && isEdited()) {
        QPointer<QWidget> target = static_cast<QWidget*>(watched);
        if (target != this && !isAncestorOf(target) && target->window()->windowType() != Qt::Popup) {
            const EditEndingPress::Look look = EditEndingPress::lookOf(target);
            clearFocus();
            if (target && EditEndingPress::lookOf(target) != look) {
                EditEndingPress::spendRestOf(target, static_cast<QMouseEvent*>(event));
                event->accept();
                return true;
            }
        }
    }
    return LineEdit::eventFilter(watched, event);
}

void LineEditNum::stepUp()
{
    float v = m_value + m_step;
    clampValue(v);
    showValue(v);
    emit evt_valueChanged(m_value);
}

void LineEditNum::stepDown()
{
    float v = m_value - m_step;
    clampValue(v);
    showValue(v);
    emit evt_valueChanged(m_value);
}

void LineEditNum::setLimit(float min, float max)
{
    m_limitMin = min;
    m_limitMax = max;
    if (m_value > m_limitMax)
        moveToLimit(m_limitMax);
    if (m_limitMin > m_value)
        moveToLimit(m_limitMin);
}

void LineEditNum::setLimitMin(float min)
{
    m_limitMin = min;
    if (m_limitMin > m_value)
        moveToLimit(m_limitMin);
}

void LineEditNum::setLimitMax(float max)
{
    m_limitMax = max;
    if (m_value > m_limitMax)
        moveToLimit(m_limitMax);
}

void LineEditNum::moveToLimit(float limit)
{
    takeValue(limit);
    emit evt_valueChanged(m_value);
}

void LineEditNum::keyPressEvent(QKeyEvent* event)
{
    LineEdit::keyPressEvent(event);
    switch (event->key()) {
    case Qt::Key_Up:
        stepUp();
        event->accept();
        break;
    case Qt::Key_Down:
        stepDown();
        event->accept();
        break;
    case Qt::Key_Right:
        UIGlobalConfig::instance()->focusNext();
        break;
    case Qt::Key_Left:
        UIGlobalConfig::instance()->focusPrevious();
        break;
    default:
        break;
    }
}

void LineEditNum::wheelEvent(QWheelEvent* event)
{
    // The plain widget's handling leaves the event to the parent as well.
    QWidget::wheelEvent(event);
    const QPoint delta = event->angleDelta();
    const int d = delta.y() != 0 ? delta.y() : delta.x();
    if (d < 0)
        stepDown();
    else if (d > 0)
        stepUp();
}
