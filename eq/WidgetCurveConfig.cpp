#include "WidgetCurveConfig.h"

#include <QDebug>


#include "CurveDataManager.h"
#include "Dialog.h"
#include "Label.h"
#include "PushButton.h"
#include "PushButtonSwitch.h"
#include "StyleSheets.h"
#include "UIGlobalConfig.h"
#include "WidgetCurveConfigItem.h"

const float WidgetCurveConfig::defaultHz[31] = {20,   25,   31.5f, 40,   50,   63,    80,    100,   125,   160, 200,
                                                250,  315,  400,   500,  628,  800,   1000,  1250,  1600,  2000, 2500,
                                                3150, 4000, 5000,  6300, 8000, 10000, 12500, 16000, 20000};

WidgetCurveConfig::WidgetCurveConfig(int address, int widgetNum, int bandCount, QWidget* parent)
    : Widget(parent), m_firstBandId(address)
{
    resize(998, 168);
    this->widgetNum = widgetNum;
    m_bandCount = qBound(1, bandCount, PEQ_MAX_BANDS);
    if (m_bandCount != bandCount)
        qDebug() << "WidgetCurveConfig: band count" << bandCount << "taken as" << m_bandCount;

    CurveData* curve = CurveDataManager::instance()->getCurveData(widgetNum);
    if (!curve)
        qDebug() << "WidgetCurveConfig: channel" << widgetNum << "has no curve";
    for (int k = 1; k <= m_bandCount; ++k) {
        auto* item = new WidgetCurveConfigItem(address + k - 1, widgetNum, this);
        m_items.insert(k, item);
        if (curve)
            curve->registerPoint(k, POINT_KIND_BAND);
        // Empty styles: the editors take their looks from the panel's sheet.
        WidgetCurveConfigItem::initItem(item, k, defaultHz[k - 1], BAND_Q, bandX(k, m_bandCount), 0, 30, 168,
                                        QString(), QString(), styleSlider_vertical_on, QString());
        connect(item, &WidgetCurveConfigItem::evt_drawOnPainting, this, &WidgetCurveConfig::evt_drawOnPainting);
        connect(item, &WidgetCurveConfigItem::evt_ConfigChanged, this, &WidgetCurveConfig::evt_ConfigChanged);
        connect(item, &WidgetCurveConfigItem::evt_ConfigLightChanged, this,
                &WidgetCurveConfig::evt_ConfigLightChanged);
        connect(item, &Widget::evt_dataChanged, this, &Widget::evt_dataChanged);
    }

    m_passSwitch = new PushButtonSwitch(this);
    m_passSwitch->setObjectName(QStringLiteral("eqPass"));
    PushButtonSwitch::initSwitch(m_passSwitch, tr("直通"), 1, 69, 37, 25, stylePushButtonCurve_on,
                                 stylePushButtonCurve_off,
                                 SwitchBinding{1, 0, 0, 0, static_cast<std::uint32_t>(DATA_TYPE_U8)});
    m_resetButton = new PushButtonSystem(this);
    m_resetButton->setObjectName(QStringLiteral("eqReset"));
    PushButtonSystem::initButton(m_resetButton, tr("重置"), 1, 101, 37, 25, stylePushButtonChannelReset);
    connect(m_passSwitch, &PushButtonSwitch::evt_valueChanged, this, &WidgetCurveConfig::on_valuePEQPASSChanged);
    connect(m_resetButton, &QPushButton::clicked, this, &WidgetCurveConfig::on_valueReset);

    static const char* const names[4] = {"titleNumber", "titleQ", "titleGain", "titleFreq"};
    const QString texts[4] = {tr("标号"), tr("Q值"), tr("增益"), tr("频率")};
    const int y[4] = {0, 12, 30, 138};
    const int w[4] = {26, 26, 24, 24};
    for (int i = 0; i < 4; ++i) {
        m_titles[i] = new Label(this);
        m_titles[i]->setObjectName(QLatin1String(names[i]));
        Label::initLabel(m_titles[i], texts[i], 6, y[i], w[i], 14, styleLabel);
    }
    setStyle(styleWidgetCurveConfig + QLatin1Char('\n')
             + WidgetCurveConfigItem::bandEditorSheet(styleSlider_vertical, styleLineEditSystemPass, styleLabel));

    // Arrow-key order of the page: all Q fields, then all gains, then all frequencies.
    UIGlobalConfig* ui = UIGlobalConfig::instance();
    for (auto it = m_items.constBegin(); it != m_items.constEnd(); ++it)
        ui->addFocusParts(it.value()->getUIList(), it.key() == m_bandCount);
    ui->storeFocusPage(widgetNum);
}

WidgetCurveConfig::~WidgetCurveConfig()
{
    // A field that loses the focus while the panel goes must reach nothing of it.
    for (QObject* child : children())
        child->disconnect(this);
}

void WidgetCurveConfig::updateFromCurve()
{
    for (int k = 1; k <= m_bandCount; ++k) {
        if (WidgetCurveConfigItem* editor = item(k))
            editor->on_CurveChanged(false);
        emit evt_ConfigChanged(k);
    }
    emit evt_drawOnPainting();
}

