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
#include <QRadialGradient>
#include <QString>

#include <cstdio>
#include <functional>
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
        {"folder_open.png", 32, [](QPainter& p, double s) { Folder(p, s, true); }},
        {"storage_root.png", 32, StorageRoot},
    };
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
    for (const Picture& picture : Pictures()) {
        QImage image(picture.size, picture.size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing, true);
            picture.draw(p, picture.size);
        }
        const QString path = QDir(folder).filePath(QString::fromLatin1(picture.file));
        // Write beside and rename, so that a broken run never leaves a
        // half-written picture that the build takes as up to date.
        const QString tmp = path + QStringLiteral(".tmp");
        if (!image.save(tmp, "PNG") || (QFile::exists(path) && !QFile::remove(path)) || !QFile::rename(tmp, path)) {
            std::fprintf(stderr, "vlimages: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
