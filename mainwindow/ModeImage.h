// The main window's mode image (MODE_IMAGE_SIZE bytes: "UVT40", one
// ModeChannelRecord per output channel, a record-sized gap, the tone tail),
// filled from what the panels show. The byte layout is in DeviceRecords.h.
#pragma once

#include <QMap>

#include <cstdint>

class WidgetCar;
class WidgetChannel;
class WidgetTitle;
class WidgetTop;

// The panels whose values an image holds.
struct ModeImagePanels {
    const WidgetTitle* title = nullptr;      // routing masks, tone codes
    const WidgetChannel* channel = nullptr;  // mute, phase, level
    const WidgetCar* car = nullptr;          // delays
    QMap<int, WidgetTop*> pages;             // each channel's pass-through switch
};

namespace ModeImage {

// Writes the record of channel ch at out: MODE_CHANNEL_RECORD_SIZE, or 0 with
// out untouched when the channel has no curve model.
int fillChannelRecord(const ModeImagePanels& panels, int ch, std::uint8_t passThrough, std::uint8_t* out);

// Writes the tone tail (MODE_TONE_TAIL_SIZE bytes) at out.
void fillToneRecord(const WidgetTitle& title, std::uint8_t* out);

// A whole image; the caller owns it (delete[]).
std::uint8_t* build(const ModeImagePanels& panels);

// The record of channel ch that a channel block holds, as a mode file keeps
// it: bytes 0..23 as they are, each band the channel has as {0, 0, Hz, dB,
// Q} from its codes; the rest zero.
void recordFromBlock(int ch, const std::uint8_t* block, std::uint8_t* record);

}  // namespace ModeImage
