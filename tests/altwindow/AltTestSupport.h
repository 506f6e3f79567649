// Helpers of the alternate window's tests: a sink that owns the records a
// panel emits, and the answer to the next modal dialog.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>
#include <vector>

#include "DeviceRecords.h"

class RecordSink : public QObject {
    Q_OBJECT
public:
    std::vector<std::unique_ptr<RequestData>> requests;
    std::vector<std::unique_ptr<SystemData>> systems;

    void clear()
    {
        requests.clear();
        systems.clear();
    }
    // The bytes of the i-th request's payload.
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
    void onSystem(SystemData* data, bool) { systems.emplace_back(data); }
};

template <typename Panel>
void attachSink(Panel* panel, RecordSink* sink)
{
    QObject::connect(panel, &Panel::evt_dataChanged, sink, &RecordSink::onData);
    QObject::connect(panel, &Panel::evt_systemFunc, sink, &RecordSink::onSystem);
}

// Runs `answer` on the next modal dialog once it is up; a dialog the answer
// leaves open is rejected, so no test hangs.
inline void whenModal(std::function<void(QDialog*)> answer)
{
    QTimer::singleShot(0, [answer] {
        QWidget* modal = nullptr;
        for (int i = 0; i < 500 && !(modal = QApplication::activeModalWidget()); ++i)
            QTest::qWait(10);
        QPointer<QDialog> dialog = qobject_cast<QDialog*>(modal);
        if (!dialog) {
            if (modal)
                modal->close();
            QFAIL("no modal dialog came up");
        }
        answer(dialog);
        if (dialog && dialog->isVisible())
            dialog->reject();
    });
}

// A 14-byte channel mask from its seven 16-bit words, little-endian.
inline QByteArray maskBytes(std::initializer_list<int> words)
{
    QByteArray out;
    for (int w : words) {
        out.append(char(w & 0xFF));
        out.append(char((w >> 8) & 0xFF));
    }
    return out;
}

inline float floatAt(const RequestData* r, int offset = 0)
{
    return getValue<float>(r->data + offset);
}
