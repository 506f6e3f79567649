/*
 * Keeps the seven channel delays in milliseconds and shows them in the chosen unit, while the dots
 * mark the current channel. A typed delay goes through editorChanged(), one from the pad or from
 * outside through setDelay(); both round it to the step for m_delays, and emitDelay() caps and
 * sends what is written. The unit affects only the display: applyDelayUnit() redraws the editors
 * from m_delays, which stay in milliseconds. Editors are indexed from 0 for CH1, whereas the dots
 * carry the channel numbers 1 to 7 as ids.
 */
#include "WidgetCar.h"

#include <QDebug>
#include <QString>

#include <cfloat>
#include <cmath>

#include "ControlConfig.h"
#include "Label.h"
#include "LineEdit.h"
#include "PushButtonChoose.h"
#include "StyleSheets.h"
#include "UIGlobalConfig.h"
#include "WidgetDelayPic.h"

namespace {

// A double result stored as a float, saturated at the float range (an
// untrusted device value may be as large as a float allows).
float toFloat(double v)
{
    // The range is checked in double, before the cast, because converting a double beyond the
    // float range is undefined. A NaN fails both comparisons and passes through as NaN.
    if (v > static_cast<double>(FLT_MAX))
        return FLT_MAX;
    if (v < -static_cast<double>(FLT_MAX))
        return -FLT_MAX;
    return static_cast<float>(v);
}

// Top left corner of a control, in pixels of the panel.
struct Place {
    int x;
    int y;
};

// Editors and dots of channels 1..7.
const Place EDITOR_PLACES[OUTPUT_CHANNEL_COUNT] = {{8, 31}, {184, 31}, {8, 106}, {184, 106},
                                                   {8, 188}, {184, 188}, {100, 210}};
const Place DOT_PLACES[OUTPUT_CHANNEL_COUNT] = {{47, 25}, {161, 25}, {47, 100}, {161, 100},
                                                {48, 181}, {159, 181}, {105, 182}};

}  // namespace

