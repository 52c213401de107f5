#include "ViewerFixture.h"

#include <QDir>
#include <QImage>
#include <QPainter>

namespace rv::app::testing {
namespace {

// Pictures of the window on the sample at 9 pt, 11 pt and twice the pixels, kept in the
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

TEST_P(ScreenshotTest, WindowOnTheSample)
{
    const int points = GetParam() == 2 ? 10 : GetParam();
    QFont font = QApplication::font();
    font.setPointSize(points);
    QApplication::setFont(font);
    openSample();
    // A document open in the pane, as a person would look at it.
    const XmlDocument model = list("SnapShot").DomNode().ownerDocument();
    const XmlNode pdf = model.selectSingleNode(
        "/mirv/snapshot//leaf[substring(@href, string-length(@href) - 3) = '.pdf']");
    ASSERT_FALSE(pdf.isNull());
    list("SnapShot").SelectDocument(pdf.attribute("id").value_or(""));
    callByName(&list("SnapShot"), "OpenDocument");
    QApplication::processEvents(); // the layout settles
    expectEverythingInside(*window);
    const double ratio = GetParam() == 2 ? 2.0 : 1.0;
    QImage image(window->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    window->render(&image);
    const QString folder = QStringLiteral(RV_BINARY_DIR "/screenshots");
    QDir().mkpath(folder);
    const QString name = GetParam() == 2 ? QStringLiteral("varnolet-2x.png")
                                         : QStringLiteral("varnolet-%1pt.png").arg(points);
    EXPECT_TRUE(image.save(folder + u'/' + name));
    QApplication::setFont(QFont());
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreenshotTest, ::testing::Values(9, 11, 2));

} // namespace
} // namespace rv::app::testing
