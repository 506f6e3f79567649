// The check a mode image passes before any of it reaches the window or the
// device: every value must be one the tool's own controls can set (allowing
// for the rounding of its editors), one the tool itself writes into a file,
// or one a device holds. The first field that fails is reported; nothing
// else is looked at.
//
// The same ranges put an image right before it is saved: each value the
// check would refuse becomes the nearest one it accepts, so a file this tool
// writes always loads again.
#pragma once

#include <cstdint>

#include <QString>
#include <QVector>

#include "DeviceRecords.h"
#include "EqRecords.h"

// What the controls can set. A test holds these against the controls
// themselves, so the two cannot drift apart.
namespace ModeLimits {

// Channel strip level, dB.
constexpr float LEVEL_MIN_DB = -60.0f;
constexpr float LEVEL_MAX_DB = 0.0f;
// Delay, ms. What a user types or drags is held to 10 ms, but a device may
// hold more: the graphic delay pad gives up to 20 ms at a speaker, kept on
// the car panel's 0.023 ms grid as 20.01 ms (870 steps). Such a delay is
// saved (to 0.1 ms, so 20.0 at most), exported and uploaded as it stands.
constexpr float DELAY_LOWEST_MS = 0.0f;
constexpr float DELAY_HIGHEST_MS = 20.01f;
// Crossover corner, Hz, either filter: the editors take 19.6..20600, the
// function-mode presets write 19.5 and 20601 (shown as OFF), and each editor
// may then be held at the other's preset value.
constexpr float CROSSOVER_MIN_HZ = 19.5f;
constexpr float CROSSOVER_MAX_HZ = 20601.0f;
// Crossover slope codes (12, 24, 36, 48 dB) and filter families.
constexpr std::uint8_t SLOPE_CODES[] = {1, 3, 5, 7};
constexpr std::uint8_t FAMILY_MAX = 2;  // Linkwitz 0, Bessel 1, Butterworth 2
// EQ band editors.
constexpr float BAND_FREQ_MIN_HZ = 19.7f;
constexpr float BAND_FREQ_MAX_HZ = 20600.0f;
constexpr float BAND_GAIN_MIN_DB = -12.0f;
constexpr float BAND_GAIN_MAX_DB = 12.0f;
constexpr float BAND_Q_MIN = 0.4f;
constexpr float BAND_Q_MAX = 15.0f;
// Routing: inputs INA..INF, whichever of them a model shows.
constexpr int ROUTE_INPUT_COUNT = 6;
constexpr std::uint8_t ROUTE_MASK = (1u << ROUTE_INPUT_COUNT) - 1;
// Tone tail: bass, mid and treble at fixed frequencies; the editors set
// whole dB from -12 to +12, kept as code = dB x 10 + 120. A code the device
// reported off that grid is kept and saved as it came, so only the range counts.
inline constexpr const float (&TONE_FREQUENCY_HZ)[ToneRecord::BAND_COUNT] = ToneRecord::FREQUENCY_HZ;
constexpr int TONE_CODE_MIN = 0;
constexpr int TONE_CODE_MAX = 240;
constexpr std::uint8_t TONE_MARKER = ToneRecord::MARKER;
// EQ bands of each output channel; the bands a channel does not have are
// zero in a file the window writes, or any valid band in a device preset.
constexpr int bandCountOf(int channel) { return channelBandCount(channel); }
// The alternate window's records: audio type 1..6 and the band codes of the
// editors' ranges (gain code truncated from dB x 10 + 120, Q code from Q x 10).
constexpr int AUDIO_TYPE_MIN = 1;
constexpr int AUDIO_TYPE_MAX = 6;
constexpr int BAND_GAIN_CODE_MIN = 0;
constexpr int BAND_GAIN_CODE_MAX = 240;
constexpr int BAND_Q_CODE_MIN = 4;
constexpr int BAND_Q_CODE_MAX = 150;

}  // namespace ModeLimits

