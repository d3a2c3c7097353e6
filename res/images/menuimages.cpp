// menuimages: draws the icons of the menu pages (the big buttons of the main,
// survey, measuring, staking, data, calculations and import/export pages)
// and writes them as PNG files into a folder at build time.
//
//   menuimages <output folder>
//
// Each icon is a coloured rounded tile with a white glyph, drawn at 64 x 64
// (twice the 32-pixel design size). The glyphs are paths, not fonts, so that
// the tool needs no font files.
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QString>

#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using Glyph = std::function<void(QPainter&, double)>;

QPen Stroke(double s, double width = 0.07)
{
    QPen pen(Qt::white, width * s);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

void Tile(QPainter& p, double s, const QColor& c)
{
    QLinearGradient g(0, 0, 0, s);
    g.setColorAt(0.0, c.lighter(130));
    g.setColorAt(1.0, c.darker(125));
    p.setPen(QPen(c.darker(160), 0.03 * s));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(0.06 * s, 0.06 * s, 0.88 * s, 0.88 * s), 0.16 * s, 0.16 * s);
}

void Arrow(QPainter& p, double s, QPointF a, QPointF b)
{
    p.setPen(Stroke(s));
    p.drawLine(a, b);
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double len = std::hypot(dx, dy);
    const double ux = dx / len, uy = dy / len;
    const double h = 0.13 * s;
    p.drawLine(b, QPointF(b.x() - h * ux + h * 0.6 * uy, b.y() - h * uy - h * 0.6 * ux));
    p.drawLine(b, QPointF(b.x() - h * ux - h * 0.6 * uy, b.y() - h * uy + h * 0.6 * ux));
}

