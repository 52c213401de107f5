// The document view's keys typed where the focus is, in the pages: Ctrl+- and Ctrl++ (and
// Ctrl+=) zoom, Ctrl+0 fits the width, Ctrl+P prints; in the viewer's pane and in the window
// that opens a search hit.
#include "ViewerFixture.h"
#include "core/HitWindow.h"
#include "platform/widgets/DocumentView.h"
#include "platform/widgets/PdfPageArea.h"

#include <QAbstractPrintDialog>
#include <QTest>
#include <functional>

namespace rv::app::testing {
namespace {

struct TypedKey {
    const char* name;
    Qt::Key key;
    // Whether the key did its work; the zoom was 1 before it.
    std::function<bool(const PdfPageArea&, const ScriptedModalDriver&)> done;
};

const TypedKey Keys[] = {
    {"Ctrl+-", Qt::Key_Minus, [](const PdfPageArea& area, auto&) { return area.zoom() < 1.0; }},
    {"Ctrl++", Qt::Key_Plus, [](const PdfPageArea& area, auto&) { return area.zoom() > 1.0; }},
    {"Ctrl+=", Qt::Key_Equal, [](const PdfPageArea& area, auto&) { return area.zoom() > 1.0; }},
    {"Ctrl+0", Qt::Key_0, [](const PdfPageArea& area, auto&) { return area.fitsWidth(); }},
    {"Ctrl+P", Qt::Key_P,
     [](const PdfPageArea&, const ScriptedModalDriver& driver) {
         return !driver.modalForms().empty() &&
                driver.modalForms().back().className.endsWith("PrintDialog");
     }},
};

void typeEveryKey(QWidget& window, DocumentView& view, ScriptedModalDriver& driver)
{
    ASSERT_TRUE(view.showsPdf());
    PdfPageArea& area = *view.pageArea();
    for (const TypedKey& typed : Keys) {
        SCOPED_TRACE(typed.name);
        area.setZoom(1.0);
        ASSERT_FALSE(area.fitsWidth());
        if (typed.key == Qt::Key_P)
            driver.onModal([](QDialog& dialog) { dialog.reject(); });
        QApplication::setActiveWindow(&window);
        area.setFocus();
        QTest::keyClick(&area, typed.key, Qt::ControlModifier);
        EXPECT_TRUE(typed.done(area, driver));
    }
}

TEST_F(ViewerTest, DocumentKeysWorkInThePane)
{
    openSample();
    window->showDocument(sample + "/0001/m2/25-clin-over/clinical-overview.pdf", "Overview");
    typeEveryKey(*window, *window->pane()->view(), driver);
}

TEST_F(ViewerTest, DocumentKeysWorkInTheHitWindow)
{
    HitWindow hit;
    ASSERT_TRUE(
        hit.openHit(sample + "/0001/m2/25-clin-over/clinical-overview.pdf", "quartz heron"));
    hit.show();
    typeEveryKey(hit, *hit.pane()->view(), driver);
}

} // namespace
} // namespace rv::app::testing
