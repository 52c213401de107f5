#include "platform/widgets/DocumentView.h"
#include "platform/widgets/PdfPageArea.h"
#include "support/GeneratedPdf.h"
#include "support/PageDrawing.h"
#include "transfer/frmPrintPreviewPDF.h"

#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace rv {
namespace {

// A clinical study report runs to thousands of pages: the preview opens it at once, inside
// the screen, fitted to the width, with only the pages in sight drawn.
TEST(PdfPreview, LongDocumentOpensFittedWithFewPagesDrawn)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("csr.pdf");
    testing::writePagedPdf(path, 2500);
    frmPrintPreviewPDF preview;
    preview.setTitle("CSR");
    preview.setSource(path);
    preview.show();
    preview.grab();
    EXPECT_EQ(preview.shownPageCount(), 2500);
    const QRect screen = preview.screen()->availableGeometry();
    EXPECT_LE(preview.width(), screen.width());
    EXPECT_LE(preview.height(), screen.height());
    PdfPageArea& area = *preview.view()->pageArea();
    EXPECT_TRUE(area.fitsWidth());
    EXPECT_LE(area.pageRect(0).width(), area.viewport()->width());
    EXPECT_GE(area.pageRect(0).width(), area.viewport()->width() - 20);
    area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum());
    ASSERT_TRUE(testing::drawPages(preview, area));
    EXPECT_EQ(area.currentPage(), 2499);
    EXPECT_GE(area.renderedPageCount(), 1);
    EXPECT_LE(area.renderedPageCount(), 2 * PdfPageArea::KeptAroundView + 3);
}

} // namespace
} // namespace rv