// The first field of an image that fails, or none (reason FILE_REFUSED_NONE).
// The marker fails as FILE_REFUSED_MAGIC (field MODE_FIELD_MARKER).
struct ModeImageFault {
    int reason = FILE_REFUSED_NONE;  // FILE_REFUSED_SIZE, _MAGIC or _VALUE
    int field = MODE_FIELD_NONE;
    int channel = 0;   // 1..7, 0 outside the channel records
    int band = 0;      // EQ band 1..31 or tone band 1..3, 0 when none
    int offset = -1;   // byte offset inside the image
    double value = 0;  // what the field holds

    bool ok() const { return reason == FILE_REFUSED_NONE; }
};

// Where an image came from. The window writes zero into the bytes no control
// sets; a preset the device stored itself may hold its own bytes there, and
// an archive the device exported must import again, so those bytes are not
// read in a preset.
enum class ModeImageSource { File, DevicePreset };

// A 4199-byte mode image of the main window (also one preset of an archive).
ModeImageFault checkModeImage(const std::uint8_t* image, int size,
                              ModeImageSource source = ModeImageSource::File);

// A 1911-byte mode image of the alternate window: its seven channel records
// (slot 8 and the two last bytes are neither shown nor sent and not read).
ModeImageFault checkModeImage2(const std::uint8_t* image, int size);

// One line for the log: where the fault is and what it holds.
QString describeModeFault(const ModeImageFault& fault);

// ---------------------------------------------------------------- corrections

// One value an image held that the check refuses, and what it became.
struct ModeCorrection {
    int field = MODE_FIELD_NONE;
    int channel = 0;  // 1..7, 0 outside the channel records
    int band = 0;     // EQ band 1..31 or tone band 1..3, 0 when none
    int offset = -1;  // byte offset inside the image
    double before = 0;
    double after = 0;
};

// Puts every value of a whole image (MODE_IMAGE_SIZE bytes) that the check
// refuses onto the nearest value it accepts, and lists them in image order;
// an image the check accepts is left as it is. Afterwards checkModeImage
// accepts the image from the same source.
//  - a missing "UVT40" marker (a preset slot never stored holds 0xFF or
//    zero there) is written;
//  - a number beyond its range becomes the bound it passed (an infinity
//    too); a number that is no number (NaN) becomes the lowest value of its
//    range: level -60 dB, delay 0, crossover 19.5 Hz, band 19.7 Hz, -12 dB,
//    Q 0.4 (quiet rather than loud);
//  - a code outside its range becomes the nearer end (tone and band gain
//    codes 0..240, Q codes 4..150, family 0..2, audio type 1..6); a code
//    outside a set becomes the nearest member, the lower on a tie (mute,
//    phase and pass-through 0/1; slope 1, 3, 5, 7);
//  - routing bits of no input are cleared; the fixed bytes (band marker,
//    tone frequency and marker, bytes no control sets) take their value.
QVector<ModeCorrection> correctModeImage(std::uint8_t* image, ModeImageSource source = ModeImageSource::File);

// The same for a whole image of the alternate window (MODE_IMAGE_2_SIZE
// bytes); afterwards checkModeImage2 accepts it.
QVector<ModeCorrection> correctModeImage2(std::uint8_t* image);

// One line for the log: the field and its value before and after.
QString describeModeCorrection(const ModeCorrection& correction);

// ---------------------------------------------------------------- one record

enum class ModeRecordKind {
    Main,       // ModeChannelRecord, MODE_CHANNEL_RECORD_SIZE bytes
    Alternate,  // ModeChannelRecord_2, MODE_CHANNEL_RECORD_2_SIZE bytes
};

// Bytes [offset, offset + size) of a record holding one field.
struct ModeFieldSpan {
    int offset = 0;
    int size = 0;
    int field = MODE_FIELD_NONE;
    int band = 0;
};

// The fields of one channel record of channel 1..7 that the check refuses,
// in record order. Only what the channel's controls show is looked at: the
// bands it has, not the bytes no control sets.
QVector<ModeFieldSpan> refusedRecordFields(const std::uint8_t* record, int channel, ModeRecordKind kind);

// The bytes of a channel record that hold the parameter written at
// channelBase(ch) + `attributeOffset` (Channel_Level, Channel_HPF, band k at
// Channel_EQ_Band + k - 1, ...); size 0 for a parameter a record does not hold.
ModeFieldSpan recordSpanOfAttribute(int attributeOffset, ModeRecordKind kind);
