/*
 * Builds address table entries, narrowing the int arguments to 16-bit and 8-bit fields, so a
 * module of 256 becomes 0.
 */
#include "HXDeviceAttribute.h"

HXDeviceAttribute::HXDeviceAttribute(int id, QObject* parent)
    : QObject(parent)
    , m_id(static_cast<std::uint16_t>(id))
{
}

HXDeviceAttribute::HXDeviceAttribute(int id, int module, int address, QObject* parent)
    : QObject(parent)
    , m_id(static_cast<std::uint16_t>(id))
    , m_module(static_cast<std::uint8_t>(module))
    , m_address(static_cast<std::uint8_t>(address))
{
}
