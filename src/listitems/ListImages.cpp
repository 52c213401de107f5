/*
 * Builds the icons of the list's image lists, each added under a string key. Tool and column keys
 * are drawn by toolIcon, with print, view and di possibly taken from the desktop theme. Document
 * keys read "extension-status", and documentIcon draws a page with a band in the extension's
 * colour and a badge for the status. documentImageKeys spells out the document keys, and the three
 * fill functions each add the set one image list needs, with the document icons coming from
 * addDocumentIcons.
 */
#include "listitems/ListImages.h"

#include "platform/widgets/ImageList.h"
#include "platform/widgets/PaintedIcon.h"

#include <QHash>

#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

namespace rv {
namespace {

// Every shape below is placed in absolute coordinates on this square, so changing it also means
// rescaling the drawings.
constexpr int Side = 16;

// Drawn anew for each size and pixel ratio, on a square of Side units.
QIcon paintIcon(const std::function<void(QPainter&)>& draw)
{
    return paintedIcon(draw, Side);
}

// The desktop theme's icon where one means the same, else the drawn one.
QIcon themedOrPainted(const QString& key, const std::function<void(QPainter&)>& draw)
{
    // Only these three keys have a theme name; every other key, such as "save", "list" or the
    // folders, is always drawn.
    static const QHash<QString, QString> themeNames{
        {QStringLiteral("print"), QStringLiteral("document-print")},
        {QStringLiteral("view"), QStringLiteral("document-open")},
        {QStringLiteral("di"), QStringLiteral("list-remove")}};
    const auto name = themeNames.constFind(key);
    if (name == themeNames.cend())
        return paintIcon(draw);
    return themedIcon(*name, draw, Side);
}

// A sheet of paper with a folded corner, the usual sign of a document.
void drawPage(QPainter& p, const QPointF& at = {3, 1}, const QColor& paper = Qt::white)
{
    // With the default corner {3, 1} the sheet spans x 3 to 13 and y 1 to 14, its top-right corner
    // cut 3 units in, with the fold drawn along the cut.
    QPainterPath sheet;
    sheet.moveTo(at);
    sheet.lineTo(at + QPointF(7, 0));
    sheet.lineTo(at + QPointF(10, 3));
    sheet.lineTo(at + QPointF(10, 13));
    sheet.lineTo(at + QPointF(0, 13));
    sheet.closeSubpath();
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(paper);
    p.drawPath(sheet);
    p.drawLine(at + QPointF(7, 0), at + QPointF(7, 3));
    p.drawLine(at + QPointF(7, 3), at + QPointF(10, 3));
}

void drawCross(QPainter& p, const QRectF& box)
{
    p.setPen(QPen(QColor(200, 0, 0), 2, Qt::SolidLine, Qt::RoundCap));
    // The cross runs corner to corner of box, so callers shrink the box to leave a margin.
    p.drawLine(box.topLeft(), box.bottomRight());
    p.drawLine(box.topRight(), box.bottomLeft());
}

void drawFolder(QPainter& p, bool open)
{
    p.setPen(QPen(QColor(150, 110, 20), 1));
    p.setBrush(QColor(240, 200, 80));
    // Half-unit coordinates put the 1-unit outlines on pixel centres, so they stay sharp at a
    // pixel ratio of 1.
    p.drawRect(QRectF(1.5, 4.5, 13, 9));
    p.drawRect(QRectF(1.5, 2.5, 5, 2));
    if (open) {
        // The open flap is a lighter parallelogram laid over the lower front of the folder.
        QPolygonF flap({{1.5, 13.5}, {4.5, 7.5}, {15.5, 7.5}, {12.5, 13.5}});
        p.setBrush(QColor(250, 225, 130));
        p.drawPolygon(flap);
    }
}

QColor extensionColour(const QString& extension)
{
    // Compared exactly, so "oth" and any unknown extension get grey.
    if (extension == u"pdf")
        return QColor(200, 30, 30);
    if (extension == u"xml")
        return QColor(30, 140, 50);
    if (extension == u"mol")
        return QColor(130, 60, 170);
    if (extension == u"xpt")
        return QColor(20, 130, 150);
    return QColor(120, 120, 120);
}

// The page with a band in its type's colour and a badge for its lifecycle status.
QIcon documentIcon(const QString& extension, const QString& status)
{
    // Extension and status are captured by value, as the drawing may run after this function has
    // returned.
    return paintIcon([extension, status](QPainter& p) {
        // Only the exact status "deleted" greys the paper and crosses the badge.
        const bool gone = status == u"deleted";
        drawPage(p, {3, 1}, gone ? QColor(225, 225, 225) : QColor(Qt::white));
        p.fillRect(QRectF(4, 5, 9, 3), extensionColour(extension));
        p.setPen(QPen(QColor(150, 150, 150), 1));
        p.drawLine(QPointF(5, 10.5), QPointF(11, 10.5));
        // The badge is the bottom-right quarter of the square, over the lower corner of the page.
        const QRectF badge(8, 8, 8, 8);
        if (gone) {
            drawCross(p, badge.adjusted(1.5, 1.5, -1.5, -1.5));
        } else if (status == u"replaced") {
            p.setPen(QPen(QColor(0, 0, 220), 1.5));
            p.setBrush(Qt::NoBrush);
            // Qt angles count sixteenths of a degree: the arc starts at 30° and runs 270°
            // counter-clockwise, leaving a gap.
            p.drawArc(badge.adjusted(1, 1, -1, -1), 30 * 16, 270 * 16);
        } else {
            // Any other status gets a dot, orange when it starts with "modified" and green
            // otherwise, plus a white cross when it ends in "appended"; "modified - appended" is
            // orange with the cross.
            const bool modified = status.startsWith(u"modified");
            p.setPen(Qt::NoPen);
            p.setBrush(modified ? QColor(240, 140, 0) : QColor(40, 170, 40));
            p.drawEllipse(badge.adjusted(1, 1, -1, -1));
            if (status.endsWith(u"appended")) {
                p.setPen(QPen(Qt::white, 1.5));
                p.drawLine(QPointF(12, 10), QPointF(12, 14));
                p.drawLine(QPointF(10, 12), QPointF(14, 12));
            }
        }
    });
}

QIcon toolIcon(const QString& key)
{
    return themedOrPainted(key, [key](QPainter& p) {
        p.setPen(QPen(QColor(60, 60, 60), 1));
        if (key == u"list") {
            for (int row = 0; row < 4; ++row) {
                // Four rows 3.5 units apart: bullets at y 2.5, 6, 9.5 and 13, each with a line
                // through its middle.
                p.fillRect(QRectF(2, 2.5 + row * 3.5, 2, 2), QColor(40, 90, 170));
                p.drawLine(QPointF(6, 3.5 + row * 3.5), QPointF(14, 3.5 + row * 3.5));
            }
        } else if (key == u"tree") {
            p.drawLine(QPointF(3.5, 3), QPointF(3.5, 13.5));
            p.drawLine(QPointF(3.5, 8.5), QPointF(8, 8.5));
            p.drawLine(QPointF(3.5, 13.5), QPointF(8, 13.5));
            p.fillRect(QRectF(1, 1, 5, 4), QColor(240, 200, 80));
            p.fillRect(QRectF(8, 6.5, 6, 4), QColor(240, 200, 80));
            p.fillRect(QRectF(8, 11.5, 6, 4), QColor(240, 200, 80));
        } else if (key == u"save") {
            p.setBrush(QColor(60, 90, 160));
            p.drawRect(QRectF(1.5, 1.5, 13, 13));
            p.fillRect(QRectF(4, 2, 8, 5), Qt::white);
            p.fillRect(QRectF(4, 10, 8, 4), QColor(200, 200, 200));
        } else if (key == u"print") {
            p.setBrush(Qt::white);
            p.drawRect(QRectF(4.5, 1.5, 7, 5));
            p.setBrush(QColor(150, 150, 150));
            p.drawRect(QRectF(1.5, 6.5, 13, 6));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(4.5, 10.5, 7, 4));
        } else if (key == u"view") {
            p.setBrush(Qt::white);
            p.drawEllipse(QRectF(1.5, 4.5, 13, 7));
            p.setBrush(QColor(40, 90, 170));
            p.drawEllipse(QRectF(5.5, 5.5, 5, 5));
        } else if (key == u"di") {
            drawPage(p);
            drawCross(p, QRectF(8, 8, 6, 6));
        } else if (key == u"da") {
            drawPage(p, {1, 0});
            drawPage(p, {5, 2});
            drawCross(p, QRectF(8, 8, 6, 6));
        } else if (key == u"rv") {
            p.setBrush(QColor(200, 200, 200));
            p.drawRect(QRectF(8.5, 4.5, 6, 10));
            p.setPen(QPen(QColor(30, 130, 40), 2));
            p.drawLine(QPointF(1, 9), QPointF(7, 9));
            p.drawLine(QPointF(4.5, 6), QPointF(7, 9));
            p.drawLine(QPointF(4.5, 12), QPointF(7, 9));
        } else if (key == u"fe" || key == u"fc") {
            // "fe" draws the folder open, "fc" closed.
            drawFolder(p, key == u"fe");
        } else if (key == u"net") {
            p.setBrush(QColor(120, 170, 230));
            p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
            p.drawEllipse(QRectF(5, 1.5, 6, 13));
            p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
        } else if (key == u"check" || key == u"uncheck") {
            // A list of three lines: each ticked for "Select All"; for "Clear All" the
            // ticks gone and a red cross over the list.
            for (int row = 0; row < 3; ++row) {
                // Rows at y 3.5, 8 and 12.5; each tick sits left of x 7.5, where its line starts.
                const qreal y = 3.5 + row * 4.5;
                p.setPen(QPen(QColor(110, 110, 110), 1.2));
                p.drawLine(QPointF(7.5, y), QPointF(15, y));
                if (key == u"check") {
                    p.setPen(
                        QPen(QColor(30, 140, 40), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                    p.drawPolyline(QPolygonF(
                        {QPointF(1.2, y - 0.3), QPointF(2.8, y + 1.5), QPointF(5.6, y - 2.2)}));
                }
            }
            if (key == u"uncheck")
                drawCross(p, QRectF(1.5, 4, 8, 8));
        } else {
            // "title" and "filesize": the column headers' letter marks.
            QFont font = p.font();
            font.setPixelSize(11);
            font.setBold(true);
            p.setFont(font);
            // "title" gets "T"; any other key reaching this branch, "filesize" included, gets "#".
            p.drawText(QRectF(0, 0, Side, Side), Qt::AlignCenter,
                       key == u"title" ? QStringLiteral("T") : QStringLiteral("#"));
        }
    });
}

const QStringList& documentExtensions()
{
    // Three of the key groups iterate this list; the other three spell out all five extensions
    // inline.
    static const QStringList extensions{"xpt", "oth", "pdf", "xml", "mol"};
    return extensions;
}

void addDocumentIcons(ImageList& images)
{
    for (const QString& key : documentImageKeys()) {
        // Splits at the first dash, as extensions have none: "pdf-current - appended" gives "pdf"
        // and "current - appended".
        const qsizetype dash = key.indexOf(u'-');
        images.add(key, documentIcon(key.left(dash), key.mid(dash + 1)));
    }
}

} // namespace

QStringList documentImageKeys()
{
    // Six statuses times five extensions give thirty keys. GetImageIndex builds "extension-status"
    // and swaps "current" for "modified", so it can ask for current, current - appended, deleted,
    // replaced, modified and modified - appended, and each has a group here.
    QStringList keys;
    for (const QString& extension : documentExtensions())
        keys << extension + QStringLiteral("-current - appended");
    for (const QString& extension : documentExtensions())
        keys << extension + QStringLiteral("-deleted");
    for (const char* extension : {"xml", "mol", "oth", "pdf", "xpt"})
        keys << QLatin1String(extension) + QStringLiteral("-current");
    for (const char* extension : {"xpt", "mol", "oth", "xml", "pdf"})
        keys << QLatin1String(extension) + QStringLiteral("-replaced");
    for (const char* extension : {"xpt", "oth", "pdf", "xml", "mol"})
        keys << QLatin1String(extension) + QStringLiteral("-modified");
    // A modified document that was appended in the current sequence.
    for (const QString& extension : documentExtensions())
        keys << extension + QStringLiteral("-modified - appended");
    return keys;
}

void fillImageList3(ImageList& images)
{
    // Twelve tool and column icons, then the thirty document icons; "net", "check" and "uncheck"
    // are not among them.
    for (const char* key : {"list", "tree", "save", "print", "view", "di", "da", "rv", "fe", "fc",
                            "title", "filesize"})
        images.add(QLatin1String(key), toolIcon(QLatin1String(key)));
    addDocumentIcons(images);
}

void fillImageList1(ImageList& images)
{
    // Only the two column marks, "net" and "view", besides the document icons.
    for (const char* key : {"title", "filesize", "net", "view"})
        images.add(QLatin1String(key), toolIcon(QLatin1String(key)));
    addDocumentIcons(images);
}

void fillSearchImages(ImageList& images)
{
    // Only the two selection icons; no document icons are added here.
    for (const char* key : {"check", "uncheck"})
        images.add(QLatin1String(key), toolIcon(QLatin1String(key)));
}

} // namespace rv
