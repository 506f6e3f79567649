#include "HidPlatform.h"

#include <atomic>

namespace {
std::atomic<HidBackend*> g_backend{nullptr};
}

HidBackend* HidPlatform::backend()
{
    return g_backend.load();
}

HidBackend* HidPlatform::setBackend(HidBackend* backend)
{
    return g_backend.exchange(backend);
}
