/*
 * Keeps one curve point's parameter record together with its dB response on the plot columns. The
 * gains are derived data: computeColumns centres the shape on the column nearest the stored
 * frequency and writes it over the existing columns. m_shapeValid links the two, letting setParams
 * skip a repeat of the same four values.
 */
#include "EQPointInfo.h"

#include <algorithm>

#include "FilterShapes.h"

EQPointInfo::EQPointInfo(int id, int kind, QObject *parent)
    : QObject(parent), m_id(id)
{
    m_record.kind = kind;
}

void EQPointInfo::setParams(const CurveInfo &info)
{
    if (m_hidden)
        return;
    const CurveInfo before = m_record;
    const std::int32_t kind = m_record.kind;
    m_record = info;
    m_record.kind = kind;
    // The shape depends on these four alone: a refresh with the same values
    // keeps the columns it has.
    if (m_shapeValid && before.filterType == m_record.filterType && before.freq == m_record.freq
        && before.gain == m_record.gain && before.q == m_record.q)
        return;
    computeColumns();
}

void EQPointInfo::recompute()
{
    computeColumns();
}

void EQPointInfo::computeColumns()
{
    // Leaves m_shapeValid false, so the first setParams after columns arrive computes even if the
    // values are unchanged.
    if (m_columns.empty())
        return;
    int centre = nearestColumn(m_record.freq);
    if (centre < 0)
        centre = 0;
    float shape[CURVE_COLUMN_COUNT];
    computeShape(m_record.filterType, m_record.freq, m_record.gain, m_record.q, centre, shape);
    const int n = std::min<int>(columnCount(), CURVE_COLUMN_COUNT);
    for (int i = 0; i < n; ++i)
        m_columns[i].gain = shape[i];
    m_shapeValid = true;
}

CurvePoint *EQPointInfo::column(int i)
{
    return i >= 0 && i < columnCount() ? &m_columns[i] : nullptr;
}

const CurvePoint *EQPointInfo::column(int i) const
{
    return i >= 0 && i < columnCount() ? &m_columns[i] : nullptr;
}

void EQPointInfo::appendColumn(const CurvePoint &column)
{
    if (m_columns.empty())
        m_columns.reserve(CURVE_COLUMN_COUNT);
    m_columns.push_back(column);
    m_created = true;
    // The new column's gain has not come from the record, so the next setParams must not skip.
    m_shapeValid = false;
}

void EQPointInfo::clearColumns()
{
    m_columns.clear();
    m_created = false;
    m_shapeValid = false;
}

int EQPointInfo::nearestColumn(double hz) const
{
    const int n = columnCount();
    if (n < 2)
        return -1;
    // Intervals are half open: the last column's own frequency gives -1. Between 100 and 110 Hz,
    // 105 is a tie and picks the lower column.
    for (int i = 1; i < n; ++i) {
        const double f0 = m_columns[i - 1].freq;
        const double f1 = m_columns[i].freq;
        if (f0 <= hz && hz < f1)
            return hz - f0 <= f1 - hz ? i - 1 : i;
    }
    return -1;
}
