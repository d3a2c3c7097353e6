// targetimages: draws the target pictures (360 prism, 360 mini, mini prism,
// reflectorless, circular prism, reflective tape, user-defined target) at
// 64 x 64 pixels, each in colour and, as its alternate (disabled buttons),
// in grey, and writes them as PNG files into a folder at build time.
//
//   targetimages <output folder>
//
// Nothing is drawn with fonts, so the tool needs no display and no font files.
#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QRadialGradient>
#include <QString>

#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kSize = 64;

struct Colours {
    QColor main, dark, light;
};

const Colours kGrey{QColor(170, 170, 170), QColor(110, 110, 110), QColor(235, 235, 235)};
const Colours kPrism{QColor(240, 150, 40), QColor(150, 80, 10), QColor(255, 235, 190)};
const Colours kTape{QColor(230, 200, 40), QColor(120, 100, 10), QColor(255, 250, 200)};
const Colours kLaser{QColor(220, 50, 50), QColor(120, 20, 20), QColor(255, 210, 210)};
const Colours kUser{QColor(60, 140, 220), QColor(20, 70, 130), QColor(210, 235, 255)};

// A prism face: a glass disc with the three ridges of a corner cube.
void PrismFace(QPainter& p, QPointF centre, double radius, const Colours& c)
{
    QRadialGradient g(centre - QPointF(radius * 0.3, radius * 0.3), radius * 1.3);
    g.setColorAt(0.0, c.light);
    g.setColorAt(0.5, c.main);
    g.setColorAt(1.0, c.dark);
    p.setPen(QPen(c.dark.darker(130), radius * 0.12));
    p.setBrush(g);
    p.drawEllipse(centre, radius, radius);
    p.setPen(QPen(c.dark, radius * 0.07));
    for (int i = 0; i < 3; ++i) {
        const double a = (90.0 + 120.0 * i) * 3.14159265358979 / 180.0;
        p.drawLine(centre, centre + QPointF(std::cos(a) * radius * 0.85, -std::sin(a) * radius * 0.85));
    }
}

// A short pole under a target.
void Pole(QPainter& p, double top, const Colours& c)
{
    p.setPen(QPen(c.dark, 4.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(32, top), QPointF(32, 61));
}

void Circular(QPainter& p, const Colours& c)
{
    Pole(p, 44, c);
    PrismFace(p, QPointF(32, 26), 21, c);
}

void Mini(QPainter& p, const Colours& c)
{
    Pole(p, 36, c);
    PrismFace(p, QPointF(32, 26), 13, c);
}

// A ring of prisms seen from the side: three faces in a row on a band.
void Ring(QPainter& p, const Colours& c, double scale)
{
    Pole(p, 32 + 18 * scale, c);
    p.setPen(QPen(c.dark, 2.5));
    p.setBrush(c.main.darker(115));
    p.drawRoundedRect(QRectF(32 - 28 * scale, 28 - 14 * scale, 56 * scale, 28 * scale), 6, 6);
    for (int i = -1; i <= 1; ++i)
        PrismFace(p, QPointF(32 + i * 18 * scale, 28), 9 * scale, c);
}

void Prism360(QPainter& p, const Colours& c) { Ring(p, c, 1.0); }
void Prism360Mini(QPainter& p, const Colours& c) { Ring(p, c, 0.72); }

// A target sheet: a square with the quarters of a measuring mark.
void Tape(QPainter& p, const Colours& c)
{
    const QRectF r(10, 10, 44, 44);
    p.setPen(QPen(c.dark, 3.0));
    p.setBrush(c.light);
    p.drawRect(r);
    p.setPen(Qt::NoPen);
    p.setBrush(c.main);
    p.drawPie(QRectF(18, 18, 28, 28), 0, 90 * 16);
    p.drawPie(QRectF(18, 18, 28, 28), 180 * 16, 90 * 16);
    p.setPen(QPen(c.dark, 2.0));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(18, 18, 28, 28));
}

// Reflectorless: a beam hitting a wall, with the spot on it.
void Reflectorless(QPainter& p, const Colours& c)
{
    p.setPen(QPen(c.dark, 3.0));
    p.setBrush(QColor(200, 200, 200));
    p.drawRect(QRectF(44, 6, 14, 52));
    p.setPen(QPen(c.main, 4.0, Qt::DashLine, Qt::RoundCap));
    p.drawLine(QPointF(6, 32), QPointF(42, 32));
    QRadialGradient g(QPointF(44, 32), 10);
    g.setColorAt(0.0, c.light);
    g.setColorAt(1.0, c.main);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QPointF(44, 32), 7, 10);
}

// A user-defined target: a prism face with a pencil over it.
void User(QPainter& p, const Colours& c)
{
    Pole(p, 40, c);
    PrismFace(p, QPointF(28, 28), 17, c);
    QPolygonF pencil;
    pencil << QPointF(40, 56) << QPointF(44, 44) << QPointF(60, 28) << QPointF(64, 32) << QPointF(48, 48);
    p.setPen(QPen(c.dark.darker(140), 2.0));
    p.setBrush(c.light);
    p.drawPolygon(pencil);
}

struct Picture {
    const char* file;
    std::function<void(QPainter&, const Colours&)> draw;
    Colours colours;
};

std::vector<Picture> Pictures()
{
    return {
        {"target_360", Prism360, kPrism},       {"target_360mini", Prism360Mini, kPrism},
        {"target_mini", Mini, kPrism},          {"target_reflectorless", Reflectorless, kLaser},
        {"target_circular", Circular, kPrism},  {"target_tape", Tape, kTape},
        {"target_user", User, kUser},
    };
}

bool Write(const QString& folder, const QString& name, const Picture& picture, const Colours& colours)
{
    QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        picture.draw(p, colours);
    }
    return image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"), "PNG");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: targetimages <output folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "targetimages: cannot create %s\n", argv[1]);
        return 1;
    }
    for (const Picture& picture : Pictures()) {
        const QString name = QString::fromLatin1(picture.file);
        if (!Write(folder, name, picture, picture.colours) ||
            !Write(folder, name + QStringLiteral("_disabled"), picture, kGrey)) {
            std::fprintf(stderr, "targetimages: cannot write %s\n", picture.file);
            return 1;
        }
    }
    return 0;
}