WidgetCar::WidgetCar(QWidget* parent)
    : Widget(parent)
{
    setObjectName(QStringLiteral("widgetCar"));

    m_carPicture = new Label(this);
    m_carPicture->setObjectName(QStringLiteral("labelCar"));
    Label::initLabel(m_carPicture, QString(), 70, 33, 94, 153, styleLabelCar);

    m_delayPic = new WidgetDelayPic(this);
    m_delayPic->setObjectName(QStringLiteral("widgetDelayPic"));
    m_delayPic->move(69, 40);
    // The pad starts hidden, and this hidden flag is the only record of the mode: isGraphicMode()
    // reads it.
    m_delayPic->hide();
    connect(m_delayPic, &WidgetDelayPic::evt_delayMoveChanged, this, &WidgetCar::on_delayMoveChanged);

    m_msButton = new PushButtonChoose(this);
    m_cmButton = new PushButtonChoose(this);
    m_inchButton = new PushButtonChoose(this);
    m_msButton->setObjectName(QStringLiteral("pushButtonUnitMs"));
    m_cmButton->setObjectName(QStringLiteral("pushButtonUnitCm"));
    m_inchButton->setObjectName(QStringLiteral("pushButtonUnitInch"));
    // The last argument is the unit code; on_click_2() reads it back as the button's id().
    PushButtonChoose::initChoose(m_msButton, tr(""), 0, 5, 20, 20, stylePushButtonDist_on, stylePushButtonDist_off,
                                 UNIT_MS);
    PushButtonChoose::initChoose(m_cmButton, tr(""), 83, 5, 20, 20, stylePushButtonDist_on, stylePushButtonDist_off,
                                 UNIT_CM);
    PushButtonChoose::initChoose(m_inchButton, tr(""), 169, 5, 20, 20, stylePushButtonDist_on,
                                 stylePushButtonDist_off, UNIT_IN);
    for (PushButtonChoose* button : {m_msButton, m_cmButton, m_inchButton})
        connect(button, &PushButtonChoose::evt_click, this, &WidgetCar::on_click_2);
    m_currentUnitButton = m_msButton;
    m_msButton->select();
    m_unitButtons.insert(UNIT_MS, m_msButton);
    m_unitButtons.insert(UNIT_CM, m_cmButton);
    m_unitButtons.insert(UNIT_IN, m_inchButton);

    m_msLabel = new Label(this);
    m_cmLabel = new Label(this);
    m_inchLabel = new Label(this);
    m_msLabel->setObjectName(QStringLiteral("labelUnitMs"));
    m_cmLabel->setObjectName(QStringLiteral("labelUnitCm"));
    m_inchLabel->setObjectName(QStringLiteral("labelUnitInch"));
    Label::initLabel(m_msLabel, tr("毫秒"), 26, 8, 40, 15, styleLabelText);
    Label::initLabel(m_cmLabel, tr("厘米"), 111, 8, 40, 15, styleLabelText);
    Label::initLabel(m_inchLabel, tr("英寸"), 195, 8, 40, 15, styleLabelText);

    for (int ch = 1; ch <= OUTPUT_CHANNEL_COUNT; ++ch) {
        auto* editor = new LineEditNum(this);
        editor->setObjectName(QStringLiteral("editDelay%1").arg(ch));
        m_editors.append(editor);
    }
    QList<PushButtonChoose*> dots;
    for (int ch = 1; ch <= OUTPUT_CHANNEL_COUNT; ++ch) {
        auto* dot = new PushButtonChoose(this);
        dot->setObjectName(QStringLiteral("pushButtonCarChannel%1").arg(ch));
        dots.append(dot);
    }
    // CH7 stays hidden until updateLayout() meets a model that has it.
    m_editors.last()->hide();
    dots.last()->hide();

    ControlConfig config;
    config.unit = tr("");
    config.max = DELAY_MAX_MS;
    config.min = 0;
    config.value = 0;
    config.step = AppDefaults.DELAY_STEP_MS;
    config.decimals = 3;
    config.offset = 0;
    config.scale = 1;
    config.address = 0;
    config.dataType = DATA_TYPE_FLOAT;
    config.limitOn = 0;
    config.markerOn = 0;
    config.markerColor = QColor();
    config.noDecimalsAbove10000 = 1;
    for (int i = 0; i < m_editors.size(); ++i) {
        LineEditNum::initLineEditNum(m_editors[i], EDITOR_PLACES[i].x, EDITOR_PLACES[i].y, 41, 10,
                                     styleLineEditClrcle, config);
        // Connected after the set-up, so a signal sent while the editor is being configured does
        // not reach the slot.
        connect(m_editors[i], &LineEdit::evt_valueChanged, this, &WidgetCar::on_LineEditChanged);
    }
    for (float& delay : m_delays)
        delay = 0;

    for (int i = 0; i < dots.size(); ++i) {
        // The id is the channel number, one more than the index, and m_channelButtons uses the
        // same key.
        PushButtonChoose::initChoose(dots[i], tr(""), DOT_PLACES[i].x, DOT_PLACES[i].y, 24, 24,
                                     stylePushButtonCircle_on, stylePushButtonCircle_off, i + 1);
        m_channelButtons.insert(i + 1, dots[i]);
        connect(dots[i], &PushButtonChoose::evt_click, this, &WidgetCar::on_click);
    }
    m_currentChannelButton = dots.first();
    m_currentChannelButton->select();

    resize(225, 233);
}

// ---------------------------------------------------------------- conversions

float WidgetCar::roundToStep(float ms)
{
    // For values from 0 up, adding a half and truncating gives the nearest step: 2.4 steps become
    // 2 and 2.5 become 3. The division is done in double to keep the float's error small.
    const double step = AppDefaults.DELAY_STEP_MS;
    return toFloat(step * std::trunc(static_cast<double>(ms) / step + 0.5));
}

float WidgetCar::msToCm(float ms)
{
    // Sound at 340 m/s covers 34 cm in a millisecond, so 10 ms shows as 340 cm. The other
    // conversions must keep to the same speed, or a value would drift between units.
    return ms * 34;
}

float WidgetCar::msToInch(float ms)
{
    // 34 cm divided by 2.54 is 13.3858 inches per millisecond; 10 ms gives 133.858.
    return toFloat(ms * 13.3858);
}

float WidgetCar::cmToMs(float cm)
{
    // Centimetres to metres, then seconds at 340 m/s, then milliseconds: 170 cm is 1.7 m, 0.005 s,
    // 5 ms.
    return cm / 100 / 340 * 1000;
}

float WidgetCar::inchToMs(float inch)
{
    // The same path after turning inches into centimetres: 100 inches are 254 cm, about 7.47 ms.
    return toFloat(inch * 2.54 / 100 / 340 * 1000);
}

float WidgetCar::cmToInch(float cm)
{
    return toFloat(cm / 2.54);
}

float WidgetCar::inchToCm(float inch)
{
    return toFloat(inch * 2.54);
}

// ---------------------------------------------------------------- state

float WidgetCar::storedDelay(int channel) const
{
    return channel >= 1 && channel <= OUTPUT_CHANNEL_COUNT ? m_delays[channel - 1] : 0;
}

int WidgetCar::currentChannel() const
{
    return m_currentChannelButton ? m_currentChannelButton->id() : 0;
}

