#include "platform/widgets/DocumentView.h"
#include "platform/content/PdfDocument.h"
#include "platform/widgets/PdfPageArea.h"
#include "support/GeneratedPdf.h"
#include "support/PageDrawing.h"
#include "support/ScriptedModalDriver.h"

#include <QAbstractPrintDialog>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace rv {
namespace {

using testing::drawPages;
using testing::pumpUntil;
using testing::writePagedPdf;

class DocumentViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        view.resize(700, 900);
        view.show();
    }
    QString pdf(int pages, const std::function<QString(int)>& text = {})
    {
        const QString path = folder.filePath(QStringLiteral("doc%1.pdf").arg(pages));
        writePagedPdf(path, pages, text);
        return path;
    }
    QString write(const QString& name, const QByteArray& content)
    {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return file.fileName();
    }
    PdfPageArea& area() { return *view.pageArea(); }
    // The page's width in the view against the room the view gives it.
    int spareWidth() { return area().viewport()->width() - area().pageRect(0).width(); }

    QTemporaryDir folder;
    DocumentView view;
};

TEST_F(DocumentViewTest, ThousandsOfPagesKeepOnlyThePagesNearTheViewDrawn)
{
    ASSERT_TRUE(view.open(pdf(3000)));
    ASSERT_EQ(view.pageCount(), 3000);
    EXPECT_EQ(area().renderedPageCount(), 0); // nothing drawn before it is seen
    ASSERT_TRUE(drawPages(view, area()));
    const int first = area().renderedPageCount();
    EXPECT_GE(first, 1);
    int most = first;
    QScrollBar* bar = area().verticalScrollBar();
    // Page by page through a stretch, then jumps across the whole document and back.
    for (int step = 0; step < 40; ++step) {
        bar->setValue(bar->value() + bar->pageStep());
        ASSERT_TRUE(drawPages(view, area()));
        most = std::max(most, area().renderedPageCount());
    }
    for (int page = 0; page < 3000; page += 97) {
        area().showPage(page);
        ASSERT_TRUE(drawPages(view, area()));
        most = std::max(most, area().renderedPageCount());
        EXPECT_EQ(area().currentPage(), page);
    }
    area().showPage(0);
    ASSERT_TRUE(drawPages(view, area()));
    EXPECT_LE(most, 2 * PdfPageArea::KeptAroundView + 3);

    // The keys that move through the document.
    const struct {
        Qt::Key key;
        int page;
    } keys[] = {{Qt::Key_End, 2999}, {Qt::Key_Home, 0}, {Qt::Key_PageDown, 0}};
    for (const auto& row : keys) {
        QKeyEvent press(QEvent::KeyPress, row.key, Qt::NoModifier);
        QApplication::sendEvent(&area(), &press);
        EXPECT_EQ(area().currentPage(), row.page) << row.key;
    }
    EXPECT_GT(bar->value(), 0); // a page down moved within the first page
}

