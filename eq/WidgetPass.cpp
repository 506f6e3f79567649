/*
 * Edits the high-pass and low-pass crossover filters of one channel: family, slope and frequency.
 * Both filters share their code through helpers that take a bool and reach the matching members
 * through a Section. A user change updates the filter's state, stores it as a curve point, asks
 * for a redraw and sends a six-byte record to the device, while values read from the device or the
 * model are shown without being sent back. Each editor is limited by the other filter's frequency,
 * so a new pair of values needs the limits opened first and narrowed afterwards.
 */
#include "WidgetPass.h"

#include <QDebug>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

#include "Combobox.h"
#include "ControlConfig.h"
#include "CurveDataManager.h"
#include "DeviceRecords.h"
#include "GlobalConstants.h"
#include "Label.h"
#include "PushButton.h"
#include "PushButtonChoose.h"
#include "StyleSheets.h"
#include "WidgetSliderGroup.h"

namespace {

// One index from 0 to 3 selects the slope code, the filter type and the button alike, so this
// table, the two below and the button texts in buildSection must keep the same order. Index 1 is
// 24 dB throughout.
constexpr std::array<int, 4> SLOPE_CODES{SLOPE_12DB, SLOPE_24DB, SLOPE_36DB, SLOPE_48DB};
constexpr std::array<int, 4> HIGH_TYPES{FILTER_HPF_12DB, FILTER_HPF_24DB, FILTER_HPF_36DB, FILTER_HPF_48DB};
constexpr std::array<int, 4> LOW_TYPES{FILTER_LPF_12DB, FILTER_LPF_24DB, FILTER_LPF_36DB, FILTER_LPF_48DB};
// Indexed by the family code, which is also the row in the family combo box. A new family needs an
// entry here, one in familyItems and a wider check in setFamily.
constexpr std::array<float, 3> FAMILY_Q{0.64f, 0.72f, 0.67f};
constexpr int SLOPE_24_INDEX = 1;
// A four-byte float frequency, then one byte for the slope and one for the family.
constexpr int CROSSOVER_RECORD_SIZE = 6;

// The editors' range; limits are kept inside it.
float freqMin() { return AppDefaults.PASS_FREQ_MIN; }
float freqMax() { return AppDefaults.PASS_FREQ_MAX; }
float inRange(float hz) { return qBound(freqMin(), hz, freqMax()); }

// The function-mode presets' frequencies that switch a filter off.
constexpr float OFF_LOW = 19.5f;
// Both OFF values are exact in a float, so they survive the trip through a four-byte field and
// fromOutside can compare them with ==.
constexpr float OFF_HIGH = 20601.0f;

// A frequency from the device or a file: a preset's OFF value is kept as it
// came, so a save writes back what the device holds; any other is brought
// into the editors' range.
float fromOutside(float hz) { return hz == OFF_LOW || hz == OFF_HIGH ? hz : inRange(hz); }

// The order is that of the family codes, since code and row are used interchangeably. A free
// function has no tr of its own; WidgetPass::tr keeps the texts in that class's translation
// context.
QStringList familyItems()
{
    return {WidgetPass::tr("宁克"), WidgetPass::tr("贝塞尔"), WidgetPass::tr("巴特沃斯")};
}

CurveInfo pointRecord(int kind, const WidgetPass::FilterState& s, float freq)
{
    // The empty braces zero the fields that are not set below.
    CurveInfo info{};
    info.kind = kind;
    info.filterType = s.filterType;
    info.q = s.q;
    info.gain = 0;
    info.freq = freq;
    info.passType = s.family;
    info.passSlope = s.slope;
    return info;
}

// Function-mode preset frequencies of a channel: {high-pass, low-pass}.
struct PresetPair {
    float high;
    float low;
};

PresetPair functionPreset(int channel, bool threeWay)
{
    // The channel is tested before the mode, so channels 5, 6 and 7 get the same pair in both
    // modes. Channel 3 gets both filters off in the plain mode and 600 to 1500 Hz in the three-way
    // one. In three-way mode the channels not named here fall through to 2200 Hz with the low-pass
    // off.
    if (channel == 7)
        return {OFF_LOW, 100.0f};
    if (channel == 5 || channel == 6)
        return {OFF_LOW, 500.0f};
    if (!threeWay)
        return {OFF_LOW, OFF_HIGH};
    if (channel == 3 || channel == 4)
        return {600.0f, 1500.0f};
    return {2200.0f, OFF_HIGH};
}

PresetPair audioTypePreset(int value)
{
    // Unlike the function-mode presets, an unused side is set to the end of the editors' range and
    // not to an OFF value. Types 1 and 4 leave only the high-pass at work, 3 and 5 only the
    // low-pass, 2 uses both and 6 neither.
    const AppDefaultsRecord& d = AppDefaults;
    switch (value) {
    case 1: return {d.PASS_T1_HPF, d.PASS_FREQ_MAX};
    case 2: return {d.PASS_T2_HPF, d.PASS_T2_LPF};
    case 3: return {d.PASS_FREQ_MIN, d.PASS_T3_LPF};
    case 4: return {d.PASS_T4_HPF, d.PASS_FREQ_MAX};
    case 5: return {d.PASS_FREQ_MIN, d.PASS_T5_LPF};
    case 6: return {d.PASS_FREQ_MIN, d.PASS_FREQ_MAX};
    default: return {0.0f, 0.0f};
    }
}

}  // namespace

