// vlimages: draws the program's images (button icons, header strip images,
// battery levels, folder icons) and writes them as PNG files into a folder,
// at build time, for the resource sources to take in (vlrc -I <folder>).
//
//   vlimages <output folder>
//
// Every picture is drawn by the code below at twice its design size (the
// program scales it down smoothly, and high-density screens get it sharp):
// 64 x 64 for the 32-pixel button icons, 32 x 32 for the 16-pixel images of
// the header strip and the folder tree. Nothing is drawn with fonts, so the
// tool needs no display and no font files.
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QRadialGradient>
#include <QString>

#include <cmath>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

namespace {

using Painter = std::function<void(QPainter&, double)>;

struct Picture {
    const char* file;
    int size;          // pixels of the PNG (square)
    Painter draw;      // draws into a unit square scaled by the argument
};

QPen RoundPen(const QColor& c, double width)
{
    QPen pen(c, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// A round badge with a soft gradient and a darker rim (button icons).
void Badge(QPainter& p, double s, const QColor& light, const QColor& dark)
{
    const QRectF r(0.06 * s, 0.06 * s, 0.88 * s, 0.88 * s);
    QRadialGradient g(QPointF(0.38 * s, 0.32 * s), 0.62 * s);
    g.setColorAt(0.0, light.lighter(125));
    g.setColorAt(0.55, light);
    g.setColorAt(1.0, dark);
    p.setPen(QPen(dark.darker(130), 0.035 * s));
    p.setBrush(g);
    p.drawEllipse(r);
}

void CheckMark(QPainter& p, double s, const QColor& c)
{
    QPainterPath path;
    path.moveTo(0.27 * s, 0.52 * s);
    path.lineTo(0.43 * s, 0.68 * s);
    path.lineTo(0.74 * s, 0.33 * s);
    p.setPen(RoundPen(c, 0.12 * s));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

void Cross(QPainter& p, double s, const QColor& c)
{
    p.setPen(RoundPen(c, 0.12 * s));
    p.drawLine(QPointF(0.33 * s, 0.33 * s), QPointF(0.67 * s, 0.67 * s));
    p.drawLine(QPointF(0.67 * s, 0.33 * s), QPointF(0.33 * s, 0.67 * s));
}

void QuestionMark(QPainter& p, double s, const QColor& c, double width)
{
    QPainterPath hook;
    hook.moveTo(0.35 * s, 0.38 * s);
    hook.cubicTo(0.35 * s, 0.18 * s, 0.66 * s, 0.17 * s, 0.66 * s, 0.37 * s);
    hook.cubicTo(0.66 * s, 0.49 * s, 0.50 * s, 0.50 * s, 0.50 * s, 0.62 * s);
    p.setPen(RoundPen(c, width * s));
    p.setBrush(Qt::NoBrush);
    p.drawPath(hook);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QPointF(0.50 * s, 0.78 * s), width * 0.62 * s, width * 0.62 * s);
}

void Help(QPainter& p, double s)
{
    QLinearGradient g(0, 0, 0, s);
    g.setColorAt(0, QColor(86, 150, 230));
    g.setColorAt(1, QColor(28, 86, 170));
    p.setPen(QPen(QColor(20, 60, 120), 0.05 * s));
    p.setBrush(g);
    p.drawEllipse(QRectF(0.05 * s, 0.05 * s, 0.9 * s, 0.9 * s));
    QuestionMark(p, s, Qt::white, 0.13);
}

void Calculator(QPainter& p, double s)
{
    const QRectF body(0.16 * s, 0.04 * s, 0.68 * s, 0.92 * s);
    QLinearGradient g(0, 0, s, 0);
    g.setColorAt(0, QColor(96, 104, 114));
    g.setColorAt(1, QColor(58, 64, 72));
    p.setPen(QPen(QColor(34, 38, 44), 0.04 * s));
    p.setBrush(g);
    p.drawRoundedRect(body, 0.08 * s, 0.08 * s);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(190, 226, 190));
    p.drawRect(QRectF(0.25 * s, 0.12 * s, 0.50 * s, 0.2 * s));
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            p.setBrush(col == 2 && row == 2 ? QColor(240, 150, 50) : QColor(232, 234, 238));
            p.drawRect(QRectF((0.25 + col * 0.18) * s, (0.40 + row * 0.17) * s, 0.13 * s, 0.12 * s));
        }
    }
}

void Keyboard(QPainter& p, double s)
{
    const QRectF body(0.02 * s, 0.22 * s, 0.96 * s, 0.58 * s);
    p.setPen(QPen(QColor(50, 56, 64), 0.04 * s));
    p.setBrush(QColor(236, 238, 242));
    p.drawRoundedRect(body, 0.08 * s, 0.08 * s);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 78, 90));
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 5; ++col)
            p.drawRect(QRectF((0.10 + col * 0.165) * s, (0.31 + row * 0.15) * s, 0.11 * s, 0.10 * s));
    p.drawRect(QRectF(0.26 * s, 0.61 * s, 0.48 * s, 0.10 * s));
}

// A launcher: three by three rounded tiles.
void StartMenu(QPainter& p, double s)
{
    const QColor tiles[3] = {QColor(30, 120, 200), QColor(40, 160, 90), QColor(230, 140, 30)};
    p.setPen(Qt::NoPen);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            p.setBrush(tiles[(row + col) % 3]);
            p.drawRoundedRect(QRectF((0.06 + col * 0.31) * s, (0.06 + row * 0.31) * s, 0.26 * s, 0.26 * s),
                              0.05 * s, 0.05 * s);
        }
    }
}

// A horizontal battery; level 0..4 bars in the colour, or a mark instead.
void Battery(QPainter& p, double s, int bars, const QColor& fill, int mark)
{
    const QRectF body(0.04 * s, 0.24 * s, 0.82 * s, 0.52 * s);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 66, 74));
    p.drawRect(QRectF(0.86 * s, 0.38 * s, 0.10 * s, 0.24 * s));
    p.setPen(QPen(QColor(60, 66, 74), 0.06 * s));
    p.setBrush(Qt::white);
    p.drawRoundedRect(body, 0.06 * s, 0.06 * s);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    const double w = (0.82 - 0.12) / 4.0;
    for (int i = 0; i < bars; ++i)
        p.drawRect(QRectF((0.10 + i * w) * s, 0.32 * s, (w - 0.04) * s, 0.36 * s));
    if (mark == 1) {   // charging: a lightning bolt
        QPainterPath bolt;
        bolt.moveTo(0.50 * s, 0.14 * s);
        bolt.lineTo(0.30 * s, 0.54 * s);
        bolt.lineTo(0.45 * s, 0.54 * s);
        bolt.lineTo(0.38 * s, 0.88 * s);
        bolt.lineTo(0.62 * s, 0.44 * s);
        bolt.lineTo(0.47 * s, 0.44 * s);
        bolt.closeSubpath();
        p.setPen(QPen(QColor(90, 60, 0), 0.035 * s));
        p.setBrush(QColor(255, 206, 40));
        p.drawPath(bolt);
    } else if (mark == 2) {   // no reading: a question mark
        p.save();
        p.translate(0.07 * s, 0.12 * s);
        p.scale(0.76, 0.76);
        QuestionMark(p, s, QColor(110, 116, 124), 0.14);
        p.restore();
    }
}

