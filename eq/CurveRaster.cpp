#include "CurveRaster.h"

#include <algorithm>
#include <cmath>

void CurveCoverage::reset(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == m_width && height == m_height) {
        // Clear what an unresolved row may have left.
        for (int y = 0; y < m_height; ++y) {
            std::uint64_t *bits = m_touched.data() + static_cast<std::size_t>(y) * m_words;
            for (int w = 0; w < m_words; ++w) {
                for (std::uint64_t word = bits[w]; word; word &= word - 1)
                    m_cells[static_cast<std::size_t>(y) * m_stride + w * 64 + __builtin_ctzll(word)] = Cell{0, 0};
                bits[w] = 0;
            }
        }
        return;
    }
    m_width = width;
    m_height = height;
    // Two spare cells per row take the spill of edges on the right border.
    m_stride = m_width + 2;
    m_words = (m_stride + 63) / 64;
    m_cells.assign(static_cast<std::size_t>(m_stride) * m_height, Cell{0, 0});
    m_touched.assign(static_cast<std::size_t>(m_words) * m_height, 0);
}

void CurveCoverage::addPolygon(int layer, const double *x, const double *y, int n)
{
    for (int i = 0; i < n; ++i) {
        const int j = i + 1 < n ? i + 1 : 0;
        addEdge(layer, x[i], y[i], x[j], y[j]);
    }
}

