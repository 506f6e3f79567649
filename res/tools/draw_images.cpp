// Draws every picture of the tool's look into res/img/VT40A_PC/.
//
//   cmake --build <build> --target vt40_draw_images
//   QT_QPA_PLATFORM=offscreen <build>/res/vt40_draw_images res/img/VT40A_PC
//
// (res/tools/draw_images.sh does both.) The PNGs are committed; the normal
// build only embeds them. Each picture is drawn at the size of the widget
// that shows it in the 1200 x 700 window, so it is crisp at that size.
//
// Naming: <name>.png is the normal look, <name>_move.png the hover look,
// <name>_click.png the pressed / on look and <name>_disable.png the disabled
// look; the hover and disabled looks are derived from the drawn ones so that
// every control follows the same rules.

#include <QColor>
#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

// ---------------------------------------------------------------- palette

const QColor kAccent(0, 183, 238);     // lit / active / value
const QColor kAccentDeep(0, 118, 168);
const QColor kAmber(240, 168, 48);     // three-way crossover mode
const QColor kRed(236, 76, 76);        // muted
const QColor kGreen(92, 214, 108);
const QColor kGlyph(200, 212, 220);    // light glyphs on dark faces
const QColor kPanelTop(29, 39, 48);
const QColor kPanelBottom(20, 27, 34);
const QColor kPanelBorder(54, 72, 86);
const QColor kQArrow(186, 209, 232);   // same as the point information text
const QColor kQArrowLit(225, 225, 1);  // same as a highlighted EQ handle

QString gOutDir;
int gWritten = 0;

// ---------------------------------------------------------------- helpers

QImage canvas(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

void prepare(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
}

QFont font(int pixelSize, bool bold = false, qreal spacing = 0)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    if (spacing != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    return f;
}

QColor withAlpha(QColor c, int alpha)
{
    c.setAlpha(alpha);
    return c;
}

QImage mapPixels(const QImage& src, const std::function<QRgb(QRgb)>& f)
{
    QImage img = src.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            line[x] = f(line[x]);
    }
    return img;
}

// Hover: every colour a step towards white, transparency kept.
QImage lighten(const QImage& src, double t = 0.14)
{
    return mapPixels(src, [t](QRgb c) {
        auto up = [t](int v) { return qBound(0, int(v + (255 - v) * t + 0.5), 255); };
        return qRgba(up(qRed(c)), up(qGreen(c)), up(qBlue(c)), qAlpha(c));
    });
}

// Disabled: colour taken out, contrast flattened towards the panel colour.
QImage greyOut(const QImage& src)
{
    return mapPixels(src, [](QRgb c) {
        const double l = 0.30 * qRed(c) + 0.59 * qGreen(c) + 0.11 * qBlue(c);
        const int v = qBound(0, int(42 + l * 0.42), 255);
        return qRgba(v, qMin(255, v + 3), qMin(255, v + 6), int(qAlpha(c) * 0.85));
    });
}