// The members of one section, so both sections share their code.
struct WidgetPass::Section {
    // A reference to the widget's own member: writing through a Section changes the widget, and a
    // Section must not outlive it. The combo and editor pointers are copies, taken at the time
    // section() runs.
    FilterState& state;
    float& freq;
    Combobox* combo;
    WidgetSliderGroup* editor;
    std::array<PushButtonChoose*, 4>& slopes;
    // Reference to a pointer, so that selectSlope can replace the widget's current button and not
    // just a local copy.
    PushButtonChoose*& current;
    const std::array<int, 4>& types;
    int pointId;
    int kind;
};

WidgetPass::Section WidgetPass::section(bool high)
{
    // The values follow the field order of Section. The last two are both plain ints, so swapping
    // them would still compile and store points under the wrong id.
    if (high)
        return {m_high, m_highFreq, m_highCombo, m_highEditor, m_highSlopes, m_highCurrent, HIGH_TYPES,
                HPF_POINT_ID, POINT_KIND_HPF};
    return {m_low, m_lowFreq, m_lowCombo, m_lowEditor, m_lowSlopes, m_lowCurrent, LOW_TYPES, LPF_POINT_ID,
            POINT_KIND_LPF};
}

WidgetPass::WidgetPass(int hpfAttributeId, int channel, QWidget* parent)
    : Widget(parent), m_channel(channel), m_hpfAttributeId(hpfAttributeId), m_dataType(DATA_TYPE_CROSSOVER)
{
    widgetNum = channel;
    qDebug() << "WidgetPass " << hpfAttributeId;
    setStyleSheet(styleWidgetPass);  // before the children, so they are polished once

    CurveDataManager* curves = CurveDataManager::instance();
    // The graph creates handles only for registered points, so this panel has to be constructed
    // before the channel's WidgetOnPainting; otherwise the crossover handles are left out.
    if (CurveData* curve = curves->getCurveData(channel)) {
        curve->registerPoint(LPF_POINT_ID, POINT_KIND_LPF);
        curve->registerPoint(HPF_POINT_ID, POINT_KIND_HPF);
    }

    // High-pass at the bottom and low-pass at the top: the starting state lets the whole editing
    // range through.
    m_highFreq = freqMin();
    m_lowFreq = freqMax();
    m_high.family = PASS_LINKWITZ;
    m_high.q = FAMILY_Q[PASS_LINKWITZ];
    emit evt_ConfigPFChanged(HPF_POINT_ID);
    m_low.family = PASS_LINKWITZ;
    m_low.q = FAMILY_Q[PASS_LINKWITZ];
    emit evt_ConfigPFChanged(LPF_POINT_ID);
    // Has to agree with the button that buildSection selects, as nothing else brings state and
    // buttons together at the start.
    m_high.slope = m_low.slope = SLOPE_24DB;
    m_high.filterType = FILTER_HPF_24DB;
    m_low.filterType = FILTER_LPF_24DB;
    // Written straight to the manager and not through passHighDataChanged or passLowDataChanged,
    // which would also send the defaults to the device.
    curves->updatePoint(channel, LPF_POINT_ID, pointRecord(POINT_KIND_LPF, m_low, m_lowFreq));
    curves->updatePoint(channel, HPF_POINT_ID, pointRecord(POINT_KIND_HPF, m_high, m_highFreq));
    emit evt_drawOnPainting();

    buildSection(true, 0);
    // The offset moves the family row from y 53 to 267 and the slope buttons from 158 to 372; with
    // their height of 20 they end at 392, within the widget's 404.
    buildSection(false, 214);

    emit evt_drawOnPainting();
    resize(167, 404);
}

