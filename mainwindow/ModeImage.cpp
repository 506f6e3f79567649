/*
 * Builds mode-file data from two sources. build gathers what the panels and the curve data show
 * into a new image: the magic, one record per channel page, then the tone tail. recordFromBlock
 * instead turns a channel block, with its coded band entries, into the same record layout. Both
 * clear a record before filling it, so bytes without a value are zero.
 */
#include "ModeImage.h"

#include <cstring>

#include "CurveDataManager.h"
#include "CurveInfo.h"
#include "DeviceRecords.h"
#include "EqRecords.h"
#include "WidgetCar.h"
#include "WidgetChannel.h"
#include "WidgetCurveConfig.h"
#include "WidgetTitle.h"
#include "WidgetTop.h"

namespace ModeImage {

// Returns the record size, or 0 when the channel has no curve data; in that case `out` is left
// untouched. The record is put together locally and copied in one piece at the end, so `out` never
// holds a half-filled record.
int fillChannelRecord(const ModeImagePanels& panels, int ch, std::uint8_t passThrough, std::uint8_t* out)
{
    using namespace ModeRecord;
    CurveDataManager* curves = CurveDataManager::instance();
    if (!curves->getCurveData(ch))
        return 0;
    std::uint8_t record[MODE_CHANNEL_RECORD_SIZE] = {};
    record[ROUTE] = panels.title->routeMask(ch);
    record[MUTE] = panels.channel->getMute(ch);
    record[PHASE] = panels.channel->getPhase(ch);
    putValue(record + LEVEL, panels.channel->getLevel(ch));
    putValue(record + DELAY, panels.car->getDelay(ch));
    record[PASS_THROUGH] = passThrough;
    for (int n = 1; n <= BAND_COUNT; ++n) {
        const CurveInfo* band = curves->pointParams(ch, n);
        // A band without a point keeps its zero bytes from the cleared record.
        if (!band)
            continue;
        std::uint8_t* entry = record + bandOffset(n);
        entry[BAND_KIND] = static_cast<std::uint8_t>(band->kind);
        putValue(entry + BAND_FREQ, band->freq);
        putValue(entry + BAND_GAIN, band->gain);
        putValue(entry + BAND_Q, band->q);
    }
    // The two filters share one layout at different offsets, so a single loop writes frequency,
    // slope and family for both.
    const struct {
        int point;
        int offset;
    } filters[] = {{HPF_POINT_ID, HPF}, {LPF_POINT_ID, LPF}};
    for (const auto& filter : filters) {
        const CurveInfo* info = curves->pointParams(ch, filter.point);
        if (!info)
            continue;
        putValue(record + filter.offset, info->freq);
        record[filter.offset + FILTER_SLOPE] = static_cast<std::uint8_t>(info->passSlope);
        record[filter.offset + FILTER_FAMILY] = static_cast<std::uint8_t>(info->passType);
    }
    std::memcpy(out, record, MODE_CHANNEL_RECORD_SIZE);
    return MODE_CHANNEL_RECORD_SIZE;
}

void fillToneRecord(const WidgetTitle& title, std::uint8_t* out)
{
    using namespace ToneRecord;
    // Every module copy gets the same bands, since the title panel holds one code per band.
    for (int copy = 0; copy < MODULES; ++copy) {
        for (int band = 0; band < BAND_COUNT; ++band) {
            std::uint8_t* at = out + bandOffset(copy, band);
            putValue(at, FREQUENCY_HZ[band]);
            at[BAND_GAIN] = static_cast<std::uint8_t>(title.toneCode(band));
            at[BAND_MARKER] = MARKER;
        }
    }
}

std::uint8_t* build(const ModeImagePanels& panels)
{
    auto* image = reinterpret_cast<std::uint8_t*>(newModeImage());
    std::memcpy(image, MODE_FILE_MAGIC, 5);
    for (auto it = panels.pages.constBegin(); it != panels.pages.constEnd(); ++it) {
        const std::uint8_t passThrough = it.value()->curveConfig()->peqPassValue();
        // The result is not used: for a page without curve data, the channel's place in the image
        // stays as newModeImage made it.
        fillChannelRecord(panels, it.key(), passThrough, image + modeChannelOffset(it.key()));
    }
    fillToneRecord(*panels.title, image + MODE_TONE_TAIL_OFFSET);
    return image;
}

void recordFromBlock(int ch, const std::uint8_t* block, std::uint8_t* record)
{
    using namespace ModeRecord;
    std::memset(record, 0, MODE_CHANNEL_RECORD_SIZE);
    // The bytes ahead of the bands have the same layout in block and record, so they are copied
    // unchanged.
    std::memcpy(record, block, BANDS);
    // Bands above the channel's own count stay zero, kind byte included.
    for (int n = 1; n <= channelBandCount(ch); ++n) {
        // Bands count from 1, so band 3 starts two entries after BANDS. An entry holds four
        // frequency bytes, then the gain code and the Q code, which are decoded into values; the
        // kind is not taken from it and is set here.
        const std::uint8_t* entry = block + BANDS + PEQ_BAND_BLOCK_ENTRY * (n - 1);
        std::uint8_t* band = record + bandOffset(n);
        band[BAND_KIND] = POINT_KIND_BAND;
        std::memcpy(band + BAND_FREQ, entry, 4);
        putValue(band + BAND_GAIN, peqGainFromCode(entry[4]));
        putValue(band + BAND_Q, peqQFromCode(entry[5]));
    }
}

}  // namespace ModeImage
