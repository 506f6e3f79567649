// A sink that takes the records a panel hands on (evt_dataChanged,
// evt_systemFunc), keeps them in order and frees them when it goes; and the
// floats in a record's payload.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QVector>

#include <memory>
#include <vector>

#include "DeviceRecords.h"

class RecordSink : public QObject {
    Q_OBJECT
public:
    std::vector<std::unique_ptr<RequestData>> requests;
    std::vector<std::unique_ptr<SystemData>> systems;
    std::vector<bool> isEmit;  // the flag each system request came with

    void clear()
    {
        requests.clear();
        systems.clear();
        isEmit.clear();
    }
    // The first n bytes of the i-th request's payload.
    QByteArray payload(size_t i, int n) const
    {
        return QByteArray(reinterpret_cast<const char*>(requests.at(i)->data), n);
    }
    QVector<int> ids() const
    {
        QVector<int> out;
        for (const auto& r : requests)
            out << r->id;
        return out;
    }

public slots:
    void onData(RequestData* data) { requests.emplace_back(data); }
    void onSystem(SystemData* data, bool emitFlag)
    {
        systems.emplace_back(data);
        isEmit.push_back(emitFlag);
    }
};

// The float at `offset` in the payload of a record.
inline float floatAt(const RequestData& r, int offset = 0)
{
    return getValue<float>(r.data + offset);
}
inline float floatAt(const RequestData* r, int offset = 0)
{
    return floatAt(*r, offset);
}

// Connects both record signals of `panel` to `sink` (a RecordSink or any
// sink with the same two slots).
template <typename Panel, typename Sink>
void attachSink(Panel* panel, Sink* sink)
{
    QObject::connect(panel, &Panel::evt_dataChanged, sink, &Sink::onData);
    QObject::connect(panel, &Panel::evt_systemFunc, sink, &Sink::onSystem);
}