// The low-pass section is the high-pass one moved down by `top`, but for the
// rows that the layout places 1 and 3 pixels apart.
void WidgetPass::buildSection(bool high, int top)
{
    const QString name = high ? QStringLiteral("passHpf") : QStringLiteral("passLpf");
    const int labelY = high ? 20 : 229;
    const int typeY = high ? 33 : 246;
    const int rowY = 53 + top;

    auto* label = new Label(this);
    label->setObjectName(name + QStringLiteral("Label"));
    Label::initLabel(label, high ? tr("高通:") : tr("低通:"), 17, labelY, 40, 14, styleLabelText);
    auto* typeLabel = new Label(this);
    typeLabel->setObjectName(name + QStringLiteral("TypeLabel"));
    Label::initLabel(typeLabel, tr("类型:"), 119, typeY, 28, 14, styleLabelText);

    auto* left = new PushButtonSystem(this);
    left->setObjectName(name + QStringLiteral("FamilyLeft"));
    PushButtonSystem::initButton(left, QString(), 17, rowY, 20, 20, stylePushButtonPass_left);
    auto* combo = new Combobox(this);
    combo->setObjectName(name + QStringLiteral("Family"));
    Combobox::initCombobox(combo, QString(), 39, rowY, 90, 20, styleCombox2, familyItems());
    auto* right = new PushButtonSystem(this);
    right->setObjectName(name + QStringLiteral("FamilyRight"));
    PushButtonSystem::initButton(right, QString(), 131, rowY, 20, 20, stylePushButtonPass_right);

    ControlConfig config;
    config.unit = QStringLiteral("Hz");
    config.max = freqMax();
    config.min = freqMin();
    // Each filter starts at the end of the range where it cuts nothing, the same end that is given
    // the OFF text below.
    config.value = high ? freqMin() : freqMax();
    config.step = 0.1f;
    config.decimals = 1;
    config.offset = 0;
    config.scale = 1;
    config.limitOn = 1;
    // These are only the first limits. Later the upper one of the high-pass and the lower one of
    // the low-pass follow the other filter's frequency; the outer two stay.
    config.limitMax = freqMax();
    config.limitMin = freqMin();
    config.noDecimalsAbove10000 = 0;
    (high ? config.minText : config.maxText) = QStringLiteral("OFF");
    auto* editor = new WidgetSliderGroup(this);
    editor->setObjectName(name + QStringLiteral("Freq"));
    WidgetSliderGroup::initSliderGroup(editor, tr("频率:"), 16, 86 + top, 136, 45, styleSlider_PF,
                                       styleLineEditSystemPass, config, styleSlider_PF_on);
    editor->field()->setObjectName(name + QStringLiteral("FreqField"));
    editor->slider()->setObjectName(name + QStringLiteral("FreqSlider"));
    editor->titleLabel()->setObjectName(name + QStringLiteral("FreqTitle"));

    auto* slopeLabel = new Label(this);
    slopeLabel->setObjectName(name + QStringLiteral("SlopeLabel"));
    Label::initLabel(slopeLabel, tr("斜率:"), 119, 138 + top, 35, 14, styleLabelText);

    std::array<PushButtonChoose*, 4>& slopes = high ? m_highSlopes : m_lowSlopes;
    static const char* const texts[] = {"12dB", "24dB", "36dB", "48dB"};
    static const int xs[] = {18, 52, 85, 119};
    for (int i = 0; i < 4; ++i) {
        // Button ids are 1 to 4 for the high-pass and 5 to 8 for the low-pass. The click slots
        // subtract 1 or 5 to get back to the index: id 7 is index 2 of the low-pass, 36 dB.
        auto* b = new PushButtonChoose(this);
        // The first two characters of the text complete the name, as in passHpfSlope24.
        b->setObjectName(name + QStringLiteral("Slope") + QString::fromLatin1(texts[i]).left(2));
        PushButtonChoose::initChoose(b, QString::fromLatin1(texts[i]), xs[i], 158 + top, 31, 20,
                                     stylePushButtonSlope_on, stylePushButtonSlope_off, (high ? 1 : 5) + i);
        slopes[i] = b;
    }
    slopes[SLOPE_24_INDEX]->select();

    // The members are filled before the connections are made, because the slots reach the editors
    // and buttons through them. The initial values were set earlier still, so setting up cannot
    // trigger a write to the device.
    if (high) {
        m_highLabel = label;
        m_highTypeLabel = typeLabel;
        m_highSlopeLabel = slopeLabel;
        m_highLeft = left;
        m_highRight = right;
        m_highCombo = combo;
        m_highEditor = editor;
        // Must be the button selected above: selectSlope deselects only this one, so a mismatch
        // would leave two buttons looking pressed.
        m_highCurrent = slopes[SLOPE_24_INDEX];
        for (PushButtonChoose* b : slopes)
            connect(b, &PushButtonChoose::evt_click, this, &WidgetPass::on_HPFSlopePushbuttonClick);
        connect(editor, &WidgetSliderGroup::evt_valueChanged, this, &WidgetPass::on_HzChanged_1);
        connect(editor, &WidgetSliderGroup::evt_ConfigLightChanged, this, &WidgetPass::on_highConfigLightChanged);
        connect(left, &QPushButton::clicked, this, &WidgetPass::on_leftClick_1);
        connect(right, &QPushButton::clicked, this, &WidgetPass::on_rightClick_1);
        // The lambda passes the index alone and leaves the flag at its default, so a choice in the
        // combo box is stored and sent.
        connect(combo, &Combobox::evt_indexChanged, this, [this](int index) { on_currentIndex_2(index); });
    } else {
        m_lowLabel = label;
        m_lowTypeLabel = typeLabel;
        m_lowSlopeLabel = slopeLabel;
        m_lowLeft = left;
        m_lowRight = right;
        m_lowCombo = combo;
        m_lowEditor = editor;
        m_lowCurrent = slopes[SLOPE_24_INDEX];
        for (PushButtonChoose* b : slopes)
            connect(b, &PushButtonChoose::evt_click, this, &WidgetPass::on_LPFSlopePushbuttonClick);
        connect(editor, &WidgetSliderGroup::evt_valueChanged, this, &WidgetPass::on_HzChanged_2);
        connect(editor, &WidgetSliderGroup::evt_ConfigLightChanged, this, &WidgetPass::on_lowConfigLightChanged);
        connect(left, &QPushButton::clicked, this, &WidgetPass::on_leftClick_2);
        connect(right, &QPushButton::clicked, this, &WidgetPass::on_rightClick_2);
        connect(combo, &Combobox::evt_indexChanged, this, [this](int index) { on_currentIndex_4(index); });
    }
}

