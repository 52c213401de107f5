#include "ViewerFixture.h"

#include "core/DocumentWindow.h"
#include "navbar/frmFavorites.h"
#include "platform/widgets/DocumentView.h"
#include "platform/widgets/KeyedListView.h"

#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>

namespace rv::app::testing {
namespace {

TEST_F(ViewerTest, BarGetsEveryBandAndTheHostObject)
{
    openSample();
    EXPECT_EQ(window->bar()->BandsCount(), 7);
    EXPECT_EQ(window->bar()->ActiveBand(), band("SnapShot"));
    HostObject& host = *window->host();
    EXPECT_EQ(callByName(&host, "prePath", {1}).toString(), window->applicationFolder());
    EXPECT_EQ(getByName(&host, "host").toString(), QString());
    EXPECT_TRUE(QFileInfo(window->applicationFolder() + "/0000").isDir());
    // Opening the folder of a sequence or its backbone opens the application above it.
    ViewerWindow other;
    ASSERT_TRUE(other.openSubmission(sample + "/0000/index.xml"));
    EXPECT_EQ(other.applicationFolder(), window->applicationFolder());
}

TEST_F(ViewerTest, NoSubmissionThereIsSaidAndTheShownOneStays)
{
    openSample();
    const QString shown = window->applicationFolder();
    QTemporaryDir empty;
    driver.answerMessageBox(vbOK, "cannot be shown").answerMessageBox(vbOK, "no submission");
    EXPECT_FALSE(window->openSubmission(empty.path()));
    EXPECT_FALSE(window->openSubmission(empty.path() + "/missing"));
    EXPECT_EQ(window->applicationFolder(), shown);
    EXPECT_EQ(window->bar()->BandsCount(), 7);
}

TEST_F(ViewerTest, TabInTheListMovesToTheDocumentPane)
{
    openSample();
    MIRVVList& snapShot = list("SnapShot");
    snapShot.SwitchToListView();
    QApplication::setActiveWindow(window.get());
    for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
        snapShot.theList()->setFocus();
        QKeyEvent tab(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(snapShot.theList(), &tab);
        QWidget* focused = QApplication::focusWidget();
        ASSERT_TRUE(focused);
        EXPECT_TRUE(window->pane()->isAncestorOf(focused)) << focused->metaObject()->className();
    }
}

TEST_F(ViewerTest, NewWindowShowsTheDocumentOnItsOwn)
{
    openSample();
    const QString index = sample + "/0000/index.xml";
    callByName(window->host(), "showNewWindow", {index});
    const QList<DocumentWindow*> windows = window->findChildren<DocumentWindow*>();
    ASSERT_EQ(windows.size(), 1);
    EXPECT_TRUE(windows.first()->isVisible());
    EXPECT_EQ(windows.first()->pane()->view()->path(), index);
    EXPECT_FALSE(windows.first()->pane()->view()->textView()->toPlainText().isEmpty());
    EXPECT_TRUE(window->pane()->view()->path().isEmpty()); // the pane keeps what it had
}

TEST_F(ViewerTest, DocumentsThePaneCannotShowGoToTheDesktopsProgram)
{
    openSample();
    QTemporaryDir other;
    const QString rtf = other.filePath("letter.rtf");
    QFile file(rtf);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{\\rtf1 letter}");
    file.close();
    callByName(window->host(), "showDoc", {rtf, "Letter", "x1"});
    ASSERT_EQ(driver.programStarts().size(), 1u);
    EXPECT_EQ(driver.programStarts()[0].program, "xdg-open");
    EXPECT_EQ(driver.programStarts()[0].arguments, QStringList{rtf});
    EXPECT_EQ(window->pane()->title(), "Letter");

    callByName(window->host(), "showDoc", {other.filePath("gone.pdf"), "Gone", "x2"});
    EXPECT_TRUE(window->pane()->note().contains("not on disk"));
    EXPECT_EQ(driver.programStarts().size(), 1u);
}

TEST_F(ViewerTest, ValidateSequenceAsksForABackboneThenRunsTheValidator)
{
    openSample();
    driver.answerOpenFile("");
    window->findChild<QAction*>("ValidateSequence")->trigger();
    ASSERT_EQ(driver.openFileRequests().size(), 1u);
    EXPECT_EQ(driver.openFileRequests()[0].filterPattern, "index.xml");
    EXPECT_EQ(driver.openFileRequests()[0].initialFolder, window->applicationFolder());
    EXPECT_TRUE(driver.messageBoxes().empty());

    driver.answerOpenFile(sample + "/0000/index.xml")
        .answerMessageBox(vbYes, "Would you like to validate all submissions?")
        .answerMessageBox(vbNo, "Validation completed successfully.");
    window->findChild<QAction*>("ValidateSequence")->trigger();
    EXPECT_EQ(driver.messageBoxes().size(), 2u);
    EXPECT_TRUE(driver.programStarts().empty());
}

TEST_F(ViewerTest, FavoriteAddedForTheSelectedDocumentOpensIt)
{
    openSample();
    const XmlDocument model = list("SnapShot").DomNode().ownerDocument();
    const XmlNode leaf = model.selectSingleNode(
        "/mirv/snapshot//leaf[substring(@href, string-length(@href) - 3) = '.pdf']");
    ASSERT_FALSE(leaf.isNull());
    list("SnapShot").SelectDocument(leaf.attribute("id").value_or(""));
    driver.onModal(
        [](QDialog& dialog) {
            auto& favorites = static_cast<frmFavorites&>(dialog);
            favorites.TimerEnabled_Timer(); // the poll that enables Add for the document
            favorites.cmAdd()->click();
            ASSERT_EQ(favorites.theList()->topLevelItemCount(), 1);
            favorites.theList()->topLevelItem(0)->setSelected(true);
            favorites.TimerEnabled_Timer(); // the poll that enables Display
            favorites.cmDisplay()->click();
        },
        "frmFavorites");
    window->findChild<QAction*>("Favorites")->trigger();
    const QString expected =
        window->applicationFolder() + "/" + leaf.attribute("href").value_or("");
    EXPECT_EQ(window->pane()->view()->path(), expected);
}

TEST_F(ViewerTest, WindowSizeSplitterAndLastFolderAreRemembered)
{
    openSample();
    window->resize(1000, 820);
    window->splitter()->setSizes({300, 700});
    const QList<int> sizes = window->splitter()->sizes();
    const QSize size = window->size();
    window->close();
    window.reset();

    ViewerWindow again;
    EXPECT_EQ(again.size(), size);
    again.show();
    ASSERT_TRUE(again.openSubmission(sample));
    EXPECT_EQ(again.splitter()->sizes(), sizes);
    EXPECT_EQ(QSettings("varnolet", "varnolet").value("lastFolder").toString(),
              again.applicationFolder());
}

} // namespace
} // namespace rv::app::testing
