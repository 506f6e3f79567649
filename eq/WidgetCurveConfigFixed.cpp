/*
 * Builds EQ panels of 15 bands from constant tables and loads band values into them. The shared
 * constructor does all the building from a Layout, through which the two variants choose their
 * titles and focus order. Each load stores its bands one by one and ends in finishBands, which
 * sets the pass-through switch and announces the change as a whole. Null band data leaves the
 * panel as it was, pass-through switch included.
 */
#include "WidgetCurveConfigFixed.h"

#include <QDebug>

#include "CurveDataManager.h"
#include "EqRecords.h"
#include "PushButtonSwitch.h"
#include "StyleSheets.h"
#include "WidgetCurveConfigItem.h"

// Index k - 1 belongs to band k here and in bandX, so the two tables must stay in step: band 8 is
// 1000 Hz at x 504.
const float WidgetCurveConfigFixed::bandHz[BAND_COUNT] = {20,   63,   100,  125,  200,   400,   800,  1000,
                                                          2000, 4000, 6300, 8000, 10000, 12500, 16000};
const int WidgetCurveConfigFixed::bandX[BAND_COUNT] = {38,  105, 171, 238, 304, 370, 437, 504,
                                                       570, 637, 703, 770, 836, 903, 969};

WidgetCurveConfigFixed::WidgetCurveConfigFixed(int firstBandId, int channel, const Layout& layout,
                                               QWidget* parent)
    : WidgetCurveConfigBase(layout.context, firstBandId, channel, parent)
{
    for (int k = 1; k <= BAND_COUNT; ++k)
        addBand(k);
    qDebug() << "界面ID " << channel;

    // A channel without a curve is logged but does not stop the set-up; initBand then skips
    // registering the points.
    CurveData* curve = CurveDataManager::instance()->getCurveData(channel);
    if (!curve)
        qDebug() << translationContext() << ": channel" << channel << "has no curve";
    for (int k = 1; k <= BAND_COUNT; ++k)
        initBand(curve, k, bandHz[k - 1], BAND_Q, bandX[k - 1]);
    // Connected after set-up: what the editors announced there reached nobody.
    for (int k = 1; k <= BAND_COUNT; ++k)
        relayBand(k);

    createControls(layout.titleY, *layout.titleStyle);
    resize(998, 168);
    storeFocus(layout.focusBands);
}

void WidgetCurveConfigFixed::finishBands(std::uint8_t passThrough)
{
    passSwitch()->setValue(passThrough);
    // Sent after the per-band signals, so a listener finds every loaded band already stored.
    emit evt_ConfigChanged(ALL_BANDS_ID);
}

void WidgetCurveConfigFixed::updateBands(const std::uint8_t* bands, std::uint8_t passThrough)
{
    if (!bands)
        return;
    // With switchOn false, a band that is off stays off, and its editor keeps its own field values
    // because its on_CurveChanged returns early.
    applyBlockEntries(bands, BAND_COUNT, false, "updateBands");
    finishBands(passThrough);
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
    applyModeEntries(bands, BAND_COUNT);
    finishBands(passThrough);
}

void WidgetCurveConfig_2::updateLanguageText()
{
    setTexts("增益", "频率");
}

void WidgetCurveConfig_2::on_EQButtonClick(int num)
{
    qDebug() << "on_EQButtonClick" << num;
    WidgetCurveConfigBase::on_EQButtonClick(num);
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
        const float g = getValue<float>(e + ModeRecord::BAND_GAIN);
        const float q = getValue<float>(e + ModeRecord::BAND_Q);
        // Both codes arrive as floats here: a gain code of 150 gives (150 - 120) / 10 = 3 dB, and
        // a Q code of 43 gives 4.3. The frequency is already in Hz.
        applyBand(k, getValue<float>(e + ModeRecord::BAND_FREQ), peqGainFromCode(g), peqQFromCode(q),
                  "updateFromModeFile");
    }
    finishBands(passThrough);
}

void WidgetCurveConfig_3::updateLanguageText()
{
    setTexts("增益\n(dB)", "(Hz)\n频率");
}
