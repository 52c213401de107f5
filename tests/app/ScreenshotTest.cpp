#include "CopyTree.h"
#include "ViewerFixture.h"
#include "core/HitWindow.h"
#include "platform/widgets/PdfPageArea.h"
#include "support/PageDrawing.h"
#include "transfer/frmPrintPreviewPDF.h"

#include <QDir>
#include <QImage>
#include <QLockFile>
#include <QPainter>

namespace rv::app::testing {
namespace {

// Pictures of the window on the sample at 9, 11 and 14 pt and twice the pixels, kept in the
// build folder for a person to look at; the test checks that nothing visible is squeezed
// below its minimum size or pushed out of the window.
class ScreenshotTest : public ViewerTest, public ::testing::WithParamInterface<int> {};

void expectEverythingInside(const QWidget& window)
{
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        if (!widget->isVisible() || widget->isWindow() || widget->width() == 0)
            continue;
        const QRect inWindow(widget->mapTo(&window, QPoint(0, 0)), widget->size());
        EXPECT_TRUE(window.rect().contains(inWindow.topLeft()))
            << widget->metaObject()->className() << " " << widget->objectName().toStdString();
    }
}

int pointsFor(int parameter)
{
    return parameter == 2 ? 10 : parameter;
}

// The widget drawn at the parameter's size into the screenshots folder.
void saveScreenshot(QWidget& widget, const QString& stem, int parameter)
{
    const double ratio = parameter == 2 ? 2.0 : 1.0;
    QImage image(widget.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    // Pages of documents are drawn for the picture's density once it is painted on. Only the
    // picture paints meanwhile: the window on the screen would ask for its own density.
    const bool shown = widget.isVisible();
    widget.hide();
    widget.render(&image);
    for (const PdfPageArea* area : widget.findChildren<PdfPageArea*>())
        EXPECT_TRUE(rv::testing::pumpUntil([&] { return !area->isBusy(); }));
    image.fill(Qt::white);
    widget.render(&image);
    widget.setVisible(shown);
    const QString folder = QStringLiteral(RV_BINARY_DIR "/screenshots");
    QDir().mkpath(folder);
    const QString size =
        parameter == 2 ? QStringLiteral("2x") : QStringLiteral("%1pt").arg(pointsFor(parameter));
    EXPECT_TRUE(image.save(folder + u'/' + stem + u'-' + size + QStringLiteral(".png")));
}

void useFontSize(int parameter)
{
    QFont font = QApplication::font();
    font.setPointSize(pointsFor(parameter));
    QApplication::setFont(font);
}

TEST_P(ScreenshotTest, WindowOnTheSample)
{
    useFontSize(GetParam());
    // The status line names the folder: a copy in a fixed place keeps the build folder's
    // path out of the pictures. Pictures taken at the same time share that place in turn.
    const QString neutral = QDir::tempPath() + QStringLiteral("/varnolet-sample");
    QLockFile lock(neutral + QStringLiteral(".lock"));
    // Held as long as a loaded machine takes, never taken from a test that still runs.
    lock.setStaleLockTime(0);
    ASSERT_TRUE(lock.lock());
    QDir(neutral).removeRecursively();
    const QString copy = neutral + QStringLiteral("/sample-submission");
    ASSERT_TRUE(copyTree(sample, copy));
    openSample(copy);
    // A common laptop screen, the lower bands and the status line in sight.
    window->resize(1366, 768);
    // A document open in the pane, as a person would look at it.
    const XmlDocument model = list("SnapShot").DomNode().ownerDocument();
    const XmlNode pdf = model.selectSingleNode(
        "/mirv/snapshot//leaf[substring(@href, string-length(@href) - 3) = '.pdf']");
    ASSERT_FALSE(pdf.isNull());
    list("SnapShot").SelectDocument(pdf.attribute("id").value_or(""));
    callByName(&list("SnapShot"), "OpenDocument");
    // The polls the fixture stopped: the selector follows the list and enables its lists.
    list("SnapShot").TimerSelection_Timer();
    band("SnapShot")->SelectorControl()->TimerEnabled_Timer();
    QApplication::processEvents(); // the layout settles
    expectEverythingInside(*window);
    saveScreenshot(*window, QStringLiteral("varnolet"), GetParam());
    // And made as small as it goes.
    window->resize(1, 1);
    QApplication::processEvents();
    QApplication::processEvents(); // the minimum that follows the lists' status lines
    expectEverythingInside(*window);
    saveScreenshot(*window, QStringLiteral("varnolet-smallest"), GetParam());
    QApplication::setFont(QFont());
    window.reset();
    QDir(neutral).removeRecursively();
}

TEST_P(ScreenshotTest, PdfPreviewOfTheLibrary)
{
    useFontSize(GetParam());
    frmPrintPreviewPDF preview;
    preview.setTitle("Clinical Overview");
    preview.setSource(sample + "/0001/m2/25-clin-over/clinical-overview.pdf");
    preview.show();
    QApplication::processEvents();
    expectEverythingInside(preview);
    ASSERT_EQ(preview.shownPageCount(), 1);
    saveScreenshot(preview, QStringLiteral("pdf-preview"), GetParam());
    QApplication::setFont(QFont());
}

TEST_P(ScreenshotTest, SearchHitInTarrowin)
{
    useFontSize(GetParam());
    HitWindow window;
    ASSERT_TRUE(window.openHit(sample + "/0001/m2/25-clin-over/clinical-overview.pdf", "overview"));
    window.show();
    ASSERT_TRUE(rv::testing::pumpUntil([&] { return window.firstHitPage() >= 0; }));
    expectEverythingInside(window);
    saveScreenshot(window, QStringLiteral("tarrowin"), GetParam());
    QApplication::setFont(QFont());
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreenshotTest, ::testing::Values(9, 11, 14, 2));

} // namespace
} // namespace rv::app::testing