void CurveCoverage::addEdge(int layer, double x0, double y0, double x1, double y1)
{
    if (!(y0 != y1) || !std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
        return;
    const double w = m_width;
    if (x0 >= 0 && x0 <= w && x1 >= 0 && x1 <= w) {
        addClampedEdge(layer, x0, y0, x1, y1);
        return;
    }
    // Split at the left and right borders so that each piece lies on one side
    // of them; the pieces outside are then flattened onto the border.
    double cuts[4] = {0.0, 1.0, 1.0, 1.0};
    int count = 1;
    if (x0 != x1) {
        for (double border : {0.0, w}) {
            const double t = (border - x0) / (x1 - x0);
            if (t > 0.0 && t < 1.0)
                cuts[count++] = t;
        }
    }
    if (count == 3 && cuts[2] < cuts[1])
        std::swap(cuts[1], cuts[2]);
    cuts[count++] = 1.0;
    for (int i = 0; i + 1 < count; ++i) {
        const double ta = cuts[i];
        const double tb = cuts[i + 1];
        const double ax = ta == 0.0 ? x0 : x0 + (x1 - x0) * ta;
        const double ay = ta == 0.0 ? y0 : y0 + (y1 - y0) * ta;
        const double bx = tb == 1.0 ? x1 : x0 + (x1 - x0) * tb;
        const double by = tb == 1.0 ? y1 : y0 + (y1 - y0) * tb;
        addClampedEdge(layer, std::clamp(ax, 0.0, w), ay, std::clamp(bx, 0.0, w), by);
    }
}

// Exact area coverage of one edge inside [0, width] horizontally: each row
// it crosses gets the signed area to the right of the edge, spread over the
// cells it passes, so that a running sum along the row yields the winding
// coverage of every pixel. x is never negative here, so truncation floors.
void CurveCoverage::addClampedEdge(int layer, double ex0, double ey0, double ex1, double ey1)
{
    if (ey0 == ey1)
        return;
    float dir = 1.0f;
    if (ey0 > ey1) {
        std::swap(ex0, ex1);
        std::swap(ey0, ey1);
        dir = -1.0f;
    }
    if (ey1 <= 0.0 || ey0 >= m_height)
        return;
    const float y0 = static_cast<float>(ey0);
    const float y1 = static_cast<float>(ey1);
    const float dxdy = static_cast<float>((ex1 - ex0) / (ey1 - ey0));
    const int rowFirst = y0 > 0 ? static_cast<int>(y0) : 0;
    const int rowEnd = std::min(m_height, static_cast<int>(std::ceil(y1)));
    float x = static_cast<float>(ex0) + (rowFirst > y0 ? (rowFirst - y0) * dxdy : 0.0f);
    const float w = static_cast<float>(m_width);
    for (int r = rowFirst; r < rowEnd; ++r) {
        const float top = std::max(static_cast<float>(r), y0);
        const float bottom = std::min(static_cast<float>(r + 1), y1);
        const float dy = bottom - top;
        // Rounding must not carry x past the borders.
        const float xnext = std::clamp(x + dxdy * dy, 0.0f, w);
        const float d = dy * dir;
        const float xa = std::min(x, xnext);
        const float xb = std::max(x, xnext);
        const int xai = static_cast<int>(xa);
        const float xaFloor = static_cast<float>(xai);
        const int xbi = static_cast<int>(xb) + (xb > static_cast<float>(static_cast<int>(xb)) ? 1 : 0);
        if (xbi <= xai + 1) {
            // Within one pixel column.
            const float xmf = 0.5f * (x + xnext) - xaFloor;
            add(r, xai, layer, d - d * xmf);
            add(r, xai + 1, layer, d * xmf);
        } else {
            const float s = 1.0f / (xb - xa);
            const float xaf = xa - xaFloor;
            const float a0 = 0.5f * s * (1.0f - xaf) * (1.0f - xaf);
            const float xbf = xb - static_cast<float>(xbi) + 1.0f;
            const float am = 0.5f * s * xbf * xbf;
            add(r, xai, layer, d * a0);
            if (xbi == xai + 2) {
                add(r, xai + 1, layer, d * (1.0f - a0 - am));
            } else {
                const float a1 = s * (1.5f - xaf);
                add(r, xai + 1, layer, d * (a1 - a0));
                for (int xi = xai + 2; xi < xbi - 1; ++xi)
                    add(r, xi, layer, d * s);
                const float a2 = a1 + static_cast<float>(xbi - xai - 3) * s;
                add(r, xbi - 1, layer, d * (1.0f - a2 - am));
            }
            add(r, xbi, layer, d * am);
        }
        x = xnext;
    }
}

void addStrokeOutline(CurveCoverage &canvas, int layer, const double *x, const double *y, int n, double halfWidth)
{
    // Points without the zero-length steps.
    std::vector<double> px, py;
    px.reserve(n);
    py.reserve(n);
    for (int i = 0; i < n; ++i) {
        if (!px.empty() && std::fabs(x[i] - px.back()) < 1e-9 && std::fabs(y[i] - py.back()) < 1e-9)
            continue;
        px.push_back(x[i]);
        py.push_back(y[i]);
    }
    const int m = static_cast<int>(px.size()) - 1;  // segments
    if (m < 1)
        return;

    // Unit directions and pen-sized normals of the segments.
    std::vector<double> dx(m), dy(m), nx(m), ny(m);
    for (int i = 0; i < m; ++i) {
        const double ex = px[i + 1] - px[i];
        const double ey = py[i + 1] - py[i];
        const double len = std::sqrt(ex * ex + ey * ey);
        dx[i] = ex / len;
        dy[i] = ey / len;
        nx[i] = -dy[i] * halfWidth;
        ny[i] = dx[i] * halfWidth;
    }
    auto turn = [&](int a, int b) { return dx[a] * dy[b] - dy[a] * dx[b]; };

    std::vector<double> ox, oy;
    ox.reserve(6 * m + 8);
    oy.reserve(6 * m + 8);
    auto to = [&](double vx, double vy) {
        ox.push_back(vx);
        oy.push_back(vy);
    };

    // Forward along the +normal side. At an inner join the outline runs
    // through the vertex itself, at an outer one it cuts the corner (bevel).
    to(px[0] + nx[0], py[0] + ny[0]);
    for (int i = 0; i < m; ++i) {
        to(px[i + 1] + nx[i], py[i + 1] + ny[i]);
        if (i + 1 < m) {
            if (turn(i, i + 1) > 0)
                to(px[i + 1], py[i + 1]);
            to(px[i + 1] + nx[i + 1], py[i + 1] + ny[i + 1]);
        }
    }
    // Square end cap.
    const int e = m - 1;
    to(px[m] + nx[e] + dx[e] * halfWidth, py[m] + ny[e] + dy[e] * halfWidth);
    to(px[m] - nx[e] + dx[e] * halfWidth, py[m] - ny[e] + dy[e] * halfWidth);
    to(px[m] - nx[e], py[m] - ny[e]);
    // Back along the -normal side.
    for (int i = m - 1; i >= 0; --i) {
        to(px[i] - nx[i], py[i] - ny[i]);
        if (i > 0) {
            if (turn(i - 1, i) < 0)
                to(px[i], py[i]);
            to(px[i] - nx[i - 1], py[i] - ny[i - 1]);
        }
    }
    // Square start cap.
    to(px[0] - nx[0] - dx[0] * halfWidth, py[0] - ny[0] - dy[0] * halfWidth);
    to(px[0] + nx[0] - dx[0] * halfWidth, py[0] + ny[0] - dy[0] * halfWidth);

    canvas.addPolygon(layer, ox.data(), oy.data(), static_cast<int>(ox.size()));
}
