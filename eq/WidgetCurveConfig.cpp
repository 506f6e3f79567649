/*
 * Builds the editor panel of a channel's bands and loads band data into it from a device block or
 * a mode file. The loaders share one order: open a batch, apply the entries, close the batch, set
 * the pass switch, then announce ALL_BANDS_ID. Listeners thus get a closing change for the whole
 * set once the switch has its new value.
 */
#include "WidgetCurveConfig.h"

#include <QDebug>

#include "CurveDataManager.h"
#include "EqRecords.h"
#include "PushButtonSwitch.h"
#include "StyleSheets.h"
#include "WidgetCurveConfigItem.h"

// Band numbers start at 1, so band k reads entry k - 1: a panel of 10 bands runs from 20 to 160
// Hz. PEQ_MAX_BANDS must not exceed the 31 entries.
const float WidgetCurveConfig::defaultHz[31] = {20,   25,   31.5f, 40,   50,   63,    80,    100,   125,   160, 200,
                                                250,  315,  400,   500,  628,  800,   1000,  1250,  1600,  2000, 2500,
                                                3150, 4000, 5000,  6300, 8000, 10000, 12500, 16000, 20000};

WidgetCurveConfig::WidgetCurveConfig(int address, int widgetNum, int bandCount, QWidget* parent)
    : WidgetCurveConfigBase("WidgetCurveConfig", address, widgetNum, parent)
{
    resize(998, 168);
    m_bandCount = qBound(1, bandCount, PEQ_MAX_BANDS);
    if (m_bandCount != bandCount)
        qDebug() << "WidgetCurveConfig: band count" << bandCount << "taken as" << m_bandCount;

    CurveData* curve = CurveDataManager::instance()->getCurveData(widgetNum);
    if (!curve)
        qDebug() << "WidgetCurveConfig: channel" << widgetNum << "has no curve";
    for (int k = 1; k <= m_bandCount; ++k) {
        addBand(k);
        initBand(curve, k, defaultHz[k - 1], BAND_Q, bandX(k, m_bandCount));
        relayBand(k);
    }
    createControls({0, 12, 30, 138}, styleLabel);
    m_resetDialogNames = QStringList{QStringLiteral("eqResetDialog"), QStringLiteral("eqResetAll"),
                                     QStringLiteral("eqResetCurrent"), QStringLiteral("eqResetCancel")};
    // Bands are numbered from 1, so the count is also the last band's number.
    storeFocus(m_bandCount);
}

void WidgetCurveConfig::applyBlockBands(const std::uint8_t* bands, bool switchOn, std::uint8_t passThrough)
{
    emit evt_ConfigBatch(true);
    applyBlockEntries(bands, m_bandCount, switchOn, switchOn ? "updateFromDevice" : "updateBands");
    emit evt_ConfigBatch(false);
    passSwitch()->setValue(passThrough);
    // Sends what the switch holds after setValue, not the raw byte.
    emit evt_PEQPASSChanged(passSwitch()->value());
    emit evt_ConfigChanged(ALL_BANDS_ID);
}

// Null bands leave everything as it is, the pass switch included. Differs from updateBands in the
// switchOn value and the name handed to applyBlockEntries.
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
    applyModeEntries(bands, m_bandCount);
    emit evt_ConfigBatch(false);
    passSwitch()->setValue(passThrough);
    emit evt_ConfigChanged(ALL_BANDS_ID);
}

void WidgetCurveConfig::updateLanguageText()
{
    setTexts("增益", "频率");
}

void WidgetCurveConfig::on_CurveChanged(int num)
{
    qDebug() << "on_CurveChanged" << num;
    WidgetCurveConfigBase::on_CurveChanged(num);
}

void WidgetCurveConfig::on_EQButtonClick(int num)
{
    qDebug() << "on_EQButtonClick" << num;
    WidgetCurveConfigBase::on_EQButtonClick(num);
}
