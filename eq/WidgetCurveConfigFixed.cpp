#include "WidgetCurveConfigFixed.h"

#include <QCoreApplication>
#include <QDebug>


#include "CurveDataManager.h"
#include "Dialog.h"
#include "Label.h"
#include "PushButton.h"
#include "PushButtonSwitch.h"
#include "StyleSheets.h"
#include "UIGlobalConfig.h"
#include "WidgetCurveConfigItem.h"

const float WidgetCurveConfigFixed::bandHz[BAND_COUNT] = {20,   63,   100,  125,  200,   400,   800,  1000,
                                                          2000, 4000, 6300, 8000, 10000, 12500, 16000};
const int WidgetCurveConfigFixed::bandX[BAND_COUNT] = {38,  105, 171, 238, 304, 370, 437, 504,
                                                       570, 637, 703, 770, 836, 903, 969};

namespace {

// The titles of the panel, with their contexts' translations at hand.
const char* const kTitleTexts[4] = {QT_TRANSLATE_NOOP("WidgetCurveConfig_2", "标号"),
                                    QT_TRANSLATE_NOOP("WidgetCurveConfig_2", "Q值"),
                                    QT_TRANSLATE_NOOP("WidgetCurveConfig_2", "增益"),
                                    QT_TRANSLATE_NOOP("WidgetCurveConfig_2", "频率")};
const int kTitleWidth[4] = {26, 26, 24, 24};

}  // namespace

WidgetCurveConfigFixed::WidgetCurveConfigFixed(int firstBandId, int channel, const Layout& layout,
                                               QWidget* parent)
    : Widget(parent), m_context(layout.context), m_firstBandId(firstBandId)
{
    widgetNum = channel;
    for (int k = 1; k <= BAND_COUNT; ++k) {
        m_items.insert(k, new WidgetCurveConfigItem(firstBandId + k - 1, channel, this));
    }
    qDebug() << "界面ID " << channel;

    CurveData* curve = CurveDataManager::instance()->getCurveData(channel);
    if (!curve)
        qDebug() << m_context << ": channel" << channel << "has no curve";
    for (int k = 1; k <= BAND_COUNT; ++k) {
        if (curve)
            curve->registerPoint(k, POINT_KIND_BAND);
        // The editors' looks come from the panel's one sheet (below), as in the live band panel.
        WidgetCurveConfigItem::initItem(m_items.value(k), k, bandHz[k - 1], BAND_Q, bandX[k - 1], 0, 30, 168,
                                        QString(), QString(), styleSlider_vertical_on, QString());
    }
    // Connected after set-up: what the editors announced there reached nobody.
    for (WidgetCurveConfigItem* item : qAsConst(m_items)) {
        connect(item, &WidgetCurveConfigItem::evt_drawOnPainting, this, &WidgetCurveConfigFixed::evt_drawOnPainting);
        connect(item, &WidgetCurveConfigItem::evt_ConfigChanged, this, &WidgetCurveConfigFixed::evt_ConfigChanged);
        connect(item, &WidgetCurveConfigItem::evt_ConfigLightChanged, this,
                &WidgetCurveConfigFixed::evt_ConfigLightChanged);
        connect(item, &Widget::evt_dataChanged, this, &Widget::evt_dataChanged);
    }

    m_passSwitch = new PushButtonSwitch(this);
    m_passSwitch->setObjectName(QStringLiteral("eqPass"));
    PushButtonSwitch::initSwitch(m_passSwitch, text("直通"), 1, 69, 37, 25, stylePushButtonCurve_on,
                                 stylePushButtonCurve_off, SwitchBinding{1, 0, 0, 0, DATA_TYPE_U8});
    m_resetButton = new PushButtonSystem(this);
    m_resetButton->setObjectName(QStringLiteral("eqReset"));
    PushButtonSystem::initButton(m_resetButton, text("重置"), 1, 101, 37, 25, stylePushButtonChannelReset);
    connect(m_passSwitch, &PushButtonSwitch::evt_valueChanged, this, &WidgetCurveConfigFixed::on_valuePEQPASSChanged);
    connect(m_resetButton, &QPushButton::clicked, this, &WidgetCurveConfigFixed::on_valueReset);

    static const char* const names[4] = {"titleNumber", "titleQ", "titleGain", "titleFreq"};
    for (int i = 0; i < 4; ++i) {
        m_titles[i] = new Label(this);
        m_titles[i]->setObjectName(QLatin1String(names[i]));
        Label::initLabel(m_titles[i], text(kTitleTexts[i]), 6, layout.titleY[i], kTitleWidth[i], 14,
                         *layout.titleStyle);
    }
    setStyle(styleWidgetCurveConfig + QLatin1Char('\n')
             + WidgetCurveConfigItem::bandEditorSheet(styleSlider_vertical, styleLineEditSystemPass, styleLabel));
    resize(998, 168);

    UIGlobalConfig* ui = UIGlobalConfig::instance();
    for (int k = 1; k <= layout.focusBands; ++k)
        ui->addFocusParts(m_items.value(k)->getUIList(), k == layout.focusBands);
    ui->storeFocusPage(channel);
}

