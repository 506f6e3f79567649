/*
 * Picks the HID backend from a text, which can come from an environment variable, and hands
 * ownership of it to the caller.
 */
#include "HidBackendChoice.h"

#include "HidapiBackend.h"
#include "SimulatedHidBackend.h"
#include "SimulatedVT40.h"

#include <QDebug>

const char* HidBackendChoice::environmentVariable()
{
    return "VT40_HID_BACKEND";
}

std::unique_ptr<HidBackend> HidBackendChoice::create(const QString& choice)
{
    // Surrounding whitespace is ignored too, so " Simulated " matches, while a misspelt word falls
    // through to hidapi.
    if (choice.trimmed().compare(QLatin1String("simulated"), Qt::CaseInsensitive) == 0) {
        auto backend = std::make_unique<SimulatedHidBackend>();
        SimulatedVT40::attachDefault(*backend);
        qDebug() << "HID backend: simulated VT40";
        return backend;
    }
    return std::make_unique<HidapiBackend>();
}

std::unique_ptr<HidBackend> HidBackendChoice::createFromEnvironment()
{
    return create(qEnvironmentVariable(environmentVariable()));
}
