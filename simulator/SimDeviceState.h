// What the simulated VT40 keeps: its parameter blocks, six presets, identity,
// status and switches, and the transfer in progress. Not thread-safe: the
// device guards it with its own lock.
//
// Layouts (little-endian, IEEE-754 single floats):
//  - block 0, system, 82 bytes: 6 last recalled preset (1..6, else none),
//    35 delay unit, 36 master level, 40 master mute, 41 high-priority source,
//    42/46/50 gains of the high-level, Bluetooth and USB inputs, 54 noise
//    threshold, 63 low-priority source, 64/65/66 pair links CH1/2, CH3/4,
//    CH5/6, 67 whole-car link, 77 noise gate switch (0 on, 1 off);
//  - blocks 1..7, one output channel each, 267 bytes: 0 routing mask, 1 mute,
//    2 phase, 3 level, 7 delay ms, 11 high-pass {float Hz, slope, family},
//    17 low-pass likewise, 23 EQ pass-through, 24 + 6(n-1) band n of 31
//    {float Hz, gain code = dB * 10 + 120, Q code = Q * 10};
//  - tone blocks 0x20..0x23, 18 bytes: bass, mid, treble, each
//    {float Hz, gain code, 10};
//  - status, 7 bytes: 0 running (1), 1 active source group (1 low-priority,
//    0 high-priority), 2 active source index, 3 master level;
//  - preset (mode image), 4199 bytes: "UVT40", seven 515-byte channel records
//    at 5 + 515(ch-1) (bytes 0..23 as the block, band n at 24 + 14(n-1) as
//    {0, kind, float Hz, float dB, float Q}), the 72-byte tone tail at 4125
//    (the four tone blocks in order).
#pragma once

#include "SimFrame.h"

#include <QByteArray>

#include <array>
#include <cstdint>

namespace SimLayout {
constexpr int kSystemBlockSize = 82;
constexpr int kChannelBlockSize = 267;
constexpr int kToneBlockSize = 18;
constexpr int kStatusSize = 7;
constexpr int kChannelCount = 7;
constexpr int kBandCount = 31;
constexpr int kToneFirst = 0x20;
constexpr int kToneCount = 4;
constexpr int kPresetCount = 6;
constexpr int kModeImageSize = 4199;
constexpr int kModeRecordSize = 515;
constexpr int kModeToneTail = 4125;
constexpr int kIdentityLength = 29;
constexpr int kArchivePieceMax = 240;
constexpr int kUploadPieceMax = 128;
constexpr int kUploadMax = 12800;

// Module 0 addresses with a meaning of their own.
constexpr std::uint8_t kAddrFactoryReset = 0x01;
constexpr std::uint8_t kAddrOutputReset = 0x02;
constexpr std::uint8_t kAddrConnect = 0x03;
constexpr std::uint8_t kAddrReadBlock = 0x04;
constexpr std::uint8_t kAddrModeFile = 0x05;
constexpr std::uint8_t kAddrScene = 0x06;
constexpr std::uint8_t kAddrEqReset = 0x07;
constexpr std::uint8_t kAddrIdentity = 0x09;
constexpr std::uint8_t kAddrNoise = 0x12;
constexpr std::uint8_t kAddrStatus = 0x15;
constexpr std::uint8_t kAddrDsp = 0x27;
constexpr std::uint8_t kAddrBlockF0 = 0xF0;
constexpr std::uint8_t kAddrArchive = 0xF1;

// Block 0 bytes.
constexpr int kSysPreset = 6;
constexpr int kSysDelayUnit = 35;
constexpr int kSysMasterLevel = 36;
constexpr int kSysMasterMute = 40;
constexpr int kSysSourceHigh = 41;
constexpr int kSysGainHigh = 42;
constexpr int kSysGainBt = 46;
constexpr int kSysGainUsb = 50;
constexpr int kSysNoise = 54;
constexpr int kSysSourceLow = 63;
constexpr int kSysLink12 = 64;
constexpr int kSysLink34 = 65;
constexpr int kSysLink56 = 66;
constexpr int kSysLinkWhole = 67;
constexpr int kSysNoiseGate = 77;

// Channel block bytes.
constexpr int kChRoute = 0;
constexpr int kChMute = 1;
constexpr int kChPhase = 2;
constexpr int kChLevel = 3;
constexpr int kChDelay = 7;
constexpr int kChHighPass = 11;
constexpr int kChLowPass = 17;
constexpr int kChBypass = 23;
constexpr int kChBands = 24;

int blockSize(int block);  // 0 when the block does not exist
int bandDefaultCode(int band);
float bandDefaultFrequency(int band);  // band 1..31
}  // namespace SimLayout

class SimDeviceState {
public:
    enum class Outcome { Accepted, Refused, Data };

    struct Answer {
        Outcome outcome = Outcome::Refused;
        QByteArray value;           // for Data
        std::uint8_t module = 0;    // module byte of a data answer
        std::uint8_t address = 0;
    };

    SimDeviceState();

    // Blocks, presets and switches to their factory values.
    void factoryReset();

    // Carries out one host frame and says how the device answers it.
    Answer handle(const SimFrame::HostFrame& frame);

    QByteArray block(int number) const;
    bool setBlock(int number, const QByteArray& bytes);  // whole block, exact size
    QByteArray preset(int number) const;                 // 1..6
    bool setPreset(int number, const QByteArray& image);  // padded / cut to 4199

    QByteArray identity() const { return m_identity; }
    void setIdentity(const QByteArray& text);  // padded / cut to 29 bytes
    QByteArray status() const;
    void setActiveSource(int group, int index);
    bool dspEnabled() const { return m_dsp; }
    bool linkOpen() const { return m_linkOpen; }

    // Mode image of the current blocks, and the blocks from a mode image.
    QByteArray modeImageFromBlocks() const;
    void applyModeImage(const QByteArray& image);

    // The last mode file received whole, as it came (empty when none).
    QByteArray lastUpload() const { return m_lastUpload; }
    int uploadsApplied() const { return m_uploadsApplied; }
    bool uploadInProgress() const { return m_uploadExpected > 0; }

private:
    Answer handleRead(const SimFrame::HostFrame& frame);
    Answer handleWrite(const SimFrame::HostFrame& frame);
    Answer writeSystem(std::uint8_t address, const QByteArray& payload);
    Answer writeChannel(int channel, std::uint8_t address, const QByteArray& payload);
    Answer writeTone(int tone, std::uint8_t address, const QByteArray& payload);
    Answer modeFilePiece(const QByteArray& payload);
    Answer archive(const SimFrame::HostFrame& frame);
    void resetEq(int channel);
    void resetOutputs(bool toDefaults);
    QByteArray* blockRef(int number);
    const QByteArray* blockRef(int number) const;

    QByteArray m_system;
    std::array<QByteArray, SimLayout::kChannelCount> m_channels;
    std::array<QByteArray, SimLayout::kToneCount> m_tones;
    std::array<QByteArray, SimLayout::kPresetCount> m_presets;
    QByteArray m_identity;
    std::uint8_t m_sourceGroup = 0;
    std::uint8_t m_sourceIndex = 0;
    bool m_dsp = true;
    bool m_linkOpen = false;
    QByteArray m_otherSystem[256];  // written module-0 values without a block field

    int m_uploadExpected = 0;
    QByteArray m_uploadBuffer;
    QByteArray m_lastUpload;
    int m_uploadsApplied = 0;
};
