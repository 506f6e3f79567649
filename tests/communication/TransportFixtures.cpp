#include "TransportFixture.h"

#include "HidTransportFixture.h"

QList<TransportFixtureEntry> transportFixtures()
{
    return {
        {QStringLiteral("usb-hid"), [] { return std::unique_ptr<TransportFixture>(new HidTransportFixture()); }},
    };
}
