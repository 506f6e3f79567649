// The HID backend of a running tool: the real one, or, with the environment
// variable VT40_HID_BACKEND=simulated, a simulated backend with one VT40
// attached, so the tool can be tried without hardware.
#pragma once

#include "HidPlatform.h"

#include <QString>

#include <memory>

namespace HidBackendChoice {
// The name of the variable that chooses.
const char* environmentVariable();
// "simulated" (any case) gives the simulated backend with one VT40B; anything
// else, the empty text included, the hidapi backend.
std::unique_ptr<HidBackend> create(const QString& choice);
// create() with the variable's value.
std::unique_ptr<HidBackend> createFromEnvironment();
}  // namespace HidBackendChoice