// A check box of the layer tree: 0 empty, 1 ticked, 2 partly (some of the
// node's children shown).
void LayerCheck(QPainter& p, double s, int state)
{
    const QRectF box(0.12 * s, 0.12 * s, 0.76 * s, 0.76 * s);
    p.setPen(QPen(QColor(90, 90, 90), 0.08 * s));
    p.setBrush(Qt::white);
    p.drawRect(box);
    if (state == 1) {
        QPainterPath tick;
        tick.moveTo(0.26 * s, 0.52 * s);
        tick.lineTo(0.44 * s, 0.70 * s);
        tick.lineTo(0.76 * s, 0.30 * s);
        p.setPen(QPen(QColor(20, 20, 20), 0.13 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    } else if (state == 2) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 140, 50));
        p.drawRect(QRectF(0.32 * s, 0.32 * s, 0.36 * s, 0.36 * s));
    }
}

void Folder(QPainter& p, double s, bool open)
{
    const QColor edge(150, 110, 20);
    QPainterPath back;
    back.moveTo(0.06 * s, 0.20 * s);
    back.lineTo(0.38 * s, 0.20 * s);
    back.lineTo(0.46 * s, 0.30 * s);
    back.lineTo(0.94 * s, 0.30 * s);
    back.lineTo(0.94 * s, 0.84 * s);
    back.lineTo(0.06 * s, 0.84 * s);
    back.closeSubpath();
    p.setPen(QPen(edge, 0.05 * s));
    p.setBrush(QColor(228, 176, 52));
    p.drawPath(back);
    QLinearGradient g(0, 0.3 * s, 0, 0.84 * s);
    g.setColorAt(0, QColor(255, 222, 120));
    g.setColorAt(1, QColor(246, 190, 64));
    p.setBrush(g);
    if (open) {
        QPainterPath front;
        front.moveTo(0.18 * s, 0.44 * s);
        front.lineTo(0.99 * s, 0.44 * s);
        front.lineTo(0.86 * s, 0.84 * s);
        front.lineTo(0.06 * s, 0.84 * s);
        front.closeSubpath();
        p.drawPath(front);
    } else {
        p.drawRect(QRectF(0.06 * s, 0.38 * s, 0.88 * s, 0.46 * s));
    }
}

// The root of a storage device: a drive box with a status light.
void StorageRoot(QPainter& p, double s)
{
    QLinearGradient g(0, 0.3 * s, 0, 0.8 * s);
    g.setColorAt(0, QColor(214, 220, 228));
    g.setColorAt(1, QColor(150, 158, 170));
    p.setPen(QPen(QColor(70, 76, 86), 0.05 * s));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(0.06 * s, 0.30 * s, 0.88 * s, 0.44 * s), 0.08 * s, 0.08 * s);
    p.setPen(QPen(QColor(110, 116, 126), 0.04 * s));
    p.drawLine(QPointF(0.14 * s, 0.60 * s), QPointF(0.62 * s, 0.60 * s));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 200, 80));
    p.drawEllipse(QPointF(0.80 * s, 0.60 * s), 0.06 * s, 0.06 * s);
}

std::vector<Picture> Pictures()
{
    const QColor grey(196, 198, 202), greyDark(150, 152, 156);
    return {
        // Bottom buttons of the dialog base: OK and Cancel, normal and disabled.
        {"ok.png", 64, [](QPainter& p, double s) { Badge(p, s, QColor(72, 178, 88), QColor(26, 118, 46)); CheckMark(p, s, Qt::white); }},
        {"ok_disabled.png", 64, [=](QPainter& p, double s) { Badge(p, s, grey, greyDark); CheckMark(p, s, QColor(245, 245, 245)); }},
        {"cancel.png", 64, [](QPainter& p, double s) { Badge(p, s, QColor(222, 80, 70), QColor(160, 32, 28)); Cross(p, s, Qt::white); }},
        {"cancel_disabled.png", 64, [=](QPainter& p, double s) { Badge(p, s, grey, greyDark); Cross(p, s, QColor(245, 245, 245)); }},
        // Header strip.
        {"header_help.png", 32, Help},
        {"header_calculator.png", 32, Calculator},
        {"header_keyboard.png", 32, Keyboard},
        {"header_start.png", 32, StartMenu},
        {"battery_high.png", 32, [](QPainter& p, double s) { Battery(p, s, 4, QColor(52, 170, 72), 0); }},
        {"battery_low.png", 32, [](QPainter& p, double s) { Battery(p, s, 1, QColor(214, 52, 40), 0); }},
        {"battery_charging.png", 32, [](QPainter& p, double s) { Battery(p, s, 3, QColor(52, 170, 72), 1); }},
        {"battery_unknown.png", 32, [](QPainter& p, double s) { Battery(p, s, 0, Qt::transparent, 2); }},
        // Folder tree of the file browser.
        {"folder.png", 32, [](QPainter& p, double s) { Folder(p, s, false); }},
        {"layer_unchecked.png", 16, [](QPainter& p, double s) { LayerCheck(p, s, 0); }},
        {"layer_checked.png", 16, [](QPainter& p, double s) { LayerCheck(p, s, 1); }},
        {"layer_partly.png", 16, [](QPainter& p, double s) { LayerCheck(p, s, 2); }},
        {"layer_root.png", 16, [](QPainter& p, double s) { Folder(p, s, false); }},
        {"folder_open.png", 32, [](QPainter& p, double s) { Folder(p, s, true); }},
        {"storage_root.png", 32, StorageRoot},
    };
}


// ---- Control bar icons ------------------------------------------------------------------------
// The icons of the frame's control bars (topo bars, view control bar,
// instrument bar), 64 x 64 for 32-pixel buttons. Dark slate line work with
// one accent colour each, so they read on the bars' light gradient.

namespace bars {

const QColor kInk(38, 54, 74);
const QColor kBlue(30, 112, 204);
const QColor kGreen(38, 150, 72);
const QColor kOrange(232, 138, 28);
const QColor kRed(204, 52, 40);

QPointF P(double x, double y, double s) { return QPointF(x * s, y * s); }

void Node(QPainter& p, double s, double x, double y, const QColor& c)
{
    p.setPen(QPen(kInk, 0.035 * s));
    p.setBrush(c);
    p.drawEllipse(P(x, y, s), 0.075 * s, 0.075 * s);
}

// Linework toggles: a straight segment, a smooth curve, a point on an arc.
void Straight(QPainter& p, double s)
{
    p.setPen(RoundPen(kBlue, 0.08 * s));
    p.drawLine(P(0.16, 0.80, s), P(0.84, 0.22, s));
    Node(p, s, 0.16, 0.80, Qt::white);
    Node(p, s, 0.84, 0.22, kOrange);
}

void Smooth(QPainter& p, double s)
{
    QPainterPath c;
    c.moveTo(P(0.12, 0.78, s));
    c.cubicTo(P(0.30, 0.10, s), P(0.62, 0.95, s), P(0.88, 0.24, s));
    p.setPen(RoundPen(kBlue, 0.08 * s));
    p.setBrush(Qt::NoBrush);
    p.drawPath(c);
    Node(p, s, 0.12, 0.78, Qt::white);
    Node(p, s, 0.88, 0.24, kOrange);
}

void ArcPoint(QPainter& p, double s)
{
    p.setPen(RoundPen(kBlue, 0.08 * s));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(0.14 * s, 0.26 * s, 0.72 * s, 0.90 * s), 20 * 16, 140 * 16);
    Node(p, s, 0.50, 0.26, kOrange);
}

// A prism on a pole (side shot, measuring).
void Prism(QPainter& p, double s, const QColor& accent)
{
    p.setPen(RoundPen(kInk, 0.06 * s));
    p.drawLine(P(0.50, 0.50, s), P(0.50, 0.94, s));
    QRadialGradient g(P(0.44, 0.26, s), 0.3 * s);
    g.setColorAt(0, accent.lighter(150));
    g.setColorAt(1, accent);
    p.setPen(QPen(kInk, 0.04 * s));
    p.setBrush(g);
    p.drawEllipse(P(0.50, 0.32, s), 0.22 * s, 0.22 * s);
    p.setBrush(Qt::white);
    p.drawEllipse(P(0.50, 0.32, s), 0.08 * s, 0.08 * s);
}