// A screen or picture with twice the pixels gets pages drawn at twice the pixels, even after
// the same pages were drawn for one pixel a pixel, and the other way round: never pages
// drawn for other pixels and scaled.
TEST_F(DocumentViewTest, PagesAreDrawnForThePixelsOfWhatTheyArePaintedOn)
{
    const QString path = pdf(1, [](int) { return QStringLiteral("Fine print, thin lines"); });
    ASSERT_TRUE(view.open(path));
    area().setZoom(0.75); // a pixel a point, so that pages and pixels line up exactly
    PdfDocument document;
    ASSERT_TRUE(document.load(path));
    QWidget& viewport = *area().viewport();
    // Where the page lies in the view, and the part of it in view without its frame.
    const QPoint scrolled(area().horizontalScrollBar()->value(),
                          area().verticalScrollBar()->value());
    const QRect page = area().pageRect(0).translated(-scrolled);
    const QRect inView = page.intersected(viewport.rect()).adjusted(2, 2, -2, -2);
    ASSERT_FALSE(inView.isEmpty());
    // Only the pictures below are painted: a window on the screen would ask for its own ratio.
    view.hide();

    for (const int ratio : {1, 2, 1}) {
        SCOPED_TRACE(ratio);
        QImage painted(viewport.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        painted.setDevicePixelRatio(ratio);
        // Painting asks for the pages at this ratio; they arrive later and are painted anew.
        viewport.render(&painted);
        for (int round = 0; round < 20 && area().isBusy(); ++round) {
            ASSERT_TRUE(testing::pumpUntil([&] { return !area().isBusy(); }));
            viewport.render(&painted);
        }
        ASSERT_FALSE(area().isBusy());
        const QImage expected = document.renderPage(0, ratio * 72.0);
        ASSERT_EQ(expected.size(), page.size() * ratio);
        int differing = 0;
        QPoint first;
        for (int y = inView.top() * ratio; y < (inView.bottom() + 1) * ratio; ++y) {
            for (int x = inView.left() * ratio; x < (inView.right() + 1) * ratio; ++x) {
                if (painted.pixel(x, y) == expected.pixel(QPoint(x, y) - page.topLeft() * ratio))
                    continue;
                if (differing++ == 0)
                    first = QPoint(x, y);
            }
        }
        EXPECT_EQ(differing, 0) << "first at " << first.x() << ", " << first.y();
    }
}

TEST_F(DocumentViewTest, PagesFitTheWidthUntilZoomedAndZoomKeepsThePageInView)
{
    ASSERT_TRUE(view.open(pdf(20)));
    EXPECT_TRUE(area().fitsWidth());
    EXPECT_NEAR(spareWidth(), 16, 2);
    view.resize(1100, 900);
    EXPECT_NEAR(spareWidth(), 16, 2);

    area().showPage(12);
    const double fitted = area().zoom();
    view.zoomIn();
    EXPECT_FALSE(area().fitsWidth());
    EXPECT_NEAR(area().zoom(), fitted * 1.25, 1e-9);
    EXPECT_EQ(area().currentPage(), 12);
    view.resize(700, 900);
    EXPECT_NEAR(area().zoom(), fitted * 1.25, 1e-9); // no longer follows the width
    view.zoomOut();
    view.zoomOut();
    EXPECT_NEAR(area().zoom(), fitted / 1.25, 1e-9);
    EXPECT_EQ(area().currentPage(), 12);

    for (int i = 0; i < 30; ++i)
        view.zoomOut();
    EXPECT_DOUBLE_EQ(area().zoom(), PdfPageArea::MinimumZoom);
    for (int i = 0; i < 30; ++i)
        view.zoomIn();
    EXPECT_DOUBLE_EQ(area().zoom(), PdfPageArea::MaximumZoom);
    view.fitWidth();
    EXPECT_NEAR(spareWidth(), 16, 2);
}

// The painting asks for the pages and returns; they are drawn on another thread and shown
// when they arrive, so that a page that takes long to draw never holds the window.
TEST_F(DocumentViewTest, ThreadedDrawingShowsThePagesAfterThePaintingThatAskedForThem)
{
    ASSERT_TRUE(view.open(pdf(3)));
    const QImage blank = view.grab().toImage();
    EXPECT_EQ(area().renderedPageCount(), 0);
    EXPECT_TRUE(area().isBusy());
    ASSERT_TRUE(drawPages(view, area()));
    EXPECT_GE(area().renderedPageCount(), 1);
    EXPECT_NE(view.grab().toImage(), blank); // the page's text is there now
    // A view closed while its pages are drawn leaves nothing behind that it would wait for.
    auto closing = std::make_unique<DocumentView>();
    ASSERT_TRUE(closing->open(pdf(3)));
    closing->resize(700, 900);
    closing->grab();
    closing.reset();
}

TEST_F(DocumentViewTest, MarkedPhraseShowsItsFirstPage)
{
    ASSERT_TRUE(view.open(pdf(30, [](int n) {
        return n == 17 || n == 25 ? QStringLiteral("The Stability Data of batch %1").arg(n)
                                  : QStringLiteral("Page %1").arg(n);
    })));
    QList<int> searched;
    QObject::connect(&view, &DocumentView::phraseSearched, [&](int page) { searched << page; });
    view.markPhrase("stability data");
    ASSERT_TRUE(pumpUntil([&] { return area().firstPlacePage().has_value(); }));
    EXPECT_EQ(area().firstPlacePage(), 16);
    EXPECT_EQ(searched, QList<int>{16});
    EXPECT_EQ(area().currentPage(), 16);
    ASSERT_TRUE(drawPages(view, area()));
    ASSERT_TRUE(area().highlights().count(16));
    EXPECT_EQ(area().highlights().at(16).size(), 1);
    const QRect mark = area().highlights().at(16).first().toRect();
    EXPECT_GT(mark.width(), 50); // the two words, in points
    area().showPage(24);
    ASSERT_TRUE(drawPages(view, area()));
    EXPECT_EQ(area().highlights().size(), 2u);
    EXPECT_TRUE(area().highlights().count(24));

    view.markPhrase("nowhere at all");
    ASSERT_TRUE(pumpUntil([&] { return area().firstPlacePage().has_value(); }));
    EXPECT_EQ(area().firstPlacePage(), -1);
    EXPECT_EQ(searched, (QList<int>{16, -1}));
    ASSERT_TRUE(drawPages(view, area()));
    EXPECT_TRUE(area().highlights().empty());
}

// A long report is shown at once: its pages are looked at for the phrase one by one on
// another thread until the first place, and the others as they come into view.
TEST_F(DocumentViewTest, ThreadedMarkingReadsAPageOnlyWhenItIsNeeded)
{
    ASSERT_TRUE(view.open(pdf(600, [](int n) {
        return n == 500 || n == 580 ? QStringLiteral("Adverse events in cohort %1").arg(n)
                                    : QStringLiteral("Page %1").arg(n);
    })));
    view.markPhrase("adverse EVENTS");
    EXPECT_FALSE(area().firstPlacePage().has_value());
    EXPECT_TRUE(area().highlights().empty());
    ASSERT_TRUE(pumpUntil([&] { return area().firstPlacePage().has_value(); }));
    EXPECT_EQ(area().firstPlacePage(), 499);
    EXPECT_EQ(area().currentPage(), 499);
    ASSERT_TRUE(drawPages(view, area()));
    EXPECT_TRUE(area().highlights().count(499));
    EXPECT_FALSE(area().highlights().count(579));
    area().showPage(579);
    ASSERT_TRUE(drawPages(view, area()));
    EXPECT_TRUE(area().highlights().count(579));
}

// Pages of any size a file may claim: the document is laid out within what the scroll bars
// can hold, zoomed less where it must be, and every page can be reached and drawn.
TEST_F(DocumentViewTest, PagesFarBeyondTwoBillionPixelsAreLaidOutWithinReach)
{
    const struct {
        int pages;
        QSizeF size;
        int atEnd; // the page at the top of the view at the end
    } table[] = {{1000, {612, 2'000'000}, 999}, {2, {2'000'000'000, 612}, 0}, {3, {612, 792}, 2}};
    for (const auto& row : table) {
        const QString path = folder.filePath(QStringLiteral("tall%1.pdf").arg(row.pages));
        testing::writeBlankPdf(path, row.pages, row.size);
        ASSERT_TRUE(view.open(path));
        ASSERT_EQ(view.pageCount(), row.pages);
        for (int i = 0; i < 40; ++i)
            view.zoomIn();
        const auto [least, most] = area().zoomRange();
        EXPECT_DOUBLE_EQ(area().zoom(), most);
        EXPECT_LE(least, most);
        QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
        QApplication::sendEvent(&area(), &end);
        ASSERT_TRUE(drawPages(view, area()));
        EXPECT_EQ(area().currentPage(), row.atEnd) << row.pages;
        const QRect last = area().pageRect(row.pages - 1);
        EXPECT_GT(last.top(), 0);
        EXPECT_LE(last.top(), area().verticalScrollBar()->value() + area().viewport()->height());
        EXPECT_GE(last.bottom(), last.top());
        EXPECT_GE(area().horizontalScrollBar()->maximum(), 0);
        area().horizontalScrollBar()->setValue(area().horizontalScrollBar()->maximum());
        ASSERT_TRUE(drawPages(view, area()));
        EXPECT_GE(area().renderedPageCount(), 1);
        if (row.pages > 1) {
            EXPECT_GT(last.top(), area().pageRect(row.pages - 2).bottom());
        }
    }
}

TEST_F(DocumentViewTest, TextFilesAsTextOtherFilesNotShown)
{
    const QString xml = write("index.xml", "<ectd>\xc3\xa9</ectd>");
    ASSERT_TRUE(view.open(xml));
    EXPECT_FALSE(view.showsPdf());
    EXPECT_EQ(view.textView()->toPlainText(), QString::fromUtf8("<ectd>\xc3\xa9</ectd>"));
    EXPECT_EQ(view.pageCount(), 0);

    const struct {
        const char* name;
        bool shown;
    } rows[] = {{"a.rtf", false}, {"a.docx", false}, {"a.PDF", true},
                {"b.Txt", true},  {"c.dtd", true},   {"d", false}};
    for (const auto& row : rows)
        EXPECT_EQ(DocumentView::canShow(row.name), row.shown) << row.name;

    EXPECT_FALSE(view.open(folder.filePath("missing.pdf")));
    EXPECT_TRUE(view.path().isEmpty());
    EXPECT_FALSE(view.open(write("broken.pdf", "not a pdf")));
    EXPECT_EQ(view.pageCount(), 0);
}

TEST_F(DocumentViewTest, PrintsTheChosenPages)
{
    ASSERT_TRUE(view.open(pdf(6)));
    const QString out = folder.filePath("printed.pdf");
    ScriptedModalDriver driver;
    driver.onModal([&](QDialog& dialog) {
        dialog.accept(); // takes the dialog's settings; the test's come after
        QPrinter* printer = static_cast<QAbstractPrintDialog&>(dialog).printer();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(out);
        printer->setPrintRange(QPrinter::PageRange);
        printer->setFromTo(2, 4);
    });
    view.print();
    PdfDocument printed;
    ASSERT_TRUE(printed.load(out));
    EXPECT_EQ(printed.pageCount(), 3);
    EXPECT_TRUE(printed.findText(0, "Page 2").size() == 0); // pages are printed as pictures
    EXPECT_FALSE(printed.renderPage(0, 36).isNull());
}

TEST_F(DocumentViewTest, APrintThatCannotBeWrittenIsReported)
{
    ASSERT_TRUE(view.open(pdf(2)));
    ScriptedModalDriver driver;
    driver.onModal([&](QDialog& dialog) {
        dialog.accept();
        QPrinter* printer = static_cast<QAbstractPrintDialog&>(dialog).printer();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(folder.filePath("gone/printed.pdf"));
    });
    driver.answerMessageBox(vbOK, "could not be printed: doc2.pdf");
    view.print();
    EXPECT_EQ(driver.messageBoxes().size(), 1u);
}

} // namespace
} // namespace rv