void save(const QImage& img, const QString& name)
{
    const QString path = gOutDir + QLatin1Char('/') + name + QStringLiteral(".png");
    if (!img.convertToFormat(QImage::Format_ARGB32).save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
    ++gWritten;
}

// Writes <name>, <name>_move and <name>_disable.
void saveStates(const QImage& normal, const QString& name)
{
    save(normal, name);
    save(lighten(normal), name + QStringLiteral("_move"));
    save(greyOut(normal), name + QStringLiteral("_disable"));
}

// A two-state control: <name> (off) and <name>_click (on), each with its
// hover and disabled variants.
void saveTwoState(const QImage& off, const QImage& on, const QString& name)
{
    saveStates(off, name);
    saveStates(on, name + QStringLiteral("_click"));
}

// A push button: <name> with its hover and disabled variants, and the
// pressed look <name>_click.
void savePushButton(const QImage& normal, const QImage& pressed, const QString& name)
{
    saveStates(normal, name);
    save(pressed, name + QStringLiteral("_click"));
}

struct Face {
    QColor top;
    QColor bottom;
    QColor border;
    QColor gloss;  // 1 px line inside the top edge
    qreal radius;
};

void drawFace(QPainter& p, const QRectF& r, const Face& f)
{
    const QRectF b = r.adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(b, f.radius, f.radius);
    QLinearGradient g(b.topLeft(), b.bottomLeft());
    g.setColorAt(0, f.top);
    g.setColorAt(1, f.bottom);
    p.fillPath(path, g);
    if (f.gloss.alpha() > 0) {
        p.save();
        p.setClipPath(path);
        p.setPen(QPen(f.gloss, 1));
        p.drawLine(QPointF(b.left() + 1, b.top() + 1), QPointF(b.right() - 1, b.top() + 1));
        p.restore();
    }
    p.setPen(QPen(f.border, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

// Faces shared by the command buttons of the panels.
Face plainFace(qreal radius = 3)
{
    return {QColor(66, 80, 92), QColor(40, 50, 60), QColor(90, 108, 122), QColor(255, 255, 255, 34), radius};
}

Face onFace(qreal radius = 3)
{
    return {QColor(12, 42, 58), QColor(20, 72, 96), QColor(0, 168, 222), QColor(0, 0, 0, 60), radius};
}

Face amberFace(qreal radius = 3)
{
    return {QColor(52, 36, 10), QColor(98, 66, 16), kAmber, QColor(0, 0, 0, 60), radius};
}

QImage faceImage(int w, int h, const Face& f)
{
    QImage img = canvas(w, h);
    QPainter p(&img);
    prepare(p);
    drawFace(p, QRectF(0, 0, w, h), f);
    return img;
}

// On-look with a lit bar along the bottom edge.
QImage litFaceImage(int w, int h, const Face& f, const QColor& bar)
{
    QImage img = faceImage(w, h, f);
    QPainter p(&img);
    prepare(p);
    QLinearGradient g(0, h - 4, 0, h);
    g.setColorAt(0, withAlpha(bar, 0));
    g.setColorAt(1, withAlpha(bar, 150));
    p.fillRect(QRectF(2, h - 5, w - 4, 3.5), g);
    return img;
}

void triangle(QPainter& p, const QPointF& a, const QPointF& b, const QPointF& c, const QColor& fill)
{
    QPainterPath path;
    path.moveTo(a);
    path.lineTo(b);
    path.lineTo(c);
    path.closeSubpath();
    p.fillPath(path, fill);
}

// ---------------------------------------------------------------- buttons

void drawDialogButtons()
{
    // Command buttons of the message boxes, on the dialog colour (55,113,139).
    const int w = 120, h = 26;
    const Face normal{QColor(48, 100, 124), QColor(30, 72, 92), QColor(132, 186, 208), QColor(255, 255, 255, 56), 3};
    const Face pressed{QColor(22, 56, 74), QColor(34, 80, 102), QColor(112, 170, 196), QColor(0, 0, 0, 50), 3};
    const QImage n = faceImage(w, h, normal);
    save(n, QStringLiteral("CH_but"));
    save(lighten(n, 0.16), QStringLiteral("CH_but_move"));
    save(faceImage(w, h, pressed), QStringLiteral("CH_but_click"));
    save(greyOut(n), QStringLiteral("CH_but_disable"));
}

void drawPanelButtons()
{
    // Function column switches, the Routing / Source-EQ buttons, the noise
    // gate's Auto button: off = plain, on = lit.
    saveTwoState(faceImage(125, 24, plainFace()), litFaceImage(125, 24, onFace(), kAccent), QStringLiteral("func_but"));
    // Function mode: the three-way crossover look is amber.
    saveStates(litFaceImage(125, 24, amberFace(), kAmber), QStringLiteral("funcmode_but_click"));
    // EQ reset "RST", Bridge / Save / Call.
    savePushButton(faceImage(37, 25, plainFace()), faceImage(37, 25, onFace()), QStringLiteral("reset_but"));
    // Channel name buttons: selected = dark inset with a cyan bar.
    const Face selected{QColor(14, 20, 26), QColor(22, 30, 38), QColor(0, 150, 204), QColor(0, 0, 0, 60), 3};
    saveTwoState(faceImage(86, 25, plainFace()), litFaceImage(86, 25, selected, kAccent), QStringLiteral("channel_but"));
    // Phase switch "0°" / "180°".
    saveTwoState(faceImage(34, 26, plainFace()), faceImage(34, 26, onFace()), QStringLiteral("phase_but"));
    // Crossover slope buttons "12dB" .. "48dB".
    saveTwoState(faceImage(31, 20, plainFace(2)), faceImage(31, 20, onFace(2)), QStringLiteral("slope_but"));
    // EQ mode switch (PEQ / GEQ) and the pass-through switch.
    saveTwoState(faceImage(37, 36, plainFace()), litFaceImage(37, 36, onFace(), kAccent), QStringLiteral("curve_but"));
    // Title bar menu buttons " 选项" / " 场景".
    const Face menu{QColor(56, 78, 94), QColor(34, 50, 62), QColor(84, 112, 130), QColor(255, 255, 255, 30), 3};
    saveTwoState(faceImage(60, 22, menu), faceImage(60, 22, onFace()), QStringLiteral("menu_but"));
}

void drawPassArrows()
{
    // Arrow buttons beside the crossover family selectors.
    for (int dir = 0; dir < 2; ++dir) {
        const QString name = dir == 0 ? QStringLiteral("pass_left") : QStringLiteral("pass_right");
        auto arrow = [dir](const Face& f, const QColor& glyph) {
            QImage img = faceImage(20, 20, f);
            QPainter p(&img);
            prepare(p);
            if (dir == 0)
                triangle(p, QPointF(7, 10), QPointF(12.5, 6), QPointF(12.5, 14), glyph);
            else
                triangle(p, QPointF(13, 10), QPointF(7.5, 6), QPointF(7.5, 14), glyph);
            return img;
        };
        savePushButton(arrow(plainFace(2), kGlyph), arrow(onFace(2), QColor(255, 255, 255)), name);
    }
}

void drawRouteSwitch()
{
    // Routing matrix cells (48 x 26): slate when off, cyan when on. The
    // sheets write dark text on both.
    const Face off{QColor(128, 142, 154), QColor(102, 116, 128), QColor(150, 170, 184), QColor(255, 255, 255, 60), 3};
    const Face on{QColor(110, 214, 246), QColor(54, 168, 214), QColor(186, 238, 255), QColor(255, 255, 255, 120), 3};
    QImage onImg = faceImage(48, 26, on);
    {
        QPainter p(&onImg);
        prepare(p);
        // a small lit mark in the corner so the cell reads as "routed"
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(10, 60, 84));
        p.drawEllipse(QPointF(41, 7), 2.2, 2.2);
    }
    saveTwoState(faceImage(48, 26, off), onImg, QStringLiteral("route_but"));
}

void drawConnectButton()
{
    // 127 x 34, dark text on a light face; the lamp at the left tells the
    // state without reading.
    auto make = [](const Face& f, const QColor& lamp, bool glow) {
        QImage img = faceImage(127, 34, f);
        QPainter p(&img);
        prepare(p);
        const QPointF c(16, 17);
        if (glow) {
            QRadialGradient g(c, 8);
            g.setColorAt(0, withAlpha(lamp, 170));
            g.setColorAt(1, withAlpha(lamp, 0));
            p.setPen(Qt::NoPen);
            p.setBrush(g);
            p.drawEllipse(c, 8, 8);
        }
        p.setPen(QPen(QColor(40, 44, 48, 160), 1));
        p.setBrush(lamp);
        p.drawEllipse(c, 3.8, 3.8);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 150));
        p.drawEllipse(QPointF(c.x() - 1.2, c.y() - 1.3), 1.2, 1.0);
        return img;
    };
    const Face connected{QColor(168, 232, 158), QColor(98, 188, 104), QColor(56, 128, 64), QColor(255, 255, 255, 130), 4};
    const Face connectedDown{QColor(92, 178, 98), QColor(132, 212, 126), QColor(50, 116, 58), QColor(0, 0, 0, 40), 4};
    const Face open{QColor(224, 230, 235), QColor(168, 178, 188), QColor(116, 126, 136), QColor(255, 255, 255, 150), 4};
    const Face openDown{QColor(160, 170, 180), QColor(204, 212, 219), QColor(108, 118, 128), QColor(0, 0, 0, 40), 4};
    const Face none{QColor(118, 124, 130), QColor(94, 100, 106), QColor(80, 86, 92), QColor(255, 255, 255, 40), 4};

    const QImage c = make(connected, QColor(64, 236, 96), true);
    save(c, QStringLiteral("connected_but"));
    save(lighten(c, 0.12), QStringLiteral("connected_but_move"));
    save(make(connectedDown, QColor(64, 236, 96), true), QStringLiteral("connected_but_click"));

    const QImage u = make(open, QColor(206, 74, 64), false);
    save(u, QStringLiteral("ununited_but"));
    save(lighten(u, 0.12), QStringLiteral("ununited_but_move"));
    save(make(openDown, QColor(206, 74, 64), false), QStringLiteral("ununited_but_click"));

    save(make(none, QColor(70, 74, 78), false), QStringLiteral("no_but"));
}

void drawTitleButtons()
{
    // Minimize, maximize and close of the window title bar (27 x 22).
    enum Kind { Min, Max, Exit };
    auto make = [](Kind kind, int state /*0 normal 1 hover 2 pressed 3 disabled*/) {
        QImage img = canvas(27, 22);
        QPainter p(&img);
        prepare(p);
        const QRectF box(1.5, 1.5, 24, 19);
        if (state == 1 || state == 2) {
            QColor fill = state == 1 ? QColor(255, 255, 255, 34) : QColor(0, 0, 0, 70);
            if (kind == Exit)
                fill = state == 1 ? QColor(214, 64, 64) : QColor(160, 40, 40);
            p.setPen(Qt::NoPen);
            p.setBrush(fill);
            p.drawRoundedRect(box, 3, 3);
        }
        QColor glyph = state == 3 ? QColor(104, 112, 118) : kGlyph;
        if (state == 1 || state == 2)
            glyph = QColor(255, 255, 255);
        QPen pen(glyph, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        switch (kind) {
        case Min:
            p.drawLine(QPointF(9, 14.5), QPointF(18, 14.5));
            break;
        case Max:
            p.setPen(QPen(glyph, 1.3));
            p.drawRect(QRectF(8.5, 6.5, 10, 9));
            p.setPen(QPen(glyph, 2.2));
            p.drawLine(QPointF(8.5, 7.2), QPointF(18.5, 7.2));
            break;
        case Exit:
            p.drawLine(QPointF(9.5, 6.5), QPointF(17.5, 14.5));
            p.drawLine(QPointF(17.5, 6.5), QPointF(9.5, 14.5));
            break;
        }
        return img;
    };
    const char* names[] = {"min_but", "max_but", "exit_but"};
    for (int k = 0; k < 3; ++k) {
        const QString n = QString::fromLatin1(names[k]);
        save(make(Kind(k), 0), n);
        save(make(Kind(k), 1), n + QStringLiteral("_move"));
        save(make(Kind(k), 2), n + QStringLiteral("_click"));
        save(make(Kind(k), 3), n + QStringLiteral("_disable"));
    }
}

void drawDialogClose()
{
    // Close button of the 37-px title strip of the dialogs (22 x 22).
    auto make = [](bool lit) {
        QImage img = canvas(22, 22);
        QPainter p(&img);
        prepare(p);
        p.setPen(lit ? QPen(QColor(240, 160, 160), 1) : QPen(QColor(255, 255, 255, 90), 1));
        p.setBrush(lit ? QColor(212, 68, 68) : QColor(255, 255, 255, 36));
        p.drawEllipse(QPointF(11, 11), 8.5, 8.5);
        p.setPen(QPen(QColor(255, 255, 255), 1.7, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(7.8, 7.8), QPointF(14.2, 14.2));
        p.drawLine(QPointF(14.2, 7.8), QPointF(7.8, 14.2));
        return img;
    };
    save(make(false), QStringLiteral("close_but"));
    save(make(true), QStringLiteral("close_but_click"));
}

void drawSmallGlyphs()
{
    // Drop-down arrow of the comboboxes: a divider and a chevron (20 x 20).
    auto drop = [](const QColor& glyph, const QColor& divider) {
        QImage img = canvas(20, 20);
        QPainter p(&img);
        prepare(p);
        p.setPen(QPen(divider, 1));
        p.drawLine(QPointF(1.5, 4), QPointF(1.5, 16));
        p.setPen(QPen(glyph, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath chevron;
        chevron.moveTo(7, 8.5);
        chevron.lineTo(10.5, 12);
        chevron.lineTo(14, 8.5);
        p.drawPath(chevron);
        return img;
    };
    save(drop(QColor(192, 192, 192), QColor(126, 130, 133, 150)), QStringLiteral("dropDown"));
    save(drop(QColor(255, 255, 255), QColor(160, 190, 205, 190)), QStringLiteral("dropDown_move"));
    save(drop(QColor(100, 106, 112), QColor(90, 96, 100, 120)), QStringLiteral("dropDown_disable"));

    // Submenu arrow and the menu indicator of the title bar menu buttons.
    QImage arrow = canvas(8, 8);
    {
        QPainter p(&arrow);
        prepare(p);
        triangle(p, QPointF(2, 1), QPointF(6.5, 4), QPointF(2, 7), QColor(220, 228, 234));
    }
    save(arrow, QStringLiteral("menu_arrow"));
    QImage indicator = canvas(8, 8);
    {
        QPainter p(&indicator);
        prepare(p);
        triangle(p, QPointF(1, 2.5), QPointF(7, 2.5), QPointF(4, 6), QColor(170, 184, 194));
    }
    save(indicator, QStringLiteral("menu_indicator"));
}

void drawQArrows()
{
    // The two Q handles beside a selected EQ band (13 x 14): open arrows.
    auto make = [](bool left, const QColor& c) {
        QImage img = canvas(13, 14);
        QPainter p(&img);
        prepare(p);
        QPainterPath path;
        if (left) {
            path.moveTo(1.5, 7);
            path.lineTo(11, 1.5);
            path.lineTo(8.2, 7);
            path.lineTo(11, 12.5);
        } else {
            path.moveTo(11.5, 7);
            path.lineTo(2, 1.5);
            path.lineTo(4.8, 7);
            path.lineTo(2, 12.5);
        }
        path.closeSubpath();
        p.fillPath(path, c);
        p.setPen(QPen(QColor(0, 0, 0, 110), 0.8));
        p.drawPath(path);
        return img;
    };
    save(make(true, kQArrow), QStringLiteral("arrow_left"));
    save(make(true, kQArrowLit), QStringLiteral("arrow_left_click"));
    save(make(true, QColor(96, 104, 110)), QStringLiteral("arrow_left_disable"));
    save(make(false, kQArrow), QStringLiteral("arrow_right"));
    save(make(false, kQArrowLit), QStringLiteral("arrow_right_click"));
    save(make(false, QColor(96, 104, 110)), QStringLiteral("arrow_right_disable"));
}

// ---------------------------------------------------------------- switches

void drawMute()
{
    // Mute switch (19 x 15): a speaker; muted shows it red and crossed.
    auto speaker = [](QPainter& p, const QColor& c) {
        QPainterPath body;
        body.moveTo(2.5, 5.5);
        body.lineTo(5.5, 5.5);
        body.lineTo(9.5, 2);
        body.lineTo(9.5, 13);
        body.lineTo(5.5, 9.5);
        body.lineTo(2.5, 9.5);
        body.closeSubpath();
        p.fillPath(body, c);
    };
    QImage on = canvas(19, 15);
    {
        QPainter p(&on);
        prepare(p);
        speaker(p, kGlyph);
        p.setPen(QPen(kAccent, 1.3, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(8, 4.5, 5, 6), -55 * 16, 110 * 16);
        p.drawArc(QRectF(8, 2, 9, 11), -55 * 16, 110 * 16);
    }
    QImage muted = canvas(19, 15);
    {
        QPainter p(&muted);
        prepare(p);
        speaker(p, kRed);
        p.setPen(QPen(kRed, 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(12, 5), QPointF(17, 10));
        p.drawLine(QPointF(17, 5), QPointF(12, 10));
    }
    saveTwoState(on, muted, QStringLiteral("voice_but"));
}

void drawDots()
{
    // Band on/off switch of every EQ band (10 x 10): a small lamp.
    QImage off = canvas(10, 10);
    {
        QPainter p(&off);
        prepare(p);
        p.setPen(QPen(QColor(112, 124, 134), 1));
        p.setBrush(QColor(18, 24, 30));
        p.drawEllipse(QPointF(5, 5), 3.8, 3.8);
    }
    QImage on = canvas(10, 10);
    {
        QPainter p(&on);
        prepare(p);
        QRadialGradient g(QPointF(4.2, 4.2), 5);
        g.setColorAt(0, QColor(200, 244, 255));
        g.setColorAt(0.5, kAccent);
        g.setColorAt(1, kAccentDeep);
        p.setPen(QPen(QColor(0, 90, 130), 0.8));
        p.setBrush(g);
        p.drawEllipse(QPointF(5, 5), 4.1, 4.1);
    }
    save(off, QStringLiteral("dot_off"));
    save(lighten(off, 0.25), QStringLiteral("dot_off_move"));
    save(greyOut(off), QStringLiteral("dot_off_disable"));
    save(on, QStringLiteral("dot_on"));
    save(lighten(on, 0.2), QStringLiteral("dot_on_move"));
    save(greyOut(on), QStringLiteral("dot_on_disable"));

    // Delay unit choice (20 x 20): a radio ring.
    auto radio = [](bool lit) {
        QImage img = canvas(20, 20);
        QPainter p(&img);
        prepare(p);
        p.setPen(QPen(lit ? kAccent : QColor(140, 152, 162), 1.5));
        p.setBrush(QColor(16, 22, 28));
        p.drawEllipse(QPointF(10, 10), 6.5, 6.5);
        if (lit) {
            p.setPen(Qt::NoPen);
            p.setBrush(kAccent);
            p.drawEllipse(QPointF(10, 10), 3.4, 3.4);
        }
        return img;
    };
    saveTwoState(radio(false), radio(true), QStringLiteral("dist_but"));

    // Channel dots of the car picture (24 x 24) and the active-source lamps
    // of the title bar (20 x 20).
    auto dot = [](bool lit) {
        QImage img = canvas(24, 24);
        QPainter p(&img);
        prepare(p);
        const QPointF c(12, 12);
        if (lit) {
            QRadialGradient halo(c, 12);
            halo.setColorAt(0.45, withAlpha(kAccent, 130));
            halo.setColorAt(1, withAlpha(kAccent, 0));
            p.setPen(Qt::NoPen);
            p.setBrush(halo);
            p.drawEllipse(c, 12, 12);
        }
        p.setPen(QPen(lit ? QColor(150, 230, 255) : QColor(128, 140, 150), 1.6));
        p.setBrush(lit ? QColor(0, 96, 136) : QColor(22, 30, 37));
        p.drawEllipse(c, 6.8, 6.8);
        p.setPen(Qt::NoPen);
        p.setBrush(lit ? QColor(210, 246, 255) : QColor(96, 108, 118));
        p.drawEllipse(c, 2.6, 2.6);
        return img;
    };
    saveTwoState(dot(false), dot(true), QStringLiteral("delay_dot"));
}

void drawToggles()
{
    // DSP switch (70 x 23): a pill with the knob and the state written on it.
    auto dsp = [](bool on) {
        QImage img = canvas(70, 23);
        QPainter p(&img);
        prepare(p);
        const QRectF pill(1.5, 2.5, 67, 18);
        QLinearGradient g(pill.topLeft(), pill.bottomLeft());
        if (on) {
            g.setColorAt(0, QColor(0, 150, 200));
            g.setColorAt(1, QColor(0, 104, 150));
        } else {
            g.setColorAt(0, QColor(40, 48, 56));
            g.setColorAt(1, QColor(58, 68, 76));
        }
        p.setPen(QPen(on ? QColor(90, 214, 250) : QColor(96, 110, 122), 1));
        p.setBrush(g);
        p.drawRoundedRect(pill, 9, 9);
        const QPointF knob(on ? 59 : 11, 11.5);
        QRadialGradient k(knob - QPointF(2, 2), 9);
        k.setColorAt(0, QColor(255, 255, 255));
        k.setColorAt(1, on ? QColor(196, 222, 232) : QColor(150, 160, 168));
        p.setPen(QPen(QColor(0, 0, 0, 90), 0.8));
        p.setBrush(k);
        p.drawEllipse(knob, 7.2, 7.2);
        p.setFont(font(10, true));
        p.setPen(on ? QColor(255, 255, 255) : QColor(150, 160, 168));
        const QRectF text = on ? QRectF(4, 2, 46, 19) : QRectF(20, 2, 46, 19);
        p.drawText(text, Qt::AlignCenter, on ? QStringLiteral("ON") : QStringLiteral("OFF"));
        return img;
    };
    saveTwoState(dsp(false), dsp(true), QStringLiteral("dsp"));

    // Noise gate switch (44 x 17): the button writes "开  " or "  关" over
    // it, so the knob sits on the far side of the text.
    auto noise = [](bool on) {
        QImage img = canvas(44, 17);
        QPainter p(&img);
        prepare(p);
        const QRectF pill(0.5, 0.5, 43, 16);
        QLinearGradient g(pill.topLeft(), pill.bottomLeft());
        if (on) {
            g.setColorAt(0, QColor(0, 146, 196));
            g.setColorAt(1, QColor(0, 100, 146));
        } else {
            g.setColorAt(0, QColor(36, 44, 52));
            g.setColorAt(1, QColor(54, 64, 72));
        }
        p.setPen(QPen(on ? QColor(90, 214, 250) : QColor(120, 136, 148), 1));
        p.setBrush(g);
        p.drawRoundedRect(pill, 8, 8);
        const QPointF knob(on ? 35.5 : 8.5, 8.5);
        QRadialGradient k(knob - QPointF(1.5, 1.5), 7);
        k.setColorAt(0, QColor(255, 255, 255));
        k.setColorAt(1, on ? QColor(200, 226, 236) : QColor(150, 160, 168));
        p.setPen(QPen(QColor(0, 0, 0, 90), 0.8));
        p.setBrush(k);
        p.drawEllipse(knob, 6, 6);
        return img;
    };
    const QImage on = noise(true);
    const QImage off = noise(false);
    save(on, QStringLiteral("ON_noise"));
    save(lighten(on), QStringLiteral("ON_noise_move"));
    save(greyOut(on), QStringLiteral("ON_noise_disable"));
    save(off, QStringLiteral("OFF_noise"));
    save(lighten(off), QStringLiteral("OFF_noise_move"));
    save(greyOut(off), QStringLiteral("OFF_noise_disable"));
}

// ---------------------------------------------------------------- sliders

// Fader cap of a vertical slider: ridges across, a centre line.
QImage faderCap(int w, int h, const QColor& line, const QColor& border)
{
    QImage img = canvas(w, h);
    QPainter p(&img);
    prepare(p);
    const QRectF r(0.5, 0.5, w - 1, h - 1);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(150, 160, 168));
    g.setColorAt(0.45, QColor(96, 106, 114));
    g.setColorAt(0.55, QColor(78, 88, 96));
    g.setColorAt(1, QColor(58, 66, 74));
    p.setPen(QPen(border, 1));
    p.setBrush(g);
    p.drawRoundedRect(r, 2, 2);
    const qreal mid = h / 2.0;
    if (h >= 14) {
        p.setPen(QPen(QColor(30, 36, 42, 150), 1));
        p.drawLine(QPointF(3, mid - 4.5), QPointF(w - 3, mid - 4.5));
        p.drawLine(QPointF(3, mid + 4.5), QPointF(w - 3, mid + 4.5));
    }
    p.setPen(QPen(line, h >= 14 ? 2 : 1.4));
    p.drawLine(QPointF(2, mid), QPointF(w - 2, mid));
    return img;
}

// Cap of a horizontal slider: the same turned upright.
QImage knobCap(int w, int h, const QColor& line, const QColor& border, const QColor& body)
{
    QImage img = canvas(w, h);
    QPainter p(&img);
    prepare(p);
    const QRectF r(0.5, 0.5, w - 1, h - 1);
    QLinearGradient g(r.topLeft(), r.topRight());
    g.setColorAt(0, body.lighter(135));
    g.setColorAt(1, body.darker(150));
    p.setPen(QPen(border, 1));
    p.setBrush(g);
    p.drawRoundedRect(r, 2, 2);
    p.setPen(QPen(line, 1.6));
    p.drawLine(QPointF(w / 2.0, 2.5), QPointF(w / 2.0, h - 2.5));
    return img;
}

void saveCap(const QImage& normal, const QImage& active, const QString& name)
{
    save(normal, name);
    save(lighten(normal, 0.18), name + QStringLiteral("_move"));
    save(greyOut(normal), name + QStringLiteral("_disable"));
    save(active, name + QStringLiteral("_on"));
}

// A scale behind a vertical fader: ticks on both sides of the track.
// `centres` are the handle centres at the two ends of the travel, `labels`
// is a list of (tick index, text).
void drawScale(const QString& name, int w, int h, qreal top, qreal bottom, int ticks,
               const QList<int>& major, int highlight, const QList<QPair<int, QString>>& labels)
{
    QImage img = canvas(w, h);
    QPainter p(&img);
    prepare(p);
    const qreal cx = w / 2.0;
    for (int i = 0; i < ticks; ++i) {
        const qreal y = qRound((top + (bottom - top) * i / (ticks - 1)) * 2) / 2.0 + 0.5;
        const bool isMajor = major.contains(i);
        QColor c = isMajor ? QColor(132, 146, 158) : QColor(84, 96, 106);
        if (i == highlight)
            c = kAccent;
        const qreal len = isMajor ? 9 : 5;
        p.setPen(QPen(c, 1));
        p.drawLine(QPointF(cx - 6 - len, y), QPointF(cx - 6, y));
        p.drawLine(QPointF(cx + 6, y), QPointF(cx + 6 + len, y));
    }
    p.setFont(font(8));
    for (const auto& l : labels) {
        const qreal y = top + (bottom - top) * l.first / (ticks - 1);
        p.setPen(l.first == highlight ? kAccent : QColor(128, 140, 150));
        p.drawText(QRectF(0, y - 6, cx - 17, 12), Qt::AlignRight | Qt::AlignVCenter, l.second);
    }
    save(img, name);
}

void drawSliders()
{
    // Channel level (-60 .. 0 dB) on a 76 x 98 slider, handle 16 x 20:
    // the handle centre runs from y 10 to y 88.
    drawScale(QStringLiteral("scale_channel"), 76, 98, 10, 88, 13, {0, 2, 4, 6, 8, 10, 12}, -1,
              {{0, QStringLiteral("0")}, {4, QStringLiteral("-20")}, {8, QStringLiteral("-40")}, {12, QStringLiteral("-60")}});
    // Master level (+6 .. -60 dB) on a 75 x 134 slider: ticks every 6 dB,
    // the 0 dB tick lit.
    drawScale(QStringLiteral("scale_main"), 75, 134, 10, 124, 12, {1, 3, 5, 7, 9, 11}, 1,
              {{0, QStringLiteral("+6")}, {1, QStringLiteral("0")}, {3, QStringLiteral("-12")}, {5, QStringLiteral("-24")},
               {7, QStringLiteral("-36")}, {9, QStringLiteral("-48")}, {11, QStringLiteral("-60")}});
    // EQ band gain (-12 .. +12 dB) on a 20 x 83 slider, handle 14 x 8:
    // ticks at +-12, +-6 and a lit 0.
    {
        QImage img = canvas(20, 83);
        QPainter p(&img);
        prepare(p);
        for (int i = 0; i < 5; ++i) {
            const qreal y = qRound(4 + 75.0 * i / 4) + 0.5;
            p.setPen(QPen(i == 2 ? withAlpha(kAccent, 200) : QColor(84, 96, 106), 1));
            const qreal len = i == 2 ? 4 : 2.5;
            p.drawLine(QPointF(6 - len, y), QPointF(6, y));
            p.drawLine(QPointF(14, y), QPointF(14 + len, y));
        }
        save(img, QStringLiteral("scale_eq"));
    }

    saveCap(faderCap(16, 20, QColor(236, 242, 246), QColor(30, 36, 42)),
            faderCap(16, 20, kAccent, QColor(0, 150, 204)), QStringLiteral("handle_channel"));
    saveCap(faderCap(14, 8, QColor(236, 242, 246), QColor(30, 36, 42)),
            faderCap(14, 8, kAccent, QColor(0, 150, 204)), QStringLiteral("handle_eq"));
    const QColor steel(104, 114, 122);
    saveCap(knobCap(10, 16, QColor(236, 242, 246), QColor(30, 36, 42), steel),
            knobCap(10, 16, kAccent, QColor(0, 150, 204), steel), QStringLiteral("handle_h"));
    const QColor green(70, 150, 84), yellow(176, 150, 40);
    saveCap(knobCap(10, 16, QColor(230, 255, 230), QColor(30, 60, 34), green),
            knobCap(10, 16, QColor(255, 255, 255), QColor(120, 230, 140), green), QStringLiteral("handle_h_green"));
    saveCap(knobCap(10, 16, QColor(255, 250, 220), QColor(70, 60, 20), yellow),
            knobCap(10, 16, QColor(255, 255, 255), QColor(250, 220, 90), yellow), QStringLiteral("handle_h_yellow"));
}

// ---------------------------------------------------------------- pictures

void fillPanel(QPainter& p, const QRectF& r, qreal radius)
{
    const QRectF b = r.adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient g(b.topLeft(), b.bottomLeft());
    g.setColorAt(0, kPanelTop);
    g.setColorAt(1, kPanelBottom);
    p.setPen(QPen(kPanelBorder, 1));
    p.setBrush(g);
    p.drawRoundedRect(b, radius, radius);
    p.setPen(QPen(QColor(255, 255, 255, 16), 1));
    p.drawLine(QPointF(b.left() + radius, b.top() + 1), QPointF(b.right() - radius, b.top() + 1));
}

void drawWindowBackground()
{
    // 1200 x 700 window background. The title bar and the channel page paint
    // their own strips; the bottom strip has no sheet of its own, so its four
    // panels are drawn here at the places the bottom strip gives them.
    QImage img(1200, 700, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    prepare(p);
    QLinearGradient base(0, 0, 0, 700);
    base.setColorAt(0, QColor(31, 41, 50));
    base.setColorAt(1, QColor(13, 18, 23));
    p.fillRect(img.rect(), base);
    QRadialGradient glow(QPointF(600, 240), 620);
    glow.setColorAt(0, QColor(73, 137, 166, 30));
    glow.setColorAt(1, QColor(73, 137, 166, 0));
    p.fillRect(img.rect(), glow);

    // title strip (the title bar's sheet paints the same)
    QLinearGradient title(0, 0, 0, 55);
    title.setColorAt(0, QColor(46, 64, 78));
    title.setColorAt(1, QColor(25, 34, 42));
    p.fillRect(QRectF(0, 0, 1200, 55), title);
    p.fillRect(QRectF(0, 54, 1200, 1), QColor(73, 137, 166, 200));

    // bottom strip at (13, 463): master volume, channel strips, connect
    // column, car picture
    const qreal y0 = 463 - 3, h = 700 - y0 - 4;
    fillPanel(p, QRectF(13 - 4, y0, 75 + 8, h), 5);
    fillPanel(p, QRectF(13 + 106 - 4, y0, 692 + 8, h), 5);
    fillPanel(p, QRectF(13 + 809 - 4, y0, 127 + 8, h), 5);
    fillPanel(p, QRectF(13 + 953 - 4, y0, 225 + 6, h), 5);
    // the link selector row above the channel strips
    p.fillRect(QRectF(13 + 106, 463 + 27.5, 692, 1), QColor(54, 72, 86));
    p.end();
    save(img, QStringLiteral("bg_img"));
}

// Background of the EQ graph. The graph paints its grid, axis labels and
// curve over it: plot area from x 35/996 and y 5/173, 959/996 wide and
// 154/173 high, axis labels left and below.
QImage eqBackground(int w, int h, bool bands)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    prepare(p);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, QColor(25, 30, 36));
    g.setColorAt(1, QColor(14, 17, 21));
    p.fillRect(img.rect(), g);
    const QRectF plot(w * 35.0 / 996, h * 5.0 / 173, w * 959.0 / 996, h * 154.0 / 173);
    QRadialGradient glow(plot.center(), plot.width() * 0.55);
    glow.setColorAt(0, QColor(0, 183, 238, 20));
    glow.setColorAt(1, QColor(0, 183, 238, 0));
    p.fillRect(plot, glow);
    if (bands) {
        // faint bands every 6 dB of a +-12 dB scale
        for (int i = 0; i < 4; i += 2)
            p.fillRect(QRectF(plot.left(), plot.top() + plot.height() * i / 4, plot.width(), plot.height() / 4),
                       QColor(255, 255, 255, 5));
    }
    p.fillRect(QRectF(0, plot.bottom(), w, h - plot.bottom()), QColor(0, 0, 0, 40));
    p.fillRect(QRectF(0, 0, plot.left(), plot.bottom()), QColor(0, 0, 0, 40));
    p.setPen(QPen(QColor(50, 66, 78), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, w - 1, h - 1));
    return img;
}

void drawEqBackgrounds()
{
    save(eqBackground(1000, 172, false), QStringLiteral("EQ_bg"));
    save(eqBackground(995, 173, true), QStringLiteral("bg_EQCurve"));
}

// x of a frequency on the graph's log axis, in legend coordinates (the
// legend starts where the plot starts and is as wide).
qreal legendX(double hz, double width)
{
    return width * std::log10(hz / 20.0) / 3.0;
}

void drawBandLegend()
{
    // Graphic-EQ mode: seven tinted ranges under the names sub-bass ..
    // super-treble (961 x 26; the names are labels at x 63 .. 911).
    const int w = 961, h = 26;
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter p(&img);
        prepare(p);
        p.fillRect(img.rect(), QColor(20, 27, 34));
        const int edges[] = {0, 150, 300, 430, 620, 790, 895, w};
        const QColor tints[] = {QColor(206, 92, 64), QColor(214, 146, 60), QColor(200, 190, 72), QColor(96, 182, 110),
                                QColor(60, 170, 204), QColor(82, 124, 214), QColor(146, 104, 214)};
        for (int i = 0; i < 7; ++i) {
            const QRectF r(edges[i], 0, edges[i + 1] - edges[i], h);
            QLinearGradient g(r.topLeft(), r.bottomLeft());
            g.setColorAt(0, withAlpha(tints[i], 54));
            g.setColorAt(1, withAlpha(tints[i], 18));
            p.fillRect(r, g);
            p.fillRect(QRectF(edges[i] + 1, h - 3, edges[i + 1] - edges[i] - 2, 2), withAlpha(tints[i], 170));
            if (i > 0)
                p.fillRect(QRectF(edges[i], 3, 1, h - 6), QColor(80, 98, 112));
        }
        p.setPen(QPen(kPanelBorder, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(0.5, 0.5, w - 1, h - 1));
    }
    save(img, QStringLiteral("balance_pic"));

    // Parametric mode: a plain frequency ruler in the same place.
    QImage line(w, h, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter p(&line);
        prepare(p);
        p.fillRect(line.rect(), QColor(20, 27, 34));
        p.setPen(QPen(QColor(66, 84, 98), 1));
        p.drawLine(QPointF(0, 12.5), QPointF(w, 12.5));
        const double marks[] = {20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000};
        const char* names[] = {"20", "50", "100", "200", "500", "1k", "2k", "5k", "10k", "20k"};
        p.setFont(font(9));
        for (int i = 0; i < 10; ++i) {
            const qreal x = qBound(0.5, qRound(legendX(marks[i], 959)) + 0.5, w - 1.5);
            p.setPen(QPen(QColor(96, 114, 128), 1));
            p.drawLine(QPointF(x, 9), QPointF(x, 16));
            p.setPen(QColor(118, 132, 144));
            const QRectF box = i == 9 ? QRectF(x - 26, 14, 24, 12) : QRectF(x + 3, 14, 30, 12);
            p.drawText(box, (i == 9 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, QString::fromLatin1(names[i]));
        }
        p.setPen(QPen(kPanelBorder, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(0.5, 0.5, w - 1, h - 1));
    }
    save(line, QStringLiteral("balance_line"));
}

void drawLogo()
{
    // Title logo (180 x 48, stretched to the logo label): level bars and the
    // product name.
    QImage img = canvas(180, 48);
    QPainter p(&img);
    prepare(p);
    const qreal bars[] = {14, 24, 32, 20, 28, 12};
    for (int i = 0; i < 6; ++i) {
        const QRectF r(6 + i * 6, 38 - bars[i], 4, bars[i]);
        QLinearGradient g(r.bottomLeft(), r.topLeft());
        g.setColorAt(0, kAccentDeep);
        g.setColorAt(1, QColor(120, 226, 255));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(r, 1.5, 1.5);
    }
    p.setPen(QColor(240, 246, 250));
    p.setFont(font(25, true));
    p.drawText(QRectF(48, 4, 130, 30), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("VT40"));
    p.setPen(kAccent);
    p.setFont(font(9, true, 2.2));
    p.drawText(QRectF(49, 32, 130, 12), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("DSP TUNER"));
    p.end();
    save(img, QStringLiteral("logo"));
}

void drawProduct()
{
    // Product picture of the title bar (184 x 38): the amplifier box.
    QImage img = canvas(184, 38);
    QPainter p(&img);
    prepare(p);
    const QRectF box(3.5, 6.5, 118, 25);
    QLinearGradient g(box.topLeft(), box.bottomLeft());
    g.setColorAt(0, QColor(168, 176, 184));
    g.setColorAt(0.5, QColor(118, 126, 134));
    g.setColorAt(1, QColor(78, 86, 94));
    p.setPen(QPen(QColor(40, 46, 52), 1));
    p.setBrush(g);
    p.drawRoundedRect(box, 3, 3);
    // cooling fins
    for (int i = 0; i < 9; ++i) {
        const qreal x = 70.5 + i * 5;
        p.setPen(QPen(QColor(60, 66, 72, 200), 1));
        p.drawLine(QPointF(x, 9), QPointF(x, 29));
        p.setPen(QPen(QColor(210, 216, 222, 120), 1));
        p.drawLine(QPointF(x + 1, 9), QPointF(x + 1, 29));
    }
    // front plate with the name and two lamps
    const QRectF plate(8.5, 10.5, 56, 17);
    p.setPen(QPen(QColor(30, 34, 38), 1));
    p.setBrush(QColor(28, 34, 40));
    p.drawRoundedRect(plate, 2, 2);
    p.setFont(font(10, true));
    p.setPen(QColor(220, 228, 234));
    p.drawText(plate.adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("VT40"));
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    p.drawEllipse(QPointF(52, 19), 1.8, 1.8);
    p.setBrush(kAccent);
    p.drawEllipse(QPointF(58, 19), 1.8, 1.8);
    // the words beside it
    p.setPen(QColor(232, 238, 242));
    p.setFont(font(13, true));
    p.drawText(QRectF(128, 5, 56, 16), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("VT40"));
    p.setPen(QColor(150, 168, 180));
    p.setFont(font(8, false, 0.6));
    p.drawText(QRectF(128, 20, 56, 12), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("CAR DSP"));
    p.end();
    save(img, QStringLiteral("product_img"));
}

// Speaker marker: a small cone seen from above.
void speakerMark(QPainter& p, const QPointF& c, qreal r)
{
    p.setPen(QPen(QColor(150, 226, 250), 1));
    p.setBrush(QColor(0, 88, 124));
    p.drawEllipse(c, r, r);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(170, 236, 255));
    p.drawEllipse(c, r * 0.38, r * 0.38);
}

// Outline of the car body seen from above, front at the top.
QPainterPath carBody(const QRectF& r)
{
    const qreal x0 = r.left(), x1 = r.right(), y0 = r.top(), y1 = r.bottom();
    const qreal w = r.width();
    QPainterPath path;
    path.moveTo(x0 + w * 0.5, y0);
    path.cubicTo(x1 - w * 0.12, y0, x1 - w * 0.02, y0 + 6, x1 - w * 0.02, y0 + 22);
    path.lineTo(x1, y0 + r.height() * 0.42);
    path.lineTo(x1, y1 - 18);
    path.cubicTo(x1, y1 - 4, x1 - w * 0.14, y1, x0 + w * 0.5, y1);
    path.cubicTo(x0 + w * 0.14, y1, x0, y1 - 4, x0, y1 - 18);
    path.lineTo(x0, y0 + r.height() * 0.42);
    path.lineTo(x0 + w * 0.02, y0 + 22);
    path.cubicTo(x0 + w * 0.02, y0 + 6, x0 + w * 0.12, y0, x0 + w * 0.5, y0);
    path.closeSubpath();
    return path;
}

void drawCar()
{
    // Car picture of the delay panel (94 x 153), front at the top, roof
    // taken off: dashboard, two front seats, rear bench, the speakers of the
    // doors, the rear deck and the subwoofer in the boot. The channel dots
    // sit beside it (front corners, middle, rear; CH7 at the back).
    QImage img = canvas(94, 153);
    QPainter p(&img);
    prepare(p);
    const QRectF body(12.5, 3.5, 69, 146);

    // wheels and mirrors under the body
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(12, 14, 16));
    for (qreal y : {24.0, 108.0}) {
        p.drawRoundedRect(QRectF(8, y, 7, 22), 2, 2);
        p.drawRoundedRect(QRectF(79, y, 7, 22), 2, 2);
    }
    p.setBrush(QColor(96, 110, 122));
    p.drawRoundedRect(QRectF(6, 46, 8, 5), 2, 2);
    p.drawRoundedRect(QRectF(80, 46, 8, 5), 2, 2);

    const QPainterPath outline = carBody(body);
    QLinearGradient paint(body.topLeft(), body.topRight());
    paint.setColorAt(0, QColor(58, 72, 86));
    paint.setColorAt(0.5, QColor(86, 104, 120));
    paint.setColorAt(1, QColor(58, 72, 86));
    p.setPen(QPen(QColor(168, 184, 196), 1.1));
    p.setBrush(paint);
    p.drawPath(outline);

    // hood line and bumpers
    p.setPen(QPen(QColor(40, 50, 60, 180), 1));
    p.drawLine(QPointF(30, 8), QPointF(30, 36));
    p.drawLine(QPointF(64, 8), QPointF(64, 36));

    // windscreen
    QPainterPath screen;
    screen.moveTo(22, 40);
    screen.lineTo(72, 40);
    screen.lineTo(76, 52);
    screen.lineTo(18, 52);
    screen.closeSubpath();
    QLinearGradient glass(0, 40, 0, 52);
    glass.setColorAt(0, QColor(70, 130, 160));
    glass.setColorAt(1, QColor(24, 54, 72));
    p.setPen(QPen(QColor(20, 30, 38), 1));
    p.setBrush(glass);
    p.drawPath(screen);

    // cabin floor
    const QRectF cabin(19.5, 53.5, 55, 62);
    p.setPen(QPen(QColor(22, 28, 34), 1));
    p.setBrush(QColor(30, 38, 46));
    p.drawRoundedRect(cabin, 4, 4);

    // dashboard and steering wheel
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 26, 32));
    p.drawRect(QRectF(20, 54, 54, 5));
    p.setPen(QPen(QColor(150, 164, 176), 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(27, 57.5, 12, 5));

    // seats
    auto seat = [&p](const QRectF& r) {
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, QColor(128, 142, 154));
        g.setColorAt(1, QColor(88, 100, 112));
        p.setPen(QPen(QColor(24, 30, 36), 1));
        p.setBrush(g);
        p.drawRoundedRect(r, 3, 3);
        p.setBrush(QColor(150, 164, 176));
        p.drawRoundedRect(QRectF(r.left() + r.width() * 0.25, r.bottom() - 3, r.width() * 0.5, 4), 1.5, 1.5);
    };
    seat(QRectF(24.5, 66.5, 18, 19));
    seat(QRectF(51.5, 66.5, 18, 19));
    seat(QRectF(24.5, 94.5, 18, 16));
    seat(QRectF(51.5, 94.5, 18, 16));

    // rear window and boot
    QPainterPath rear;
    rear.moveTo(20, 118);
    rear.lineTo(74, 118);
    rear.lineTo(70, 127);
    rear.lineTo(24, 127);
    rear.closeSubpath();
    p.setPen(QPen(QColor(20, 30, 38), 1));
    p.setBrush(glass);
    p.drawPath(rear);
    p.setPen(QPen(QColor(40, 50, 60, 180), 1));
    p.drawLine(QPointF(22, 131), QPointF(72, 131));

    // speakers: front doors, rear doors, rear deck, subwoofer
    speakerMark(p, QPointF(16, 62), 3.2);
    speakerMark(p, QPointF(78, 62), 3.2);
    speakerMark(p, QPointF(16, 100), 3.2);
    speakerMark(p, QPointF(78, 100), 3.2);
    speakerMark(p, QPointF(30, 124), 2.6);
    speakerMark(p, QPointF(64, 124), 2.6);
    speakerMark(p, QPointF(47, 140), 5);
    p.end();
    save(img, QStringLiteral("car_img"));
    save(greyOut(img), QStringLiteral("car_img_disable"));
}

void drawDelayPad()
{
    // Graphic delay pad (94 x 147): a dim plan of the car with the six
    // speakers at the corners and the middle of the sides, where the pad
    // measures its distances; the listener lines are painted over it.
    const int w = 94, h = 147;
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    prepare(p);
    p.fillRect(img.rect(), QColor(16, 22, 28));
    p.setPen(QPen(QColor(255, 255, 255, 10), 1));
    for (int x = 10; x < w; x += 12)
        p.drawLine(QPointF(x + 0.5, 0), QPointF(x + 0.5, h));
    for (int y = 10; y < h; y += 12)
        p.drawLine(QPointF(0, y + 0.5), QPointF(w, y + 0.5));

    p.setPen(QPen(QColor(86, 106, 120), 1));
    p.setBrush(QColor(30, 40, 50, 160));
    p.drawPath(carBody(QRectF(10.5, 4.5, 73, 138)));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(70, 88, 102), 1));
    p.drawRoundedRect(QRectF(25.5, 52.5, 16, 17), 3, 3);
    p.drawRoundedRect(QRectF(52.5, 52.5, 16, 17), 3, 3);
    p.drawRoundedRect(QRectF(25.5, 84.5, 43, 16), 3, 3);

    const QPointF speakers[] = {{0, 0}, {double(w), 0}, {0, h / 2.0}, {double(w), h / 2.0}, {0, double(h)}, {double(w), double(h)}};
    for (const QPointF& s : speakers) {
        QRadialGradient g(s, 9);
        g.setColorAt(0, withAlpha(kAccent, 150));
        g.setColorAt(1, withAlpha(kAccent, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(s, 9, 9);
        p.setBrush(QColor(150, 226, 250));
        p.drawEllipse(s, 3, 3);
    }
    p.setPen(QPen(kPanelBorder, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, w - 1, h - 1));
    p.end();
    save(img, QStringLiteral("car2_img"));

    // The listener point dragged over the pad (14 x 14).
    auto point = [](const QColor& ring, const QColor& core) {
        QImage img = canvas(14, 14);
        QPainter p(&img);
        prepare(p);
        p.setPen(QPen(ring, 2));
        p.setBrush(QColor(10, 40, 56, 200));
        p.drawEllipse(QPointF(7, 7), 5.5, 5.5);
        p.setPen(Qt::NoPen);
        p.setBrush(core);
        p.drawEllipse(QPointF(7, 7), 2.4, 2.4);
        return img;
    };
    save(point(kAccent, QColor(255, 255, 255)), QStringLiteral("speaker_but"));
    save(point(QColor(140, 230, 255), QColor(255, 255, 255)), QStringLiteral("speaker_but_move"));
    save(point(kQArrowLit, QColor(255, 255, 255)), QStringLiteral("speaker_but_click"));
    save(point(QColor(100, 108, 114), QColor(130, 136, 140)), QStringLiteral("speaker_but_disable"));
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    gOutDir = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(gOutDir)) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }

    drawDialogButtons();
    drawPanelButtons();
    drawPassArrows();
    drawRouteSwitch();
    drawConnectButton();
    drawTitleButtons();
    drawDialogClose();
    drawSmallGlyphs();
    drawQArrows();
    drawMute();
    drawDots();
    drawToggles();
    drawSliders();
    drawWindowBackground();
    drawEqBackgrounds();
    drawBandLegend();
    drawLogo();
    drawProduct();
    drawCar();
    drawDelayPad();

    std::printf("%d pictures written to %s\n", gWritten, argv[1]);
    return 0;
}
