// noteimages: draws the icons of the point note dialog (voice note: record,
// play, stop, delete; photo: take, view) and the scan control's pause at
// 64 x 64 pixels, each in its
// normal colours and in grey for the disabled state, and writes them as PNG
// files into a folder at build time.
//
//   noteimages <output folder>
//
// Nothing is drawn with fonts, so the tool needs no display and no font files.
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRadialGradient>
#include <QString>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kSize = 64;

struct Colours {
    QColor main, dark, light;
};

const Colours kGrey{QColor(170, 170, 170), QColor(120, 120, 120), QColor(235, 235, 235)};

// A round badge with a soft gradient and a darker rim.
void Badge(QPainter& p, const Colours& c)
{
    const double s = kSize;
    QRadialGradient g(QPointF(0.38 * s, 0.32 * s), 0.62 * s);
    g.setColorAt(0.0, c.main.lighter(130));
    g.setColorAt(0.6, c.main);
    g.setColorAt(1.0, c.dark);
    p.setPen(QPen(c.dark.darker(130), 0.035 * s));
    p.setBrush(g);
    p.drawEllipse(QRectF(0.06 * s, 0.06 * s, 0.88 * s, 0.88 * s));
}

void Record(QPainter& p, const Colours& c)
{
    Badge(p, {QColor(90, 90, 90), QColor(40, 40, 40), c.light});
    p.setPen(Qt::NoPen);
    p.setBrush(c.main);
    p.drawEllipse(QPointF(kSize / 2.0, kSize / 2.0), kSize * 0.2, kSize * 0.2);
}

void Play(QPainter& p, const Colours& c)
{
    Badge(p, c);
    QPainterPath tri;
    tri.moveTo(0.40 * kSize, 0.30 * kSize);
    tri.lineTo(0.72 * kSize, 0.50 * kSize);
    tri.lineTo(0.40 * kSize, 0.70 * kSize);
    tri.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(c.light);
    p.drawPath(tri);
}

void Pause(QPainter& p, const Colours& c)
{
    Badge(p, c);
    p.setPen(Qt::NoPen);
    p.setBrush(c.light);
    p.drawRect(QRectF(0.35 * kSize, 0.30 * kSize, 0.11 * kSize, 0.40 * kSize));
    p.drawRect(QRectF(0.54 * kSize, 0.30 * kSize, 0.11 * kSize, 0.40 * kSize));
}

void Stop(QPainter& p, const Colours& c)
{
    Badge(p, c);
    p.setPen(Qt::NoPen);
    p.setBrush(c.light);
    p.drawRoundedRect(QRectF(0.34 * kSize, 0.34 * kSize, 0.32 * kSize, 0.32 * kSize), 3, 3);
}

void Delete(QPainter& p, const Colours& c)
{
    // A waste bin.
    const double s = kSize;
    p.setPen(QPen(c.dark, 0.04 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(c.main);
    QPainterPath bin;
    bin.moveTo(0.24 * s, 0.28 * s);
    bin.lineTo(0.76 * s, 0.28 * s);
    bin.lineTo(0.70 * s, 0.92 * s);
    bin.lineTo(0.30 * s, 0.92 * s);
    bin.closeSubpath();
    p.drawPath(bin);
    p.drawRoundedRect(QRectF(0.16 * s, 0.16 * s, 0.68 * s, 0.10 * s), 2, 2);
    p.drawRect(QRectF(0.42 * s, 0.08 * s, 0.16 * s, 0.08 * s));
    p.setPen(QPen(c.light, 0.045 * s, Qt::SolidLine, Qt::RoundCap));
    for (double x : {0.38, 0.50, 0.62})
        p.drawLine(QPointF(x * s, 0.38 * s), QPointF(x * s, 0.82 * s));
}

void Camera(QPainter& p, const Colours& c)
{
    const double s = kSize;
    p.setPen(QPen(c.dark, 0.04 * s));
    p.setBrush(c.main);
    p.drawRoundedRect(QRectF(0.08 * s, 0.28 * s, 0.84 * s, 0.58 * s), 6, 6);
    p.drawRoundedRect(QRectF(0.34 * s, 0.16 * s, 0.32 * s, 0.14 * s), 3, 3);
    p.setBrush(c.light);
    p.drawEllipse(QPointF(0.5 * s, 0.57 * s), 0.19 * s, 0.19 * s);
    p.setBrush(c.dark);
    p.drawEllipse(QPointF(0.5 * s, 0.57 * s), 0.10 * s, 0.10 * s);
}

void View(QPainter& p, const Colours& c)
{
    // A framed landscape picture.
    const double s = kSize;
    p.setPen(QPen(c.dark, 0.04 * s));
    p.setBrush(c.light);
    p.drawRect(QRectF(0.10 * s, 0.18 * s, 0.80 * s, 0.64 * s));
    p.setPen(Qt::NoPen);
    p.setBrush(c.main);
    QPainterPath hills;
    hills.moveTo(0.14 * s, 0.78 * s);
    hills.lineTo(0.38 * s, 0.46 * s);
    hills.lineTo(0.54 * s, 0.64 * s);
    hills.lineTo(0.66 * s, 0.52 * s);
    hills.lineTo(0.86 * s, 0.78 * s);
    hills.closeSubpath();
    p.drawPath(hills);
    p.setBrush(c.dark);
    p.drawEllipse(QPointF(0.70 * s, 0.32 * s), 0.06 * s, 0.06 * s);
}

struct Picture {
    const char* file;
    std::function<void(QPainter&, const Colours&)> draw;
    Colours colours;
};

std::vector<Picture> Pictures()
{
    const Colours red{QColor(220, 40, 40), QColor(150, 20, 20), QColor(250, 250, 250)};
    const Colours green{QColor(40, 160, 70), QColor(20, 100, 40), QColor(250, 250, 250)};
    const Colours dark{QColor(70, 80, 95), QColor(35, 40, 50), QColor(250, 250, 250)};
    const Colours bin{QColor(200, 205, 215), QColor(90, 95, 110), QColor(120, 125, 140)};
    const Colours camera{QColor(60, 70, 85), QColor(30, 35, 45), QColor(150, 190, 230)};
    const Colours view{QColor(70, 150, 80), QColor(50, 80, 140), QColor(200, 225, 250)};
    return {
        {"note_record", Record, red},   {"note_play", Play, green},     {"note_stop", Stop, dark},
        {"note_delete", Delete, bin},   {"note_camera", Camera, camera}, {"note_view", View, view},
        {"note_pause", Pause, dark},
    };
}

bool Write(const QString& folder, const QString& name, const std::function<void(QPainter&, const Colours&)>& draw,
           const Colours& colours)
{
    QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, true);
        draw(p, colours);
    }
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    const QString tmp = path + QStringLiteral(".tmp");
    return image.save(tmp, "PNG") && (!QFile::exists(path) || QFile::remove(path)) && QFile::rename(tmp, path);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: noteimages <output folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "noteimages: cannot create %s\n", argv[1]);
        return 1;
    }
    for (const Picture& picture : Pictures()) {
        const QString name = QString::fromLatin1(picture.file);
        if (!Write(folder, name, picture.draw, picture.colours) ||
            !Write(folder, name + QStringLiteral("_disabled"), picture.draw, kGrey)) {
            std::fprintf(stderr, "noteimages: cannot write %s\n", picture.file);
            return 1;
        }
    }
    return 0;
}
