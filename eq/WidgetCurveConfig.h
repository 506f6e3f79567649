// EQ band panel of one channel: one editor per band, the row titles, the
// pass-through switch and the reset button.
#pragma once

#include <cstdint>

#include "WidgetCurveConfigBase.h"

class WidgetCurveConfig : public WidgetCurveConfigBase {
    Q_OBJECT
public:
    static constexpr float BAND_Q = 4.3f;
    static const float defaultHz[31];

    WidgetCurveConfig(int address, int widgetNum, int bandCount, QWidget* parent = nullptr);

    // A channel block's bands (6-byte entries): every band switched on.
    void updateFromDevice(const std::uint8_t* bands, std::uint8_t passThrough);
    // A mode-file record's bands (14-byte entries); band switches stay.
    void updateFromModeFile(const std::uint8_t* bands, std::uint8_t passThrough);
    // A channel block's bands with the band switches left as they are.
    void updateBands(const std::uint8_t* bands, std::uint8_t passThrough);
    void updateLanguageText();

    int bandCount() const { return m_bandCount; }
    // x of band k's editor in a panel of n bands.
    static int bandX(int k, int n) { return 38 + (k - 1) * (960 / n + 1); }

signals:
    // Brackets the per-band evt_ConfigChanged of a whole-panel refresh: a
    // listener may leave work that only the last band leaves visible to the
    // close.
    void evt_ConfigBatch(bool open);

public slots:
    // Both log their name and the band first.
    void on_CurveChanged(int num) override;
    void on_EQButtonClick(int num) override;

private:
    // Channel-block entries, with or without switching the bands on first.
    void applyBlockBands(const std::uint8_t* bands, bool switchOn, std::uint8_t passThrough);

    int m_bandCount = 0;
};