QList<QWidget*> WidgetPass::getUIList()
{
    // Listed from top to bottom: the high-pass family, its editor's widgets, then the same for the
    // low-pass.
    QList<QWidget*> list;
    list.append(m_highCombo);
    m_highEditor->getUIList(list);
    list.append(m_lowCombo);
    m_lowEditor->getUIList(list);
    return list;
}

void WidgetPass::updateLanguageText()
{
    m_highEditor->setTitle(tr("频率:"));
    m_lowEditor->setTitle(tr("频率:"));
    m_highLabel->setText(tr("高通"));
    m_lowLabel->setText(tr("低通"));
    // The texts are replaced row by row. Clearing and refilling the boxes would lose the selected
    // family and could report index changes as if the user had made them.
    const QStringList items = familyItems();
    for (int i = 0; i < items.size(); ++i) {
        m_highCombo->setItemText(i, items[i]);
        m_lowCombo->setItemText(i, items[i]);
    }
    m_highTypeLabel->setText(tr("类型:"));
    m_lowTypeLabel->setText(tr("类型:"));
    m_highSlopeLabel->setText(tr("斜率:"));
    m_lowSlopeLabel->setText(tr("斜率:"));
}

// ---------------------------------------------------------------- state helpers

int WidgetPass::slopeIndex(int code)
{
    // A code that is not in the table gives -1, which selectSlope ignores, so callers may pass the
    // result on unchecked.
    for (int i = 0; i < 4; ++i)
        if (SLOPE_CODES[i] == code)
            return i;
    return -1;
}