// Two arrows: towards each other (compact) or apart (full bar).
void Arrows(QPainter& p, double s, bool inwards)
{
    p.setPen(RoundPen(kInk, 0.08 * s));
    p.drawLine(P(0.14, 0.5, s), P(0.86, 0.5, s));
    const double a = inwards ? 0.42 : 0.14, b = inwards ? 0.58 : 0.86;
    const double d = inwards ? -0.14 : 0.14;
    p.drawLine(P(a, 0.5, s), P(a + d, 0.34, s));
    p.drawLine(P(a, 0.5, s), P(a + d, 0.66, s));
    p.drawLine(P(b, 0.5, s), P(b - d, 0.34, s));
    p.drawLine(P(b, 0.5, s), P(b - d, 0.66, s));
    p.setPen(RoundPen(kBlue, 0.05 * s));
    p.drawLine(P(0.06, 0.2, s), P(0.06, 0.8, s));
    p.drawLine(P(0.94, 0.2, s), P(0.94, 0.8, s));
}

// The menu's home page: a house.
void Home(QPainter& p, double s)
{
    QPainterPath h;
    h.moveTo(P(0.10, 0.50, s));
    h.lineTo(P(0.50, 0.12, s));
    h.lineTo(P(0.90, 0.50, s));
    h.lineTo(P(0.78, 0.50, s));
    h.lineTo(P(0.78, 0.88, s));
    h.lineTo(P(0.22, 0.88, s));
    h.lineTo(P(0.22, 0.50, s));
    h.closeSubpath();
    QLinearGradient g(0, 0.1 * s, 0, 0.9 * s);
    g.setColorAt(0, kBlue.lighter(140));
    g.setColorAt(1, kBlue);
    p.setPen(QPen(kInk, 0.05 * s));
    p.setBrush(g);
    p.drawPath(h);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(0.42 * s, 0.60 * s, 0.16 * s, 0.28 * s));
}

// Page switch: a chevron to the right (next) or left (back).
void Chevron(QPainter& p, double s, bool right)
{
    p.setPen(RoundPen(kBlue, 0.12 * s));
    const double x0 = right ? 0.30 : 0.70, x1 = right ? 0.66 : 0.34;
    p.drawLine(P(x0, 0.20, s), P(x1, 0.50, s));
    p.drawLine(P(x1, 0.50, s), P(x0, 0.80, s));
}

// A magnifier, with a plus or a dashed window.
void Magnifier(QPainter& p, double s, bool window)
{
    if (window) {
        QPen dash(kOrange, 0.05 * s);
        dash.setDashPattern({2, 1.5});
        p.setPen(dash);
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(0.04 * s, 0.04 * s, 0.56 * s, 0.50 * s));
    }
    p.setPen(RoundPen(kInk, 0.12 * s));
    p.drawLine(P(0.60, 0.60, s), P(0.88, 0.88, s));
    p.setPen(QPen(kInk, 0.07 * s));
    p.setBrush(QColor(220, 236, 252, 220));
    p.drawEllipse(P(0.42, 0.42, s), 0.27 * s, 0.27 * s);
    if (!window) {
        p.setPen(RoundPen(kBlue, 0.07 * s));
        p.drawLine(P(0.30, 0.42, s), P(0.54, 0.42, s));
        p.drawLine(P(0.42, 0.30, s), P(0.42, 0.54, s));
    }
}

// Pan: four arrows from the centre.
void Pan(QPainter& p, double s)
{
    p.setPen(RoundPen(kInk, 0.07 * s));
    p.drawLine(P(0.5, 0.1, s), P(0.5, 0.9, s));
    p.drawLine(P(0.1, 0.5, s), P(0.9, 0.5, s));
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    for (int i = 0; i < 4; ++i) {
        p.save();
        p.translate(0.5 * s, 0.5 * s);
        p.rotate(90.0 * i);
        QPainterPath head;
        head.moveTo(0, -0.46 * s);
        head.lineTo(0.14 * s, -0.26 * s);
        head.lineTo(-0.14 * s, -0.26 * s);
        head.closeSubpath();
        p.drawPath(head);
        p.restore();
    }
    p.setBrush(Qt::white);
    p.setPen(QPen(kInk, 0.04 * s));
    p.drawEllipse(P(0.5, 0.5, s), 0.08 * s, 0.08 * s);
}

// A map sheet seen from above, with a north arrow (top view).
void TopView(QPainter& p, double s)
{
    p.setPen(QPen(kInk, 0.05 * s));
    p.setBrush(QColor(236, 244, 232));
    p.drawRect(QRectF(0.10 * s, 0.14 * s, 0.80 * s, 0.76 * s));
    p.setPen(QPen(QColor(150, 170, 150), 0.03 * s));
    for (int i = 1; i < 3; ++i) {
        p.drawLine(P(0.10 + i * 0.266, 0.14, s), P(0.10 + i * 0.266, 0.90, s));
        p.drawLine(P(0.10, 0.14 + i * 0.253, s), P(0.90, 0.14 + i * 0.253, s));
    }
    QPainterPath n;
    n.moveTo(P(0.50, 0.22, s));
    n.lineTo(P(0.64, 0.74, s));
    n.lineTo(P(0.50, 0.62, s));
    n.lineTo(P(0.36, 0.74, s));
    n.closeSubpath();
    p.setPen(QPen(kInk, 0.03 * s));
    p.setBrush(kRed);
    p.drawPath(n);
}

// Previous view: a curved arrow back.
void PreviousView(QPainter& p, double s)
{
    QPainterPath a;
    a.moveTo(P(0.80, 0.78, s));
    a.cubicTo(P(0.86, 0.30, s), P(0.50, 0.18, s), P(0.26, 0.36, s));
    p.setPen(RoundPen(kBlue, 0.10 * s));
    p.setBrush(Qt::NoBrush);
    p.drawPath(a);
    QPainterPath head;
    head.moveTo(P(0.10, 0.46, s));
    head.lineTo(P(0.20, 0.18, s));
    head.lineTo(P(0.38, 0.44, s));
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawPath(head);
}

// Observation bar: a readout panel with three rows; shown: rows in green.
void Readout(QPainter& p, double s, bool shown)
{
    p.setPen(QPen(kInk, 0.05 * s));
    p.setBrush(QColor(250, 252, 255));
    p.drawRoundedRect(QRectF(0.08 * s, 0.14 * s, 0.84 * s, 0.72 * s), 0.08 * s, 0.08 * s);
    for (int i = 0; i < 3; ++i) {
        const double y = 0.30 + i * 0.20;
        p.setPen(RoundPen(QColor(120, 130, 144), 0.06 * s));
        p.drawLine(P(0.18, y, s), P(0.36, y, s));
        p.setPen(RoundPen(shown ? kGreen : kBlue, 0.07 * s));
        p.drawLine(P(0.46, y, s), P(0.82, y, s));
    }
}

// Colour lock: a padlock.
void Padlock(QPainter& p, double s)
{
    p.setPen(RoundPen(kInk, 0.09 * s));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(0.28 * s, 0.10 * s, 0.44 * s, 0.50 * s), 0, 180 * 16);
    p.drawLine(P(0.28, 0.35, s), P(0.28, 0.46, s));
    p.drawLine(P(0.72, 0.35, s), P(0.72, 0.46, s));
    QLinearGradient g(0, 0.45 * s, 0, 0.9 * s);
    g.setColorAt(0, QColor(255, 210, 90));
    g.setColorAt(1, kOrange);
    p.setPen(QPen(kInk, 0.05 * s));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(0.18 * s, 0.44 * s, 0.64 * s, 0.46 * s), 0.06 * s, 0.06 * s);
    p.setBrush(kInk);
    p.drawEllipse(P(0.5, 0.64, s), 0.06 * s, 0.06 * s);
}

