/*
 * Runs a set of EQ band editors as one panel. A derived constructor adds the editors, sets each
 * one up, connects its relays and then creates the shared controls, in that order, because the
 * later steps use what the earlier ones made. Values from a channel block or a mode file go into
 * the curve model first, and the editors then re-read the model with sending turned off. A change
 * made in the graph takes the same path with sending turned on. Band numbers start at 1, while
 * device ids count from m_firstBandId.
 */
#include "WidgetCurveConfigBase.h"

#include <QCoreApplication>
#include <QDebug>

#include "CurveDataManager.h"
#include "Dialog.h"
#include "EqRecords.h"
#include "Label.h"
#include "PushButton.h"
#include "PushButtonSwitch.h"
#include "StyleSheets.h"
#include "TextWidth.h"
#include "UIGlobalConfig.h"
#include "WidgetCurveConfigItem.h"

namespace {

const char* const kTitleTexts[4] = {"标号", "Q值", "增益", "频率"};
const char* const kTitleNames[4] = {"titleNumber", "titleQ", "titleGain", "titleFreq"};
const int kTitleWidth[4] = {26, 26, 24, 24};

}  // namespace

WidgetCurveConfigBase::WidgetCurveConfigBase(const char* context, int firstBandId, int channel, QWidget* parent)
    : Widget(parent), m_context(context), m_firstBandId(firstBandId)
{
    widgetNum = channel;
}

// The child widgets are deleted by the QWidget destructor, after this class's own members are
// gone. Cutting their connections here keeps a late signal from running a slot on a panel that is
// already half destroyed.
WidgetCurveConfigBase::~WidgetCurveConfigBase()
{
    // A field that loses the focus while the panel goes must reach nothing of it.
    for (QObject* child : children())
        child->disconnect(this);
}

QString WidgetCurveConfigBase::text(const char* source) const
{
    return QCoreApplication::translate(m_context, source);
}

// Ids move in step with the band number: with a first id of 100, band 3 gets 102. The panel is the
// editor's parent and so owns it; the map only finds it by band.
WidgetCurveConfigItem* WidgetCurveConfigBase::addBand(int k)
{
    auto* item = new WidgetCurveConfigItem(m_firstBandId + k - 1, widgetNum, this);
    m_items.insert(k, item);
    return item;
}

// Needs addBand(k) to have run, since the editor is used without a null check. Without a curve
// only the registration is left out and the editor is still set up. Bands differ in x; top, width
// and height are the same for all of them.
void WidgetCurveConfigBase::initBand(CurveData* curve, int k, float hz, float q, int x)
{
    if (curve)
        curve->registerPoint(k, POINT_KIND_BAND);
    // Empty styles: the editors take their looks from the panel's sheet.
    WidgetCurveConfigItem::initItem(item(k), k, hz, q, x, 0, 30, 168, QString(), QString(), styleSlider_vertical_on,
                                    QString());
}

// Call once for each band: a second call would connect everything again and deliver each signal
// twice.
void WidgetCurveConfigBase::relayBand(int k)
{
    WidgetCurveConfigItem* editor = item(k);
    connect(editor, &WidgetCurveConfigItem::evt_drawOnPainting, this, &WidgetCurveConfigBase::evt_drawOnPainting);
    connect(editor, &WidgetCurveConfigItem::evt_ConfigChanged, this, &WidgetCurveConfigBase::evt_ConfigChanged);
    connect(editor, &WidgetCurveConfigItem::evt_ConfigLightChanged, this,
            &WidgetCurveConfigBase::evt_ConfigLightChanged);
    connect(editor, &Widget::evt_dataChanged, this, &Widget::evt_dataChanged);
}