// Changes the button and the state only; storing, redrawing and sending are left to the caller.
// Index 2 of the high-pass, for instance, sets SLOPE_36DB together with FILTER_HPF_36DB, so slope
// and filter type stay a matching pair.
void WidgetPass::selectSlope(bool high, int index)
{
    Section s = section(high);
    if (index < 0 || index > 3)
        return;
    // The same button again keeps its look (a swap there and back would
    // re-style it twice).
    PushButtonChoose* next = s.slopes[index];
    if (s.current && s.current != next)
        s.current->deselect();
    s.current = next;
    s.current->select();
    s.state.slope = SLOPE_CODES[index];
    s.state.filterType = s.types[index];
}

void WidgetPass::setFamily(bool high, int family)
{
    Section s = section(high);
    // An unknown code is dropped, which keeps the previous family with its Q and keeps the table
    // lookup below within bounds.
    if (family < PASS_LINKWITZ || family > PASS_BUTTERWORTH)
        return;
    s.state.family = family;
    s.state.q = FAMILY_Q[family];
}

void WidgetPass::storePoint(bool high)
{
    // State and frequency are kept apart in the widget and are joined here into one record, which
    // replaces the whole stored point.
    Section s = section(high);
    CurveDataManager::instance()->updatePoint(m_channel, s.pointId, pointRecord(s.kind, s.state, s.freq));
}

void WidgetPass::sendFilter(bool high)
{
    Section s = section(high);
    // The low-pass attribute directly follows the high-pass one.
    RequestData* data = newRequest(m_dataType, m_hpfAttributeId + (high ? 0 : 1), CMD_WRITE);
    // Fills bytes 0 to 3; the slope and family go to bytes 4 and 5. updateFromData reads the same
    // layout back, so the two must change together. The frequency goes out as kept, which lets a
    // preset's OFF value reach the device unaltered.
    putValue<float>(data->data, s.freq);
    data->data[4] = static_cast<std::uint8_t>(s.state.slope);
    data->data[5] = static_cast<std::uint8_t>(s.state.family);
    data->len = CROSSOVER_RECORD_SIZE;
    sendData(data);
}

void WidgetPass::sendHPF() { sendFilter(true); }
void WidgetPass::sendLPF() { sendFilter(false); }

void WidgetPass::passHighDataChanged()
{
    qDebug() << "passHighDataChanged Q" << m_high.q << "freq" << m_highFreq << "point" << m_high.filterType;
    // Stored before the redraw is requested, so that the graph is drawn from the new point and not
    // the old one.
    storePoint(true);
    emit evt_drawOnPainting();
    sendHPF();
}

void WidgetPass::passLowDataChanged()
{
    qDebug() << "passLowDataChanged Q" << m_low.q << "freq" << m_lowFreq << "point" << m_low.filterType;
    storePoint(false);
    emit evt_drawOnPainting();
    sendLPF();
}

void WidgetPass::openLimits()
{
    // Only the two inner limits ever move; the outer ends were fixed to the full range in
    // buildSection.
    m_highEditor->setLimitMax(freqMax());
    m_lowEditor->setLimitMin(freqMin());
}

// The high-pass editor stops at the low-pass frequency and the other way
// round; filters that already cross keep their values reachable.
void WidgetPass::narrowLimits()
{
    // With the high-pass at 100 and the low-pass at 5000 Hz, the high-pass may go up to 5000 and
    // the low-pass down to 100. If they cross, at 3000 and 1000, the limits become 3000 and 1000,
    // so neither value is cut by its own limit.
    m_highEditor->setLimitMax(inRange(std::max(m_lowFreq, m_highFreq)));
    m_lowEditor->setLimitMin(inRange(std::min(m_highFreq, m_lowFreq)));
}

