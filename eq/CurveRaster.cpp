#include "CurveRaster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr double COORDINATE_LIMIT = 1e6;
// Larger canvases (the cells alone take four bytes a pixel) draw nothing.
constexpr qint64 MAX_CANVAS_PIXELS = qint64(1) << 26;

// Sums carry rounding noise far below one 8-bit step: coverage within 1/512
// of 0 or 1 is snapped there.
constexpr float SNAP = 1.0f / 512;

inline float coverage(float winding)
{
    const float c = std::fabs(winding);
    if (c < SNAP)
        return 0.0f;
    if (c > 1.0f - SNAP)
        return 1.0f;
    return c;
}

inline unsigned level(float coverage)
{
    return static_cast<unsigned>(coverage * 255.0f + 0.5f);
}

inline QRgb toPixel(float r, float g, float b, float a)
{
    return (level(a) << 24) | (level(r) << 16) | (level(g) << 8) | level(b);
}

// A premultiplied pixel scaled by a / 255.
inline QRgb byteMul(QRgb x, unsigned a)
{
    quint32 t = (x & 0xff00ff) * a;
    t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
    t &= 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a;
    x = x + ((x >> 8) & 0xff00ff) + 0x800080;
    x &= 0xff00ff00;
    return x | t;
}

// The part of the band of rows [a, b) that lies below a straight piece of the
// curve, integrated over the piece's width.
double bandBelow(double width, double ya, double yb, double a, double b)
{
    const double k = b - a;
    // With t the curve's depth into the band, the covered height is k above
    // the band, k - t inside it and 0 below it; area is its antiderivative.
    auto height = [k](double t) { return t <= 0 ? k : (t >= k ? 0.0 : k - t); };
    auto area = [k](double t) { return t <= 0 ? k * t : (t >= k ? 0.5 * k * k : k * t - 0.5 * t * t); };
    const double ta = ya - a;
    const double tb = yb - a;
    if (std::fabs(tb - ta) < 1e-9)
        return width * height(0.5 * (ta + tb));
    return width * (area(tb) - area(ta)) / (tb - ta);
}

// The same for a whole pixel row, the piece's ends given relative to the
// row's top.
inline float rowBelow(float width, float ta, float tb)
{
    auto area = [](float t) { return t <= 0.0f ? t : (t >= 1.0f ? 0.5f : t - 0.5f * t * t); };
    const float dt = tb - ta;
    if (std::fabs(dt) < 1e-3f) {
        // Nearly level: the height at the middle, exact but at a kink.
        const float t = 0.5f * (ta + tb);
        return width * (t <= 0.0f ? 1.0f : (t >= 1.0f ? 0.0f : 1.0f - t));
    }
    return width * (area(tb) - area(ta)) / dt;
}

}  // namespace

void CurveRaster::resize(int width, int height)
{
    if (width == m_width && height == m_height)
        return;
    m_width = width;
    m_height = height;
    m_stride = height + 2;
    m_widthF = static_cast<float>(width);
    m_heightF = static_cast<float>(height);
    m_cells.assign(static_cast<std::size_t>(width) * m_stride, 0.0f);
    m_cellTop.assign(width, m_stride);
    m_cellBottom.assign(width, -1);
    m_solidTop.assign(width, height);
    m_rowFirst.assign(height, -1);
    m_nextInRow.assign(width, -1);
    m_runEnd.assign(width, 0);
    m_runStart.assign(width, 0);
    m_runRectTop.assign(width, 0);
    m_joined.assign(width, 0);
    m_layer = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    m_layer.fill(Qt::transparent);
}

void CurveRaster::clearLayer()
{
    const qsizetype stride = m_layer.bytesPerLine();
    uchar *bits = m_layerRects.isEmpty() ? nullptr : m_layer.bits();
    for (const QRect &r : qAsConst(m_layerRects)) {
        for (int y = r.top(); y <= r.bottom(); ++y)
            std::memset(bits + y * stride + r.left() * 4, 0, static_cast<std::size_t>(r.width()) * 4);
    }
    m_layerRects.clear();
}

// ---------------------------------------------------------------- stroke