void WidgetCurveConfigBase::createControls(const int (&titleY)[4], const QString& titleStyle)
{
    m_passSwitch = new PushButtonSwitch(this);
    m_passSwitch->setObjectName(QStringLiteral("eqPass"));
    PushButtonSwitch::initSwitch(m_passSwitch, text("直通"), 1, 69, 37, 25, stylePushButtonCurve_on,
                                 stylePushButtonCurve_off,
                                 SwitchBinding{1, 0, 0, 0, static_cast<std::uint32_t>(DATA_TYPE_U8)});
    m_resetButton = new PushButtonSystem(this);
    m_resetButton->setObjectName(QStringLiteral("eqReset"));
    PushButtonSystem::initButton(m_resetButton, text("重置"), 1, 101, 37, 25, stylePushButtonChannelReset);
    connect(m_passSwitch, &PushButtonSwitch::evt_valueChanged, this, &WidgetCurveConfigBase::on_valuePEQPASSChanged);
    connect(m_resetButton, &QPushButton::clicked, this, &WidgetCurveConfigBase::on_valueReset);

    for (int i = 0; i < 4; ++i) {
        m_titles[i] = new Label(this);
        m_titles[i]->setObjectName(QLatin1String(kTitleNames[i]));
        Label::initLabel(m_titles[i], text(kTitleTexts[i]), 6, titleY[i], kTitleWidth[i], 14, titleStyle);
    }
    // The editors were set up with empty styles, so this one sheet has to carry their look too.
    // bandEditorSheet limits its selectors to band editors, which keeps those rules off the
    // panel's own switch, button and titles.
    setStyle(styleWidgetCurveConfig + QLatin1Char('\n')
             + WidgetCurveConfigItem::bandEditorSheet(styleSlider_vertical, styleLineEditSystemPass, styleLabel));
    // A style sheet can change the font, so the widths are fitted only after it is set.
    fitTexts();
}

void WidgetCurveConfigBase::fitTexts()
{
    TextWidth::fit(m_passSwitch);
    TextWidth::fit(m_resetButton);
    for (Label* title : m_titles)
        TextWidth::fit(title);
}

void WidgetCurveConfigBase::storeFocus(int count)
{
    // Arrow-key order of the page: all Q fields, then all gains, then all frequencies.
    UIGlobalConfig* ui = UIGlobalConfig::instance();
    // The flag marks the closing band: with count 10 it is true for k = 10 alone. Editors 1 to
    // count must already exist.
    for (int k = 1; k <= count; ++k)
        ui->addFocusParts(item(k)->getUIList(), k == count);
    ui->storeFocusPage(widgetNum);
}

void WidgetCurveConfigBase::updateFromCurve()
{
    // The number of editors doubles as the highest band number, which holds as long as bands are
    // filed from 1 without gaps.
    const int count = m_items.size();
    for (int k = 1; k <= count; ++k) {
        if (WidgetCurveConfigItem* editor = item(k))
            editor->on_CurveChanged(false);
        emit evt_ConfigChanged(k);
    }
    // One repaint request after the loop serves all the bands, where applyBand asks for one per
    // band.
    emit evt_drawOnPainting();
}

void WidgetCurveConfigBase::setBalance(bool flag)
{
    for (WidgetCurveConfigItem* editor : qAsConst(m_items))
        editor->setBalance(flag);
}

std::uint8_t WidgetCurveConfigBase::peqPassValue() const
{
    return static_cast<std::uint8_t>(m_passSwitch->value());
}

// The order matters: the editor reads its values back from the model, so the point must be stored
// first, and listeners are told last. A band without an editor is still stored and announced.
void WidgetCurveConfigBase::applyBand(int band, float hz, float gain, float q, const char* source)
{
    WidgetCurveConfigItem::storeBandValues(widgetNum, band, hz, gain, q, source);
    if (WidgetCurveConfigItem* editor = item(band))
        editor->on_CurveChanged(false);
    emit evt_ConfigChanged(band);
    emit evt_drawOnPainting();
}