WidgetCurveConfigFixed::~WidgetCurveConfigFixed()
{
    // A field that loses the focus while the panel goes must reach nothing of it.
    for (QObject* child : children())
        child->disconnect(this);
}

QString WidgetCurveConfigFixed::text(const char* source) const
{
    return QCoreApplication::translate(m_context, source);
}

void WidgetCurveConfigFixed::updateFromCurve()
{
    for (int k = 1; k <= BAND_COUNT; ++k) {
        m_items.value(k)->on_CurveChanged(false);
        emit evt_ConfigChanged(k);
    }
    emit evt_drawOnPainting();
}

void WidgetCurveConfigFixed::setBalance(bool flag)
{
    for (WidgetCurveConfigItem* item : qAsConst(m_items))
        item->setBalance(flag);
}

std::uint8_t WidgetCurveConfigFixed::peqPassValue() const
{
    return std::uint8_t(m_passSwitch->value());
}

void WidgetCurveConfigFixed::applyBand(int band, float hz, float gain, float q, const char* source)
{
    WidgetCurveConfigItem::storeBandValues(widgetNum, band, hz, gain, q, source);
    m_items.value(band)->on_CurveChanged(false);
    emit evt_ConfigChanged(band);
    emit evt_drawOnPainting();
}

void WidgetCurveConfigFixed::finishBands(std::uint8_t passThrough)
{
    m_passSwitch->setValue(passThrough);
    emit evt_ConfigChanged(ALL_BANDS_ID);
}

void WidgetCurveConfigFixed::updateBands(const std::uint8_t* bands, std::uint8_t passThrough)
{
    if (!bands)
        return;
    for (int k = 1; k <= BAND_COUNT; ++k) {
        const std::uint8_t* e = bands + PEQ_BAND_BLOCK_ENTRY * (k - 1);
        applyBand(k, getValue<float>(e), peqGainFromCode(e[4]), peqQFromCode(e[5]), "updateBands");
    }
    finishBands(passThrough);
}

void WidgetCurveConfigFixed::setTexts(const char* gainTitle, const char* freqTitle)
{
    m_passSwitch->setText(text("直通"));
    m_resetButton->setText(text("重置"));
    m_titles[0]->setText(text("标号"));
    m_titles[1]->setText(text("Q值"));
    m_titles[2]->setText(text(gainTitle));
    m_titles[3]->setText(text(freqTitle));
}

void WidgetCurveConfigFixed::on_CurveChanged(int num)
{
    if (WidgetCurveConfigItem* editor = item(num))
        editor->on_CurveChanged(true);
}