// Parts of an edge above the canvas still count for the winding of the
// whole column below them: they are flattened onto its top border. Parts
// below the canvas cover nothing; they are flattened onto the bottom border.
void CurveRaster::addCutEdge(float x0, float y0, float x1, float y1)
{
    const float h = m_heightF;
    float cuts[4] = {0.0f, 1.0f, 1.0f, 1.0f};
    int count = 1;
    if (y0 != y1) {
        for (float border : {0.0f, h}) {
            const float t = (border - y0) / (y1 - y0);
            if (t > 0.0f && t < 1.0f)
                cuts[count++] = t;
        }
    }
    if (count == 3 && cuts[2] < cuts[1])
        std::swap(cuts[1], cuts[2]);
    cuts[count++] = 1.0f;
    for (int i = 0; i + 1 < count; ++i) {
        const float ta = cuts[i];
        const float tb = cuts[i + 1];
        const float ax = ta == 0.0f ? x0 : x0 + (x1 - x0) * ta;
        const float ay = ta == 0.0f ? y0 : y0 + (y1 - y0) * ta;
        const float bx = tb == 1.0f ? x1 : x0 + (x1 - x0) * tb;
        const float by = tb == 1.0f ? y1 : y0 + (y1 - y0) * tb;
        if (ax != bx)
            addClampedEdge(ax, std::clamp(ay, 0.0f, h), bx, std::clamp(by, 0.0f, h));
    }
}

// Exact area coverage of one edge within [0, height] vertically: each column
// it crosses gets the signed area below the edge, spread over the cells it
// passes, so that a running sum down the column yields the winding coverage
// of every pixel.
void CurveRaster::addClampedEdge(float x0, float y0, float x1, float y1)
{
    float dir = 1.0f;
    if (x0 > x1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
        dir = -1.0f;
    }
    const float w = m_widthF;
    if (x1 <= 0.0f || x0 >= w)
        return;
    const float dydx = (y1 - y0) / (x1 - x0);
    float xa = x0;
    float ya = y0;
    if (xa < 0.0f) {
        ya = std::clamp(ya - xa * dydx, 0.0f, m_heightF);
        xa = 0.0f;
    }
    const float end = std::min(x1, w);
    for (int c = static_cast<int>(xa);; ++c) {
        const float xb = std::min(static_cast<float>(c + 1), end);
        // Rounding must not carry y past the borders.
        const float yb = xb == x1 ? y1 : std::clamp(ya + (xb - xa) * dydx, 0.0f, m_heightF);
        addStep(c, ya, yb, (xb - xa) * dir);
        if (xb >= end)
            break;
        xa = xb;
        ya = yb;
    }
}

void CurveRaster::addOutlineEdges()
{
    const float *ox = m_outlineX.data();
    const float *oy = m_outlineY.data();
    const int count = static_cast<int>(m_outlineX.size());
    const float h = m_heightF;
    for (int k = 0; k < count; ++k) {
        const int j = k + 1 < count ? k + 1 : 0;
        const float x0 = ox[k];
        const float y0 = oy[k];
        const float x1 = ox[j];
        const float y1 = oy[j];
        if (x0 == x1)
            continue;  // adds nothing down the columns
        if (y0 >= 0 && y0 <= h && y1 >= 0 && y1 <= h)
            addClampedEdge(x0, y0, x1, y1);
        else
            addCutEdge(x0, y0, x1, y1);
    }
}

void CurveRaster::addTallStep(int column, float ya, float yb, float d)
{
    const int yai = static_cast<int>(ya);
    const float yaFloor = static_cast<float>(yai);
    const int ybi = static_cast<int>(yb) + (yb > static_cast<float>(static_cast<int>(yb)) ? 1 : 0);
    if (ybi > m_cellBottom[column])
        m_cellBottom[column] = ybi;
    float *cells = m_cells.data() + static_cast<std::size_t>(column) * m_stride;
    const float s = 1.0f / (yb - ya);
    const float yaf = ya - yaFloor;
    const float a0 = 0.5f * s * (1.0f - yaf) * (1.0f - yaf);
    const float ybf = yb - static_cast<float>(ybi) + 1.0f;
    const float am = 0.5f * s * ybf * ybf;
    cells[yai] += d * a0;
    if (ybi == yai + 2) {
        cells[yai + 1] += d * (1.0f - a0 - am);
    } else {
        const float a1 = s * (1.5f - yaf);
        cells[yai + 1] += d * (a1 - a0);
        for (int yi = yai + 2; yi < ybi - 1; ++yi)
            cells[yi] += d * s;
        const float a2 = a1 + static_cast<float>(ybi - yai - 3) * s;
        cells[ybi - 1] += d * (1.0f - a2 - am);
    }
    cells[ybi] += d * am;
}

