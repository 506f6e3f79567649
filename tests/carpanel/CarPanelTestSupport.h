// Helpers of the car-panel and dialog tests: a car panel with a sink for its
// records, reading delay records; typing and dragging come from UserInput.h.
#pragma once

#include <QLoggingCategory>
#include <QtTest>

#include <cmath>

#include "DeviceRecords.h"
#include "GlobalConstants.h"
#include "LineEdit.h"
#include "PushButtonChoose.h"
#include "RecordSink.h"
#include "UserInput.h"
#include "WidgetCar.h"

// Delay step as the panel uses it (a float widened to double).
inline double delayStep()
{
    return static_cast<double>(AppDefaults.DELAY_STEP_MS);
}

// Whole steps in a stored delay.
inline int stepsOf(float ms)
{
    return static_cast<int>(std::lround(static_cast<double>(ms) / delayStep()));
}

// The stored value of n whole steps.
inline float stepsMs(int n)
{
    return static_cast<float>(delayStep() * n);
}

inline float recordFloat(const RequestData& r)
{
    return getValue<float>(r.data);
}

// A car panel whose records go to a sink.
struct CarRig {
    WidgetCar car;
    RecordSink sink;
    CarRig() { QObject::connect(&car, &Widget::evt_dataChanged, &sink, &RecordSink::onData); }
    LineEditNum* editor(int ch) { return car.findChild<LineEditNum*>(QStringLiteral("editDelay%1").arg(ch)); }
    PushButtonChoose* dot(int ch)
    {
        return car.findChild<PushButtonChoose*>(QStringLiteral("pushButtonCarChannel%1").arg(ch));
    }
    PushButtonChoose* unitButton(const char* name) { return car.findChild<PushButtonChoose*>(name); }
};
