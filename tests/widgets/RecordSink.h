// Test helpers: a sink that takes ownership of the records a control emits,
// and a reader for float signals.
#pragma once

#include <QList>
#include <QObject>
#include <QSignalSpy>

#include <memory>
#include <vector>

#include "DeviceRecords.h"

class RecordSink : public QObject {
    Q_OBJECT
public:
    std::vector<std::unique_ptr<RequestData>> requests;
    std::vector<std::unique_ptr<SystemData>> systems;
    std::vector<bool> isEmit;

public slots:
    void onData(RequestData* data) { requests.emplace_back(data); }
    void onSystem(SystemData* data, bool emitFlag)
    {
        systems.emplace_back(data);
        isEmit.push_back(emitFlag);
    }
};

// The float argument of every emission a spy recorded.
inline QList<float> floats(const QSignalSpy& spy)
{
    QList<float> out;
    for (const QList<QVariant>& args : spy)
        out << args.at(0).toFloat();
    return out;
}
