/*
 * Tests the hit window and the program that hosts it. A PDF opens at the first page where the
 * phrase occurs, with each occurrence marked, and a phrase that does not occur is said in the
 * title and the pane's note. A file of another kind goes to the desktop's opener, and a failure to
 * open it is reported in a box. Each test gets a fresh temporary folder and a scripted modal
 * driver, which records message boxes and program starts and answers the boxes queued on it in
 * order.
 */
#include "core/DocumentPane.h"
#include "core/HitWindow.h"
#include "platform/automation/Environment.h"
#include "platform/widgets/DocumentView.h"
#include "platform/widgets/PdfPageArea.h"
#include "support/GeneratedPdf.h"
#include "support/PageDrawing.h"
#include "support/ScriptedModalDriver.h"
#include "support/StubProgram.h"

#include <QFileInfo>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace rv::app {
namespace {

class Tarrowin : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    // A file of a kind the window does not show itself.
    QString writeLetter() const
    {
        const QString rtf = folder.filePath("letter.rtf");
        QFile file(rtf);
        // If the file cannot be opened the path is still returned, so callers check that it exists
        // before using it.
        if (file.open(QIODevice::WriteOnly))
            file.write("{\\rtf1 x}");
        return rtf;
    }
    QTemporaryDir folder;
    ScriptedModalDriver driver;
};

// The list starts the program from the library's folder; it must be there.
TEST_F(Tarrowin, LiesInTheLibrarysFolder)
{
    EXPECT_TRUE(QFileInfo(libraryFolder() + "/tarrowin").isExecutable());
}

TEST_F(Tarrowin, PhraseOpensItsFirstPageWithEveryPlaceMarked)
{
    const QString pdf = folder.filePath("study report.pdf");
    // The pages are numbered from 1, while the window counts from 0: "Adverse events in cohort 41"
    // lies at index 40 and cohort 52 at index 51.
    testing::writePagedPdf(pdf, 60, [](int n) {
        return n == 41 || n == 52 ? QStringLiteral("Adverse events in cohort %1").arg(n)
                                  : QStringLiteral("Page %1").arg(n);
    });
    HitWindow window;
    // The phrase is cased differently from the page text, so the search has to ignore case to find
    // it.
    ASSERT_TRUE(window.openHit(pdf, "adverse EVENTS"));
    window.show();
    PdfPageArea& area = *window.pane()->view()->pageArea();
    // The search runs in the background, and firstHitPage stays -1 until a hit is found, so the
    // test pumps events until then.
    ASSERT_TRUE(testing::pumpUntil([&] { return window.firstHitPage() >= 0; }));
    EXPECT_EQ(window.firstHitPage(), 40);
    EXPECT_EQ(area.currentPage(), 40);
    ASSERT_TRUE(testing::drawPages(window, area));
    EXPECT_TRUE(area.highlights().count(40));
    // Well inside the view, though the pages were zoomed to fit the window once it was shown.
    const QRectF place = area.highlights().at(40).first();
    // Highlights are in PDF points, and the page is drawn at 96 pixels to the inch. At zoom 1.0, a
    // highlight 360 pt down the page lies 480 px below the page's top.
    const double scale = area.zoom() * 96.0 / 72.0;
    const int pageTop = area.pageRect(40).top() - area.verticalScrollBar()->value();
    const int top = pageTop + static_cast<int>(place.top() * scale);
    const int bottom = pageTop + static_cast<int>(place.bottom() * scale);
    const int height = area.viewport()->height();
    // The hit must lie within the middle three quarters of the viewport. For a viewport 800 px
    // high, its top must be at least 100 and its bottom at most 700.
    EXPECT_GE(top, height / 8) << top << " of " << height;
    EXPECT_LE(bottom, height - height / 8) << bottom << " of " << height;
    area.showPage(51);
    ASSERT_TRUE(testing::drawPages(window, area));
    // Highlights are kept per page, so two entries mean both hit pages were marked once page 51
    // had been drawn.
    EXPECT_EQ(area.highlights().size(), 2u);
    EXPECT_TRUE(area.highlights().count(51));
    EXPECT_FALSE(window.windowTitle().contains("not found"));

    HitWindow plain;
    // An empty phrase opens the first page with nothing marked.
    ASSERT_TRUE(plain.openHit(pdf, QString()));
    ASSERT_TRUE(testing::drawPages(plain, *plain.pane()->view()->pageArea()));
    EXPECT_EQ(plain.pane()->view()->pageArea()->currentPage(), 0);
    EXPECT_TRUE(plain.pane()->view()->pageArea()->highlights().empty());

    HitWindow nowhere;
    ASSERT_TRUE(nowhere.openHit(pdf, "serious"));
    ASSERT_TRUE(testing::pumpUntil([&] { return nowhere.windowTitle().contains("not found"); }));
    EXPECT_EQ(nowhere.windowTitle(),
              "study report.pdf - " + applicationTitle() + " (\"serious\" not found)");
    EXPECT_EQ(nowhere.firstHitPage(), -1);
    EXPECT_EQ(nowhere.pane()->note(), "\"serious\" does not occur in this document.");
}

