// The alternate window's routing page: for every output channel 1..7 a
// 28-byte source-level record (byte i for source input i: bit 7 enabled,
// bits 0..6 level), edited cell by cell; an output's whole record is written
// whenever one of its bytes changes.
#pragma once

#include <QList>
#include <QMap>

#include <cstdint>

#include "LineEdit.h"
#include "ModeImage2.h"
#include "PushButton.h"
#include "PushButtonSwitch.h"
#include "Widget.h"

// One cell: enable switch and level field of one byte of one output's record.
class WidgetRouteInputItem : public Widget {
    Q_OBJECT
public:
    WidgetRouteInputItem(std::uint8_t (*records)[SOURCE_LEVEL_RECORD_SIZE], int byteIndex, int output,
                         QWidget* parent = nullptr);

    void updateFromData();
    void sendRecord();

    int byteIndex() const { return m_byte; }
    int output() const { return m_output; }
    LineEditNum* levelEdit() const { return m_level; }
    PushButtonSwitch* enableSwitch() const { return m_switch; }

public slots:
    void on_chooseChanged();
    void on_lineEditChanged(float value);

private:
    std::uint8_t& byte() { return m_records[m_output][m_byte]; }

    LineEditNum* m_level = nullptr;
    PushButtonSwitch* m_switch = nullptr;
    std::uint8_t (*m_records)[SOURCE_LEVEL_RECORD_SIZE];
    int m_byte;
    int m_output;
};

// The grid: owns the seven records and their cells.
class WidgetRouteInput : public Widget {
    Q_OBJECT
public:
    static constexpr int OUTPUTS = 7;
    static constexpr int CELLS = 20;
    // Byte of each cell, in creation order: six high/low pairs, then eight singles.
    static const int cellBytes[CELLS];

    explicit WidgetRouteInput(QWidget* parent = nullptr);

    // A record from a mode file (channel 1..7; others ignored); nothing written.
    void setRecord(int channel, const std::uint8_t* data);
    void setSoundSource(int source);
    void updateAll();

    const std::uint8_t* record(int channel) const { return recordBuffer[channel - 1]; }  // 1..7
    QList<WidgetRouteInputItem*> cells(int output) const { return cellMap.value(output); }  // 0..6

private:
    QMap<int, QList<WidgetRouteInputItem*>> cellMap;
    std::uint8_t recordBuffer[OUTPUTS][SOURCE_LEVEL_RECORD_SIZE] = {};
};

class WidgetRouteSetting : public Widget {
    Q_OBJECT
public:
    explicit WidgetRouteSetting(QWidget* parent = nullptr);

    WidgetRouteInput* grid() const { return m_grid; }

public slots:
    void on_resetClick();
    void on_resetClear();
    void on_resetDefault();

private:
    void outputReset(std::uint8_t code);

    WidgetRouteInput* m_grid = nullptr;
    PushButtonSystem* m_reset = nullptr;
};
