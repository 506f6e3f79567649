/*
 * Keeps one EQ band's fields, slider, switch, curve point and device record in step. initItem must
 * follow the constructor, because it supplies the curve registry and the band number; until then
 * the edit slots neither store nor send. User edits pass through applyEdit, while changes made
 * elsewhere come back from the curve point through on_CurveChanged. Switching the band off sets
 * its point to gain 0 and hides it, but the fields keep their values, so switching it on again
 * restores them.
 */
#include "WidgetCurveConfigItem.h"

#include <QDebug>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>

#include "CurveDataManager.h"
#include "EqRecords.h"
#include "Label.h"
#include "LineEdit.h"
#include "PushButtonSwitch.h"
#include "Slider.h"

namespace {

// Takes max before min. Q, gain and frequency share the step of 0.1 and the one decimal, and carry
// the same id as address, since a band is written as one record.
ControlConfig fieldConfig(float max, float min, float value, int attributeId)
{
    ControlConfig c;
    c.max = max;
    c.min = min;
    c.value = value;
    c.step = 0.1f;
    c.decimals = 1;
    c.offset = 0;
    c.scale = 1;
    c.address = static_cast<std::uint16_t>(attributeId);
    c.dataType = DATA_TYPE_PEQ_BAND;
    c.noDecimalsAbove10000 = 1;
    return c;
}

// A value as the field shows it with one decimal, read back.
float oneDecimal(float v)
{
    // Going through text gives exactly the number on display: 1.26 becomes "1.3" and then 1.3.
    return QString::number(static_cast<double>(v), 'f', 1).toFloat();
}

// Prefixes every selector of a sheet with the band editor's class name.
QString scopedSheet(const QString& sheet)
{
    // The lazy match ends at the first closing mark, so two comments are removed separately and
    // the rule between them survives. The dot option lets a comment span lines.
    static const QRegularExpression comments(QStringLiteral("/\\*.*?\\*/"),
                                             QRegularExpression::DotMatchesEverythingOption);
    QString plain = sheet;
    // Comments go first, because a brace or comma inside one would be taken for part of a rule.
    plain.remove(comments);
    QString out;
    int at = 0;
    // Each turn handles one rule, from its selectors to the next closing brace, so rules must not
    // be nested. Trailing text without a complete pair of braces is dropped.
    while (at < plain.size()) {
        const int open = plain.indexOf(QLatin1Char('{'), at);
        if (open < 0)
            break;
        const int close = plain.indexOf(QLatin1Char('}'), open);
        if (close < 0)
            break;
        // Each selector in a comma list needs its own prefix, or only the first would be limited:
        // "A, B { }" becomes "WidgetCurveConfigItem A, WidgetCurveConfigItem B { }".
        QStringList selectors = plain.mid(at, open - at).split(QLatin1Char(','));
        for (QString& s : selectors)
            s = QStringLiteral("WidgetCurveConfigItem ") + s.trimmed();
        out += selectors.join(QStringLiteral(", ")) + QLatin1Char(' ') + plain.mid(open, close - open + 1)
             + QLatin1Char('\n');
        at = close + 1;
    }
    return out;
}

}  // namespace

void WidgetCurveConfigItem::storeBandValues(int channel, int band, float hz, float gain, float q,
                                            const char* source)
{
    CurveDataManager* registry = CurveDataManager::instance();
    // Starts at zero, so for a band that has no point yet a value that is not finite is stored as
    // 0.
    CurveInfo kept{};
    if (const CurveInfo* stored = registry->pointParams(channel, band))
        kept = *stored;
    // Each value is judged alone: a NaN gain keeps the old gain, while a valid frequency beside it
    // is still stored.
    auto take = [&](float value, float old, const char* what) {
        if (std::isfinite(value))
            return value;
        qDebug() << source << "band" << band << what << "is not a finite number; kept" << old;
        return old;
    };
    CurveInfo info{};
    info.kind = POINT_KIND_BAND;
    info.filterType = FILTER_PEAKING;
    info.freq = take(hz, kept.freq, "frequency");
    info.gain = take(gain, kept.gain, "gain");
    info.q = take(q, kept.q, "Q");
    registry->updatePoint(channel, band, info);
}