bool WidgetCar::isGraphicMode() const
{
    // isHidden() tells whether the pad itself was hidden; isVisible() would also be false while
    // the window around it is not shown.
    return !m_delayPic->isHidden();
}

void WidgetCar::applyDelayUnit(int unit)
{
    // Decimals, step and range are switched before the value is shown: 10 ms reads 340 in
    // centimetres, far outside the millisecond range of 0 to 10.
    for (int i = 0; i < m_editors.size(); ++i) {
        LineEditNum* editor = m_editors[i];
        switch (unit) {
        case UNIT_MS:
            editor->setDecimals(3);
            editor->setStep(AppDefaults.DELAY_STEP_MS);
            editor->setRange(DELAY_MAX_MS, 0);
            editor->on_updateUi(m_delays[i]);
            break;
        case UNIT_CM:
            editor->setDecimals(2);
            editor->setStep(AppDefaults.DELAY_STEP_CM);
            editor->setRange(DELAY_MAX_CM, 0);
            editor->on_updateUi(msToCm(m_delays[i]));
            break;
        case UNIT_IN:
            editor->setDecimals(2);
            editor->setStep(AppDefaults.DELAY_STEP_INCH);
            editor->setRange(DELAY_MAX_INCH, 0);
            editor->on_updateUi(msToInch(m_delays[i]));
            break;
        default:
            // An unknown unit leaves at the first editor, before anything has been changed.
            return;
        }
    }
}

void WidgetCar::emitDelay(int channel, float ms)
{
    // One cap for every way a delay is entered: the cm and inch maxima and
    // the last step of the grid lie a little above 10 ms.
    ms = qBound(0.0f, ms, DELAY_MAX_MS);
    // The parameter address is the channel's base plus the delay offset, so channel must already
    // be 1 to 7; the callers see to that.
    RequestData* data = newRequest(DATA_TYPE_FLOAT, channelBase(channel) + Channel_Delay, CMD_WRITE);
    putValue(data->data, ms);
    sendData(data);
}

void WidgetCar::chooseUnitButton(PushButtonChoose* button)
{
    // Moves the highlight only. The callers set m_unit and redraw the editors themselves.
    if (m_currentUnitButton)
        m_currentUnitButton->deselect();
    m_currentUnitButton = button;
    m_currentUnitButton->select();
}

// ---------------------------------------------------------------- operations

void WidgetCar::setDelayUnit(int unit)
{
    // The button map doubles as the list of valid units, so a bad code leaves unit, editors and
    // highlight as they were.
    if (!m_unitButtons.contains(unit)) {
        qDebug() << "setDelayUnit: unknown unit" << unit;
        return;
    }
    m_unit = unit;
    applyDelayUnit(unit);
    chooseUnitButton(m_unitButtons.value(unit));
}

void WidgetCar::setDelay(int channel, float ms, bool send)
{
    if (channel < 1 || channel > OUTPUT_CHANNEL_COUNT) {
        qDebug() << "setDelay: no channel" << channel;
        return;
    }
    // Checked before the bounds and the rounding, since a NaN would otherwise be stored and shown.
    if (!std::isfinite(ms)) {
        qDebug() << "setDelay: not a number for channel" << channel;
        return;
    }
    // A written delay never goes beyond what the editor can show, so the
    // device receives the value the field shows.
    if (send)
        ms = qBound(0.0f, ms, DELAY_MAX_MS);
    // Rounding comes after the cap and may climb just past 10 ms again, which is why emitDelay()
    // caps once more. A delay that is not sent is rounded but not capped.
    const float r = roundToStep(ms);
    m_delays[channel - 1] = r;
    if (send)
        emitDelay(channel, r);
    // Redraws the seven editors in the current unit, not just the one of this channel.
    applyDelayUnit(m_unit);
}

float WidgetCar::getDelay(int channel) const
{
    if (channel < 1 || channel > OUTPUT_CHANNEL_COUNT)
        return 0;
    // Rounds by way of text: a stored 2.36 becomes "2.4" and then 2.4. Use storedDelay() where the
    // full value matters.
    return QString::number(static_cast<double>(m_delays[channel - 1]), 'f', 1).toFloat();
}

void WidgetCar::updateLayout()
{
    const int model = UIGlobalConfig::instance()->deviceModel();
    LineEditNum* editor = m_editors.last();
    PushButtonChoose* dot = m_channelButtons.value(OUTPUT_CHANNEL_COUNT);
    // A model that matches neither branch leaves the CH7 controls as they are.
    if (model == DEVICE_MODEL_VT40 || model == DEVICE_MODEL_VT40C) {
        editor->show();
        dot->show();
    } else if (model == DEVICE_MODEL_VT40B) {
        editor->hide();
        dot->hide();
    }
}

