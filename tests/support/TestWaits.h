// How long a test waits for something that must happen. Generous on purpose:
// a condition that holds ends the wait at once, and a machine with every core
// busy (and the sanitizers on) can take seconds for what normally takes
// milliseconds.
#pragma once

constexpr int kWaitMs = 30000;
