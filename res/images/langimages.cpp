// langimages: draws the images of the language chooser (a globe for each
// language, a globe on a file for picking a language library) and writes
// them as PNG files into a folder, at build time, as vlimages does for the
// other images.
//
//   langimages <output folder>
//
// Drawn at 64 x 64 for 32-pixel button icons, without fonts.
#include <QColor>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRadialGradient>
#include <QString>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

using Painter = std::function<void(QPainter&, double)>;

// A globe with meridians and parallels, centred at (cx, cy) with radius r
// (fractions of the picture size s).
void Globe(QPainter& p, double s, double cx, double cy, double r)
{
    const QPointF c(cx * s, cy * s);
    const double rr = r * s;
    QRadialGradient g(QPointF(c.x() - 0.35 * rr, c.y() - 0.4 * rr), 1.3 * rr);
    g.setColorAt(0.0, QColor(150, 210, 250));
    g.setColorAt(0.6, QColor(46, 132, 214));
    g.setColorAt(1.0, QColor(18, 76, 150));
    p.setPen(QPen(QColor(14, 60, 120), 0.035 * s));
    p.setBrush(g);
    p.drawEllipse(c, rr, rr);

    // Land masses: two soft green shapes.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(92, 186, 96));
    QPainterPath west;
    west.moveTo(c.x() - 0.62 * rr, c.y() - 0.52 * rr);
    west.cubicTo(c.x() - 0.20 * rr, c.y() - 0.78 * rr, c.x() - 0.02 * rr, c.y() - 0.30 * rr,
                 c.x() - 0.28 * rr, c.y() - 0.05 * rr);
    west.cubicTo(c.x() - 0.40 * rr, c.y() + 0.20 * rr, c.x() - 0.18 * rr, c.y() + 0.55 * rr,
                 c.x() - 0.36 * rr, c.y() + 0.78 * rr);
    west.cubicTo(c.x() - 0.80 * rr, c.y() + 0.35 * rr, c.x() - 0.92 * rr, c.y() - 0.20 * rr,
                 c.x() - 0.62 * rr, c.y() - 0.52 * rr);
    p.drawPath(west);
    QPainterPath east;
    east.moveTo(c.x() + 0.15 * rr, c.y() - 0.70 * rr);
    east.cubicTo(c.x() + 0.70 * rr, c.y() - 0.70 * rr, c.x() + 0.95 * rr, c.y() - 0.10 * rr,
                 c.x() + 0.70 * rr, c.y() + 0.20 * rr);
    east.cubicTo(c.x() + 0.45 * rr, c.y() + 0.45 * rr, c.x() + 0.25 * rr, c.y() + 0.10 * rr,
                 c.x() + 0.10 * rr, c.y() - 0.10 * rr);
    east.cubicTo(c.x() - 0.05 * rr, c.y() - 0.35 * rr, c.x() - 0.05 * rr, c.y() - 0.60 * rr,
                 c.x() + 0.15 * rr, c.y() - 0.70 * rr);
    p.drawPath(east);

    // Grid lines over the whole ball.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 150), 0.022 * s));
    p.drawEllipse(c, 0.45 * rr, rr);
    p.drawLine(QPointF(c.x(), c.y() - rr), QPointF(c.x(), c.y() + rr));
    p.drawLine(QPointF(c.x() - rr, c.y()), QPointF(c.x() + rr, c.y()));
    const double dy = 0.5 * rr;
    const double dx = 0.866 * rr;
    p.drawLine(QPointF(c.x() - dx, c.y() - dy), QPointF(c.x() + dx, c.y() - dy));
    p.drawLine(QPointF(c.x() - dx, c.y() + dy), QPointF(c.x() + dx, c.y() + dy));
}

// A speech bubble at the lower right: the globe speaks a language.
void Bubble(QPainter& p, double s)
{
    QPainterPath b;
    b.addRoundedRect(QRectF(0.52 * s, 0.58 * s, 0.42 * s, 0.30 * s), 0.08 * s, 0.08 * s);
    QPainterPath tail;
    tail.moveTo(0.60 * s, 0.86 * s);
    tail.lineTo(0.56 * s, 0.97 * s);
    tail.lineTo(0.70 * s, 0.86 * s);
    tail.closeSubpath();
    p.setPen(QPen(QColor(150, 96, 10), 0.03 * s));
    p.setBrush(QColor(255, 214, 92));
    p.drawPath(b.united(tail));
    p.setPen(QPen(QColor(150, 96, 10), 0.035 * s, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 3; ++i)
        p.drawPoint(QPointF((0.63 + 0.10 * i) * s, 0.73 * s));
}

void Language(QPainter& p, double s)
{
    Globe(p, s, 0.44, 0.44, 0.38);
    Bubble(p, s);
}

// A page with a folded corner and a small globe: a language library file.
void LanguageFile(QPainter& p, double s)
{
    QPainterPath page;
    page.moveTo(0.14 * s, 0.06 * s);
    page.lineTo(0.62 * s, 0.06 * s);
    page.lineTo(0.84 * s, 0.28 * s);
    page.lineTo(0.84 * s, 0.94 * s);
    page.lineTo(0.14 * s, 0.94 * s);
    page.closeSubpath();
    QLinearGradient g(0, 0, 0, s);
    g.setColorAt(0, QColor(255, 255, 255));
    g.setColorAt(1, QColor(222, 228, 236));
    p.setPen(QPen(QColor(96, 108, 124), 0.035 * s));
    p.setBrush(g);
    p.drawPath(page);
    QPainterPath fold;
    fold.moveTo(0.62 * s, 0.06 * s);
    fold.lineTo(0.62 * s, 0.28 * s);
    fold.lineTo(0.84 * s, 0.28 * s);
    p.setBrush(QColor(200, 208, 218));
    p.drawPath(fold);
    p.setPen(QPen(QColor(150, 160, 174), 0.03 * s));
    for (int i = 0; i < 3; ++i)
        p.drawLine(QPointF(0.24 * s, (0.22 + 0.09 * i) * s), QPointF(0.54 * s, (0.22 + 0.09 * i) * s));
    Globe(p, s, 0.49, 0.66, 0.22);
}

struct Picture {
    const char* file;
    int size;
    Painter draw;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: langimages <output folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    const std::vector<Picture> pictures = {
        {"language.png", 64, Language},
        {"language_file.png", 64, LanguageFile},
    };
    for (const Picture& pic : pictures) {
        QImage image(pic.size, pic.size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        pic.draw(p, pic.size);
        p.end();
        const QString path = folder + "/" + pic.file;
        if (!image.save(path, "PNG")) {
            std::fprintf(stderr, "langimages: cannot write %s\n", path.toLocal8Bit().constData());
            return 1;
        }
    }
    return 0;
}