void WidgetPass::showFrequencies(bool viaCurve, bool narrow)
{
    // Nothing the editors do here is a user change: no limit may push a
    // value, which would write it.
    const QSignalBlocker blockHigh(m_highEditor);
    // Both blockers last until the function returns and so also cover narrowLimits. Without them
    // on_HzChanged_1 or on_HzChanged_2 would store and send a value that was merely being
    // displayed.
    const QSignalBlocker blockLow(m_lowEditor);
    // The old limits belong to the old pair: with the low-pass formerly at 500 Hz, a new high-pass
    // of 600 would be stopped at 500.
    openLimits();
    if (viaCurve) {
        m_lowEditor->on_curveChanged(m_lowFreq);
        m_highEditor->on_curveChanged(m_highFreq);
    } else {
        // Only the displayed number is brought into range. The member keeps an OFF value such as
        // 19.5, which a later sendHPF then writes unchanged.
        m_highEditor->setDisplayValue(inRange(m_highFreq));
        qDebug() << "高通频率" << m_highFreq;
        m_lowEditor->setDisplayValue(inRange(m_lowFreq));
    }
    if (narrow)
        narrowLimits();
}

// ---------------------------------------------------------------- from the model and the device

void WidgetPass::updateFromCurve()
{
    CurveDataManager* curves = CurveDataManager::instance();
    const CurveInfo* high = curves->pointParams(m_channel, HPF_POINT_ID);
    const CurveInfo* low = curves->pointParams(m_channel, LPF_POINT_ID);
    // Both points are needed, and the check comes before anything is changed, so the panel cannot
    // end up half updated.
    if (!high || !low)
        return;
    for (bool isHigh : {true, false}) {
        const CurveInfo& p = isHigh ? *high : *low;
        Section s = section(isHigh);
        const int index = slopeIndex(p.passSlope);
        // selectSlope also writes the slope and filter type into the state, so it has to come
        // before the assignments below, which put the stored values in their place.
        if (index >= 0)
            selectSlope(isHigh, index);
        // An unknown code is taken as it is; the button stays.
        s.state.filterType = p.filterType;
        s.state.slope = p.passSlope;
        s.state.q = p.q;
        s.state.family = p.passType;
        // The silent setter is used because an ordinary index change runs on_currentIndex_2 or
        // on_currentIndex_4 and would send the filter to the device.
        s.combo->setCurrentIndexSilent(p.passType);
    }
    m_highFreq = high->freq;
    m_lowFreq = low->freq;
    showFrequencies(false, true);
    qDebug() << "high" << m_highFreq << "low" << m_lowFreq;
    // Sent once both filters are complete, as a receiver may look at either point.
    emit evt_ConfigPFChanged(LPF_POINT_ID);
    emit evt_ConfigPFChanged(HPF_POINT_ID);
    emit evt_drawOnPainting();
}

void WidgetPass::updateFromData(const std::uint8_t* record)
{
    if (!record)
        return;
    for (bool high : {true, false}) {
        // The block is two six-byte records, the high-pass at bytes 0 to 5 and the low-pass at 6
        // to 11. The caller must supply all 12 bytes, since no length is passed in.
        const std::uint8_t* f = record + (high ? 0 : 6);
        // An unknown slope code becomes index -1 and leaves the button, slope and filter type as
        // they were.
        selectSlope(high, slopeIndex(f[4]));
        setFamily(high, f[5]);
        // The box gets the code as received, even where setFamily has turned it down. It can then
        // show no selection while the state keeps the previous family; stepFamily copes with that.
        section(high).combo->setCurrentIndexSilent(f[5]);
    }
    const float high = getValue<float>(record);
    const float low = getValue<float>(record + 6);
    qDebug() << "高通" << high;
    // A frequency that is no number keeps the one shown; the others are
    // brought into the editors' range, but for the presets' OFF values.
    if (!std::isnan(high))
        m_highFreq = fromOutside(high);
    if (!std::isnan(low))
        m_lowFreq = fromOutside(low);
    // Stored but not sent: the values have just come from outside, and writing them back would be
    // an echo.
    storePoint(true);
    storePoint(false);
    showFrequencies(false, true);
    emit evt_ConfigPFChanged(LPF_POINT_ID);
    emit evt_ConfigPFChanged(HPF_POINT_ID);
    emit evt_drawOnPainting();
}