// 3D: a cube.
void Cube(QPainter& p, double s)
{
    const QPointF top[4] = {P(0.50, 0.10, s), P(0.88, 0.28, s), P(0.50, 0.46, s), P(0.12, 0.28, s)};
    const QPointF left[4] = {P(0.12, 0.28, s), P(0.50, 0.46, s), P(0.50, 0.92, s), P(0.12, 0.74, s)};
    const QPointF right[4] = {P(0.50, 0.46, s), P(0.88, 0.28, s), P(0.88, 0.74, s), P(0.50, 0.92, s)};
    p.setPen(QPen(kInk, 0.045 * s));
    p.setBrush(kBlue.lighter(170));
    p.drawPolygon(top, 4);
    p.setBrush(kBlue.lighter(120));
    p.drawPolygon(left, 4);
    p.setBrush(kBlue);
    p.drawPolygon(right, 4);
}

// Program settings: a gear.
void Gear(QPainter& p, double s)
{
    QPainterPath g;
    const int teeth = 8;
    for (int i = 0; i < teeth * 2; ++i) {
        const double a = i * 3.14159265358979 / teeth;
        const double r = (i % 2 == 0) ? 0.42 : 0.32;
        const double a0 = a - 0.16, a1 = a + 0.16;
        const QPointF p0(0.5 * s + r * s * std::cos(a0), 0.5 * s + r * s * std::sin(a0));
        const QPointF p1(0.5 * s + r * s * std::cos(a1), 0.5 * s + r * s * std::sin(a1));
        if (i == 0)
            g.moveTo(p0);
        else
            g.lineTo(p0);
        g.lineTo(p1);
    }
    g.closeSubpath();
    g.addEllipse(P(0.5, 0.5, s), 0.13 * s, 0.13 * s);
    g.setFillRule(Qt::OddEvenFill);
    p.setPen(QPen(kInk, 0.04 * s));
    p.setBrush(QColor(140, 152, 168));
    p.drawPath(g);
}

// Units: a ruler with its graduations.
void Ruler(QPainter& p, double s)
{
    p.save();
    p.translate(0.5 * s, 0.5 * s);
    p.rotate(-35);
    QLinearGradient g(0, -0.14 * s, 0, 0.14 * s);
    g.setColorAt(0, QColor(255, 224, 120));
    g.setColorAt(1, kOrange);
    p.setPen(QPen(kInk, 0.04 * s));
    p.setBrush(g);
    p.drawRect(QRectF(-0.44 * s, -0.14 * s, 0.88 * s, 0.28 * s));
    p.setPen(RoundPen(kInk, 0.035 * s));
    for (int i = 0; i < 9; ++i) {
        const double x = -0.36 + i * 0.09;
        p.drawLine(QPointF(x * s, -0.14 * s), QPointF(x * s, (i % 2 == 0 ? -0.01 : -0.06) * s));
    }
    p.restore();
}

// Coordinate system: two axes, a grid and a located point.
void Axes(QPainter& p, double s)
{
    p.setPen(QPen(QColor(170, 184, 200), 0.025 * s));
    for (int i = 1; i <= 3; ++i) {
        const double v = 0.16 + i * 0.18;
        p.drawLine(P(v, 0.12, s), P(v, 0.84, s));
        p.drawLine(P(0.16, 0.84 - i * 0.18, s), P(0.88, 0.84 - i * 0.18, s));
    }
    p.setPen(RoundPen(kInk, 0.07 * s));
    p.drawLine(P(0.16, 0.08, s), P(0.16, 0.84, s));
    p.drawLine(P(0.16, 0.84, s), P(0.92, 0.84, s));
    p.drawLine(P(0.16, 0.08, s), P(0.10, 0.18, s));
    p.drawLine(P(0.16, 0.08, s), P(0.22, 0.18, s));
    p.drawLine(P(0.92, 0.84, s), P(0.82, 0.78, s));
    p.drawLine(P(0.92, 0.84, s), P(0.82, 0.90, s));
    Node(p, s, 0.62, 0.38, kRed);
}

// Job information: a clipboard with written lines.
void Clipboard(QPainter& p, double s)
{
    p.setPen(QPen(kInk, 0.04 * s));
    p.setBrush(QColor(196, 150, 96));
    p.drawRoundedRect(QRectF(0.16 * s, 0.10 * s, 0.68 * s, 0.82 * s), 0.06 * s, 0.06 * s);
    p.setBrush(QColor(250, 252, 255));
    p.drawRect(QRectF(0.24 * s, 0.20 * s, 0.52 * s, 0.64 * s));
    p.setBrush(QColor(140, 152, 168));
    p.drawRoundedRect(QRectF(0.36 * s, 0.05 * s, 0.28 * s, 0.12 * s), 0.03 * s, 0.03 * s);
    p.setPen(RoundPen(kBlue, 0.05 * s));
    for (int i = 0; i < 4; ++i) {
        const double y = 0.32 + i * 0.13;
        p.drawLine(P(0.32, y, s), P(i == 3 ? 0.54 : 0.68, y, s));
    }
}

// Background layers: three stacked sheets.
void Layers(QPainter& p, double s)
{
    const QColor colours[3] = {kGreen, kOrange, kBlue};
    for (int i = 0; i < 3; ++i) {
        const double y = 0.62 - i * 0.18;
        const QPointF sheet[4] = {P(0.50, y - 0.16, s), P(0.90, y, s), P(0.50, y + 0.16, s), P(0.10, y, s)};
        p.setPen(QPen(kInk, 0.04 * s));
        p.setBrush(colours[i]);
        p.drawPolygon(sheet, 4);
    }
}

// Surfaces: a triangulated patch.
void Surface(QPainter& p, double s)
{
    const QPointF v[6] = {P(0.08, 0.70, s), P(0.36, 0.30, s), P(0.62, 0.84, s),
                          P(0.70, 0.20, s), P(0.92, 0.58, s), P(0.30, 0.92, s)};
    const int tris[5][3] = {{0, 1, 2}, {1, 3, 2}, {3, 4, 2}, {0, 2, 5}, {1, 3, 1}};
    const QColor shades[4] = {QColor(120, 180, 110), QColor(150, 200, 120), QColor(96, 160, 96), QColor(170, 210, 140)};
    p.setPen(QPen(kInk, 0.035 * s));
    for (int i = 0; i < 4; ++i) {
        const QPointF t[3] = {v[tris[i][0]], v[tris[i][1]], v[tris[i][2]]};
        p.setBrush(shades[i]);
        p.drawPolygon(t, 3);
    }
}

// Look at point: cross hairs.
void CrossHair(QPainter& p, double s)
{
    p.setPen(QPen(kRed, 0.07 * s));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(P(0.5, 0.5, s), 0.30 * s, 0.30 * s);
    p.setPen(RoundPen(kInk, 0.06 * s));
    p.drawLine(P(0.5, 0.06, s), P(0.5, 0.34, s));
    p.drawLine(P(0.5, 0.66, s), P(0.5, 0.94, s));
    p.drawLine(P(0.06, 0.5, s), P(0.34, 0.5, s));
    p.drawLine(P(0.66, 0.5, s), P(0.94, 0.5, s));
}

// A station along an alignment: a small ring with a dot.
void StationTick(QPainter& p, double s)
{
    p.setPen(QPen(QColor(20, 60, 150), 0.14 * s));
    p.setBrush(QColor(255, 255, 255));
    p.drawEllipse(P(0.5, 0.5, s), 0.34 * s, 0.34 * s);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 60, 150));
    p.drawEllipse(P(0.5, 0.5, s), 0.12 * s, 0.12 * s);
}