// A file of another kind goes to the desktop's opener, which the program waits for: when it
// ends with an error status (no program for the kind), a box says that nothing opened it.
TEST_F(Tarrowin, DesktopOpenerThatFailsIsSaid)
{
    const QString rtf = writeLetter();
    ASSERT_TRUE(QFileInfo(rtf).isFile());
    driver.startProgramsForReal();
    // With status 0 no box is expected. With status 3 the box's answer is queued before the window
    // opens the file.
    for (int status : {0, 3}) {
        SCOPED_TRACE(status);
        testing::StubProgram opener("xdg-open", status);
        ASSERT_TRUE(opener.isValid());
        if (status != 0)
            driver.answerMessageBox(vbOK, "Nothing could open " + rtf);
        // The count is taken in each pass, so the second pass checks only its own box.
        const std::size_t boxes = driver.messageBoxes().size();
        HitWindow window;
        EXPECT_FALSE(window.openHit(rtf, "x"));
        EXPECT_TRUE(window.openedOutside());
        EXPECT_EQ(driver.messageBoxes().size(), boxes + (status != 0 ? 1 : 0));
        EXPECT_TRUE(driver.programStarts().back().waitForExit);
    }
}

TEST_F(Tarrowin, OtherFilesGoToTheDesktopsProgramAndMissingOnesAreSaid)
{
    const QString rtf = writeLetter();
    ASSERT_TRUE(QFileInfo(rtf).isFile());
    HitWindow window;
    EXPECT_FALSE(window.openHit(rtf, "x"));
    EXPECT_TRUE(window.openedOutside());
    ASSERT_EQ(driver.programStarts().size(), 1u);
    EXPECT_EQ(driver.programStarts()[0].program, "xdg-open");
    EXPECT_EQ(driver.programStarts()[0].arguments, QStringList{rtf});

    driver.answerMessageBox(vbOK, "not on disk");
    HitWindow missing;
    EXPECT_FALSE(missing.openHit(folder.filePath("gone.pdf"), "x"));
    EXPECT_FALSE(missing.openedOutside());
}

// Also where no window system can be reached.
TEST_F(Tarrowin, ProgramRefusesBadArguments)
{
    // Without a window system the program must still reject the arguments and exit normally.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(name);
    for (const QStringList& arguments : {QStringList{}, QStringList{"a", "b", "c"}}) {
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(TARROWIN_PROGRAM, arguments);
        ASSERT_TRUE(program.waitForFinished(20000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        // Exit code 2 is expected both for no arguments and for three.
        EXPECT_EQ(program.exitCode(), 2);
    }
}

} // namespace
} // namespace rv::app