// ---------------------------------------------------------------- user actions

void WidgetPass::on_HPFSlopePushbuttonClick()
{
    auto* b = qobject_cast<PushButtonChoose*>(sender());
    // A missing sender becomes -1 and is rejected with the ids of the other section; the last test
    // also makes sure the button is the one this section holds at that index.
    const int index = b ? b->id() - 1 : -1;
    if (index < 0 || index > 3 || m_highSlopes[index] != b)
        return;
    selectSlope(true, index);
    passHighDataChanged();
    emit evt_ConfigPFChanged(HPF_POINT_ID);
}

void WidgetPass::on_LPFSlopePushbuttonClick()
{
    auto* b = qobject_cast<PushButtonChoose*>(sender());
    const int index = b ? b->id() - 5 : -1;
    if (index < 0 || index > 3 || m_lowSlopes[index] != b)
        return;
    selectSlope(false, index);
    passLowDataChanged();
    emit evt_ConfigPFChanged(LPF_POINT_ID);
}

void WidgetPass::on_currentIndex_1(int index)
{
    // Takes a slope index and then acts just like a click on that button. The slots numbered 1 and
    // 3 handle slopes, 2 and 4 families.
    if (index < 0 || index > 3)
        return;
    selectSlope(true, index);
    passHighDataChanged();
    emit evt_ConfigPFChanged(HPF_POINT_ID);
}

void WidgetPass::on_currentIndex_3(int index)
{
    if (index < 0 || index > 3)
        return;
    selectSlope(false, index);
    passLowDataChanged();
    emit evt_ConfigPFChanged(LPF_POINT_ID);
}

void WidgetPass::on_currentIndex_2(int index, bool flag)
{
    // With the flag set, only the state changes and nothing is stored or sent; the signal for the
    // graph goes out either way.
    setFamily(true, index);
    if (!flag)
        passHighDataChanged();
    emit evt_ConfigPFChanged(HPF_POINT_ID);
}

void WidgetPass::on_currentIndex_4(int index, bool flag)
{
    setFamily(false, index);
    if (!flag)
        passLowDataChanged();
    emit evt_ConfigPFChanged(LPF_POINT_ID);
}

void WidgetPass::on_HzChanged_1(float value)
{
    qDebug() << "****************on_HzChanged_1" << value;
    m_highFreq = value;
    passHighDataChanged();
    // A high-pass moved to 800 Hz keeps the low-pass editor from going below 800. Signals are not
    // blocked here, so a value pushed by the new limit would come back through on_HzChanged_2 and
    // be written as well.
    m_lowEditor->setLimitMin(inRange(m_highFreq));
    emit evt_ConfigPFChanged(HPF_POINT_ID);
}

void WidgetPass::on_HzChanged_2(float value)
{
    m_lowFreq = value;
    // The mirror case: the low-pass frequency becomes the upper limit of the high-pass editor.
    m_highEditor->setLimitMax(inRange(m_lowFreq));
    passLowDataChanged();
    emit evt_ConfigPFChanged(LPF_POINT_ID);
}

// From no selection (a block's family outside the list) the right arrow
// takes the first family.
void WidgetPass::stepFamily(bool high, int delta)
{
    // Uses the ordinary setter, so the step is stored and sent by the combo box's own slot. The
    // ends do not wrap: from the last of three families, index 2, a step right gives 3 and is
    // refused, as is a step left from no selection, which gives -2.
    Combobox* combo = section(high).combo;
    const int next = combo->currentIndex() + delta;
    if (next >= 0 && next < combo->count())
        combo->setCurrentIndex(next);
}

void WidgetPass::on_leftClick_1() { stepFamily(true, -1); }
void WidgetPass::on_rightClick_1() { stepFamily(true, 1); }
void WidgetPass::on_leftClick_2() { stepFamily(false, -1); }
void WidgetPass::on_rightClick_2() { stepFamily(false, 1); }

void WidgetPass::on_highConfigLightChanged(bool flag) { emit evt_ConfigLightChanged(HPF_POINT_ID, flag); }
void WidgetPass::on_lowConfigLightChanged(bool flag) { emit evt_ConfigLightChanged(LPF_POINT_ID, flag); }