// ---- Glyphs -------------------------------------------------------------------
void Point(QPainter& p, double s)
{
    p.setPen(Stroke(s));
    p.drawLine(QPointF(0.5 * s, 0.22 * s), QPointF(0.5 * s, 0.78 * s));
    p.drawLine(QPointF(0.22 * s, 0.5 * s), QPointF(0.78 * s, 0.5 * s));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(0.5 * s, 0.5 * s), 0.14 * s, 0.14 * s);
}
void Tripod(QPainter& p, double s)
{
    p.setPen(Stroke(s));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(0.38 * s, 0.2 * s, 0.24 * s, 0.2 * s));
    p.drawLine(QPointF(0.5 * s, 0.42 * s), QPointF(0.28 * s, 0.8 * s));
    p.drawLine(QPointF(0.5 * s, 0.42 * s), QPointF(0.72 * s, 0.8 * s));
    p.drawLine(QPointF(0.5 * s, 0.42 * s), QPointF(0.5 * s, 0.8 * s));
}
void Satellite(QPainter& p, double s)
{
    p.setPen(Stroke(s, 0.06));
    p.setBrush(Qt::white);
    p.save();
    p.translate(0.5 * s, 0.5 * s);
    p.rotate(-35);
    p.drawRect(QRectF(-0.08 * s, -0.08 * s, 0.16 * s, 0.16 * s));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(-0.36 * s, -0.06 * s, 0.2 * s, 0.12 * s));
    p.drawRect(QRectF(0.16 * s, -0.06 * s, 0.2 * s, 0.12 * s));
    p.restore();
    p.drawArc(QRectF(0.18 * s, 0.56 * s, 0.26 * s, 0.26 * s), 180 * 16, 90 * 16);
}
void Flag(QPainter& p, double s)
{
    p.setPen(Stroke(s));
    p.drawLine(QPointF(0.34 * s, 0.2 * s), QPointF(0.34 * s, 0.82 * s));
    QPainterPath flag;
    flag.moveTo(0.34 * s, 0.22 * s);
    flag.lineTo(0.74 * s, 0.34 * s);
    flag.lineTo(0.34 * s, 0.48 * s);
    flag.closeSubpath();
    p.setBrush(Qt::white);
    p.drawPath(flag);
}
void Calculator(QPainter& p, double s)
{
    p.setPen(Stroke(s, 0.05));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(0.26 * s, 0.18 * s, 0.48 * s, 0.64 * s), 0.05 * s, 0.05 * s);
    p.drawRect(QRectF(0.33 * s, 0.25 * s, 0.34 * s, 0.12 * s));
    p.setBrush(Qt::white);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            p.drawEllipse(QPointF((0.36 + 0.14 * c) * s, (0.48 + 0.11 * r) * s), 0.03 * s, 0.03 * s);
}
void Database(QPainter& p, double s)
{
    p.setPen(Stroke(s, 0.05));
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QRectF(0.26 * s, (0.2 + 0.18 * i) * s, 0.48 * s, 0.16 * s));
    p.drawLine(QPointF(0.26 * s, 0.28 * s), QPointF(0.26 * s, 0.72 * s));
    p.drawLine(QPointF(0.74 * s, 0.28 * s), QPointF(0.74 * s, 0.72 * s));
    p.drawArc(QRectF(0.26 * s, 0.64 * s, 0.48 * s, 0.16 * s), 180 * 16, 180 * 16);
}
void Document(QPainter& p, double s)
{
    p.setPen(Stroke(s, 0.05));
    p.setBrush(Qt::NoBrush);
    QPainterPath d;
    d.moveTo(0.3 * s, 0.18 * s);
    d.lineTo(0.58 * s, 0.18 * s);
    d.lineTo(0.72 * s, 0.32 * s);
    d.lineTo(0.72 * s, 0.82 * s);
    d.lineTo(0.3 * s, 0.82 * s);
    d.closeSubpath();
    p.drawPath(d);
    for (int i = 0; i < 3; ++i)
        p.drawLine(QPointF(0.38 * s, (0.46 + 0.1 * i) * s), QPointF(0.64 * s, (0.46 + 0.1 * i) * s));
}
void Import(QPainter& p, double s)
{
    Arrow(p, s, QPointF(0.5 * s, 0.16 * s), QPointF(0.5 * s, 0.62 * s));
    p.drawLine(QPointF(0.24 * s, 0.78 * s), QPointF(0.76 * s, 0.78 * s));
}
void Export(QPainter& p, double s)
{
    Arrow(p, s, QPointF(0.5 * s, 0.66 * s), QPointF(0.5 * s, 0.2 * s));
    p.drawLine(QPointF(0.24 * s, 0.8 * s), QPointF(0.76 * s, 0.8 * s));
}
void Gear(QPainter& p, double s)
{
    p.setPen(Stroke(s, 0.09));
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4;
        p.drawLine(QPointF((0.5 + 0.2 * std::cos(a)) * s, (0.5 + 0.2 * std::sin(a)) * s),
                   QPointF((0.5 + 0.3 * std::cos(a)) * s, (0.5 + 0.3 * std::sin(a)) * s));
    }
    p.setPen(Stroke(s, 0.07));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(0.5 * s, 0.5 * s), 0.19 * s, 0.19 * s);
}
void Road(QPainter& p, double s)
{
    p.setPen(Stroke(s, 0.06));
    QPainterPath l, r;
    l.moveTo(0.2 * s, 0.84 * s);
    l.cubicTo(0.3 * s, 0.5 * s, 0.5 * s, 0.4 * s, 0.44 * s, 0.16 * s);
    r.moveTo(0.8 * s, 0.84 * s);
    r.cubicTo(0.7 * s, 0.5 * s, 0.7 * s, 0.4 * s, 0.58 * s, 0.16 * s);
    p.setBrush(Qt::NoBrush);
    p.drawPath(l);
    p.drawPath(r);
    p.setPen(QPen(Qt::white, 0.04 * s, Qt::DashLine));
    QPainterPath c;
    c.moveTo(0.5 * s, 0.84 * s);
    c.cubicTo(0.5 * s, 0.5 * s, 0.6 * s, 0.4 * s, 0.51 * s, 0.16 * s);
    p.drawPath(c);
}
void Layers(QPainter& p, double s)
{
    p.setPen(Stroke(s, 0.05));
    for (int i = 0; i < 3; ++i) {
        QPainterPath d;
        const double y = (0.32 + 0.16 * i) * s;
        d.moveTo(0.5 * s, y - 0.12 * s);
        d.lineTo(0.8 * s, y);
        d.lineTo(0.5 * s, y + 0.12 * s);
        d.lineTo(0.2 * s, y);
        d.closeSubpath();
        p.setBrush(i == 0 ? QBrush(Qt::white) : QBrush(Qt::NoBrush));
        p.drawPath(d);
    }
}
void Triangle(QPainter& p, double s)
{
    p.setPen(Stroke(s, 0.06));
    p.setBrush(Qt::NoBrush);
    QPainterPath t;
    t.moveTo(0.2 * s, 0.78 * s);
    t.lineTo(0.8 * s, 0.78 * s);
    t.lineTo(0.42 * s, 0.22 * s);
    t.closeSubpath();
    p.drawPath(t);
}
void Rotate(QPainter& p, double s)
{
    p.setPen(Stroke(s));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(0.22 * s, 0.22 * s, 0.56 * s, 0.56 * s), 30 * 16, 280 * 16);
    Arrow(p, s, QPointF(0.74 * s, 0.3 * s), QPointF(0.75 * s, 0.38 * s));
}
void Target(QPainter& p, double s)
{
    p.setPen(Stroke(s, 0.06));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(0.5 * s, 0.5 * s), 0.28 * s, 0.28 * s);
    p.drawEllipse(QPointF(0.5 * s, 0.5 * s), 0.14 * s, 0.14 * s);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(0.5 * s, 0.5 * s), 0.04 * s, 0.04 * s);
}
void Grid(QPainter& p, double s)
{
    p.setPen(Stroke(s, 0.05));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.22 * s, 0.22 * s, 0.56 * s, 0.56 * s));
    p.drawLine(QPointF(0.5 * s, 0.22 * s), QPointF(0.5 * s, 0.78 * s));
    p.drawLine(QPointF(0.22 * s, 0.5 * s), QPointF(0.78 * s, 0.5 * s));
}
void Back(QPainter& p, double s)
{
    Arrow(p, s, QPointF(0.76 * s, 0.5 * s), QPointF(0.24 * s, 0.5 * s));
}
void Map(QPainter& p, double s)
{
    p.setPen(Stroke(s, 0.05));
    p.setBrush(Qt::NoBrush);
    QPainterPath m;
    m.moveTo(0.2 * s, 0.26 * s);
    m.lineTo(0.4 * s, 0.2 * s);
    m.lineTo(0.6 * s, 0.26 * s);
    m.lineTo(0.8 * s, 0.2 * s);
    m.lineTo(0.8 * s, 0.74 * s);
    m.lineTo(0.6 * s, 0.8 * s);
    m.lineTo(0.4 * s, 0.74 * s);
    m.lineTo(0.2 * s, 0.8 * s);
    m.closeSubpath();
    p.drawPath(m);
    p.drawLine(QPointF(0.4 * s, 0.2 * s), QPointF(0.4 * s, 0.74 * s));
    p.drawLine(QPointF(0.6 * s, 0.26 * s), QPointF(0.6 * s, 0.8 * s));
}
void Link(QPainter& p, double s, bool connected)
{
    p.setPen(Stroke(s, 0.07));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(0.16 * s, 0.4 * s, 0.3 * s, 0.2 * s), 0.1 * s, 0.1 * s);
    p.drawRoundedRect(QRectF(0.54 * s, 0.4 * s, 0.3 * s, 0.2 * s), 0.1 * s, 0.1 * s);
    if (connected)
        p.drawLine(QPointF(0.34 * s, 0.5 * s), QPointF(0.66 * s, 0.5 * s));
}

