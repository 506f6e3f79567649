/*
 * Holds the installed backend in one atomic pointer shared by all threads, and the last open error
 * separately for each thread.
 */
#include "HidPlatform.h"

#include <atomic>

namespace {
std::atomic<HidBackend*> g_backend{nullptr};
thread_local int t_lastOpenError = 0;
}

HidBackend* HidPlatform::backend()
{
    return g_backend.load();
}

HidBackend* HidPlatform::setBackend(HidBackend* backend)
{
    return g_backend.exchange(backend);
}

int HidPlatform::lastOpenError()
{
    return t_lastOpenError;
}

void HidPlatform::setLastOpenError(int error)
{
    t_lastOpenError = error;
}
