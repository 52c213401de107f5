// The submission picker, filled as in real use and looked at at 9 and 11 points (and at
// twice the pixel ratio in the second run).
#include "support/LayoutCheck.h"
#include "validation/frmApplicationSelect.h"

#include <QScreen>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace rv::testing {
namespace {

TEST(ValidationLayoutTest, SubmissionPickerShowsWholeEntries)
{
    forEachLayoutFont([](int points) {
        frmApplicationSelect picker;
        for (int i = 1; i <= 8; ++i)
            picker.addEntry(
                QStringLiteral("/srv/submissions/EU-MAA Varnostatin 100 mg film-coated tablets "
                               "(EMEA-H-C-00%1)/000%2/index.xml")
                    .arg(4710 + i)
                    .arg(i),
                QStringLiteral("app%1").arg(i));
        EXPECT_EQ(checkLayout(picker, QStringLiteral("submission-picker")), QStringList())
            << points;
        // The longest entry reads whole, or the picker is as wide as the screen allows.
        const QTreeWidget* list = picker.theList;
        const int widest = list->fontMetrics().horizontalAdvance(list->topLevelItem(0)->text(0));
        const int most = picker.screen()->availableGeometry().width() * 85 / 100;
        EXPECT_TRUE(list->columnWidth(0) >= widest || picker.width() >= most)
            << points << " pt: " << list->columnWidth(0) << " for " << widest;
    });
}

} // namespace
} // namespace rv::testing
