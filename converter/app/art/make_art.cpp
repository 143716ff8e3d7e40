// Renders Tessor's background picture and icon into a directory:
//   background.jpg  592 x 384, a collage of font specimen sheets (Latin and
//                   Cyrillic alphabets in several typefaces and colours, set
//                   at angles on white)
//   Tessor.png      32 x 32 program icon, and Tessor.ico for Windows
// Uses the DejaVu fonts (Debian packages fonts-dejavu-core, and
// fonts-dejavu-extra for the condensed sheet). The committed output was made
// with both; the build only reads it. Run offscreen:
//   QT_QPA_PLATFORM=offscreen make_art converter/app/art
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

const QStringList specimenLines = {
    QStringLiteral("ABCDEFGHIJKLM"),  QStringLiteral("NOPQRSTUVWXYZ"),
    QStringLiteral("abcdefghijklm"),  QStringLiteral("nopqrstuvwxyz"),
    QStringLiteral("АБВГДЕЁЖЗИЙКЛМН"), QStringLiteral("ОПРСТУФХЦЧШЩЪЫЬЭЮЯ"),
    QStringLiteral("абвгдеёжзийклмн"), QStringLiteral("опрстуфхцчшщъыьэюя"),
    QStringLiteral("0123456789 !?&@"),
};

// One specimen sheet: a sheet of paper at an angle, printed in one typeface.
struct Sheet {
    QPointF centre;
    QSizeF size;
    double angle;
    const char *family;
    bool bold;
    bool italic;
    int pixelSize;
    QColor ink;
    QColor paper;
    int firstLine;  // which specimen line the sheet starts with
    bool bitmap;    // set as an enlarged bitmap font instead of outlines
};

const Sheet sheets[] = {
    {{110, 90}, {250, 190}, -14, "DejaVu Serif", true, false, 20, QColor(170, 20, 30), QColor(255, 253, 246), 0, false},
    {{470, 80}, {260, 180}, 11, "DejaVu Sans", false, true, 19, QColor(20, 60, 170), QColor(250, 252, 255), 4, false},
    {{300, 200}, {240, 200}, 4, "DejaVu Sans Mono", false, false, 16, QColor(25, 25, 25), QColor(255, 255, 255), 2, true},
    {{95, 300}, {240, 180}, 17, "DejaVu Sans", true, false, 18, QColor(20, 120, 50), QColor(248, 255, 248), 6, false},
    {{490, 300}, {250, 190}, -9, "DejaVu Serif", false, true, 20, QColor(120, 30, 140), QColor(255, 250, 255), 3, false},
    {{290, 355}, {200, 120}, -3, "DejaVu Sans Condensed", true, false, 17, QColor(200, 90, 0), QColor(255, 252, 244), 5, false},
};

// Draws `text` as a bitmap font would show it: rendered small without
// smoothing, then enlarged so that every pixel becomes a square.
void DrawBitmapText(QPainter &p, QPointF at, const QString &text, const QColor &ink, int scale)
{
    QFont small(QStringLiteral("DejaVu Sans Mono"));
    small.setPixelSize(9);
    small.setStyleStrategy(QFont::NoAntialias);
    const QFontMetrics m(small);
    QImage cells(m.horizontalAdvance(text) + 2, m.height(), QImage::Format_ARGB32_Premultiplied);
    cells.fill(Qt::transparent);
    {
        QPainter q(&cells);
        q.setFont(small);
        q.setPen(ink);
        q.drawText(1, m.ascent(), text);
    }
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(QRectF(at, QSizeF(cells.width() * scale, cells.height() * scale)), cells);
    p.restore();
}

void DrawSheet(QPainter &p, const Sheet &s)
{
    p.save();
    p.translate(s.centre);
    p.rotate(s.angle);
    const QRectF paper(-s.size.width() / 2, -s.size.height() / 2, s.size.width(), s.size.height());
    p.fillRect(paper.translated(4, 5), QColor(0, 0, 0, 40));  // shadow
    p.fillRect(paper, s.paper);
    p.setPen(QPen(QColor(200, 200, 205), 1));
    p.drawRect(paper);
    p.setClipRect(paper.adjusted(1, 1, -1, -1));

    QFont heading(QString::fromLatin1(s.family));
    heading.setPixelSize(10);
    p.setFont(heading);
    p.setPen(QColor(120, 120, 120));
    const double left = paper.left() + 10;
    double y = paper.top() + 14;
    p.drawText(QPointF(left, y), QString::fromLatin1(s.family) + (s.bitmap ? QStringLiteral(" 8x16 bitmap") : QString()));
    p.drawLine(QPointF(left, y + 4), QPointF(paper.right() - 10, y + 4));
    y += 8;

    QFont face(QString::fromLatin1(s.family));
    face.setPixelSize(s.pixelSize);
    face.setBold(s.bold);
    face.setItalic(s.italic);
    p.setFont(face);
    p.setPen(s.ink);
    const QFontMetricsF m(face);
    for (int i = 0; y < paper.bottom(); ++i) {
        const QString &line = specimenLines[(s.firstLine + i) % specimenLines.size()];
        if (s.bitmap) {
            DrawBitmapText(p, QPointF(left, y + 2), line, s.ink, 2);
            y += 24;
        } else {
            y += m.lineSpacing();
            p.drawText(QPointF(left, y), line);
        }
    }
    p.restore();
}

QImage Background()
{
    QImage image(592, 384, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    for (const Sheet &s : sheets)
        DrawSheet(p, s);
    return image;
}

// Two 5 x 7 glyphs, Latin A and Cyrillic Zhe, as a bitmap font draws them.
const char *const glyphA[7] = {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"};
const char *const glyphZhe[7] = {"#.#.#", "#.#.#", ".###.", "..#..", ".###.", "#.#.#", "#.#.#"};

QImage Icon()
{
    QImage icon(32, 32, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient tile(0, 0, 0, 32);
    tile.setColorAt(0, QColor(185, 209, 234));
    tile.setColorAt(1, QColor(95, 140, 205));
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(0.5, 0.5, 31, 31), 5, 5);
    p.fillPath(rounded, tile);
    p.setPen(QPen(QColor(30, 60, 130), 1));
    p.drawPath(rounded);
    p.setRenderHint(QPainter::Antialiasing, false);
    const auto drawGlyph = [&](const char *const rows[7], int x0, const QColor &ink) {
        for (int r = 0; r < 7; ++r)
            for (int c = 0; c < 5; ++c)
                if (rows[r][c] == '#')
                    p.fillRect(x0 + 2 * c, 9 + 2 * r, 2, 2, ink);
    };
    drawGlyph(glyphA, 5, QColor(0, 0, 210));
    drawGlyph(glyphZhe, 17, QColor(210, 0, 0));
    return icon;
}

bool Save(const QImage &image, const QString &path, const char *format, int quality = -1)
{
    if (image.save(path, format, quality))
        return true;
    std::fprintf(stderr, "make_art: cannot write %s\n", qPrintable(path));
    return false;
}

}  // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_art DIRECTORY\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    const QImage icon = Icon();
    const bool ok = Save(Background(), dir.filePath(QStringLiteral("background.jpg")), "JPG", 90)
                    && Save(icon, dir.filePath(QStringLiteral("Tessor.png")), "PNG")
                    && Save(icon.convertToFormat(QImage::Format_Indexed8), dir.filePath(QStringLiteral("Tessor.ico")), "ICO");
    return ok ? 0 : 1;
}