struct Picture {
    QString file;
    int width;
    int height;
    std::function<void(QPainter&)> draw;
};

Picture Icon(const char* file, const QColor& colour, Glyph glyph)
{
    return {QString::fromLatin1(file), 64, 64, [colour, glyph](QPainter& p) {
                Tile(p, 64, colour);
                glyph(p, 64);
            }};
}

std::vector<Picture> Pictures()
{
    const QColor blue(48, 110, 190), green(52, 150, 80), orange(220, 130, 40), purple(120, 80, 170),
        teal(30, 140, 150), red(196, 64, 56), grey(110, 116, 124);
    return {
        Icon("menu_point.png", green, Point),         Icon("menu_instrument.png", blue, Tripod),
        Icon("menu_gnss.png", teal, Satellite),       Icon("menu_stake.png", orange, Flag),
        Icon("menu_calc.png", purple, Calculator),    Icon("menu_database.png", grey, Database),
        Icon("menu_document.png", grey, Document),    Icon("menu_import.png", blue, Import),
        Icon("menu_export.png", teal, Export),        Icon("menu_settings.png", grey, Gear),
        Icon("menu_road.png", orange, Road),          Icon("menu_layers.png", teal, Layers),
        Icon("menu_triangle.png", purple, Triangle),  Icon("menu_rotate.png", purple, Rotate),
        Icon("menu_target.png", red, Target),         Icon("menu_grid.png", green, Grid),
        Icon("menu_back.png", grey, Back),            Icon("menu_map.png", green, Map),
        Icon("menu_connect.png", blue, [](QPainter& p, double s) { Link(p, s, false); }),
        Icon("menu_disconnect.png", red, [](QPainter& p, double s) { Link(p, s, true); }),
    };
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: menuimages <output folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "menuimages: cannot create %s\n", argv[1]);
        return 1;
    }
    for (const Picture& picture : Pictures()) {
        QImage image(picture.width, picture.height, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing, true);
            picture.draw(p);
        }
        const QString path = QDir(folder).filePath(picture.file);
        const QString tmp = path + QStringLiteral(".tmp");
        if (!image.save(tmp, "PNG") || (QFile::exists(path) && !QFile::remove(path)) || !QFile::rename(tmp, path)) {
            std::fprintf(stderr, "menuimages: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
