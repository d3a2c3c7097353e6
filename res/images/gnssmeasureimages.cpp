// gnssmeasureimages: draws the GNSS measurement's pictures and writes them as
// PNG files into a folder at build time: the warning sign shown while a
// quality value is out of tolerance, and the OK button's icon for accepting
// a measurement before it is complete (with its disabled form).
//
//   gnssmeasureimages <output folder>
//
// Nothing is drawn with fonts.
#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QString>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

using Painter = std::function<void(QPainter&, int)>;

// A red-rimmed yellow triangle with an exclamation mark.
void Warning(QPainter& p, int size)
{
    const double s = size;
    QPainterPath triangle;
    triangle.moveTo(0.5 * s, 0.06 * s);
    triangle.lineTo(0.96 * s, 0.9 * s);
    triangle.lineTo(0.04 * s, 0.9 * s);
    triangle.closeSubpath();
    p.setPen(QPen(QColor(200, 30, 30), 0.07 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(255, 214, 40));
    p.drawPath(triangle);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 40, 40));
    QPainterPath bar;
    bar.moveTo(0.45 * s, 0.32 * s);
    bar.lineTo(0.55 * s, 0.32 * s);
    bar.lineTo(0.53 * s, 0.64 * s);
    bar.lineTo(0.47 * s, 0.64 * s);
    bar.closeSubpath();
    p.drawPath(bar);
    p.drawEllipse(QPointF(0.5 * s, 0.76 * s), 0.055 * s, 0.055 * s);
}

// A tick over a clock face: accept before the occupation is complete.
void Override(QPainter& p, int size, bool enabled)
{
    const double s = size;
    const QColor face = enabled ? QColor(255, 196, 64) : QColor(200, 200, 200);
    const QColor rim = enabled ? QColor(150, 100, 20) : QColor(140, 140, 140);
    const QColor tick = enabled ? QColor(0, 128, 0) : QColor(120, 120, 120);
    p.setPen(QPen(rim, 0.06 * s));
    p.setBrush(face);
    p.drawEllipse(QPointF(0.5 * s, 0.5 * s), 0.42 * s, 0.42 * s);
    p.setPen(QPen(rim, 0.05 * s, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(0.5 * s, 0.5 * s), QPointF(0.5 * s, 0.22 * s));
    p.drawLine(QPointF(0.5 * s, 0.5 * s), QPointF(0.7 * s, 0.5 * s));
    p.setPen(QPen(tick, 0.12 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath mark;
    mark.moveTo(0.22 * s, 0.56 * s);
    mark.lineTo(0.42 * s, 0.78 * s);
    mark.lineTo(0.86 * s, 0.3 * s);
    p.setBrush(Qt::NoBrush);
    p.drawPath(mark);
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
        std::fprintf(stderr, "usage: gnssmeasureimages <output folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    const std::vector<Picture> pictures = {
        {"gnss_measure_warning.png", 96, Warning},
        {"gnss_ok_override.png", 32, [](QPainter& p, int s) { Override(p, s, true); }},
        {"gnss_ok_override_disabled.png", 32, [](QPainter& p, int s) { Override(p, s, false); }},
    };
    for (const Picture& pic : pictures) {
        QImage image(pic.size, pic.size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        pic.draw(p, pic.size);
        p.end();
        const QString path = folder + "/" + pic.file;
        if (!image.save(path, "PNG")) {
            std::fprintf(stderr, "gnssmeasureimages: cannot write %s\n", path.toLocal8Bit().constData());
            return 1;
        }
    }
    return 0;
}
