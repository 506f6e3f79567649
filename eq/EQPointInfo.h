// One point of a channel's curve: its parameter record and, once the graph
// has been laid out, its response in dB on each of the 512 plot columns.
#pragma once

#include <vector>

#include <QObject>

#include "CurveInfo.h"

// One plot column of one point.
struct CurvePoint {
    float x;               // x pixel in the graph widget; follows every layout
    std::int32_t reserved; // always 0
    float freq;            // Hz, fixed when the column is created
    float gain;            // this point's response at the column, dB
};

class EQPointInfo : public QObject
{
    Q_OBJECT

public:
    EQPointInfo(int id, int kind, QObject *parent = nullptr);

    // Stores words 1..7 of info (the kind stays as registered) and recomputes
    // the shape on the existing columns. A hidden point ignores the update.
    void setParams(const CurveInfo &info);
    // Recomputes the shape from the stored record.
    void recompute();

    CurveInfo curveInfo() const { return m_record; }
    // The stored record itself; change it only through setParams.
    const CurveInfo *params() const { return &m_record; }
    int id() const { return m_id; }
    bool isCreated() const { return m_created; }
    bool isHidden() const { return m_hidden; }
    void hide() { m_hidden = true; }
    void show() { m_hidden = false; }

    int columnCount() const { return static_cast<int>(m_columns.size()); }
    // Column i, or null outside 0..columnCount()-1.
    CurvePoint *column(int i);
    const CurvePoint *column(int i) const;
    // The columns in order, columnCount() of them.
    const CurvePoint *columns() const { return m_columns.data(); }
    void appendColumn(const CurvePoint &column);
    void clearColumns();

    // Column whose frequency is nearest to hz (a tie goes to the lower one);
    // -1 with fewer than two columns or when no column interval holds hz.
    int nearestColumn(double hz) const;

private:
    void computeColumns();

    CurveInfo m_record{};
    bool m_created = false;
    int m_id;
    bool m_hidden = false;
    std::vector<CurvePoint> m_columns;
    bool m_shapeValid = false;  // the columns' gains follow m_record
};