// The occupied station of the setup: a tripod triangle round a centre dot.
void SetupStation(QPainter& p, double s)
{
    const QPolygonF triangle({P(0.5, 0.08, s), P(0.92, 0.86, s), P(0.08, 0.86, s)});
    p.setPen(QPen(QColor(150, 30, 30), 0.1 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(255, 235, 120));
    p.drawPolygon(triangle);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(150, 30, 30));
    p.drawEllipse(P(0.5, 0.6, s), 0.1 * s, 0.1 * s);
}

// The backsight of the setup: a target with cross hairs; the legacy form
// is a plain square target.
void SetupBacksight(QPainter& p, double s, bool legacy)
{
    p.setPen(QPen(QColor(20, 110, 40), 0.1 * s));
    p.setBrush(QColor(255, 255, 255));
    if (legacy)
        p.drawRect(QRectF(0.14 * s, 0.14 * s, 0.72 * s, 0.72 * s));
    else
        p.drawEllipse(P(0.5, 0.5, s), 0.38 * s, 0.38 * s);
    p.setPen(QPen(QColor(20, 110, 40), 0.07 * s));
    p.drawLine(P(0.5, 0.04, s), P(0.5, 0.96, s));
    p.drawLine(P(0.04, 0.5, s), P(0.96, 0.5, s));
}

// A total station on its tripod.
void TotalStation(QPainter& p, double s, const QColor& accent)
{
    p.setPen(RoundPen(kInk, 0.05 * s));
    p.drawLine(P(0.50, 0.62, s), P(0.22, 0.96, s));
    p.drawLine(P(0.50, 0.62, s), P(0.78, 0.96, s));
    p.drawLine(P(0.50, 0.62, s), P(0.50, 0.96, s));
    QLinearGradient g(0, 0.1 * s, 0, 0.6 * s);
    g.setColorAt(0, accent.lighter(150));
    g.setColorAt(1, accent);
    p.setPen(QPen(kInk, 0.045 * s));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(0.26 * s, 0.16 * s, 0.48 * s, 0.46 * s), 0.06 * s, 0.06 * s);
    p.setBrush(QColor(40, 44, 52));
    p.drawEllipse(P(0.50, 0.36, s), 0.11 * s, 0.11 * s);
    p.setBrush(QColor(120, 200, 255));
    p.drawEllipse(P(0.50, 0.36, s), 0.05 * s, 0.05 * s);
}

// Connect: two plug halves with a green link.
void Connect(QPainter& p, double s)
{
    p.setPen(QPen(kInk, 0.045 * s));
    p.setBrush(QColor(200, 206, 214));
    p.drawRoundedRect(QRectF(0.06 * s, 0.34 * s, 0.30 * s, 0.32 * s), 0.05 * s, 0.05 * s);
    p.drawRoundedRect(QRectF(0.64 * s, 0.34 * s, 0.30 * s, 0.32 * s), 0.05 * s, 0.05 * s);
    p.setPen(RoundPen(kInk, 0.06 * s));
    p.drawLine(P(0.36, 0.42, s), P(0.46, 0.42, s));
    p.drawLine(P(0.36, 0.58, s), P(0.46, 0.58, s));
    p.setPen(RoundPen(kGreen, 0.08 * s));
    p.drawLine(P(0.52, 0.50, s), P(0.64, 0.50, s));
    p.setPen(QPen(kGreen, 0.05 * s));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(0.30 * s, 0.10 * s, 0.40 * s, 0.30 * s), 30 * 16, 120 * 16);
}

// Measure: a red target with a beam.
void Measure(QPainter& p, double s, bool enabled)
{
    const QColor ring = enabled ? kRed : QColor(170, 172, 176);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i) {
        p.setBrush(i % 2 == 0 ? ring : QColor(255, 255, 255));
        const double r = 0.40 - i * 0.12;
        p.drawEllipse(P(0.5, 0.5, s), r * s, r * s);
    }
    p.setBrush(enabled ? kInk : QColor(150, 152, 156));
    p.drawEllipse(P(0.5, 0.5, s), 0.06 * s, 0.06 * s);
}

// Tracking: a target with circling arrows.
void Track(QPainter& p, double s)
{
    p.setPen(RoundPen(kBlue, 0.07 * s));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(0.12 * s, 0.12 * s, 0.76 * s, 0.76 * s), 30 * 16, 120 * 16);
    p.drawArc(QRectF(0.12 * s, 0.12 * s, 0.76 * s, 0.76 * s), 210 * 16, 120 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    p.drawEllipse(P(0.5, 0.5, s), 0.13 * s, 0.13 * s);
}

// Staking: a wooden stake with a flag.
void Stake(QPainter& p, double s)
{
    p.setPen(QPen(kInk, 0.04 * s));
    p.setBrush(QColor(196, 150, 90));
    const QPointF post[5] = {P(0.42, 0.14, s), P(0.56, 0.14, s), P(0.56, 0.78, s), P(0.49, 0.94, s), P(0.42, 0.78, s)};
    p.drawPolygon(post, 5);
    p.setBrush(kOrange);
    const QPointF flag[3] = {P(0.56, 0.16, s), P(0.90, 0.26, s), P(0.56, 0.38, s)};
    p.drawPolygon(flag, 3);
}

// Target search: a prism in cross hairs, with a side arrow (-1 left, 1
// right, 0 none); locked draws the cross hairs closed in green.
void SearchTarget(QPainter& p, double s, int side, bool locked)
{
    const QColor hair = locked ? QColor(40, 150, 60) : kBlue;
    p.setPen(RoundPen(hair, 0.06 * s));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(P(0.5, 0.5, s), 0.30 * s, 0.30 * s);
    const double gap = locked ? 0.0 : 0.12;
    p.drawLine(P(0.5, 0.08, s), P(0.5, 0.38 - gap * 0.3, s));
    p.drawLine(P(0.5, 0.62 + gap * 0.3, s), P(0.5, 0.92, s));
    p.drawLine(P(0.08, 0.5, s), P(0.38 - gap * 0.3, 0.5, s));
    p.drawLine(P(0.62 + gap * 0.3, 0.5, s), P(0.92, 0.5, s));
    p.setPen(Qt::NoPen);
    p.setBrush(kOrange);
    p.drawEllipse(P(0.5, 0.5, s), 0.10 * s, 0.10 * s);
    if (side != 0) {
        p.setBrush(kRed);
        const double x = side < 0 ? 0.04 : 0.96;
        const double d = side < 0 ? 0.16 : -0.16;
        const QPointF arrow[3] = {P(x, 0.18, s), P(x + d, 0.06, s), P(x + d, 0.30, s)};
        p.drawPolygon(arrow, 3);
    }
}

// Drawing: a pencil.
void Pencil(QPainter& p, double s)
{
    p.save();
    p.translate(0.5 * s, 0.5 * s);
    p.rotate(45);
    p.setPen(QPen(kInk, 0.04 * s));
    p.setBrush(kOrange);
    p.drawRect(QRectF(-0.10 * s, -0.40 * s, 0.20 * s, 0.56 * s));
    p.setBrush(QColor(240, 210, 160));
    const QPointF tip[3] = {QPointF(-0.10 * s, 0.16 * s), QPointF(0.10 * s, 0.16 * s), QPointF(0, 0.40 * s)};
    p.drawPolygon(tip, 3);
    p.restore();
}

// Inverse: two points joined by a dimension line.
void Inverse(QPainter& p, double s)
{
    QPen dash(kBlue, 0.06 * s);
    dash.setDashPattern({2, 1.2});
    p.setPen(dash);
    p.drawLine(P(0.20, 0.76, s), P(0.80, 0.24, s));
    Node(p, s, 0.20, 0.76, kGreen);
    Node(p, s, 0.80, 0.24, kRed);
}

