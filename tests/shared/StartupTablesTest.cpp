/*
 * Checks that the tables of module folder names and lifecycle status names are already filled
 * before Main has run, and that calling Main, even twice, leaves them as they were. It also checks
 * that DebugTrace answers an invalid QVariant.
 */
#include "shared/StartupTables.h"
#include "shared/DebugTrace.h"

#include <gtest/gtest.h>

namespace rv {
namespace {

// Slot 0 is empty, so that module n's folder name is at index n.
const std::array<QString, 6> kModuleFolders = {
    QString(),
    QStringLiteral("m1-administrative-information-and-prescribing-information"),
    QStringLiteral("m2-common-technical-document-summaries"),
    QStringLiteral("m3-quality"),
    QStringLiteral("m4-nonclinical-study-reports"),
    QStringLiteral("m5-clinical-study-reports"),
};
const std::array<QString, 5> kLifecycleStatuses = {
    QString(), QStringLiteral("current"), QStringLiteral("current - appended"),
    QStringLiteral("replaced"), QStringLiteral("deleted")};

TEST(StartupTables, AreFilledWhenTheLibraryIsLoadedAndMainKeepsThem)
{
    // Nothing in this process has called Main yet.
    EXPECT_EQ(ModuleFolderNames, kModuleFolders);
    EXPECT_EQ(LifecycleStatusNames, kLifecycleStatuses);

    // Called twice, so that a repeated call that appended to the tables or reset them would show
    // in the comparison.
    Main();
    Main();
    EXPECT_EQ(ModuleFolderNames, kModuleFolders);
    EXPECT_EQ(LifecycleStatusNames, kLifecycleStatuses);
}

TEST(DebugTrace, AnswersAnEmptyVariant)
{
    EXPECT_FALSE(DebugTrace(QStringLiteral("frmDownload was loaded")).isValid());
}

} // namespace
} // namespace rv