// The outline of the polyline stroked with a pen of the given half width,
// square caps and bevel joins, as one closed polygon. Zero-length steps are
// skipped; a polyline without length adds nothing.
void CurveRaster::addStrokeOutline(const double *x, const double *y, int n, double halfWidth)
{
    std::vector<double> &px = m_pathX;
    std::vector<double> &py = m_pathY;
    px.clear();
    py.clear();
    for (int i = 0; i < n; ++i) {
        if (!px.empty() && std::fabs(x[i] - px.back()) < 1e-9 && std::fabs(y[i] - py.back()) < 1e-9)
            continue;
        px.push_back(x[i]);
        py.push_back(y[i]);
    }
    const int m = static_cast<int>(px.size()) - 1;  // segments
    if (m < 1)
        return;

    m_segments.resize(m);
    for (int i = 0; i < m; ++i) {
        const double ex = px[i + 1] - px[i];
        const double ey = py[i + 1] - py[i];
        const double len = std::sqrt(ex * ex + ey * ey);
        Segment &s = m_segments[i];
        s.dx = ex / len;
        s.dy = ey / len;
        s.nx = -s.dy * halfWidth;
        s.ny = s.dx * halfWidth;
    }
    const Segment *seg = m_segments.data();
    auto turn = [seg](int a, int b) { return seg[a].dx * seg[b].dy - seg[a].dy * seg[b].dx; };

    std::vector<float> &ox = m_outlineX;
    std::vector<float> &oy = m_outlineY;
    ox.clear();
    oy.clear();
    auto to = [&ox, &oy](double vx, double vy) {
        ox.push_back(static_cast<float>(vx));
        oy.push_back(static_cast<float>(vy));
    };

    // Forward along the +normal side. At an inner join the outline runs
    // through the vertex itself, at an outer one it cuts the corner (bevel).
    to(px[0] + seg[0].nx, py[0] + seg[0].ny);
    for (int i = 0; i < m; ++i) {
        to(px[i + 1] + seg[i].nx, py[i + 1] + seg[i].ny);
        if (i + 1 < m) {
            if (turn(i, i + 1) > 0)
                to(px[i + 1], py[i + 1]);
            to(px[i + 1] + seg[i + 1].nx, py[i + 1] + seg[i + 1].ny);
        }
    }
    // Square end cap.
    const Segment &e = seg[m - 1];
    to(px[m] + e.nx + e.dx * halfWidth, py[m] + e.ny + e.dy * halfWidth);
    to(px[m] - e.nx + e.dx * halfWidth, py[m] - e.ny + e.dy * halfWidth);
    to(px[m] - e.nx, py[m] - e.ny);
    // Back along the -normal side.
    for (int i = m - 1; i >= 0; --i) {
        to(px[i] - seg[i].nx, py[i] - seg[i].ny);
        if (i > 0) {
            if (turn(i - 1, i) < 0)
                to(px[i], py[i]);
            to(px[i] - seg[i - 1].nx, py[i] - seg[i - 1].ny);
        }
    }
    // Square start cap.
    to(px[0] - seg[0].nx - seg[0].dx * halfWidth, py[0] - seg[0].ny - seg[0].dy * halfWidth);
    to(px[0] + seg[0].nx - seg[0].dx * halfWidth, py[0] + seg[0].ny - seg[0].dy * halfWidth);
    addOutlineEdges();
}

// ---------------------------------------------------------------- fill

// Splits the curve at the column borders: pieces in column order, each with
// its column, over [0, width).
void CurveRaster::splitCurve(const double *x, const double *y, int n)
{
    m_pieces.clear();
    const double w = m_width;
    for (int i = 0; i + 1 < n; ++i) {
        const double xa = x[i];
        const double xb = x[i + 1];
        if (!(xb > xa) || xb <= 0)
            continue;
        if (xa >= w)
            break;
        const double slope = (y[i + 1] - y[i]) / (xb - xa);
        double a = std::max(xa, 0.0);
        double ya = a == xa ? y[i] : y[i] + slope * (a - xa);
        const double end = std::min(xb, w);
        while (a < end) {
            const int column = static_cast<int>(a);
            const double b = std::min(end, column + 1.0);
            const double yb = b == xb ? y[i + 1] : y[i] + slope * (b - xa);
            m_pieces.push_back({static_cast<float>(b - a), static_cast<float>(ya), static_cast<float>(yb), column});
            a = b;
            ya = yb;
        }
    }
}

// ---------------------------------------------------------------- render