WidgetCurveConfigItem::WidgetCurveConfigItem(int attributeId, int channel, QWidget* parent)
    : Widget(parent), m_attributeId(attributeId), m_channel(channel)
{
    widgetNum = channel;
    m_slider = new Slider(this);
    m_slider->setOrientation(Qt::Vertical);
    m_qField = new LineEditNum(this);
    m_gainField = new LineEditNum(this);
    m_hzField = new LineEditNum(this);
    m_label = new Label(this);
    m_label->setAlignment(Qt::AlignCenter);
    m_switch = new PushButtonSwitch(this);
    PushButtonSwitch::initSwitch(m_switch, QString(), 10, 158, 10, 10, stylePushButtonSwitchDot_on,
                                 stylePushButtonSwitchDot_off,
                                 SwitchBinding{1, 0, 1, 0, static_cast<std::uint32_t>(DATA_TYPE_U8)});

    connect(m_slider, &Slider::evt_valueChanged, this, &WidgetCurveConfigItem::on_SliderChanged);
    connect(m_slider, &Slider::evt_itemActivate, this, &WidgetCurveConfigItem::on_itemSliderActivate);
    connect(m_gainField, &LineEdit::evt_valueChanged, this, &WidgetCurveConfigItem::on_LineEditGainChanged);
    connect(m_qField, &LineEdit::evt_valueChanged, this, &WidgetCurveConfigItem::on_LineEditQChanged);
    connect(m_hzField, &LineEdit::evt_valueChanged, this, &WidgetCurveConfigItem::on_LineEditHzChanged);
    for (LineEditNum* field : {m_qField, m_gainField, m_hzField})
        connect(field, &LineEditNum::evt_itemActivate, this, &WidgetCurveConfigItem::on_itemEditActivate);
    connect(m_switch, &PushButtonSwitch::evt_valueChanged, this, &WidgetCurveConfigItem::on_checkSwitchChanged);
}

// Call once for each item: a second call would repeat the two connections between slider and gain
// field.
void WidgetCurveConfigItem::initItem(WidgetCurveConfigItem* item, int band, float hz, float q, int x, int y, int w,
                                     int h, const QString& sliderStyle, const QString& fieldStyle,
                                     const QString& sliderActiveStyle, const QString& labelStyle)
{
    item->m_registry = CurveDataManager::instance();
    item->move(x, y);
    item->resize(w, h);
    // Set before the controls below, so that a value they announce during set-up is stored under
    // this band and not under 0.
    item->m_band = band;

    const QString n = QString::number(band);
    item->setObjectName(QStringLiteral("band_") + n);
    item->m_label->setObjectName(QStringLiteral("bandNumber_") + n);
    item->m_qField->setObjectName(QStringLiteral("bandQ_") + n);
    item->m_gainField->setObjectName(QStringLiteral("bandGain_") + n);
    item->m_hzField->setObjectName(QStringLiteral("bandHz_") + n);
    item->m_slider->setObjectName(QStringLiteral("bandSlider_") + n);
    item->m_switch->setObjectName(QStringLiteral("bandSwitch_") + n);

    Label::initLabel(item->m_label, n, 0, 0, 30, 12, labelStyle);
    item->m_label->setAlignment(Qt::AlignCenter);
    const int id = item->m_attributeId;
    LineEditNum::initLineEditNum(item->m_hzField, 0, 137, 33, 17, fieldStyle, fieldConfig(HZ_MAX, HZ_MIN, hz, id));
    LineEditNum::initLineEditNum(item->m_qField, 0, 12, 30, 17, fieldStyle, fieldConfig(Q_MAX, Q_MIN, q, id));
    // The gain field and the slider share one configuration, so both run from -12 to 12 and start
    // at 0.
    const ControlConfig gain = fieldConfig(GAIN_MAX, GAIN_MIN, 0, id);
    LineEditNum::initLineEditNum(item->m_gainField, 0, 31, 30, 17, fieldStyle, gain);
    Slider::initSlider(item->m_slider, 5, 51, 20, 83, sliderStyle, gain, sliderActiveStyle);

    connect(item->m_slider, &Slider::evt_valueChanged, item->m_gainField, &LineEditNum::on_updateUi);
    connect(item->m_gainField, &LineEdit::evt_valueChanged, item->m_slider, &Slider::on_updateUi);
    item->m_slider->setValueRange(GAIN_MAX, GAIN_MIN, 0);
}

QString WidgetCurveConfigItem::bandEditorSheet(const QString& sliderStyle, const QString& fieldStyle,
                                               const QString& labelStyle)
{
    return scopedSheet(sliderStyle) + scopedSheet(fieldStyle) + scopedSheet(labelStyle);
}

bool WidgetCurveConfigItem::isOn() const
{
    return m_switch->isOn();
}

void WidgetCurveConfigItem::sendBand()
{
    sendBandGain(isOn() ? m_gainField->displayValue() : 0.0f);
}

// The gain is a parameter so that a band can be silenced on the device while its field keeps the
// user's value. The record holds two zero bytes, then frequency at offset 2, gain at 6 and Q at
// 10.
void WidgetCurveConfigItem::sendBandGain(float gain)
{
    RequestData* record = newRequest(m_dataType, m_attributeId, CMD_WRITE);
    record->data[0] = 0;
    record->data[1] = 0;
    putValue(record->data + 2, m_hzField->displayValue());
    putValue(record->data + 6, gain);
    putValue(record->data + 10, m_qField->displayValue());
    record->len = PEQ_BAND_RECORD_SIZE;
    sendData(record);
}

// Locks frequency and Q only; the gain field and the slider stay usable.
void WidgetCurveConfigItem::setBalance(bool on)
{
    m_hzField->setEnabled(!on);
    m_qField->setEnabled(!on);
}

