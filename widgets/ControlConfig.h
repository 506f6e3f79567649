// Descriptors from which panels set up their bound controls. Filled on the
// caller's stack and passed by value; the controls copy what they need.
#pragma once

#include <QColor>
#include <QString>

#include <cstdint>

// A numeric parameter. Display value = value x scale + offset. With limitOn
// zero the limit range is [min, max]. The defaults give a plain control.
// Not packed: it holds strings and never reaches a file or the device.
struct ControlConfig {
    QString unit;                 // appended to every number the field shows
    float max = 0;
    float min = 0;
    float value = 0;
    float step = 0;               // one arrow key or wheel notch
    std::int32_t decimals = 0;    // decimals the field shows
    float offset = 0;
    float scale = 1;
    std::uint8_t spareFlag = 0;   // copied, never acted on
    QString maxText;              // shown at or above max when not empty
    QString minText;              // shown at or below min when not empty
    std::uint16_t address = 0;    // AttributeId
    std::uint32_t dataType = 0;   // DataType
    std::uint8_t limitOn = 0;
    float limitMax = 0;
    float limitMin = 0;
    std::uint8_t markerOn = 0;    // slider paints a value bar
    QColor markerColor;
    std::uint8_t noDecimalsAbove10000 = 0;
};

#pragma pack(push, 1)

// A two-state parameter.
struct SwitchBinding {
    std::int32_t onValue;
    std::int32_t offValue;
    std::uint8_t initialState;    // non-zero: starts on
    std::uint16_t address;        // AttributeId
    std::uint32_t dataType;       // DataType
};

#pragma pack(pop)

static_assert(sizeof(SwitchBinding) == 15, "SwitchBinding layout");