void CurveRaster::render(const double *x, const double *y, int n, int width, int height, double halfWidth,
                         bool fill, double floorY, const Color &line, const Color &area)
{
    clearLayer();
    m_fillRects.clear();
    if (width <= 0 || height <= 0 || n < 1)
        return;
    // Coordinates far beyond any canvas would overflow the single-precision
    // outline; they, and non-finite ones, draw nothing.
    auto sane = [](double v) { return std::fabs(v) <= COORDINATE_LIMIT; };
    for (int i = 0; i < n; ++i) {
        if (!sane(x[i]) || !sane(y[i]))
            return;
    }
    if (!sane(halfWidth) || (fill && !sane(floorY)))
        return;
    if (static_cast<qint64>(width) * height > MAX_CANVAS_PIXELS)
        return;
    resize(width, height);
    if (m_layer.isNull()) {
        // Out of memory: start afresh next time.
        m_width = m_height = 0;
        return;
    }
    const int W = m_width;
    const int H = m_height;
    if (halfWidth > 0)
        addStrokeOutline(x, y, n, halfWidth);

    // Fill rows: [0, fillEnd), all of them complete below the curve except a
    // last one that the floor cuts, [solidEnd, fillEnd).
    int solidEnd = 0;
    int fillEnd = 0;
    m_pieces.clear();
    if (fill) {
        solidEnd = static_cast<int>(std::clamp(std::floor(floorY), 0.0, static_cast<double>(H)));
        fillEnd = static_cast<int>(std::clamp(std::ceil(floorY), 0.0, static_cast<double>(H)));
        splitCurve(x, y, n);
    }

    // Pixels by coverage level; the fill is painted over the line.
    for (int q = 0; q < 256; ++q) {
        const float f = q / 255.0f;
        m_lineLevels[q] = toPixel(line.r * f, line.g * f, line.b * f, line.a * f);
        m_fillLevels[q] = toPixel(area.r * f, area.g * f, area.b * f, area.a * f);
    }
    const QRgb *lineLevels = m_lineLevels;
    const QRgb *fillLevels = m_fillLevels;

    QRgb *bits = reinterpret_cast<QRgb *>(m_layer.bits());
    const qsizetype rowPixels = m_layer.bytesPerLine() / 4;
    const Piece *piece = m_pieces.data();
    const Piece *piecesEnd = piece + m_pieces.size();
    Band upper{H, -1};  // layer rows of the current tile above / below its solid fill
    Band lower{H, -1};
    int tileLeft = 0;

    for (int c = 0; c < W; ++c) {
        float *lineCells = m_cells.data() + static_cast<std::size_t>(c) * m_stride;
        const int cellTop = m_cellTop[c];
        // The stroke's rows end after its last covered one.
        int lineEnd = 0;
        {
            float sum = 0;
            for (int r = cellTop, last = std::min(m_cellBottom[c], H - 1); r <= last; ++r) {
                sum += lineCells[r];
                if (coverage(sum) != 0)
                    lineEnd = r + 1;
            }
        }

        // Fill: the pieces of the curve over [c, c+1); the rows they pass
        // through are partly covered, the rows below them completely.
        const Piece *first = piece;
        float covered = 0;  // width of the column inside the fill
        float ymin = HUGE_VALF;
        float ymax = -HUGE_VALF;
        for (; piece != piecesEnd && piece->column == c; ++piece) {
            covered += piece->width;
            ymin = std::min(ymin, std::min(piece->ya, piece->yb));
            ymax = std::max(ymax, std::max(piece->ya, piece->yb));
        }
        const Piece *last = piece;
        auto bandFill = [first, last](double a, double b) {
            double sum = 0;
            for (const Piece *p = first; p != last; ++p)
                sum += bandBelow(p->width, p->ya, p->yb, a, b);
            return coverage(static_cast<float>(sum));
        };
        int partialTop = fillEnd;
        int partialEnd = fillEnd;
        float floorValue = 0;  // of the row the floor cuts, below the curve
        if (covered > 0) {
            // Clamped to be non-negative first, so truncation floors.
            const float end = std::clamp(ymax, 0.0f, static_cast<float>(fillEnd));
            partialEnd = static_cast<int>(end) + (end > static_cast<float>(static_cast<int>(end)) ? 1 : 0);
            partialTop = static_cast<int>(std::clamp(ymin, 0.0f, static_cast<float>(partialEnd)));
            if (solidEnd < fillEnd && partialEnd <= solidEnd)
                floorValue = bandFill(solidEnd, floorY);
        }
        const float full = coverage(covered);

        // Rows with anything to show; the fill's complete rows below the
        // stroke go to the rectangles instead of the layer.
        int top = cellTop;
        int bottom = lineEnd - 1;
        if (partialTop < fillEnd) {
            top = std::min(top, partialTop);
            bottom = std::max(bottom, fillEnd - 1);
        }
        int solidTop = H;
        if (full == 1.0f) {
            const int from = std::max(partialEnd, lineEnd);
            if (from < solidEnd)
                solidTop = from;
        }
        m_solidTop[c] = solidTop;

        QRgb *out = bits + c;
        auto fillAt = [&](int r) {
            if (r < partialTop)
                return 0.0f;
            if (r < partialEnd) {
                if (r + 1.0 > floorY)
                    return bandFill(r, floorY);
                const float top = static_cast<float>(r);
                float sum = 0;
                for (const Piece *p = first; p != last; ++p)
                    sum += rowBelow(p->width, p->ya - top, p->yb - top);
                return coverage(sum);
            }
            if (r < solidEnd)
                return full;
            return r < fillEnd ? floorValue : 0.0f;
        };
        // The layer's rows above the solid fill (all of them without it):
        // the stroke's running sum, its cells cleared on the way.
        int firstRow = H;
        int lastRow = -1;
        float sum = 0;
        const int upperEnd = std::min(bottom + 1, solidTop);
        for (int r = top; r < upperEnd; ++r) {
            sum += lineCells[r];
            lineCells[r] = 0;
            const unsigned ql = level(coverage(sum));
            const unsigned qf = level(fillAt(r));
            if ((ql | qf) == 0)
                continue;
            const QRgb f = fillLevels[qf];
            out[r * rowPixels] = f + byteMul(lineLevels[ql], 255 - qAlpha(f));
            firstRow = std::min(firstRow, r);
            lastRow = r;
        }
        if (firstRow <= lastRow) {
            upper.add(firstRow);
            upper.add(lastRow);
        }
        // Below the solid fill only a row the floor cuts, all fill.
        if (solidTop < H) {
            for (int r = solidEnd; r <= bottom; ++r) {
                const unsigned qf = level(fillAt(r));
                if (qf == 0)
                    continue;
                out[r * rowPixels] = fillLevels[qf];
                lower.add(r);
            }
        }
        // Cells the rows above left (the stroke beyond the canvas bottom).
        for (int r = std::max(cellTop, upperEnd); r <= m_cellBottom[c]; ++r)
            lineCells[r] = 0;
        m_cellTop[c] = m_stride;
        m_cellBottom[c] = -1;

        // End of a tile: the layer rectangles that hold its pixels, one
        // where the parts above and below its solid fill meet.
        if (c - tileLeft + 1 == TILE || c + 1 == W) {
            if (upper.top <= upper.bottom && lower.top <= lower.bottom && lower.top <= upper.bottom + 1) {
                upper.add(lower.top);
                upper.add(lower.bottom);
                lower = Band{H, -1};
            }
            for (const Band &band : {upper, lower}) {
                if (band.top <= band.bottom)
                    m_layerRects.append(QRect(tileLeft, band.top, c - tileLeft + 1, band.bottom - band.top + 1));
            }
            upper = Band{H, -1};
            lower = Band{H, -1};
            tileLeft = c + 1;
        }
    }

    if (fill)
        buildFillRects(solidEnd);
}