// Offsets: a line with a perpendicular to a point.
void Offset(QPainter& p, double s)
{
    p.setPen(RoundPen(kInk, 0.07 * s));
    p.drawLine(P(0.08, 0.80, s), P(0.92, 0.80, s));
    QPen dash(kBlue, 0.05 * s);
    dash.setDashPattern({2, 1.2});
    p.setPen(dash);
    p.drawLine(P(0.55, 0.80, s), P(0.55, 0.28, s));
    Node(p, s, 0.55, 0.24, kOrange);
}

// Point pattern: a grid of points.
void Pattern(QPainter& p, double s)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            Node(p, s, 0.22 + c * 0.28, 0.22 + r * 0.28, (r + c) % 2 ? kBlue : kOrange);
}

// Figure node marks of the map's active figure: a square for a straight
// node, a circle for an arc's centre, a diamond for a point on an arc, a
// triangle for a smooth node, and a ringed disc for the figure's last node.
void NodeMark(QPainter& p, double s, int shape)
{
    p.setPen(QPen(kInk, 0.10 * s));
    p.setBrush(shape == 4 ? kOrange : QColor(Qt::white));
    switch (shape) {
    case 0:
        p.drawRect(QRectF(0.2 * s, 0.2 * s, 0.6 * s, 0.6 * s));
        break;
    case 1:
        p.drawEllipse(P(0.5, 0.5, s), 0.32 * s, 0.32 * s);
        p.drawLine(P(0.5, 0.3, s), P(0.5, 0.7, s));
        p.drawLine(P(0.3, 0.5, s), P(0.7, 0.5, s));
        break;
    case 2: {
        const QPointF d[] = {P(0.5, 0.12, s), P(0.88, 0.5, s), P(0.5, 0.88, s), P(0.12, 0.5, s)};
        p.drawPolygon(d, 4);
        break;
    }
    case 3: {
        const QPointF t[] = {P(0.5, 0.14, s), P(0.86, 0.82, s), P(0.14, 0.82, s)};
        p.drawPolygon(t, 3);
        break;
    }
    default:
        p.drawEllipse(P(0.5, 0.5, s), 0.36 * s, 0.36 * s);
        p.setBrush(kInk);
        p.drawEllipse(P(0.5, 0.5, s), 0.12 * s, 0.12 * s);
        break;
    }
}

// Group codes: how a group moves on (back and forth with the direction in
// force drawn strong, forward or backward round, not at all), a code without
// a line, and the digits of the code buttons' shortcut keys.
void Arrow(QPainter& p, double s, double y, bool right, const QColor& c)
{
    p.setPen(RoundPen(c, 0.09 * s));
    p.drawLine(P(0.16, y, s), P(0.84, y, s));
    const double tip = right ? 0.84 : 0.16, d = right ? -0.16 : 0.16;
    p.drawLine(P(tip, y, s), P(tip + d, y - 0.13, s));
    p.drawLine(P(tip, y, s), P(tip + d, y + 0.13, s));
}

void BackAndForth(QPainter& p, double s, bool forward)
{
    const QColor faint(150, 160, 172);
    Arrow(p, s, 0.32, true, forward ? kBlue : faint);
    Arrow(p, s, 0.70, false, forward ? faint : kBlue);
}

void Round(QPainter& p, double s, bool forward)
{
    p.setPen(RoundPen(kGreen, 0.08 * s));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(0.18 * s, 0.18 * s, 0.64 * s, 0.64 * s), 120 * 16, 300 * 16);
    Arrow(p, s, 0.5, forward, kBlue);
}

void Stay(QPainter& p, double s)
{
    p.setPen(QPen(kInk, 0.04 * s));
    p.setBrush(kOrange);
    p.drawEllipse(P(0.5, 0.5, s), 0.30 * s, 0.30 * s);
    p.setPen(RoundPen(Qt::white, 0.09 * s));
    p.drawLine(P(0.42, 0.36, s), P(0.42, 0.64, s));
    p.drawLine(P(0.58, 0.36, s), P(0.58, 0.64, s));
}

void NoLine(QPainter& p, double s)
{
    Node(p, s, 0.22, 0.72, Qt::white);
    Node(p, s, 0.78, 0.28, kOrange);
    p.setPen(RoundPen(kRed, 0.07 * s));
    p.drawLine(P(0.36, 0.36, s), P(0.64, 0.64, s));
    p.drawLine(P(0.36, 0.64, s), P(0.64, 0.36, s));
}

void UpDown(QPainter& p, double s, bool up)
{
    p.setPen(RoundPen(kInk, 0.10 * s));
    const double y0 = up ? 0.70 : 0.30, y1 = up ? 0.30 : 0.70;
    p.drawLine(P(0.5, y0, s), P(0.5, y1, s));
    p.drawLine(P(0.5, y1, s), P(0.30, y1 + (up ? 0.2 : -0.2), s));
    p.drawLine(P(0.5, y1, s), P(0.70, y1 + (up ? 0.2 : -0.2), s));
}

// A digit as the seven segments of a display.
void Digit(QPainter& p, double s, int digit)
{
    static const int kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    const QPointF a(0.30, 0.14), b(0.70, 0.14), c(0.30, 0.50), d(0.70, 0.50), e(0.30, 0.86), f(0.70, 0.86);
    const QPointF ends[7][2] = {{a, b}, {b, d}, {d, f}, {e, f}, {c, e}, {a, c}, {c, d}};
    p.setPen(RoundPen(kInk, 0.12 * s));
    for (int i = 0; i < 7; ++i)
        if (kSegments[digit % 10] & (1 << i))
            p.drawLine(ends[i][0] * s, ends[i][1] * s);
}

} // namespace bars