void WidgetCurveConfigBase::applyBlockEntries(const std::uint8_t* bands, int count, bool switchOn,
                                              const char* source)
{
    for (int k = 1; k <= count; ++k) {
        // A hidden point takes no values: the band goes on first.
        if (switchOn)
            item(k)->switchOn();
        // Entries lie back to back. At 6 bytes each, band 3 starts at byte 12, with its frequency
        // in bytes 0 to 3 of the entry, the gain code in byte 4 and the Q code in byte 5. The
        // caller must supply count whole entries.
        const std::uint8_t* e = bands + PEQ_BAND_BLOCK_ENTRY * (k - 1);
        applyBand(k, getValue<float>(e), peqGainFromCode(e[4]), peqQFromCode(e[5]), source);
    }
}

void WidgetCurveConfigBase::applyModeEntries(const std::uint8_t* bands, int count)
{
    for (int k = 1; k <= count; ++k) {
        // At 14 bytes each, band 2 starts at byte 14. Gain and Q are used as the floats they are,
        // with no code conversion.
        const std::uint8_t* e = bands + PEQ_BAND_MODE_ENTRY * (k - 1);
        applyBand(k, getValue<float>(e + ModeRecord::BAND_FREQ), getValue<float>(e + ModeRecord::BAND_GAIN),
                  getValue<float>(e + ModeRecord::BAND_Q), "updateFromModeFile");
    }
}

void WidgetCurveConfigBase::setTexts(const char* gainTitle, const char* freqTitle)
{
    m_passSwitch->setText(text("直通"));
    m_resetButton->setText(text("重置"));
    m_titles[0]->setText(text(kTitleTexts[0]));
    m_titles[1]->setText(text(kTitleTexts[1]));
    m_titles[2]->setText(text(gainTitle));
    m_titles[3]->setText(text(freqTitle));
    // A translated text can be longer or shorter than the one it replaces, so the widths are
    // fitted again.
    fitTexts();
}

void WidgetCurveConfigBase::on_CurveChanged(int num)
{
    if (WidgetCurveConfigItem* editor = item(num))
        editor->on_CurveChanged(true);
}

void WidgetCurveConfigBase::on_EQButtonClick(int num)
{
    if (WidgetCurveConfigItem* editor = item(num))
        editor->on_itemEQButtonActivate();
}

void WidgetCurveConfigBase::on_valuePEQPASSChanged()
{
    const int value = m_passSwitch->value();
    // The pass-through request goes to the id just before the first band's: 99 when the bands
    // start at 100.
    sendData(newEqBypassRequest(m_firstBandId - 1, value));
    qDebug() << "on_valuePEQPASSChanged" << value;
    emit evt_PEQPASSChanged(value);
}

void WidgetCurveConfigBase::on_valueReset()
{
    qDebug() << "重置";
    const int result = DialogReset::showChoice(this, text("  提示"), text("重置所有或当前均衡"), text("所有"),
                                               text("当前"), text("取消"), [this] { on_resetAll(); },
                                               [this] { on_resetCurrent(); }, m_resetDialogNames);
    // The result serves only this log line; the resets themselves are started by the two
    // callbacks.
    qDebug() << (result == 1 ? "确定" : "取消");
}

void WidgetCurveConfigBase::on_resetCurrent()
{
    RequestData* reset = newEqResetRequest(static_cast<std::uint8_t>(widgetNum));
    qDebug() << "重置当前 = " << widgetNum;
    sendData(reset);
    // The read must follow the reset, or it would ask for the values from before it. Nothing in
    // the curve model is changed here.
    sendData(newChannelReadRequest(widgetNum));
}

void WidgetCurveConfigBase::on_resetAll()
{
    RequestData* reset = newEqResetRequest(EQ_RESET_ALL);
    qDebug() << "重置通道 = " << 255;
    sendData(reset);
    // Same order as for one channel, but the read covers all modules because the reset did too.
    sendSystem(newSystemData(FUNC_READ_ALL_MODULES, CATEGORY_READ_ALL));
}