// ---------------------------------------------------------------- from the graph

void WidgetPass::on_CurvePFChanged(int num)
{
    if (num != HPF_POINT_ID && num != LPF_POINT_ID)
        return;
    // The graph has stored the point before it signals, so the frequency is read back and not
    // stored a second time. Slope and family cannot change by a drag and stay as they are.
    const CurveInfo* p = CurveDataManager::instance()->pointParams(m_channel, num);
    if (!p)
        return;
    if (num == HPF_POINT_ID) {
        m_highFreq = p->freq;
        m_highEditor->on_curveChanged(m_highFreq);
        // Keeps the other editor's limit in step with the drag, as on_HzChanged_1 does for typed
        // values.
        m_lowEditor->setLimitMin(inRange(m_highFreq));
        qDebug() << "on_CurvePFChanged" << num << m_highFreq;
        // The graph only updates the model; this call is what carries a drag to the device.
        sendHPF();
    } else {
        m_lowFreq = p->freq;
        m_lowEditor->on_curveChanged(m_lowFreq);
        m_highEditor->setLimitMax(inRange(m_lowFreq));
        qDebug() << "on_CurvePFChanged" << num << m_lowFreq;
        sendLPF();
    }
}

void WidgetPass::on_EQButtonClick(int num)
{
    // Band ids match neither branch, so the graph's click signal can be connected here for all of
    // its handles.
    if (num == LPF_POINT_ID)
        m_lowEditor->on_itemEQButtonActivate();
    else if (num == HPF_POINT_ID)
        m_highEditor->on_itemEQButtonActivate();
}

// ---------------------------------------------------------------- presets

void WidgetPass::on_funcModeChanged(int flag)
{
    // One flag decides two things: non-zero means the Butterworth family and the three-way
    // frequencies, zero the Linkwitz family and the plain ones.
    const int family = flag != 0 ? PASS_BUTTERWORTH : PASS_LINKWITZ;
    selectSlope(true, SLOPE_24_INDEX);
    selectSlope(false, SLOPE_24_INDEX);
    // Set silently, so that no half-finished preset is sent; the device gets each filter once, at
    // the end, with slope, family and frequency together.
    m_highCombo->setCurrentIndexSilent(family);
    m_lowCombo->setCurrentIndexSilent(family);
    setFamily(true, family);
    emit evt_ConfigPFChanged(HPF_POINT_ID);
    setFamily(false, family);
    emit evt_ConfigPFChanged(LPF_POINT_ID);

    // Channel 4 with a non-zero flag gets 600 and 1500 Hz, channel 1 gets 2200 Hz with the
    // low-pass off.
    const PresetPair preset = functionPreset(m_channel, flag != 0);
    // Assigned without inRange, because that would turn an OFF value lying beyond the range into
    // an ordinary end frequency.
    m_highFreq = preset.high;
    m_lowFreq = preset.low;
    storePoint(false);
    storePoint(true);
    // Both editors show the preset before the limits narrow to it, so no
    // stale value is pushed onto a new limit: the preset is written as it is.
    showFrequencies(true, true);
    sendHPF();
    sendLPF();
    emit evt_ConfigPFChanged(LPF_POINT_ID);
    emit evt_ConfigPFChanged(HPF_POINT_ID);
    emit evt_drawOnPainting();
}

void WidgetPass::on_freqTypeChanged(int index, int value)
{
    // The index names the channel meant, so one signal can serve the panels of several channels
    // and the others ignore it.
    if (index != m_channel)
        return;
    qDebug() << "on_freqTypeChanged" << index << value;
    // Only the frequencies are preset here; slope, family and Q keep their values and are stored
    // again along with them.
    const PresetPair preset = audioTypePreset(value);
    m_highFreq = preset.high;
    m_lowFreq = preset.low;
    storePoint(false);
    storePoint(true);
    // The limits open to the full range and stay open.
    showFrequencies(true, false);
    emit evt_ConfigPFChanged(LPF_POINT_ID);
    emit evt_ConfigPFChanged(HPF_POINT_ID);
    emit evt_drawOnPainting();
}
