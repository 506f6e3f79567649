// Program-wide values that exist before main runs: the EQ graph colours, the
// numeric defaults record, the bridge flags and the translator of the
// language switch.
#pragma once

#include <QColor>
#include <QTranslator>

#include <cstddef>
#include <cstdint>

// Colours of the EQ graph.
inline const QColor COLOR_GRID{77, 77, 77, 255};
inline const QColor COLOR_AXIS_TEXT{255, 255, 255, 255};
inline const QColor COLOR_CURVE_LINE{141, 153, 153, 255};
inline const QColor COLOR_CURVE_FILL{141, 153, 153, 50};
inline const QColor COLOR_PASS_TEXT{255, 255, 255, 80};

#pragma pack(push, 1)

// Numeric defaults: delay step sizes and crossover frequency limits. The
// 44 bytes from DEVICE_INFO_BYTES on (APP_DEFAULTS_DEVICE_RUN_SIZE) may be
// replaced as one run by a device-limits answer.
struct AppDefaultsRecord {
    float DELAY_STEP_MS;
    float DELAY_STEP_CM;
    float DELAY_STEP_INCH;
    std::uint8_t DSP_SWITCH_DISABLES_PANELS;
    std::uint8_t DSP_SWITCH_SHOWS_TIPS;
    union {
        std::int32_t SOURCE_SELECT_MODE;
        std::int32_t SOURCE_PRIORITY;  // the same field under the name the EQ side uses
    };
    std::uint8_t reserved[14];
    std::uint8_t DEVICE_INFO_BYTES[8];
    float PASS_FREQ_MIN;
    float PASS_FREQ_MAX;
    float PASS_T1_HPF;
    float PASS_SPARE;
    float PASS_T2_HPF;
    float PASS_T2_LPF;
    float PASS_T3_LPF;
    float PASS_T4_HPF;
    float PASS_T5_LPF;
};

#pragma pack(pop)

constexpr int APP_DEFAULTS_DEVICE_RUN_SIZE = 44;

static_assert(sizeof(AppDefaultsRecord) == 76, "AppDefaults layout");
static_assert(offsetof(AppDefaultsRecord, SOURCE_SELECT_MODE) == 14, "AppDefaults layout");
static_assert(offsetof(AppDefaultsRecord, DEVICE_INFO_BYTES) == 32, "AppDefaults layout");
static_assert(offsetof(AppDefaultsRecord, PASS_T5_LPF) + sizeof(float)
                  == offsetof(AppDefaultsRecord, DEVICE_INFO_BYTES) + APP_DEFAULTS_DEVICE_RUN_SIZE,
              "AppDefaults layout");

extern AppDefaultsRecord AppDefaults;

// Bridge state of the four output pairs CH1+CH2, CH3+CH4, CH5+CH6, CH7+CH8;
// non-zero means bridged. All zero at start.
extern int bridgeFlags[4];

// Translator of the language switch: loaded with ":/res/tr/english.qm" and
// installed for English, removed for Chinese.
extern QTranslator appTranslator;

inline const char ENGLISH_TRANSLATION_FILE[] = ":/res/tr/english.qm";

// Interface language carried by the language signals.
enum LANGUAGE_NUM : int {
    LANGUAGE_ENGLISH = 0,
    LANGUAGE_CHINESE = 1,
};