std::vector<Picture> BarPictures()
{
    using namespace bars;
    return {
        {"bar_line_straight.png", 64, Straight},
        {"bar_line_smooth.png", 64, Smooth},
        {"bar_line_arcpoint.png", 64, ArcPoint},
        {"bar_sideshot.png", 64, [](QPainter& p, double s) { Prism(p, s, kOrange); }},
        {"bar_compact.png", 64, [](QPainter& p, double s) { Arrows(p, s, true); }},
        {"bar_expand.png", 64, [](QPainter& p, double s) { Arrows(p, s, false); }},
        {"bar_home.png", 64, Home},
        {"bar_page_next.png", 64, [](QPainter& p, double s) { Chevron(p, s, true); }},
        {"bar_page_back.png", 64, [](QPainter& p, double s) { Chevron(p, s, false); }},
        {"bar_topview.png", 64, TopView},
        {"bar_zoom.png", 64, [](QPainter& p, double s) { Magnifier(p, s, false); }},
        {"bar_zoomwindow.png", 64, [](QPainter& p, double s) { Magnifier(p, s, true); }},
        {"bar_pan.png", 64, Pan},
        {"bar_previous.png", 64, PreviousView},
        {"bar_readout.png", 64, [](QPainter& p, double s) { Readout(p, s, false); }},
        {"bar_readout_on.png", 64, [](QPainter& p, double s) { Readout(p, s, true); }},
        {"bar_colourlock.png", 64, Padlock},
        {"bar_3d.png", 64, Cube},
        {"bar_settings.png", 64, Gear},
        {"bar_layers.png", 64, Layers},
        {"bar_surfaces.png", 64, Surface},
        {"bar_help.png", 64, Help},
        {"bar_lookat.png", 64, CrossHair},
        {"bar_instrument.png", 64, [](QPainter& p, double s) { TotalStation(p, s, QColor(232, 196, 40)); }},
        {"bar_connect.png", 64, Connect},
        {"bar_measure.png", 64, [](QPainter& p, double s) { Measure(p, s, true); }},
        {"bar_measure_disabled.png", 64, [](QPainter& p, double s) { Measure(p, s, false); }},
        {"bar_track.png", 64, Track},
        {"bar_stake.png", 64, Stake},
        {"bar_prism.png", 64, [](QPainter& p, double s) { Prism(p, s, kOrange); }},
        {"bar_search.png", 64, [](QPainter& p, double s) { SearchTarget(p, s, 0, false); }},
        {"bar_locked.png", 64, [](QPainter& p, double s) { SearchTarget(p, s, 0, true); }},
        {"bar_search_right.png", 64, [](QPainter& p, double s) { SearchTarget(p, s, 1, false); }},
        {"bar_locked_right.png", 64, [](QPainter& p, double s) { SearchTarget(p, s, 1, true); }},
        {"bar_draw.png", 64, Pencil},
        {"bar_inverse.png", 64, Inverse},
        {"bar_offset.png", 64, Offset},
        {"bar_pattern.png", 64, Pattern},
        {"gc_back_forth.png", 64, [](QPainter& p, double s) { BackAndForth(p, s, true); }},
        {"gc_forth_back.png", 64, [](QPainter& p, double s) { BackAndForth(p, s, false); }},
        {"gc_forward.png", 64, [](QPainter& p, double s) { Round(p, s, true); }},
        {"gc_backward.png", 64, [](QPainter& p, double s) { Round(p, s, false); }},
        {"gc_stay.png", 64, Stay},
        {"gc_noline.png", 64, NoLine},
        {"gc_key1.png", 32, [](QPainter& p, double s) { Digit(p, s, 1); }},
        {"gc_key2.png", 32, [](QPainter& p, double s) { Digit(p, s, 2); }},
        {"gc_key3.png", 32, [](QPainter& p, double s) { Digit(p, s, 3); }},
        {"gc_key4.png", 32, [](QPainter& p, double s) { Digit(p, s, 4); }},
        {"gc_key5.png", 32, [](QPainter& p, double s) { Digit(p, s, 5); }},
        {"gc_key6.png", 32, [](QPainter& p, double s) { Digit(p, s, 6); }},
        {"gc_key7.png", 32, [](QPainter& p, double s) { Digit(p, s, 7); }},
        {"gc_key8.png", 32, [](QPainter& p, double s) { Digit(p, s, 8); }},
        {"gc_key9.png", 32, [](QPainter& p, double s) { Digit(p, s, 9); }},
        {"map_node_straight.png", 12, [](QPainter& p, double s) { NodeMark(p, s, 0); }},
        {"map_node_centre.png", 12, [](QPainter& p, double s) { NodeMark(p, s, 1); }},
        {"map_node_onarc.png", 12, [](QPainter& p, double s) { NodeMark(p, s, 2); }},
        {"map_node_smooth.png", 12, [](QPainter& p, double s) { NodeMark(p, s, 3); }},
        {"map_node_last.png", 14, [](QPainter& p, double s) { NodeMark(p, s, 4); }},
        {"menu_units.png", 64, Ruler},
        {"menu_coordsys.png", 64, Axes},
        {"menu_job.png", 64, Clipboard},
        {"map_spot.png", 20, CrossHair},
        {"map_centre.png", 24, CrossHair},
        {"map_station.png", 16, StationTick},
        {"map_setup_station.png", 20, SetupStation},
        {"map_setup_backsight.png", 20, [](QPainter& p, double s) { SetupBacksight(p, s, false); }},
        {"map_setup_backsight_legacy.png", 20, [](QPainter& p, double s) { SetupBacksight(p, s, true); }},
    };
}

// ---- Row-image strips ---------------------------------------------------------------------------
// Image lists of list controls: one row of equal square cells, the cell
// index being the image number a row asks for. Cells not listed stay empty.

struct Strip {
    const char* file;
    int cell;                                  // pixels of one cell (square)
    int cells;
    std::vector<std::pair<int, Painter>> drawn; // cell index and its picture
};

void TrashCan(QPainter& p, double s)
{
    const QColor red(170, 30, 24), dark(110, 16, 12);
    p.setPen(Qt::NoPen);
    p.setBrush(red);
    p.drawRect(QRectF(0.38 * s, 0.08 * s, 0.24 * s, 0.10 * s));   // handle
    p.drawRect(QRectF(0.14 * s, 0.18 * s, 0.72 * s, 0.12 * s));   // lid
    p.drawRect(QRectF(0.22 * s, 0.34 * s, 0.56 * s, 0.58 * s));   // body
    p.setBrush(dark);
    for (double x : {0.33, 0.47, 0.61})
        p.drawRect(QRectF(x * s, 0.42 * s, 0.07 * s, 0.42 * s));   // ribs
}

void Star(QPainter& p, double s)
{
    QPainterPath star;
    for (int i = 0; i < 10; ++i) {
        const double r = (i % 2 == 0 ? 0.48 : 0.20) * s;
        const double a = -M_PI / 2 + i * M_PI / 5;
        const QPointF pt(0.5 * s + r * std::cos(a), 0.54 * s + r * std::sin(a));
        if (i == 0)
            star.moveTo(pt);
        else
            star.lineTo(pt);
    }
    star.closeSubpath();
    p.setPen(QPen(QColor(196, 128, 0), 0.04 * s));
    p.setBrush(QColor(250, 190, 20));
    p.drawPath(star);
}

// A tick box of a list row: empty (12, an observation left out) or ticked
// (13, an observation in use).
void RowBox(QPainter& p, double s, bool ticked)
{
    p.setPen(QPen(QColor(60, 60, 60), 0.08 * s));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(0.14 * s, 0.14 * s, 0.72 * s, 0.72 * s));
    if (ticked)
        CheckMark(p, s, QColor(26, 118, 46));
}

// A square with a plus (closed) or a minus (open): a tree row's toggle.
void TreeToggle(QPainter& p, double s, bool open)
{
    p.setPen(QPen(QColor(90, 90, 90), 0.07 * s));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(0.2 * s, 0.2 * s, 0.6 * s, 0.6 * s));
    p.setPen(QPen(QColor(20, 20, 20), 0.09 * s));
    p.drawLine(QPointF(0.32 * s, 0.5 * s), QPointF(0.68 * s, 0.5 * s));
    if (!open)
        p.drawLine(QPointF(0.5 * s, 0.32 * s), QPointF(0.5 * s, 0.68 * s));
}

// A parcel: a four-sided lot outline.
void ParcelShape(QPainter& p, double s)
{
    QPolygonF lot;
    lot << QPointF(0.12 * s, 0.30 * s) << QPointF(0.80 * s, 0.14 * s) << QPointF(0.88 * s, 0.78 * s)
        << QPointF(0.20 * s, 0.86 * s);
    p.setPen(QPen(QColor(30, 100, 40), 0.08 * s));
    p.setBrush(QColor(200, 230, 190));
    p.drawPolygon(lot);
}

// A pick target: a circle with a cross.
void PickTarget(QPainter& p, double s)
{
    p.setPen(QPen(QColor(180, 30, 30), 0.08 * s));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(0.5 * s, 0.5 * s), 0.3 * s, 0.3 * s);
    p.drawLine(QPointF(0.5 * s, 0.08 * s), QPointF(0.5 * s, 0.92 * s));
    p.drawLine(QPointF(0.08 * s, 0.5 * s), QPointF(0.92 * s, 0.5 * s));
}