void WidgetCurveConfig::applyBand(int band, float hz, float gain, float q, const char* source)
{
    WidgetCurveConfigItem::storeBandValues(widgetNum, band, hz, gain, q, source);
    if (WidgetCurveConfigItem* editor = item(band))
        editor->on_CurveChanged(false);
    emit evt_ConfigChanged(band);
    emit evt_drawOnPainting();
}

void WidgetCurveConfig::applyBlockBands(const std::uint8_t* bands, bool switchOn, std::uint8_t passThrough)
{
    emit evt_ConfigBatch(true);
    for (int k = 1; k <= m_bandCount; ++k) {
        // A hidden point takes no values: the band goes on first.
        if (switchOn)
            item(k)->switchOn();
        const std::uint8_t* e = bands + PEQ_BAND_BLOCK_ENTRY * (k - 1);
        applyBand(k, getValue<float>(e), peqGainFromCode(e[4]), peqQFromCode(e[5]),
                  switchOn ? "updateFromDevice" : "updateBands");
    }
    emit evt_ConfigBatch(false);
    m_passSwitch->setValue(passThrough);
    emit evt_PEQPASSChanged(m_passSwitch->value());
    emit evt_ConfigChanged(ALL_BANDS_ID);
}

void WidgetCurveConfig::updateFromDevice(const std::uint8_t* bands, std::uint8_t passThrough)
{
    if (bands)
        applyBlockBands(bands, true, passThrough);
}

void WidgetCurveConfig::updateBands(const std::uint8_t* bands, std::uint8_t passThrough)
{
    if (bands)
        applyBlockBands(bands, false, passThrough);
}

void WidgetCurveConfig::updateFromModeFile(const std::uint8_t* bands, std::uint8_t passThrough)
{
    if (!bands)
        return;
    emit evt_ConfigBatch(true);
    for (int k = 1; k <= m_bandCount; ++k) {
        const std::uint8_t* e = bands + PEQ_BAND_MODE_ENTRY * (k - 1);
        applyBand(k, getValue<float>(e + 2), getValue<float>(e + 6), getValue<float>(e + 10), "updateFromModeFile");
    }
    emit evt_ConfigBatch(false);
    m_passSwitch->setValue(passThrough);
    emit evt_ConfigChanged(ALL_BANDS_ID);
}

std::uint8_t WidgetCurveConfig::peqPassValue() const
{
    return static_cast<std::uint8_t>(m_passSwitch->value());
}

void WidgetCurveConfig::setBalance(bool flag)
{
    for (WidgetCurveConfigItem* editor : qAsConst(m_items))
        editor->setBalance(flag);
}

void WidgetCurveConfig::updateLanguageText()
{
    m_passSwitch->setText(tr("直通"));
    m_resetButton->setText(tr("重置"));
    m_titles[0]->setText(tr("标号"));
    m_titles[1]->setText(tr("Q值"));
    m_titles[2]->setText(tr("增益"));
    m_titles[3]->setText(tr("频率"));
}

void WidgetCurveConfig::on_CurveChanged(int num)
{
    qDebug() << "on_CurveChanged" << num;
    if (WidgetCurveConfigItem* editor = item(num))
        editor->on_CurveChanged(true);
}

void WidgetCurveConfig::on_EQButtonClick(int num)
{
    qDebug() << "on_EQButtonClick" << num;
    if (WidgetCurveConfigItem* editor = item(num))
        editor->on_itemEQButtonActivate();
}

void WidgetCurveConfig::on_valuePEQPASSChanged()
{
    const int value = m_passSwitch->value();
    sendData(newEqBypassRequest(m_firstBandId - 1, value));
    qDebug() << "on_valuePEQPASSChanged" << value;
    emit evt_PEQPASSChanged(value);
}

void WidgetCurveConfig::on_valueReset()
{
    qDebug() << "重置";
    const int result = DialogReset::showChoice(
        this, tr("  提示"), tr("重置所有或当前均衡"), tr("所有"), tr("当前"), tr("取消"), [this] { on_resetAll(); },
        [this] { on_resetCurrent(); },
        {QStringLiteral("eqResetDialog"), QStringLiteral("eqResetAll"), QStringLiteral("eqResetCurrent"),
         QStringLiteral("eqResetCancel")});
    qDebug() << (result == 1 ? "确定" : "取消");
}

void WidgetCurveConfig::on_resetCurrent()
{
    RequestData* reset = newEqResetRequest(static_cast<std::uint8_t>(widgetNum));
    qDebug() << "重置当前 = " << widgetNum;
    sendData(reset);
    sendData(newChannelReadRequest(widgetNum));
}

void WidgetCurveConfig::on_resetAll()
{
    RequestData* reset = newEqResetRequest(EQ_RESET_ALL);
    qDebug() << "重置通道 = " << 255;
    sendData(reset);
    sendSystem(newSystemData(FUNC_READ_ALL_MODULES, CATEGORY_READ_ALL));
}
