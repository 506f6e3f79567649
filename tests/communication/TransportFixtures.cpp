/*
 * Builds the table of transports the contract test runs against, pairing each row name with a
 * factory. Listing the entries creates no fixture or peer; that happens only when a factory is
 * called.
 */
#include "TransportFixture.h"

#include "HidTransportFixture.h"
#include "StreamTransportFixtures.h"

QList<TransportFixtureEntry> transportFixtures()
{
    return {
        {QStringLiteral("usb-hid"), [] { return std::unique_ptr<TransportFixture>(new HidTransportFixture()); }},
        {QStringLiteral("serial"), [] { return std::unique_ptr<TransportFixture>(new SerialTransportFixture()); }},
        {QStringLiteral("tcp"), [] { return std::unique_ptr<TransportFixture>(new TcpTransportFixture()); }},
        {QStringLiteral("ble"), [] { return std::unique_ptr<TransportFixture>(new BleTransportFixture()); }},
    };
}
