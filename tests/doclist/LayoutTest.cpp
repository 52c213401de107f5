// The document list alone and its full-path dialog, filled as in real use and looked at at
// 9 and 11 points (and at twice the pixel ratio in the second run).
#include "doclist/FullPathForm.h"
#include "doclist/MIRVVList.h"
#include "platform/widgets/KeyedListView.h"
#include "platform/xml/XmlDocument.h"
#include "support/DocListHarness.h"
#include "support/LayoutCheck.h"
#include "support/RealisticModel.h"

#include <QAbstractScrollArea>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace rv::testing {
namespace {

// Fills the band's list from the realistic model with Mirv, SourceObj and an Append inside
// BeginTrans and EndTrans, then checks the layout once sorted by size and once as a tree.
TEST(DocListLayoutTest, ListAndTreeInABand)
{
    // Loaded once outside the font loop, so every run fills its list from the same model.
    XmlDocument model;
    ASSERT_TRUE(model.loadXML(realisticSubmissionModel()));
    // The lambda runs once for each layout font and gets its size in points, which each check
    // streams into its failure message to tell the runs apart.
    forEachLayoutFont([&](int points) {
        FakeBar bar;
        FakeBand band(&bar);
        // The bar and the band point at each other, and both live only for this run of the lambda.
        bar.snapShot = &band;
        auto* layout = new QVBoxLayout(&band);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(band.list);
        // A fixed size keeps what checkLayout compares the same from one font run to the next.
        band.resize(360, 520);
        RecordingHost host;
        MIRVVList& list = *band.list;
        list.Mirv(QVariant::fromValue(model.documentElement()));
        list.SourceObj(&host);
        list.BeginTrans();
        list.Append(QStringLiteral("*"));
        list.EndTrans();
        // Column 1 is the size column, so the first check sees the list in size order.
        list.theList()->columnClick(1);
        // checkLayout returns the problems it finds under the given name, so an empty list is a
        // pass.
        EXPECT_EQ(checkLayout(band, QStringLiteral("list-sorted-by-size")), QStringList())
            << points;
        list.SwitchToTreeView();
        // Selecting d11 makes the checked tree show a selected document as well as folders.
        list.SelectDocument(QStringLiteral("d11"));
        EXPECT_EQ(checkLayout(band, QStringLiteral("list-tree")), QStringList()) << points;
    });
}

// Fills the dialog with a five-level path ending in the title, long enough to test the dialog's
// width and height.
TEST(DocListLayoutTest, FullPathOfADeepDocument)
{
    forEachLayoutFont([](int points) {
        frmFullPath form;
        form.FormCaption(QStringLiteral("Full Path for ") + QString::fromLatin1(kRealisticTitle));
        // Backslashes separate the levels, and the dialog shows one level per line, so the check
        // below splits on newlines.
        form.Info(QStringLiteral("Module 5 Clinical Study Reports\\5.3 Clinical Study Reports\\"
                                 "5.3.5 Reports of Efficacy and Safety Studies\\Plaque Psoriasis\\"
                                 "5.3.5.1 Study Reports of Controlled Clinical Studies\\") +
                  QString::fromLatin1(kRealisticTitle));
        EXPECT_EQ(checkLayout(form, QStringLiteral("full-path")), QStringList()) << points;
        // Every level reads whole, without scrolling.
        const QPlainTextEdit* text = form.txtInfo();
        const QStringList lines = text->toPlainText().split(u'\n');
        int widest = 0;
        for (const QString& line : lines)
            widest = qMax(widest, text->fontMetrics().horizontalAdvance(line));
        // Or as wide as the screen leaves room for.
        const int most = form.screen()->availableGeometry().width() * 85 / 100;
        // This passes if the viewport holds the widest line, or if the form has already reached
        // that cap.
        EXPECT_TRUE(text->viewport()->width() >= widest || form.width() >= most)
            << points << " pt: " << text->viewport()->width() << " for " << widest;
        // The viewport must hold every line without scrolling: six lines at a line spacing of 16
        // pixels need at least 96.
        EXPECT_GE(text->viewport()->height(), lines.size() * text->fontMetrics().lineSpacing())
            << points;
    });
}

} // namespace
} // namespace rv::testing
