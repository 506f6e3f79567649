// Anti-aliased rasterisation of the summed curve.
//
// The curve is a polyline whose x grows from point to point, stroked with a
// pen of square caps and bevel joins and optionally filled down to a floor
// line. Qt's raster engine strokes such a wide, thin outline slowly, so the
// curve is rasterised here by exact area, one pixel column after the other,
// and handed to the painter as
//  - rectangles that the fill alone covers completely (one colour), and
//  - a layer image that holds every other touched pixel, composited in
//    rectangles that follow the curve.
// The stroke follows the raster engine's coverage rule for winding fills
// (|accumulated winding area| clamped to one pixel) over an outline built the
// way Qt's stroker builds it; its signed areas are summed down each column,
// so columns need nothing from each other. The fill, the area between the
// curve and the floor, is integrated per column: only the rows the curve
// passes through are partly covered, the rows below it completely.
#pragma once

#include <algorithm>
#include <vector>

#include <QImage>
#include <QRect>
#include <QVector>

class CurveRaster
{
public:
    // A premultiplied colour, components 0..1.
    struct Color {
        float r, g, b, a;
    };

    // Rasterises into a canvas of width x height pixels; pixel (x, y) covers
    // [x, x+1) x [y, y+1). Stroke and fill are given as n points (x must not
    // decrease) and the pen's half width. With fill, the area between the
    // curve and the line y = floorY, from x[0] to x[n-1], is filled; the fill
    // is painted over the line. Whatever lies outside the canvas is cut off.
    // Non-finite coordinates, and any beyond a million pixels, draw nothing;
    // so does a canvas of more than 2^26 pixels.
    void render(const double *x, const double *y, int n, int width, int height, double halfWidth, bool fill,
                double floorY, const Color &line, const Color &area);

    // Canvas pixels the fill alone covers completely, in canvas coordinates.
    const QVector<QRect> &fillRects() const { return m_fillRects; }
    // The layer image (canvas size) and the parts of it that hold pixels;
    // everything else in it is transparent.
    const QImage &layer() const { return m_layer; }
    const QVector<QRect> &layerRects() const { return m_layerRects; }
    // Makes the layer transparent again once its rectangles are composited.
    void clearLayer();

    // Columns per layer rectangle.
    static constexpr int TILE = 32;

private:
    // A straight piece of the curve within one pixel column: its width and
    // the heights at its ends.
    struct Piece {
        float width, ya, yb;
        int column;
    };
    // Pen-sized normal and unit direction of one step of the stroked path.
    struct Segment {
        double dx, dy, nx, ny;
    };
    struct Band {
        int top, bottom;  // rows [top, bottom]; empty while top > bottom
        void add(int row)
        {
            if (row < top)
                top = row;
            if (row > bottom)
                bottom = row;
        }
    };

    void resize(int width, int height);
    // The stroke's outline, one closed polygon.
    void addStrokeOutline(const double *x, const double *y, int n, double halfWidth);
    // Accumulates the edges of the closed polygon in m_outlineX/Y.
    void addOutlineEdges();
    // An edge that leaves [0, height] vertically.
    void addCutEdge(float x0, float y0, float x1, float y1);
    void addClampedEdge(float x0, float y0, float x1, float y1);
    // One column's share of an edge, from height y0 to y1 (both within
    // [0, height]); d is its signed width.
    void addStep(int column, float y0, float y1, float d)
    {
        const float ya = std::min(y0, y1);
        const float yb = std::max(y0, y1);
        // y is never negative here, so truncation floors.
        const int row = static_cast<int>(ya);
        const float rowTop = static_cast<float>(row);
        if (row < m_cellTop[column])
            m_cellTop[column] = row;
        if (yb <= rowTop + 1.0f) {
            // Within one pixel row.
            if (row + 1 > m_cellBottom[column])
                m_cellBottom[column] = row + 1;
            float *cells = m_cells.data() + static_cast<std::size_t>(column) * m_stride + row;
            const float area = d * (0.5f * (y0 + y1) - rowTop);
            cells[0] += d - area;
            cells[1] += area;
        } else {
            addTallStep(column, ya, yb, d);
        }
    }
    void addTallStep(int column, float ya, float yb, float d);
    void splitCurve(const double *x, const double *y, int n);
    // Rectangles of the completely filled rows [m_solidTop[c], solidEnd).
    void buildFillRects(int solidEnd);

    int m_width = 0;
    int m_height = 0;
    int m_stride = 0;  // cells per column: the rows and two spare ones below
    float m_widthF = 0;
    float m_heightF = 0;
    // Stroke: per column the winding area each cell adds to the running sum
    // down the column, and the rows touched.
    std::vector<float> m_cells;
    std::vector<int> m_cellTop;
    std::vector<int> m_cellBottom;
    std::vector<double> m_pathX;
    std::vector<double> m_pathY;
    std::vector<Segment> m_segments;
    std::vector<float> m_outlineX;
    std::vector<float> m_outlineY;
    // Fill: the curve's pieces.
    std::vector<Piece> m_pieces;
    QRgb m_lineLevels[256];  // pixels by coverage level
    QRgb m_fillLevels[256];
    // First completely filled row per column (m_height: none), and the
    // columns bucketed by it.
    std::vector<int> m_solidTop;
    std::vector<int> m_rowFirst;
    std::vector<int> m_nextInRow;
    // Runs of completely filled columns while rows are swept downwards.
    std::vector<int> m_runEnd;
    std::vector<int> m_runStart;
    std::vector<int> m_runRectTop;
    std::vector<char> m_joined;

    QImage m_layer;
    QVector<QRect> m_layerRects;
    QVector<QRect> m_fillRects;
};