void WidgetCar::updateLanguageText(LANGUAGE_NUM)
{
    m_msLabel->setText(tr("毫秒"));
    m_cmLabel->setText(tr("厘米"));
    m_inchLabel->setText(tr("英寸"));
}

void WidgetCar::getUIList(QList<QWidget*>& list)
{
    for (LineEditNum* editor : qAsConst(m_editors))
        list.append(editor);
}

// ---------------------------------------------------------------- slots

void WidgetCar::on_click()
{
    // sender() is set only while a signal is being delivered, so a direct call of this slot does
    // nothing.
    auto* button = qobject_cast<PushButtonChoose*>(sender());
    if (!button)
        return;
    qDebug() << "WidgetCar::on_click()";
    if (m_currentChannelButton)
        m_currentChannelButton->deselect();
    m_currentChannelButton = button;
    m_currentChannelButton->select();
    // The highlight has already moved here; the channel panel takes the number from this signal
    // and selects its strip.
    emit evt_channelChecked(button->id());
}

void WidgetCar::on_click_2()
{
    auto* button = qobject_cast<PushButtonChoose*>(sender());
    if (!button)
        return;
    chooseUnitButton(button);
    // The new unit is stored before applyDelayUnit() runs. Unlike setDelayUnit(), which takes the
    // device's value, this user choice is also sent.
    m_unit = button->id();
    RequestData* data = newRequest(DATA_TYPE_U8, System_Delay_Unit, CMD_WRITE);
    data->data[0] = static_cast<std::uint8_t>(m_unit);
    qDebug() << "延时显示单位 = " << m_unit;
    sendData(data);
    applyDelayUnit(m_unit);
}

void WidgetCar::on_channelChecked(int num)
{
    PushButtonChoose* button = m_channelButtons.value(num, nullptr);
    if (!button)
        return;
    // Moves the highlight without emitting evt_channelChecked; emitting here would send the
    // selection back to the panel it came from.
    if (m_currentChannelButton)
        m_currentChannelButton->deselect();
    m_currentChannelButton = button;
    m_currentChannelButton->select();
}

void WidgetCar::on_LineEditChanged(float value)
{
    // If the sender is no delay editor the cast gives null, which the list does not hold, and the
    // index is -1.
    const int index = m_editors.indexOf(qobject_cast<LineEditNum*>(sender()));
    if (index < 0)
        return;
    editorChanged(index, value);
}

void WidgetCar::editorChanged(int index, float value)
{
    LineEditNum* editor = m_editors[index];
    qDebug() << "on_LineEditChanged" << value;
    float ms = 0;
    float r = 0;
    // Each case turns the entry into milliseconds, stores it rounded and shows the rounded delay
    // in the unit. 100 cm are about 2.94 ms, so the field may come back with a slightly different
    // number, the nearest one on the step grid.
    switch (m_unit) {
    case UNIT_CM:
        editor->setDecimals(2);
        ms = cmToMs(value);
        r = roundToStep(ms);
        m_delays[index] = r;
        qDebug() << "UNIT_CM realms" << r;
        editor->on_updateUi(msToCm(r));
        break;
    case UNIT_IN:
        editor->setDecimals(2);
        ms = inchToMs(value);
        r = roundToStep(ms);
        m_delays[index] = r;
        qDebug() << "UNIT_IN realms" << r;
        editor->on_updateUi(msToInch(r));
        break;
    default:
        editor->setDecimals(3);
        ms = value;
        r = roundToStep(value);
        m_delays[index] = r;
        editor->on_updateUi(r);
        break;
    }
    // The rounded value serves the store and the field; the request carries the entry in
    // milliseconds, capped by emitDelay().
    emitDelay(index + 1, ms);
}

void WidgetCar::on_delayChanged(int flag)
{
    if (flag != 0) {
        // The pad and the car picture share one place, so one is hidden whenever the other is
        // shown.
        m_delayPic->clearMoved();
        m_delayPic->show();
        m_carPicture->hide();
    } else {
        m_delayPic->hide();
        m_carPicture->show();
    }
}

void WidgetCar::on_delayReset()
{
    // Clears the stored delays first, because applyDelayUnit() fills the editors from them. The
    // unit returns to milliseconds as well, and this function itself builds no request for either
    // change.
    for (float& delay : m_delays)
        delay = 0;
    chooseUnitButton(m_msButton);
    m_unit = UNIT_MS;
    applyDelayUnit(UNIT_MS);
    m_delayPic->resetPoint();
}

void WidgetCar::on_delayMoveChanged(int id, float value)
{
    // A drag on the pad counts as user input, so the delay is capped, rounded and sent.
    setDelay(id, value, true);
}
