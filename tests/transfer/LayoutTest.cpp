// The download, print and overwrite dialogs and the agency picker, filled as in real use and
// looked at at 9 and 11 points (and at twice the pixel ratio in the second run).
#include "TransferFixture.h"
#include "listitems/ListImages.h"
#include "platform/widgets/ImageList.h"
#include "support/LayoutCheck.h"
#include "support/RealisticModel.h"
#include "transfer/frmAgenciesSelect.h"
#include "transfer/frmDownload.h"
#include "transfer/frmOverwrite.h"
#include "transfer/frmPrint.h"

#include <QHeaderView>
#include <QProgressBar>
#include <QScrollBar>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace rv::test {
namespace {

// A queue as the lists hand it over: long titles, grouped sizes, icons.
QueuedListItems realisticQueue()
{
    // Long titles, one shared with the realistic model, test how the columns cope with text wider
    // than the dialog.
    const char* const titles[] = {
        "Cover Letter for the Marketing Authorisation Application",
        "Summary of Product Characteristics, Labelling and Package Leaflet",
        "Clinical Overview",
        "Repeat-Dose Toxicity: 26-Week Oral Study in Cynomolgus Monkeys",
        rv::testing::kRealisticTitle,
        "Statistical Analysis Plan for Study VS-301, Version 3.0, Final"};
    QueuedListItems items;
    // Each size is the previous one times 7 plus 1,731,077: the first is 48,213 × 7 + 1,731,077 =
    // 2,068,568 and the second is 16,211,053, giving numbers with several digit groups.
    qint64 size = 48'213;
    int index = 0;
    for (const char* title : titles) {
        size = size * 7 + 1'731'077;
        // Ids run Ld1 to Ld6; the shown size uses English grouping ("2,068,568") while the fake
        // entry gets the raw byte count and the same href for every item.
        items.append(
            {QStringLiteral("Ld%1").arg(++index), QString::fromLatin1(title),
             QStringLiteral("pdf-current"), QLocale(QLocale::English).toString(size),
             std::make_shared<FakeEntry>(QString::fromLatin1(rv::testing::kRealisticHref), size)});
    }
    return items;
}

// What a person checks in a job dialog beyond the layout: the Size header sits over the
// sizes, the bar shows its percentage, and the columns fit without scrolling sideways.
void expectReadableJob(QDialog& dialog, int points)
{
    // Column 1 is taken as the Size column: both its header and its first row must be
    // right-aligned for the header to sit over the numbers.
    auto* list = dialog.findChild<QTreeWidget*>(QStringLiteral("theList"));
    // An ASSERT here returns only from this helper, so the calling test goes on after a failure.
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->headerItem()->textAlignment(1) & Qt::AlignRight) << points;
    EXPECT_TRUE(list->topLevelItem(0)->textAlignment(1) & Qt::AlignRight) << points;
    // A visible horizontal scroll bar would mean the columns are wider than the list.
    EXPECT_FALSE(list->horizontalScrollBar()->isVisible()) << points;
    auto* progress = dialog.findChild<QProgressBar*>(QStringLiteral("Progress"));
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->isTextVisible()) << points;
}

// Looks at a job dialog compact, then extended.
void lookAtJob(QDialog& dialog, const QString& name, int points)
{
    // checkLayout returns the problems it finds, so an empty list means the layout passed; points
    // in the message tells which font size failed.
    EXPECT_EQ(rv::testing::checkLayout(dialog, name), QStringList()) << points;
    expectReadableJob(dialog, points);
    // Clicking cmInfo switches the dialog to its extended form, which is then checked under its
    // own name.
    dialog.findChild<QPushButton*>(QStringLiteral("cmInfo"))->click();
    EXPECT_EQ(rv::testing::checkLayout(dialog, name + QStringLiteral("-extended")), QStringList())
        << points;
}

TEST(TransferLayoutTest, DownloadDialogCompactAndExtended)
{
    // forEachLayoutFont runs the body once per layout font size and passes that size; everything
    // is built inside the body, so each size starts from a fresh dialog.
    rv::testing::forEachLayoutFont([](int points) {
        // The dialog keeps only a pointer to the image list, so the list is declared first and is
        // destroyed after the dialog.
        ImageList images;
        fillImageList3(images);
        frmDownload dialog;
        dialog.setProperty("DestinationFolder",
                           QStringLiteral("/home/reviewer/Downloads/EMEA-H-C-004712"));
        dialog.setProperty("SourceFolder", QStringLiteral("/srv/submissions/varnostatin"));
        dialog.setImagesList(&images);
        dialog.setDownloadList(realisticQueue());
        lookAtJob(dialog, QStringLiteral("download"), points);
    });
}

TEST(TransferLayoutTest, PrintDialogCompactAndExtended)
{
    rv::testing::forEachLayoutFont([](int points) {
        ImageList images;
        fillImageList1(images);
        frmPrint dialog;
        dialog.setProperty("SourceFolder", QStringLiteral("/srv/submissions/varnostatin"));
        dialog.setImagesList(&images);
        dialog.setDownloadList(realisticQueue());
        lookAtJob(dialog, QStringLiteral("print"), points);
    });
}

TEST(TransferLayoutTest, OverwritePromptAndAgencyPicker)
{
    rv::testing::forEachLayoutFont([](int points) {
        frmOverwrite prompt;
        // The path ends in the same long href the queue uses, so the prompt must fit a long file
        // name.
        prompt.setFileName(QStringLiteral("/home/reviewer/Downloads/EMEA-H-C-004712/") +
                           QString::fromLatin1(rv::testing::kRealisticHref));
        EXPECT_EQ(rv::testing::checkLayout(prompt, QStringLiteral("overwrite")), QStringList())
            << points;

        frmAgenciesSelect picker;
        // Names of clearly different lengths, each passed as both arguments of addEntry.
        for (const char* agency :
             {"European Medicines Agency (EMA), Amsterdam",
              "Bundesinstitut fuer Arzneimittel und "
              "Medizinprodukte (BfArM), Bonn",
              "Agence nationale de securite du medicament et des produits de sante (ANSM)",
              "Medicines and Healthcare products Regulatory Agency (MHRA), London"})
            picker.addEntry(QString::fromLatin1(agency), QString::fromLatin1(agency));
        EXPECT_EQ(rv::testing::checkLayout(picker, QStringLiteral("agency-picker")), QStringList())
            << points;
    });
}

} // namespace
} // namespace rv::test