void WidgetCurveConfigItem::switchOn()
{
    if (!m_switch->isOn())
        m_switch->setValue(1);
    // Done even when the switch was already on, so the point is visible whatever state it was in.
    // There is no registry before initItem.
    if (m_registry)
        m_registry->showPoint(m_channel, m_band);
}

QList<QWidget*> WidgetCurveConfigItem::getUIList()
{
    m_uiList.append(m_qField);
    m_uiList.append(m_gainField);
    m_uiList.append(m_hzField);
    return m_uiList;
}

void WidgetCurveConfigItem::setSliderActive(bool active)
{
    m_slider->setActive(active);
}

// Callers must have checked m_registry. The point is replaced as a whole, so members not set here
// go in as zero.
void WidgetCurveConfigItem::storePoint(float q, float gain, float hz)
{
    CurveInfo info{};
    info.kind = POINT_KIND_BAND;
    info.filterType = FILTER_PEAKING;
    info.q = q;
    info.gain = gain;
    info.freq = hz;
    m_registry->updatePoint(m_channel, m_band, info);
}

void WidgetCurveConfigItem::applyEdit(float q, float gain, float hz)
{
    storePoint(q, gain, hz);
    emit evt_ConfigChanged(m_band);
    emit evt_drawOnPainting();
    // sendBand reads the fields again and does not use the arguments above, so the fields must
    // already show the new values.
    sendBand();
}

void WidgetCurveConfigItem::on_LineEditGainChanged(double value)
{
    m_slider->on_updateUi(static_cast<float>(value));
    if (!m_registry)
        return;
    applyEdit(m_qField->value(), m_gainField->value(), m_hzField->value());
}

// The new value is not needed as an argument: the point and the record both carry the whole band,
// so all three fields are read.
void WidgetCurveConfigItem::on_LineEditQChanged(double)
{
    if (!m_registry)
        return;
    applyEdit(m_qField->value(), m_gainField->value(), m_hzField->value());
}

void WidgetCurveConfigItem::on_LineEditHzChanged(double)
{
    if (!m_registry)
        return;
    applyEdit(m_qField->value(), m_gainField->value(), m_hzField->value());
}

void WidgetCurveConfigItem::on_SliderChanged(double value)
{
    // This slot was connected in the constructor, before initItem linked the slider to the gain
    // field, so it runs first. Without this call the field would still hold the old gain when it
    // is read below.
    m_gainField->on_updateUi(static_cast<float>(value));
    if (!m_registry)
        return;
    // A slider can stop between two steps. Rounding makes the stored point match the field: 3.46
    // is stored as 3.5.
    applyEdit(oneDecimal(m_qField->value()), oneDecimal(m_gainField->value()), oneDecimal(m_hzField->value()));
}

void WidgetCurveConfigItem::on_checkSwitchChanged()
{
    const bool on = m_switch->value() == 1;
    if (!m_registry)
        return;
    if (on) {
        // A hidden point takes no values, so it must be shown before the edit is stored.
        m_registry->showPoint(m_channel, m_band);
        applyEdit(m_qField->value(), m_gainField->value(), m_hzField->value());
    } else {
        // Gain 0 has to be stored before the point is hidden, for the same reason. The gain field
        // is left alone, so a band at 4.5 dB returns to 4.5 dB when it is switched on.
        storePoint(m_qField->value(), 0.0f, m_hzField->value());
        emit evt_ConfigChanged(m_band);
        emit evt_drawOnPainting();
        sendBandGain(0.0f);
        m_registry->hidePoint(m_channel, m_band);
    }
}

void WidgetCurveConfigItem::on_CurveChanged(bool isSend)
{
    if (!m_registry)
        return;
    // While the band is off its editor holds the band's values; the hidden
    // point keeps gain 0 and must not overwrite them.
    if (!isOn())
        return;
    const CurveInfo* info = m_registry->pointParams(m_channel, m_band);
    if (!info)
        return;
    m_gainField->on_updateUi(info->gain);
    m_slider->on_updateUi(info->gain);
    m_hzField->on_updateUi(info->freq);
    m_qField->on_updateUi(info->q);
    // Comes after the fields are updated, because the record is built from them. A band that is
    // off or has no point has already returned and sends nothing.
    if (isSend)
        sendBand();
}

// Serves all three fields, so activity in any of them marks the slider and reports the band to the
// panel.
void WidgetCurveConfigItem::on_itemEditActivate(bool flag)
{
    m_slider->setActive(flag);
    emit evt_ConfigLightChanged(m_band, flag);
}

// A press on the band's handle in the graph and an activated slider both end here, with the
// keyboard focus in the gain field.
void WidgetCurveConfigItem::on_itemEQButtonActivate()
{
    m_gainField->setFocus(Qt::OtherFocusReason);
}

void WidgetCurveConfigItem::on_itemSliderActivate()
{
    on_itemEQButtonActivate();
}
