// Anti-aliased rasterisation of the summed curve.
//
// The curve is a polyline of 512 points across the whole plot. Qt's raster
// engine fills such a wide, thin outline slowly (its cell lists grow with the
// outline's width), too slowly for a repaint on every drag step, so the curve
// is rasterised here by exact signed area and handed to the painter as solid
// rectangles plus a partly covered layer image. The coverage rule is the
// raster engine's own for winding fills
// (|accumulated winding area| clamped to one pixel), and the stroke outline is
// built like Qt's stroker builds it for bevel joins and square caps.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

// Coverage of two layers (the line and the fill under it) over width x height
// pixels; pixel (x, y) covers [x, x+1) x [y, y+1). Only the cells that edges
// touch are visited when a row is resolved; between them the coverage is
// constant and comes out as runs.
class CurveCoverage
{
public:
    enum Layer { LINE = 0, FILL = 1 };

    // Resizes and clears.
    void reset(int width, int height);
    int width() const { return m_width; }
    int height() const { return m_height; }

    // One directed edge of a closed outline. Parts left of the canvas act as
    // if they lay on its left border; parts right of it cover nothing.
    void addEdge(int layer, double x0, double y0, double x1, double y1);
    // A closed polygon of n points (the last joins the first).
    void addPolygon(int layer, const double *x, const double *y, int n);

    // Calls sink(begin, end, lineCoverage, fillCoverage) for consecutive runs
    // of pixels [begin, end) of row y that share their coverage (0..1), left
    // to right over the whole row, and clears the row.
    template <typename Sink>
    void resolveRow(int y, Sink &&sink);

private:
    void addClampedEdge(int layer, double x0, double y0, double x1, double y1);
    void add(int y, int x, int layer, float value)
    {
        Cell &cell = m_cells[static_cast<std::size_t>(y) * m_stride + x];
        (layer == LINE ? cell.line : cell.fill) += value;
        m_touched[static_cast<std::size_t>(y) * m_words + (x >> 6)] |= std::uint64_t(1) << (x & 63);
    }
    static float coverage(float winding)
    {
        // Running sums carry rounding noise far below one 8-bit step:
        // coverage within 1/512 of 0 or 1 is snapped there.
        const float c = std::fabs(winding);
        if (c < 1.0f / 512)
            return 0.0f;
        if (c > 1.0f - 1.0f / 512)
            return 1.0f;
        return c;
    }

    struct Cell {
        float line;
        float fill;
    };
    int m_width = 0;
    int m_height = 0;
    int m_stride = 0;
    int m_words = 0;                        // bit words per row
    std::vector<Cell> m_cells;              // zero outside the touched cells
    std::vector<std::uint64_t> m_touched;   // one bit per touched cell
};

template <typename Sink>
void CurveCoverage::resolveRow(int y, Sink &&sink)
{
    Cell *cells = m_cells.data() + static_cast<std::size_t>(y) * m_stride;
    std::uint64_t *bits = m_touched.data() + static_cast<std::size_t>(y) * m_words;
    float line = 0;
    float fill = 0;
    int next = 0;
    for (int w = 0; w < m_words; ++w) {
        std::uint64_t word = bits[w];
        bits[w] = 0;
        while (word) {
            const int x = w * 64 + __builtin_ctzll(word);
            word &= word - 1;
            if (x >= m_width) {
                cells[x] = Cell{0, 0};
                continue;
            }
            if (x > next)
                sink(next, x, coverage(line), coverage(fill));
            line += cells[x].line;
            fill += cells[x].fill;
            cells[x] = Cell{0, 0};
            sink(x, x + 1, coverage(line), coverage(fill));
            next = x + 1;
        }
    }
    if (next < m_width)
        sink(next, m_width, coverage(line), coverage(fill));
}

// Adds the outline of a polyline stroked with a pen of the given half width,
// square caps and bevel joins. Zero-length steps are skipped; a polyline
// without length adds nothing.
void addStrokeOutline(CurveCoverage &canvas, int layer, const double *x, const double *y, int n, double halfWidth);
