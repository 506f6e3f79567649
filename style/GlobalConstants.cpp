/*
 * Defines the single copy of the program-wide objects that the header declares extern. They are
 * writable, so the values here hold only until other code replaces them.
 */
#include "GlobalConstants.h"

// The initialisers are positional and must keep the order of the record's fields: two swapped
// floats would still compile and pass the layout asserts. {2} sets the union's first member, so
// SOURCE_PRIORITY reads 2 as well, and {} zeroes the 14 reserved bytes.
AppDefaultsRecord AppDefaults = {
    0.023f,                                        // DELAY_STEP_MS
    0.78f,                                         // DELAY_STEP_CM
    0.31f,                                         // DELAY_STEP_INCH
    1,                                             // DSP_SWITCH_DISABLES_PANELS
    1,                                             // DSP_SWITCH_SHOWS_TIPS
    {2},                                           // SOURCE_SELECT_MODE
    {},                                            // reserved
    {0x00, 0x0A, 0x01, 0x06, 0xAA, 0x01, 0x17, 0x00},  // DEVICE_INFO_BYTES
    19.6f,                                         // PASS_FREQ_MIN
    20600.0f,                                      // PASS_FREQ_MAX
    2200.0f,                                       // PASS_T1_HPF
    1000.0f,                                       // PASS_SPARE
    600.0f,                                        // PASS_T2_HPF
    1500.0f,                                       // PASS_T2_LPF
    500.0f,                                        // PASS_T3_LPF
    600.0f,                                        // PASS_T4_HPF
    1600.0f,                                       // PASS_T5_LPF
};

int bridgeFlags[4] = {0, 0, 0, 0};

QTranslator appTranslator;