// A satellite: a body with two solar panels, filled in the system-neutral
// blue when it is used in the solution (13), an outline when not (12).
void Satellite(QPainter& p, double s, bool used)
{
    const QColor ink(30, 60, 120);
    p.setPen(QPen(ink, 0.07 * s));
    p.setBrush(used ? QColor(60, 120, 220) : QColor(Qt::white));
    p.save();
    p.translate(0.5 * s, 0.5 * s);
    p.rotate(-45.0);
    p.drawRect(QRectF(-0.14 * s, -0.14 * s, 0.28 * s, 0.28 * s));
    p.drawRect(QRectF(-0.46 * s, -0.1 * s, 0.26 * s, 0.2 * s));
    p.drawRect(QRectF(0.2 * s, -0.1 * s, 0.26 * s, 0.2 * s));
    p.drawLine(QPointF(-0.2 * s, 0.0), QPointF(-0.14 * s, 0.0));
    p.drawLine(QPointF(0.14 * s, 0.0), QPointF(0.2 * s, 0.0));
    p.restore();
}

// The feature attribute grid's row kinds. A padlock: a fixed value.
void PadlockRow(QPainter& p, double s)
{
    p.setPen(QPen(QColor(120, 90, 20), 0.08 * s));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(0.30 * s, 0.12 * s, 0.40 * s, 0.44 * s), 0, 180 * 16);
    p.drawLine(QPointF(0.30 * s, 0.34 * s), QPointF(0.30 * s, 0.46 * s));
    p.drawLine(QPointF(0.70 * s, 0.34 * s), QPointF(0.70 * s, 0.46 * s));
    p.setBrush(QColor(230, 180, 40));
    p.drawRoundedRect(QRectF(0.20 * s, 0.46 * s, 0.60 * s, 0.42 * s), 0.06 * s, 0.06 * s);
}

// A number: a hash sign in blue.
void NumberRow(QPainter& p, double s)
{
    p.setPen(QPen(QColor(30, 90, 170), 0.09 * s, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(0.40 * s, 0.14 * s), QPointF(0.32 * s, 0.86 * s));
    p.drawLine(QPointF(0.68 * s, 0.14 * s), QPointF(0.60 * s, 0.86 * s));
    p.drawLine(QPointF(0.16 * s, 0.36 * s), QPointF(0.86 * s, 0.36 * s));
    p.drawLine(QPointF(0.12 * s, 0.64 * s), QPointF(0.82 * s, 0.64 * s));
}

// A text: a capital T over lines of writing.
void TextRow(QPainter& p, double s)
{
    p.setPen(QPen(QColor(40, 40, 40), 0.10 * s, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(0.14 * s, 0.16 * s), QPointF(0.56 * s, 0.16 * s));
    p.drawLine(QPointF(0.35 * s, 0.16 * s), QPointF(0.35 * s, 0.58 * s));
    p.setPen(QPen(QColor(110, 110, 110), 0.07 * s, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(0.64 * s, 0.40 * s), QPointF(0.88 * s, 0.40 * s));
    p.drawLine(QPointF(0.12 * s, 0.72 * s), QPointF(0.88 * s, 0.72 * s));
    p.drawLine(QPointF(0.12 * s, 0.88 * s), QPointF(0.70 * s, 0.88 * s));
}

// A list: a drop-down box with its arrow, and two entries below it.
void ListRow(QPainter& p, double s)
{
    p.setPen(QPen(QColor(60, 60, 60), 0.07 * s));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(0.10 * s, 0.10 * s, 0.80 * s, 0.30 * s));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 110, 60));
    const QPointF arrow[3] = {QPointF(0.60 * s, 0.20 * s), QPointF(0.80 * s, 0.20 * s), QPointF(0.70 * s, 0.32 * s)};
    p.drawPolygon(arrow, 3);
    for (int i = 0; i < 2; ++i) {
        const double y = (0.56 + i * 0.24) * s;
        p.setBrush(QColor(40, 110, 60));
        p.drawEllipse(QPointF(0.18 * s, y), 0.06 * s, 0.06 * s);
        p.setPen(QPen(QColor(90, 90, 90), 0.07 * s));
        p.drawLine(QPointF(0.32 * s, y), QPointF(0.88 * s, y));
        p.setPen(Qt::NoPen);
    }
}

// The feature attribute grid's strip: cell 2 a fixed value, 5 a number,
// 6 a text, 7 a list, 8 a yes/no.
Strip FeatureRows(const char* file, int cell)
{
    return {file, cell, 9,
            {{2, PadlockRow},
             {5, NumberRow},
             {6, TextRow},
             {7, ListRow},
             {8, [](QPainter& p, double s) { RowBox(p, s, true); }}}};
}

std::vector<Strip> Strips()
{
    return {
        // Rows of the project list (cell 15: a project that may be deleted)
        // and of the shortcut editor (cell 37: the user button's row).
        // Cells 12 and 13: an averaging observation left out or in use.
        // Cells 8, 9, 15, 17, 18, 22 and 24: the group-code editor's rows.
        {"list_rows.png", 16, 38,
         {{12, [](QPainter& p, double s) { RowBox(p, s, false); }},
          {13, [](QPainter& p, double s) { RowBox(p, s, true); }},
          {15, TrashCan},
          // The group-code editor's code rows: down, up, and the line states
          // (24 none, 17 straight, 22 point on an arc, 18 spline).
          {8, [](QPainter& p, double s) { bars::UpDown(p, s, false); }},
          {9, [](QPainter& p, double s) { bars::UpDown(p, s, true); }},
          {17, bars::Straight},
          {18, bars::Smooth},
          {22, bars::ArcPoint},
          {24, bars::NoLine},
          // Cells 23 (a map pick), 26 and 27 (a closed and an open tree
          // row), 28 (a parcel), 32 and 33 (hidden and shown on the map).
          {23, PickTarget},
          {26, [](QPainter& p, double s) { TreeToggle(p, s, false); }},
          {27, [](QPainter& p, double s) { TreeToggle(p, s, true); }},
          {28, ParcelShape},
          {32, [](QPainter& p, double s) { RowBox(p, s, false); }},
          {33, [](QPainter& p, double s) { RowBox(p, s, true); }},
          {37, Star}}},
        // The satellite list's rows: cell 12 a satellite not used in the
        // solution, 13 one in use.
        {"satellite_rows.png", 16, 14,
         {{12, [](QPainter& p, double s) { Satellite(p, s, false); }},
          {13, [](QPainter& p, double s) { Satellite(p, s, true); }}}},
        // The feature attribute grid's rows, and the same at twice the size.
        FeatureRows("feature_rows.png", 16),
        FeatureRows("feature_rows_hidpi.png", 32),
    };
}

bool Save(const QImage& image, const QString& folder, const char* file)
{
    const QString path = QDir(folder).filePath(QString::fromLatin1(file));
    // Write beside and rename, so that a broken run never leaves a
    // half-written picture that the build takes as up to date.
    const QString tmp = path + QStringLiteral(".tmp");
    if (!image.save(tmp, "PNG") || (QFile::exists(path) && !QFile::remove(path)) || !QFile::rename(tmp, path)) {
        std::fprintf(stderr, "vlimages: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: vlimages <output folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "vlimages: cannot create %s\n", argv[1]);
        return 1;
    }
    std::vector<Picture> pictures = Pictures();
    for (Picture& bar : BarPictures())
        pictures.push_back(std::move(bar));
    for (const Picture& picture : pictures) {
        QImage image(picture.size, picture.size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing, true);
            picture.draw(p, picture.size);
        }
        if (!Save(image, folder, picture.file))
            return 1;
    }
    for (const Strip& strip : Strips()) {
        QImage image(strip.cell * strip.cells, strip.cell, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing, true);
            for (const auto& [index, draw] : strip.drawn) {
                p.save();
                p.translate(index * strip.cell, 0);
                draw(p, strip.cell);
                p.restore();
            }
        }
        if (!Save(image, folder, strip.file))
            return 1;
    }
    return 0;
}