void WidgetCurveConfigFixed::on_EQButtonClick(int num)
{
    if (WidgetCurveConfigItem* editor = item(num))
        editor->on_itemEQButtonActivate();
}

void WidgetCurveConfigFixed::on_valuePEQPASSChanged()
{
    const int value = m_passSwitch->value();
    sendData(newEqBypassRequest(m_firstBandId - 1, value));
    qDebug() << "on_valuePEQPASSChanged" << value;
    emit evt_PEQPASSChanged(value);
}

void WidgetCurveConfigFixed::on_valueReset()
{
    qDebug() << "重置";
    const int result = DialogReset::showChoice(this, text("  提示"), text("重置所有或当前均衡"), text("所有"),
                                               text("当前"), text("取消"), [this] { on_resetAll(); },
                                               [this] { on_resetCurrent(); });
    qDebug() << (result == 1 ? "确定" : "取消");
}

void WidgetCurveConfigFixed::on_resetCurrent()
{
    RequestData* reset = newEqResetRequest(static_cast<std::uint8_t>(widgetNum));
    qDebug() << "重置当前 = " << widgetNum;
    sendData(reset);
    sendData(newChannelReadRequest(widgetNum));
}

void WidgetCurveConfigFixed::on_resetAll()
{
    RequestData* reset = newEqResetRequest(EQ_RESET_ALL);
    qDebug() << "重置通道 = " << 255;
    sendData(reset);
    sendSystem(newSystemData(FUNC_READ_ALL_MODULES, CATEGORY_READ_ALL));
}

// ---------------------------------------------------------------- the two variants

WidgetCurveConfig_2::WidgetCurveConfig_2(int firstBandId, int channel, QWidget* parent)
    : WidgetCurveConfigFixed(firstBandId, channel, Layout{"WidgetCurveConfig_2", &styleLabel, {0, 12, 30, 138}, 10},
                             parent)
{
    setObjectName(QStringLiteral("curveConfig"));
}

void WidgetCurveConfig_2::updateFromModeFile(const std::uint8_t* bands, std::uint8_t passThrough)
{
    if (!bands)
        return;
    for (int k = 1; k <= BAND_COUNT; ++k) {
        const std::uint8_t* e = bands + PEQ_BAND_MODE_ENTRY * (k - 1);
        applyBand(k, getValue<float>(e + 2), getValue<float>(e + 6), getValue<float>(e + 10), "updateFromModeFile");
    }
    finishBands(passThrough);
}

void WidgetCurveConfig_2::updateLanguageText()
{
    setTexts("增益", "频率");
}

void WidgetCurveConfig_2::on_EQButtonClick(int num)
{
    qDebug() << "on_EQButtonClick" << num;
    WidgetCurveConfigFixed::on_EQButtonClick(num);
}

WidgetCurveConfig_3::WidgetCurveConfig_3(int firstBandId, int channel, QWidget* parent)
    : WidgetCurveConfigFixed(firstBandId, channel,
                             Layout{"WidgetCurveConfig_3", &styleLabelText, {0, 19, 43, 148}, BAND_COUNT}, parent)
{
    setObjectName(QStringLiteral("curveConfig"));
}

void WidgetCurveConfig_3::updateFromModeFile(const std::uint8_t* bands, std::uint8_t passThrough)
{
    if (!bands)
        return;
    constexpr int kModeBands = 10;
    for (int k = 1; k <= kModeBands; ++k) {
        const std::uint8_t* e = bands + PEQ_BAND_MODE_ENTRY * (k - 1);
        const float g = getValue<float>(e + 6);
        const float q = getValue<float>(e + 10);
        applyBand(k, getValue<float>(e + 2), (g - 120.0f) / 10.0f, q / 10.0f, "updateFromModeFile");
    }
    finishBands(passThrough);
}

void WidgetCurveConfig_3::updateLanguageText()
{
    setTexts("增益\n(dB)", "(Hz)\n频率");
}