// The completely filled pixels form, per column, the rows from its solid top
// down to solidEnd. Sweeping the rows downwards, columns join as their solid
// top is reached; runs of joined columns grow and merge, and each run is one
// rectangle from the row it took its present extent down to the row where it
// changes again.
void CurveRaster::buildFillRects(int solidEnd)
{
    const int W = m_width;
    int firstRow = solidEnd;
    for (int c = W - 1; c >= 0; --c) {
        const int r = m_solidTop[c];
        if (r >= solidEnd)
            continue;
        m_nextInRow[c] = m_rowFirst[r];
        m_rowFirst[r] = c;
        firstRow = std::min(firstRow, r);
    }
    auto close = [this](int start, int end, int top, int row) {
        if (row > top)
            m_fillRects.append(QRect(start, top, end - start, row - top));
    };
    for (int r = firstRow; r < solidEnd; ++r) {
        for (int c = m_rowFirst[r]; c >= 0; c = m_nextInRow[c]) {
            int start = c;
            int end = c + 1;
            if (c > 0 && m_joined[c - 1]) {
                start = m_runStart[c - 1];
                close(start, c, m_runRectTop[start], r);
            }
            if (c + 1 < W && m_joined[c + 1]) {
                end = m_runEnd[c + 1];
                close(c + 1, end, m_runRectTop[c + 1], r);
            }
            m_joined[c] = 1;
            m_runEnd[start] = end;
            m_runStart[end - 1] = start;
            m_runRectTop[start] = r;
        }
        m_rowFirst[r] = -1;
    }
    for (int c = 0; c < W;) {
        if (!m_joined[c]) {
            ++c;
            continue;
        }
        const int end = m_runEnd[c];
        close(c, end, m_runRectTop[c], solidEnd);
        std::fill(m_joined.begin() + c, m_joined.begin() + end, 0);
        c = end;
    }
}
