// levelimages: draws the electronic level's pictures and writes them as PNG
// files into a folder at build time: the background (the circular vial and
// the two tube vials) and the bubbles, each within and out of tolerance.
//
//   levelimages <output folder>
//
// The pictures are combined with the window by AND: everything that is not
// part of a vial or a bubble is opaque white, so that the window's own
// background shows there. They are drawn at twice the design size (the
// program scales them for the screen). Nothing is drawn with fonts.
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QRadialGradient>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Geometry at twice the design size: the circle's centre and radius, the
// bubble's size, the tubes' rectangles. The bubbles' places are the level
// dialog's (origin 48, vial line 130 design pixels).
constexpr int kBackground = 300;
constexpr double kCentre = 110.0;
constexpr double kCircleRadius = 108.0;
constexpr int kBubble = 28;
constexpr int kVialThickness = 20;
const QRectF kAcrossTube(8.0, 254.0, 204.0, 32.0);
const QRectF kAlongTube(254.0, 8.0, 32.0, 204.0);

const QColor kLiquid(214, 232, 196);
const QColor kRim(96, 112, 96);
const QColor kMark(120, 130, 120);

void Background(QPainter& p)
{
    p.setPen(QPen(kRim, 3.0));
    QRadialGradient g(QPointF(kCentre - 30, kCentre - 30), kCircleRadius * 1.4);
    g.setColorAt(0.0, kLiquid.lighter(108));
    g.setColorAt(1.0, kLiquid.darker(106));
    p.setBrush(g);
    p.drawEllipse(QPointF(kCentre, kCentre), kCircleRadius, kCircleRadius);
    // The level target rings and the cross.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kMark, 2.0));
    p.drawEllipse(QPointF(kCentre, kCentre), kBubble / 2.0 + 4, kBubble / 2.0 + 4);
    p.drawEllipse(QPointF(kCentre, kCentre), kCircleRadius * 0.55, kCircleRadius * 0.55);
    p.setPen(QPen(kMark, 1.0, Qt::DashLine));
    p.drawLine(QPointF(kCentre - kCircleRadius + 6, kCentre), QPointF(kCentre + kCircleRadius - 6, kCentre));
    p.drawLine(QPointF(kCentre, kCentre - kCircleRadius + 6), QPointF(kCentre, kCentre + kCircleRadius - 6));
    // The two tubes with their division marks (every 10 pixels: one
    // division of the vial's sensitivity), the middle pair longer.
    for (const bool across : {true, false}) {
        const QRectF tube = across ? kAcrossTube : kAlongTube;
        p.setPen(QPen(kRim, 3.0));
        p.setBrush(kLiquid);
        p.drawRoundedRect(tube, 15, 15);
        p.setPen(QPen(kMark, 2.0));
        for (int k = -8; k <= 8; ++k) {
            if (k == 0)
                continue;
            const double offset = k * 10.0 + (k > 0 ? 4.0 : -4.0);
            const double inset = (k == 1 || k == -1) ? 3.0 : 9.0;
            if (across) {
                const double x = kCentre + offset;
                p.drawLine(QPointF(x, tube.top() + inset), QPointF(x, tube.bottom() - inset));
            } else {
                const double y = kCentre + offset;
                p.drawLine(QPointF(tube.left() + inset, y), QPointF(tube.right() - inset, y));
            }
        }
    }
}

void Bubble(QPainter& p, int w, int h, const QColor& colour)
{
    QRadialGradient g(QPointF(w * 0.35, h * 0.3), std::max(w, h) * 0.8);
    g.setColorAt(0.0, colour.lighter(150));
    g.setColorAt(0.5, colour);
    g.setColorAt(1.0, colour.darker(140));
    p.setPen(QPen(colour.darker(170), 1.5));
    p.setBrush(g);
    p.drawEllipse(QRectF(1.0, 1.0, w - 2.0, h - 2.0));
}

struct LevelPicture {
    const char* file;
    int width, height;
    std::function<void(QPainter&)> draw;
};

std::vector<LevelPicture> LevelPictures()
{
    const QColor within(40, 150, 60);
    const QColor out(215, 40, 40);
    return {
        {"level_background", kBackground, kBackground, Background},
        {"level_bubble", kBubble, kBubble, [=](QPainter& p) { Bubble(p, kBubble, kBubble, within); }},
        {"level_bubble_out", kBubble, kBubble, [=](QPainter& p) { Bubble(p, kBubble, kBubble, out); }},
        {"level_hvial", kBubble, kVialThickness, [=](QPainter& p) { Bubble(p, kBubble, kVialThickness, within); }},
        {"level_hvial_out", kBubble, kVialThickness, [=](QPainter& p) { Bubble(p, kBubble, kVialThickness, out); }},
        {"level_vvial", kVialThickness, kBubble, [=](QPainter& p) { Bubble(p, kVialThickness, kBubble, within); }},
        {"level_vvial_out", kVialThickness, kBubble, [=](QPainter& p) { Bubble(p, kVialThickness, kBubble, out); }},
    };
}

bool WriteLevelPicture(const QString& folder, const LevelPicture& picture)
{
    QImage image(picture.width, picture.height, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, true);
        picture.draw(p);
    }
    const QString path = QDir(folder).filePath(QString::fromLatin1(picture.file) + QStringLiteral(".png"));
    const QString tmp = path + QStringLiteral(".tmp");
    return image.save(tmp, "PNG") && (!QFile::exists(path) || QFile::remove(path)) && QFile::rename(tmp, path);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: levelimages <output folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "levelimages: cannot create %s\n", argv[1]);
        return 1;
    }
    for (const LevelPicture& picture : LevelPictures()) {
        if (!WriteLevelPicture(folder, picture)) {
            std::fprintf(stderr, "levelimages: cannot write %s\n", picture.file);
            return 1;
        }
    }
    return 0;
}
