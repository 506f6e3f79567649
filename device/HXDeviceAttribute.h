// One entry of the device address table: an attribute id and the device's
// (module, address) of that parameter.
#pragma once

#include <QObject>
#include <QVariant>

#include <cstdint>

class HXDeviceAttribute : public QObject {
    Q_OBJECT
public:
    explicit HXDeviceAttribute(int id, QObject* parent = nullptr);
    HXDeviceAttribute(int id, int module, int address, QObject* parent = nullptr);

    std::uint16_t id() const { return m_id; }
    std::uint8_t module() const { return m_module; }
    std::uint8_t address() const { return m_address; }

private:
    std::uint16_t m_id;
    QVariant m_value;  // unused; kept with the entry
    std::uint8_t m_module = 0;
    std::uint8_t m_address = 0;
};
