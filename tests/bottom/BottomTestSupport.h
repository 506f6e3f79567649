// Test helpers for the bottom strip: a sink that keeps what the panels hand
// up (and frees the records), a short text form of the writes, and user
// actions on the strip's controls.
#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "DeviceRecords.h"
#include "LineEdit.h"
#include "Slider.h"
#include "Combobox.h"
#include "CurveDataManager.h"
#include "PushButtonChoose.h"
#include "RecordSink.h"
#include "UIGlobalConfig.h"
#include "WidgetBottom.h"
#include "WidgetChannel.h"
#include "WidgetChannelItem.h"
#include "WidgetConnect.h"

class WriteSink : public QObject {
    Q_OBJECT
public:
    struct Write {
        int dataType;
        int id;
        int cmd;
        QByteArray data;  // the first 8 bytes
    };
    QList<Write> writes;
    QList<int> functions;  // funcId of each system request
    QList<int> functionInts;

    // "id=value" per write, in order: a byte as a number, a float with up to
    // two decimals.
    QStringList text() const
    {
        QStringList out;
        for (const Write& w : writes)
            out << format(w);
        return out;
    }
    static QString format(const Write& w)
    {
        if (w.dataType == DATA_TYPE_FLOAT) {
            float v = 0;
            std::memcpy(&v, w.data.constData(), 4);
            return QStringLiteral("%1=%2").arg(w.id).arg(double(v), 0, 'g', 6);
        }
        return QStringLiteral("%1=%2").arg(w.id).arg(quint8(w.data.at(0)));
    }
    bool allWrites() const
    {
        for (const Write& w : writes)
            if (w.cmd != CMD_WRITE)
                return false;
        return true;
    }
    void clear()
    {
        writes.clear();
        functions.clear();
        functionInts.clear();
    }

public slots:
    void onData(RequestData* data)
    {
        writes.append({data->dataType, data->id, data->cmd, QByteArray(reinterpret_cast<const char*>(data->data), 8)});
        delete data;
    }
    void onSystem(SystemData* data, bool)
    {
        functions << data->funcId;
        functionInts << data->data_int;
        delete data;
    }
};

// Types a value into a numeric field and presses Enter, as a user does.
inline void typeValue(LineEditNum* edit, const QString& text)
{
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// The level a strip shows on its slider and in its field agree and equal v.
inline bool stripShows(WidgetChannelItem* strip, float v)
{
    return std::fabs(strip->getLevel() - v) < 0.006f && std::fabs(strip->levelField()->value() - v) < 0.006f;
}

// The bottom strip as the window builds it (the window is ready after its
// construction), with a sink on what it hands up.
struct Strip {
    explicit Strip(bool ready = true)
    {
        attachSink(&bottom, &sink);
        QObject::connect(&bottom, &WidgetBottom::evt_channelChecked, &bottom,
                         [this](int num) { checked << num; });
        UIGlobalConfig::instance()->setUiReady(ready);
    }

    WidgetChannel* channel() { return bottom.m_channel; }
    WidgetChannelItem* item(int n) { return bottom.findChild<WidgetChannelItem*>(QStringLiteral("channelItem%1").arg(n)); }
    LineEditNum* field(int n) { return bottom.findChild<LineEditNum*>(QStringLiteral("editChannelLevel%1").arg(n)); }
    Combobox* combo(const char* name) { return bottom.findChild<Combobox*>(QLatin1String(name)); }

    // "front=2;whole=3": the user picks these items, in this order.
    void choose(const QString& actions)
    {
        for (const QString& action : actions.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QStringList kv = action.split(QLatin1Char('='));
            static const QMap<QString, const char*> names{{"front", "comboboxFrontLink"},
                                                          {"rear", "comboboxRearLink"},
                                                          {"bass", "comboboxBassLink"},
                                                          {"whole", "comboboxLinkWhole"}};
            Combobox* box = combo(names.value(kv.at(0)));
            QVERIFY2(box, qPrintable(action));
            box->setCurrentIndex(kv.at(1).toInt());
        }
    }
    // Strip k shows -k dB (silently, as from the device).
    void distinctLevels()
    {
        for (int k = 1; k <= 7; ++k)
            channel()->setLevel(k, -float(k));
    }
    // One character per strip: 'o' selected look, 'l' linked, '-' plain.
    QString looks()
    {
        QString out;
        for (int k = 1; k <= 7; ++k) {
            switch (item(k)->nameButton()->look()) {
            case PushButtonChannel::LookOn: out += QLatin1Char('o'); break;
            case PushButtonChannel::LookLinked: out += QLatin1Char('l'); break;
            default: out += QLatin1Char('-'); break;
            }
        }
        return out;
    }

    WidgetBottom bottom;
    WriteSink sink;
    QList<int> checked;
};

inline QList<int> sorted(QList<int> list)
{
    std::sort(list.begin(), list.end());
    return list;
}

// The global UI state as a fresh window has it, and no curve linked.
inline void resetGlobals()
{
    UIGlobalConfig* ui = UIGlobalConfig::instance();
    ui->setUiReady(false);
    ui->setLinkWholeIndex(0);
    ui->setUsbIndex(0);
    ui->setDeviceModel(DEVICE_MODEL_VT40B);
    for (int ch = 1; ch <= 7; ++ch)
        CurveDataManager::instance()->setLink({ch, 0});
}
