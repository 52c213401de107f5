#include "CopyTree.h"
#include "ViewerFixture.h"

#include "core/DocumentWindow.h"
#include "model/ApplicationFixture.h"
#include "navbar/frmFavorites.h"
#include "platform/widgets/DocumentView.h"
#include "platform/widgets/KeyedListView.h"
#include "platform/work/FreedMemory.h"
#include "support/DisposalWait.h"
#include "support/DocumentOpenedHook.h"
#include "support/StubProgram.h"
#include "validation/Validator.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <memory>

namespace rv::app::testing {
namespace {

// A document the pane does not show itself: it goes to the desktop's program.
QString writeLetter(const QTemporaryDir& folder)
{
    const QString rtf = folder.filePath("letter.rtf");
    QFile file(rtf);
    if (file.open(QIODevice::WriteOnly))
        file.write("{\\rtf1 letter}");
    return rtf;
}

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

// Whatever a backbone's load throws on a worker thread is said the same way, naming the
// sequence, and the program goes on. The folder holds a submission, so the one shown has gone
// before the load fails: the window is left empty.
TEST_F(ViewerTest, ALoadThatThrowsIsSaidAndLeavesTheWindowEmpty)
{
    openSample();
    const QString shown = window->applicationFolder();
    const ScopedDocumentOpenedHook hook(memoryRunsOutReading("0001/index.xml"));
    driver.answerMessageBox(vbOK, "cannot be shown");
    EXPECT_FALSE(window->openSubmission(shown));
    ASSERT_EQ(driver.messageBoxTexts().size(), 1);
    EXPECT_TRUE(
        driver.messageBoxTexts()[0].contains("/0001\" cannot be read: there is not enough memory."))
        << driver.messageBoxTexts()[0].toStdString();
    EXPECT_EQ(window->applicationFolder(), QString());
    EXPECT_EQ(window->bar(), nullptr);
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
    const QString rtf = writeLetter(other);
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
    window->resize(1000, 700);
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

// Opening another submission lets go of the one shown before the new one is read, so that the
// two are never held at once: by the time the window first answers during the read, the old
// bar is gone and its model freed with the memory handed back. The bar keeps its share of the
// splitter.
TEST_F(ViewerTest, AnotherSubmissionIsReadOnlyOnceTheShownOneIsGone)
{
    QTemporaryDir other;
    const QString copy = other.filePath("copy-of-the-sample");
    ASSERT_TRUE(copyTree(sample, copy));
    openSample();
    window->splitter()->setSizes({560, 720});
    const QList<int> sizes = window->splitter()->sizes();
    const QPointer<MirvBar> shownBar = window->bar();
    const std::weak_ptr<const void> shown = list("SnapShot").DomNode().ownerDocument().lifetime();
    ASSERT_FALSE(shown.expired());
    const std::uint64_t returnsBefore = freedMemoryReturns();

    struct {
        bool looked = false;
        QString status;
        bool barGone = false;
        bool hostGone = false;
        bool modelFreed = false;
        std::uint64_t returns = 0;
    } whileReading;
    QTimer::singleShot(0, window.get(), [&] {
        whileReading.looked = true;
        whileReading.status = window->statusBar()->currentMessage();
        whileReading.barGone = shownBar.isNull() && !window->bar();
        whileReading.hostGone = !window->host();
        waitForBackgroundDisposal();
        whileReading.modelFreed = shown.expired();
        whileReading.returns = freedMemoryReturns();
    });
    ASSERT_TRUE(window->openSubmission(copy));
    ASSERT_TRUE(whileReading.looked);
    EXPECT_TRUE(whileReading.status.startsWith("Reading ")) << whileReading.status.toStdString();
    EXPECT_TRUE(whileReading.barGone);
    EXPECT_TRUE(whileReading.hostGone);
    EXPECT_TRUE(whileReading.modelFreed);
    EXPECT_GT(whileReading.returns, returnsBefore);
    EXPECT_EQ(window->applicationFolder(), QFileInfo(copy).absoluteFilePath());
    EXPECT_EQ(window->bar()->BandsCount(), 7);
    EXPECT_EQ(window->splitter()->sizes(), sizes);
}

// A folder that holds no submission is found so before anything is let go: the box says why,
// and the submission shown stays whole, model and all.
TEST_F(ViewerTest, FolderHoldingNoSubmissionLeavesTheShownOneWhole)
{
    QTemporaryDir folders;
    QDir(folders.path()).mkpath("no-sequence/m1");
    QDir(folders.path()).mkpath("no-backbone/0000/m1");
    QDir(folders.path()).mkpath("second-without-backbone/0001");
    ASSERT_TRUE(copyTree(sample + "/0000", folders.filePath("second-without-backbone/0000")));
    const struct {
        const char* folder;
        const char* why;
    } cases[] = {
        {"no-sequence", "holds no sequence folder"},
        {"no-backbone", "holds no index.xml"},
        {"second-without-backbone", "0001\" holds no index.xml"},
    };
    openSample();
    const QString shownFolder = window->applicationFolder();
    const QPointer<MirvBar> shownBar = window->bar();
    const std::weak_ptr<const void> shown = list("SnapShot").DomNode().ownerDocument().lifetime();
    const std::uint64_t returnsBefore = freedMemoryReturns();
    for (const auto& each : cases) {
        SCOPED_TRACE(each.folder);
        driver.answerMessageBox(vbOK, each.why);
        EXPECT_FALSE(window->openSubmission(folders.filePath(each.folder)));
        waitForBackgroundDisposal();
        EXPECT_EQ(window->applicationFolder(), shownFolder);
        EXPECT_EQ(window->bar(), shownBar.data());
        EXPECT_FALSE(shown.expired());
        EXPECT_EQ(freedMemoryReturns(), returnsBefore);
        EXPECT_EQ(window->bar()->BandsCount(), 7);
    }
}

// A backbone found broken only while it is read comes after the submission shown has gone: the
// box says why, and the window is left empty, saying so, with nothing of either submission in
// it; another submission then opens as into a new window.
TEST_F(ViewerTest, SubmissionFoundUnreadableWhileReadLeavesTheWindowEmpty)
{
    rv::testing::ApplicationFixture broken;
    broken.backbone("0000", rv::testing::module2(rv::testing::leaf("a", "m2/a.pdf")));
    broken.file("0001", "index.xml", "<ectd:ectd xmlns:ectd=\"http://www.ich.org/ectd\"><m2");
    openSample();
    callByName(window->host(), "showDoc",
               {sample + "/0001/m2/25-clin-over/clinical-overview.pdf", "Shown before", "x1"});
    const std::weak_ptr<const void> shown = list("SnapShot").DomNode().ownerDocument().lifetime();

    driver.answerMessageBox(vbOK, "cannot be shown");
    EXPECT_FALSE(window->openSubmission(broken.folder()));
    EXPECT_EQ(window->bar(), nullptr);
    EXPECT_EQ(window->host(), nullptr);
    EXPECT_EQ(window->applicationFolder(), QString());
    EXPECT_EQ(window->windowTitle(), applicationTitle());
    EXPECT_TRUE(window->statusBar()->currentMessage().startsWith("No submission is shown"))
        << window->statusBar()->currentMessage().toStdString();
    EXPECT_EQ(window->pane()->title(), DocumentPane().title());
    EXPECT_FALSE(window->findChild<QAction*>("Search")->isEnabled());
    EXPECT_FALSE(window->findChild<QAction*>("Favorites")->isEnabled());
    EXPECT_TRUE(window->findChild<QAction*>("OpenSubmission")->isEnabled());
    waitForBackgroundDisposal();
    EXPECT_TRUE(shown.expired());

    ASSERT_TRUE(window->openSubmission(sample));
    EXPECT_EQ(window->bar()->BandsCount(), 7);
    EXPECT_EQ(window->applicationFolder(), QFileInfo(sample).absoluteFilePath());
}

// Whatever the pane showed of one submission, and any window of its own, goes when another
// submission is opened, also where the new one has files of the same names.
TEST_F(ViewerTest, OpeningAnotherSubmissionClearsThePaneAndDocumentWindows)
{
    QTemporaryDir other;
    const QString copy = other.filePath("copy-of-the-sample");
    ASSERT_TRUE(copyTree(sample, copy));
    const QString rtf = writeLetter(other);
    const struct {
        const char* shown;
        QString path;
    } cases[] = {
        {"a PDF", sample + "/0001/m2/25-clin-over/clinical-overview.pdf"},
        {"a document not on disk", sample + "/0001/m2/gone.pdf"},
        {"a document handed to the desktop's program", rtf},
    };
    const QString nothingShown = DocumentPane().title();
    for (const auto& each : cases) {
        SCOPED_TRACE(each.shown);
        openSample();
        if (each.path == rtf)
            driver.programExitCode(3); // the opener's late answer must not come back either
        callByName(window->host(), "showDoc", {each.path, "Shown before", "x1"});
        callByName(window->host(), "showNewWindow", {sample + "/0000/index.xml"});
        ASSERT_EQ(window->pane()->title(), "Shown before");
        ASSERT_FALSE(window->pane()->note().isEmpty() && window->pane()->view()->path().isEmpty());
        ASSERT_EQ(window->findChildren<DocumentWindow*>().size(), 1);

        ASSERT_TRUE(window->openSubmission(copy));
        QApplication::processEvents();
        EXPECT_EQ(window->pane()->title(), nothingShown);
        EXPECT_EQ(window->pane()->location(), QString());
        EXPECT_EQ(window->pane()->note(), QString());
        EXPECT_EQ(window->pane()->view()->path(), QString());
        EXPECT_TRUE(window->findChildren<DocumentWindow*>().isEmpty());
    }
}

// Several versions of a document share its title: the pane names the sequence that brought
// the one shown, its lifecycle status and its file, however the document was opened.
TEST_F(ViewerTest, PaneTitleNamesTheSequenceStatusAndFileOfTheVersionShown)
{
    openSample();
    const XmlDocument model = list("SnapShot").DomNode().ownerDocument();
    const XmlNode replaced = model.selectSingleNode("/mirv/lifecycle//leaf[@variation='replaced']");
    ASSERT_FALSE(replaced.isNull());
    const QString thread = replaced.attribute("thread").value_or("");
    const XmlNode current = model.selectSingleNode("/mirv/lifecycle//leaf[@thread='" + thread +
                                                   "' and @variation='current']");
    ASSERT_FALSE(current.isNull());
    auto text = [](const XmlNode& leaf, const char* name) {
        return leaf.attribute(name).value_or(QString());
    };
    const struct {
        const char* how;
        XmlNode leaf;
        QString id; // empty: opened by its file alone, as a favorite is
    } cases[] = {
        {"the replaced version from its lifecycle", replaced, text(replaced, "id")},
        {"the current version", current, text(current, "id")},
        {"the replaced version as a favorite", replaced, QString()},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.how);
        const QString href = text(each.leaf, "href");
        const QString title = each.id.isEmpty() ? QString() : text(each.leaf, "title");
        window->showDocument(window->applicationFolder() + "/" + href, title, each.id);
        EXPECT_EQ(window->pane()->title(), text(each.leaf, "title") + " — " +
                                               text(each.leaf, "serial-number") + " — " +
                                               text(each.leaf, "variation"));
        EXPECT_EQ(window->pane()->location(), href);
    }
    EXPECT_TRUE(window->pane()->title().endsWith(" — replaced"));

    // A window of its own says the same in its title.
    window->showInNewWindow(window->applicationFolder() + "/" + text(replaced, "href"));
    const QList<DocumentWindow*> windows = window->findChildren<DocumentWindow*>();
    ASSERT_EQ(windows.size(), 1);
    EXPECT_TRUE(windows.first()->windowTitle().startsWith(
        text(replaced, "title") + " — " + text(replaced, "serial-number") + " — replaced"));
}

// The bar cannot be dragged, nor restored from a saved state, narrower than its lists and
// the selector need.
TEST_F(ViewerTest, BarKeepsTheWidthItsListsNeed)
{
    QSplitter saved;
    saved.setChildrenCollapsible(false);
    saved.addWidget(new QWidget);
    saved.addWidget(new QWidget);
    saved.resize(1280, 600);
    saved.setSizes({1, 1279});
    ASSERT_LE(saved.sizes().value(0), 1);
    QSettings("varnolet", "varnolet").setValue("window/splitter", saved.saveState());

    openSample();
    QApplication::processEvents();
    int needed = 0;
    for (MirvBand* each : window->bar()->findChildren<MirvBand*>())
        needed =
            std::max({needed, each->Ctoc()->minimumSizeHint().width(),
                      each->Combos() ? each->SelectorControl()->minimumSizeHint().width() : 0});
    ASSERT_GT(needed, 100);
    EXPECT_GE(window->splitter()->sizes().value(0), needed) << "restored";
    window->splitter()->setSizes({1, window->width()});
    EXPECT_GE(window->splitter()->sizes().value(0), needed) << "dragged";
    EXPECT_GE(window->bar()->width(), needed);
}

// Made as small as it goes, the window still shows every band's title bar, and the open band
// its selector and its list with the list's toolbar, some rows and its status line.
TEST_F(ViewerTest, SmallestWindowKeepsEveryBandUsable)
{
    openSample();
    window->resize(400, 300);
    QApplication::processEvents();
    EXPECT_GT(window->height(), 300);
    for (const char* getter :
         {"SnapShot", "revisions", "DownloadList", "PrintList", "SelectedList", "SearchList"}) {
        SCOPED_TRACE(getter);
        band(getter)->Expand(false);
        QApplication::processEvents();
        const MIRVVList& shown = list(getter);
        EXPECT_GE(shown.height(), shown.minimumSizeHint().height());
        EXPECT_GE(shown.width(), shown.minimumSizeHint().width());
        if (band(getter)->Combos()) {
            EXPECT_GE(band(getter)->SelectorControl()->width(),
                      band(getter)->SelectorControl()->minimumSizeHint().width());
        }
        const QRect inBar(shown.mapTo(window->bar(), QPoint(0, 0)), shown.size());
        EXPECT_TRUE(window->bar()->rect().contains(inBar));
        for (MirvBand* each : window->bar()->findChildren<MirvBand*>()) {
            const QRect title(each->mapTo(window->bar(), QPoint(0, 0)),
                              QSize(each->width(), each->titleHeight()));
            EXPECT_TRUE(window->bar()->rect().contains(title)) << each->caption().toStdString();
        }
    }
}

// The window fits the screen it opens on, whether it opens at its default size or at one
// saved on a larger screen.
TEST_F(ViewerTest, DefaultAndRestoredGeometryFitTheScreen)
{
    const QRect available = QApplication::primaryScreen()->availableGeometry();
    auto fits = [&](const ViewerWindow& shown) {
        return available.contains(shown.geometry()) && shown.width() >= shown.minimumWidth() &&
               shown.height() >= shown.minimumHeight();
    };
    {
        ViewerWindow first;
        EXPECT_TRUE(fits(first)) << "default";
        EXPECT_LE(first.width(), 1200);
        first.setGeometry(QRect(-400, -300, available.width() + 500, available.height() + 400));
        first.close();
    }
    ViewerWindow again;
    EXPECT_TRUE(fits(again)) << "restored";
}

// The model is built on another thread while the window answers: an event posted before the
// open runs before it ends, sees the status line say what is read, and finds the commands
// that would start a second job off; closing the window then waits for the open.
TEST_F(ViewerTest, ThreadedOpenLetsTheWindowAnswerWhileTheModelIsBuilt)
{
    rv::testing::ApplicationFixture application;
    for (int sequence = 0; sequence < 3; ++sequence) {
        const QString number = QStringLiteral("%1").arg(sequence, 4, 10, QChar(u'0'));
        QString leaves;
        for (int n = 0; n < 40; ++n) {
            const QString href = QStringLiteral("m2/22-intro/doc-%1.pdf").arg(n);
            application.file(number, href);
            leaves += rv::testing::leaf(number + QStringLiteral("-%1").arg(n), href);
        }
        application.backbone(number, rv::testing::module2(leaves));
    }
    window = std::make_unique<ViewerWindow>();
    window->show();
    bool ended = false;
    bool ranBeforeTheEnd = false;
    QString status;
    bool openWasOff = false;
    QTimer::singleShot(0, window.get(), [&] {
        ranBeforeTheEnd = !ended;
        status = window->statusBar()->currentMessage();
        openWasOff = !window->findChild<QAction*>("OpenSubmission")->isEnabled();
        window->close();
    });
    ASSERT_TRUE(window->openSubmission(application.folder()));
    ended = true;
    EXPECT_TRUE(ranBeforeTheEnd);
    EXPECT_TRUE(status.startsWith("Reading ")) << status.toStdString();
    EXPECT_TRUE(openWasOff);
    EXPECT_EQ(window->bar()->BandsCount(), 7);
    EXPECT_TRUE(window->isVisible()); // closing waited for the open
    EXPECT_TRUE(window->findChild<QAction*>("OpenSubmission")->isEnabled());
    for (int pump = 0; pump < 10 && window->isVisible(); ++pump)
        QApplication::processEvents();
    EXPECT_FALSE(window->isVisible());
}

// While a validation runs, the status line names the sequence, the cursor says the program
// works, and the commands that would start a second job are off; all back afterwards.
TEST_F(ViewerTest, ValidationShowsWhichSequenceRuns)
{
    openSample();
    QStringList statuses;
    QObject::connect(window->statusBar(), &QStatusBar::messageChanged,
                     [&](const QString& text) { statuses << text; });
    bool busyCursor = false;
    bool validateWasOff = false;
    driver.answerOpenFile(sample + "/0002/index.xml")
        .answerMessageBox(vbYes, "Would you like to validate all submissions?")
        .onPump([&] {
            busyCursor = QApplication::overrideCursor() &&
                         QApplication::overrideCursor()->shape() == Qt::BusyCursor;
            validateWasOff = !window->findChild<QAction*>("ValidateSequence")->isEnabled();
        })
        .answerMessageBox(vbNo, "Validation completed");
    window->findChild<QAction*>("ValidateSequence")->trigger();

    QStringList validating;
    for (const QString& text : statuses)
        if (text.startsWith("Validating sequence "))
            validating << text.mid(20, 4);
    EXPECT_EQ(validating, QStringList({"0002", "0001", "0000"}));
    EXPECT_TRUE(busyCursor);
    EXPECT_TRUE(validateWasOff);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(window->findChild<QAction*>("ValidateSequence")->isEnabled());
    EXPECT_TRUE(window->statusBar()->currentMessage().startsWith("Validation completed"));
}

// With no program for a kind of file the desktop's opener ends with an error status; the
// pane says that nothing could open the file instead of claiming it was opened.
TEST_F(ViewerTest, DesktopOpenerThatFailsIsSaid)
{
    openSample();
    QTemporaryDir other;
    const QString rtf = writeLetter(other);
    rv::testing::StubProgram opener("xdg-open", 3);
    ASSERT_TRUE(opener.isValid());
    ScriptedModalDriver programs;
    programs.startProgramsForReal();
    callByName(window->host(), "showDoc", {rtf, "Letter", "x1"});
    ASSERT_EQ(programs.programStarts().size(), 1u);
    QDeadlineTimer deadline(60000);
    while (!window->pane()->note().startsWith("Nothing could open") && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(window->pane()->note().startsWith("Nothing could open " + rtf))
        << window->pane()->note().toStdString();
    EXPECT_TRUE(window->pane()->note().contains("status 3"));
}

// The opener's answer comes after the pane may have moved on: it is told only about the
// document still shown.
TEST_F(ViewerTest, DesktopOpenersLateAnswerConcernsOnlyTheDocumentStillShown)
{
    QTemporaryDir other;
    const QString rtf = writeLetter(other);
    const QString pdf = sample + "/0001/m2/25-clin-over/clinical-overview.pdf";
    const struct {
        const char* then;
        int status;
        std::function<void(DocumentPane&)> step;
        bool failureSaid;
    } cases[] = {
        {"nothing else", 3, [](DocumentPane&) {}, true},
        {"nothing else, opened", 0, [](DocumentPane&) {}, false},
        {"another document shown", 3, [&](DocumentPane& pane) { pane.showDocument(pdf); }, false},
        {"cleared", 3, [](DocumentPane& pane) { pane.clear(); }, false},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.then);
        DocumentPane pane;
        driver.programExitCode(each.status);
        pane.showDocument(rtf);
        each.step(pane);
        const int starts = static_cast<int>(driver.programStarts().size());
        for (int pump = 0; pump < 5; ++pump)
            QApplication::processEvents();
        EXPECT_EQ(pane.note().startsWith("Nothing could open"), each.failureSaid)
            << pane.note().toStdString();
        EXPECT_EQ(static_cast<int>(driver.programStarts().size()), starts);
    }
}

} // namespace
} // namespace rv::app::testing
