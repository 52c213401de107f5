/*
 * The main viewer window. It sets up a splitter holding the document pane, and once a submission
 * is open it also holds the bar of bands at index 0. It builds the File and Help menus and a
 * toolbar, and it restores and saves the geometry, splitter state and last folder. Opening runs
 * openSubmission, which builds the model inside a BusyScope, then showSubmission, which releases
 * what was shown and wires the new bar in a fixed order. The busy_ count is shared by BusyScope,
 * updateActions and closeEvent. It turns the job actions off while a submission is read or
 * validated and defers closing until the count is back at zero.
 */
#include "ViewerWindow.h"

#include "BandListener.h"
#include "DocumentCaption.h"
#include "DocumentPane.h"
#include "DocumentWindow.h"
#include "FocusTarget.h"
#include "HostObject.h"
#include "LogPlacement.h"
#include "ModelBuild.h"
#include "UsableBar.h"
#include "WindowGeometry.h"
#include "doclist/MIRVVList.h"
#include "model/SubmissionModel.h"
#include "navbar/MirvBand.h"
#include "navbar/MirvBar.h"
#include "platform/automation/AutomationError.h"
#include "platform/automation/Dispatch.h"
#include "platform/automation/Environment.h"
#include "platform/modal/ModalSeam.h"
#include "platform/work/BackgroundDisposal.h"
#include "shared/MessageHandler.h"
#include "submission/ApplicationFolder.h"
#include "validation/Validator.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QMenuBar>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

namespace rv::app {

namespace {

const QString GeometryKey = QStringLiteral("window/geometry");
const QString SplitterKey = QStringLiteral("window/splitter");
const QString LastFolderKey = QStringLiteral("lastFolder");
// Splits the favorites window's answer into parts: the document path relative to the application
// folder, then the application folder, then an optional third part that asks for a new window.
const QString FavoriteSeparator = QStringLiteral("<*>");

// Every value the window stores or reads goes through a store opened under these two names.
QSettings programSettings()
{
    return QSettings(QStringLiteral("varnolet"), QStringLiteral("varnolet"));
}

// A window manager's frame before the window has one: a title bar and thin borders.
QMargins expectedFrame(const QWidget& window)
{
    // Once the window is shown and framed, these are the real margins. Before that, as when the
    // constructor runs, they are null and the estimate below is used.
    if (const QWindow* handle = window.windowHandle(); handle && !handle->frameMargins().isNull())
        return handle->frameMargins();
    // Example: with a font 14 pixels high, the margins are 4 left, right and bottom, and 30 on
    // top.
    return {4, window.fontMetrics().height() + 16, 4, 4};
}

} // namespace

// While a submission is read or validated the window keeps answering, but what would start
// a second such job is off, and closing waits until the job has ended.
class ViewerWindow::BusyScope {
public:
    // Raising the count first lets updateActions see it, so open, validate, search and favorites
    // are off for the scope's whole lifetime.
    explicit BusyScope(ViewerWindow& window) : window_(window)
    {
        ++window_.busy_;
        window_.updateActions();
    }
    ~BusyScope()
    {
        // Safe to call whether or not the job set the cursor, because endBusyCursor restores it
        // only when one is set.
        window_.endBusyCursor();
        --window_.busy_;
        window_.updateActions();
        // closeEvent ignored any close asked for while busy. The close is repeated through the
        // event loop once the last scope ends, not from inside this destructor.
        if (window_.busy_ == 0 && window_.closeWhenIdle_)
            QTimer::singleShot(0, &window_, &QWidget::close);
    }
    // A copy would decrement busy_ twice.
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    ViewerWindow& window_;
};

ViewerWindow::ViewerWindow(QWidget* parent)
    : QMainWindow(parent), logger_(std::make_unique<MessageHandler>())
{
    setObjectName(QStringLiteral("ViewerWindow"));
    setWindowTitle(applicationTitle());
    // Done first, so the logger is placed before the validator and any bar receive it.
    placeLog(*logger_, libraryFolder());

    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->setObjectName(QStringLiteral("MainSplitter"));
    // Neither side can be dragged to zero width; showSubmission also refuses a saved state that
    // squeezes either side.
    splitter_->setChildrenCollapsible(false);
    pane_ = new DocumentPane(splitter_);
    splitter_->addWidget(pane_);
    setCentralWidget(splitter_);
    // A hidden child of the window, used only for its Validate call and its signals.
    validator_ = new Validator(this);
    validator_->hide();
    validator_->setLogger(logger_.get());
    // One focus target serves every band as both its Tab and its Shift+Tab destination; see
    // showSubmission.
    paneFocus_ = std::make_unique<FocusTarget>(pane_);
    listener_ = std::make_unique<BandListener>(
        [this](const QString& caption) { statusBar()->showMessage(caption, 3000); });
    // Each sequence the validator starts sets the busy cursor again and names that sequence in the
    // status bar.
    connect(validator_, &Validator::sequenceStarted, this, &ViewerWindow::showValidating);
    connect(validator_, &Validator::sequencesDone, this, [this](bool ok) {
        // The outcome box that follows waits for the user: no busy cursor over it.
        endBusyCursor();
        showStatus(ok ? tr("Validation completed successfully.")
                      : tr("Validation completed with warnings or errors; the log has them."));
    });
    // Must come before updateActions, which dereferences search_ and favorites_.
    buildMenus();
    updateActions();
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    // Runs while the window is not yet shown, so expectedFrame still uses its estimate.
    restoreSettings();
}

ViewerWindow::~ViewerWindow()
{
    // releaseBar calls the bar's Dispose before deleting it; without this the bar would go with
    // the splitter and Dispose would not run.
    releaseBar();
}

void ViewerWindow::buildMenus()
{
    QMenu* file = menuBar()->addMenu(tr("&File"));
    QAction* open = file->addAction(QIcon::fromTheme(QStringLiteral("document-open")),
                                    tr("&Open submission…"), this, &ViewerWindow::chooseSubmission);
    open->setObjectName(QStringLiteral("OpenSubmission"));
    open->setShortcut(QKeySequence::Open);
    search_ = file->addAction(QIcon::fromTheme(QStringLiteral("edit-find")), tr("&Search…"), this,
                              &ViewerWindow::showSearch);
    search_->setObjectName(QStringLiteral("Search"));
    search_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    search_->setToolTip(tr("Search the titles and contents of the documents (Ctrl+F)"));
    QAction* validate =
        file->addAction(QIcon::fromTheme(QStringLiteral("dialog-ok")), tr("&Validate sequence…"),
                        this, &ViewerWindow::validateSequence);
    validate->setObjectName(QStringLiteral("ValidateSequence"));
    favorites_ = file->addAction(tr("F&avorites…"), this, &ViewerWindow::showFavorites);
    favorites_->setObjectName(QStringLiteral("Favorites"));
    favorites_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    file->addSeparator();
    QAction* quit = file->addAction(tr("&Quit"), this, &QWidget::close);
    quit->setObjectName(QStringLiteral("Quit"));
    quit->setShortcut(QKeySequence::Quit);
    QMenu* help = menuBar()->addMenu(tr("&Help"));
    QAction* about = help->addAction(tr("&About Varnolet"), this, &ViewerWindow::showAbout);
    about->setObjectName(QStringLiteral("About"));
    // Only open and validate are listed here; search and favorites also need a bar and are handled
    // apart in updateActions.
    jobActions_ = {open, validate};

    tools_ = addToolBar(tr("Tools"));
    tools_->setObjectName(QStringLiteral("MainTools"));
    tools_->setMovable(false);
    tools_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tools_->addAction(open);
    tools_->addAction(search_);
    tools_->addAction(validate);
}

void ViewerWindow::updateActions()
{
    const bool idle = busy_ == 0;
    for (QAction* action : jobActions_)
        action->setEnabled(idle);
    // Both need a submission.
    search_->setEnabled(idle && bar_);
    favorites_->setEnabled(idle && bar_);
}

void ViewerWindow::restoreSettings()
{
    const QSettings settings = programSettings();
    const QMargins frame = expectedFrame(*this);
    // restoreGeometry returns false on an empty or unreadable value, as on a first start.
    if (restoreGeometry(settings.value(GeometryKey).toByteArray())) {
        // Saved on a larger screen, or one that is gone: the window still fits this one.
        if (!isMaximized() && !isFullScreen())
            setGeometry(
                fitIntoArea(geometry(), screen()->availableGeometry(), frame, minimumSize()));
        return;
    }
    // With no saved geometry, the default size is centred in the screen's area less the frame.
    // Example: a 1920x1080 area with a frame of 4,30,4,4 leaves 1912x1046, so the window is
    // 1200x800, centred in it.
    const QRect available = screen()->availableGeometry();
    QRect wanted(QPoint(0, 0), defaultWindowSize(available, frame));
    wanted.moveCenter(available.marginsRemoved(frame).center());
    setGeometry(fitIntoArea(wanted, available, frame, minimumSize()));
}

void ViewerWindow::saveSettings() const
{
    QSettings settings = programSettings();
    settings.setValue(GeometryKey, saveGeometry());
    // Saves the live splitter state when a bar is shown, otherwise the state kept by
    // releaseSubmission. An empty state never overwrites a stored one.
    if (bar_)
        settings.setValue(SplitterKey, splitter_->saveState());
    else if (!splitterState_.isEmpty())
        settings.setValue(SplitterKey, splitterState_);
    // Stored only while a submission is open, so closing with none shown keeps the last folder.
    if (!applicationFolder().isEmpty())
        settings.setValue(LastFolderKey, applicationFolder());
}

QString ViewerWindow::applicationFolder() const
{
    // Empty while no submission is shown.
    return host_ ? host_->applicationFolder() : QString();
}

bool ViewerWindow::openSubmission(const QString& path)
{
    // Empty when the path leads to no application folder.
    const std::optional<QString> folder = applicationFolderFor(path);
    if (!folder) {
        MsgBox(tr("There is no submission folder at %1.").arg(QDir::toNativeSeparators(path)),
               vbOKOnly | vbExclamation, applicationTitle(), this);
        return false;
    }
    // A folder that holds no submission leaves the one shown; the build says why.
    const bool replacing = checkApplicationFolder(*folder).usable();
    SubmissionModel built;
    {
        // The scope, and with it the busy state and cursor, ends before the outcome is shown
        // below.
        BusyScope busy(*this);
        beginBusyCursor();
        // Releasing before the build means the old and new models are never held together.
        if (replacing)
            releaseSubmission();
        showStatus(tr("Reading %1 …").arg(QDir::toNativeSeparators(*folder)));
        // The window keeps answering during the build; closeEvent defers any close asked for
        // meanwhile.
        built = buildModelWhileAnswering(*folder, *logger_);
    }
    if (!built.ok()) {
        // If a bar is still shown, the folder was not usable and the old submission stays, so the
        // status is just cleared.
        showStatus(bar_ ? QString()
                        : tr("No submission is shown: the one in %1 cannot be shown.")
                              .arg(QDir::toNativeSeparators(*folder)));
        MsgBox(tr("The submission in %1 cannot be shown:\n\n%2")
                   .arg(QDir::toNativeSeparators(*folder), built.error),
               vbOKOnly | vbExclamation, applicationTitle(), this);
        return false;
    }
    // showSubmission releases whatever is still shown, which covers the case where replacing was
    // false.
    showSubmission(*folder, built);
    // Appended to the count message that showSubmission left. Example: three problems add "  3
    // problem(s) written to" followed by the log path.
    if (!built.problems.isEmpty())
        showStatus(statusBar()->currentMessage() +
                   tr("  %n problem(s) written to %1.", nullptr, built.problems.size())
                       .arg(QDir::toNativeSeparators(logger_->GetLogFile())));
    return true;
}

void ViewerWindow::releaseBar()
{
    if (!bar_)
        return;
    bar_->Dispose();
    // bar_ is a QPointer, so it reads null after this delete, and a second call returns early.
    delete bar_.data();
}

void ViewerWindow::releaseSubmission()
{
    if (bar_)
        splitterState_ = splitter_->saveState();
    // Nothing of the submission shown before stays in sight.
    closeDocumentWindows();
    pane_->clear();
    releaseBar();
    // Freed after the bar, which was given the host as its source object.
    host_.reset();
    // Its many blocks are freed, and the memory handed back, away from the window's thread.
    if (!model_.isEmpty())
        BackgroundDisposal::disposeReturningMemory(std::exchange(model_, XmlDocument()));
    setWindowTitle(applicationTitle());
    updateActions();
}

void ViewerWindow::showSubmission(const QString& applicationFolder, const SubmissionModel& built)
{
    // Clears whatever is shown, so this works whether or not openSubmission already released it.
    releaseSubmission();
    // The state held in memory wins over the stored one. It is read after releaseSubmission, which
    // may just have refreshed it.
    const QByteArray splitterState = splitterState_.isEmpty()
                                         ? programSettings().value(SplitterKey).toByteArray()
                                         : splitterState_;
    model_ = built.document;
    // The host's two callbacks send requests to show a document, or to show it in a new window,
    // back to this window.
    host_ = std::make_unique<HostObject>(
        applicationFolder,
        [this](const QString& path, const QString& title, const QString& id) {
            showDocument(path, title, id);
        },
        [this](const QString& path) { showInNewWindow(path); });

    auto* bar = new MirvBar(splitter_);
    bar->setObjectName(QStringLiteral("MirvBar"));
    // Index 0 puts the bar left of the pane; the stretch factors below let only the pane grow when
    // the window is resized.
    splitter_->insertWidget(0, bar);
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    bar_ = bar;
    // The order the bar needs: logger, role (decides the bands), listener, model (creates
    // and fills the bands), and only then the host object (it walks the bands).
    bar->setLogger(logger_.get());
    bar->CurrentUser(QString::fromLatin1(UserRole));
    bar->setListener(listener_.get());
    bar->MirvNode(QVariant::fromValue(model_));
    bar->SourceObject(host_.get());
    // Tab and Shift+Tab in a list move to the document pane.
    const QVariant root = QVariant::fromValue(model_.documentElement());
    for (MirvBand* band : bar->findChildren<MirvBand*>())
        band->Ctoc()->InitState(root, QString(), QString::fromLatin1(UserRole), paneFocus_.get(),
                                paneFocus_.get());
    // Narrower or lower, a band's list or selector would be cut; a saved state that would
    // squeeze one (saved under another font size or layout) is not taken.
    new UsableBar(*bar);
    // Falls back to a 2:3 split when there is no state, the state cannot be restored, or either
    // side comes out under its minimum. Example: a 1280-pixel window gives 512 and 768.
    if (splitterState.isEmpty() || !splitter_->restoreState(splitterState) ||
        splitter_->sizes().value(0) < bar->minimumWidth() ||
        splitter_->sizes().value(1) < pane_->minimumSizeHint().width())
        splitter_->setSizes({width() * 2 / 5, width() * 3 / 5});

    const QString name = QDir::toNativeSeparators(applicationFolder);
    setWindowTitle(QFileInfo(applicationFolder).fileName() + QStringLiteral(" - ") +
                   applicationTitle());
    showStatus(tr("%1: %2 current document(s) in %3 sequence(s).")
                   .arg(name)
                   .arg(built.currentDocuments)
                   .arg(built.sequences));
    // Stored at once, not only when the window closes.
    programSettings().setValue(LastFolderKey, applicationFolder);
    updateActions();
}

void ViewerWindow::showStatus(const QString& text)
{
    statusBar()->showMessage(text);
}

void ViewerWindow::chooseSubmission()
{
    const QString folder =
        BrowseForFolder(this, tr("Select an application folder (holding the sequence folders)"));
    // Empty when the user cancels.
    if (!folder.isEmpty())
        openSubmission(folder);
}

void ViewerWindow::validateSequence()
{
    OpenFileRequest request;
    request.owner = this;
    // Starts in the open submission's folder, otherwise in the last folder stored.
    request.initialFolder = applicationFolder().isEmpty()
                                ? programSettings().value(LastFolderKey).toString()
                                : applicationFolder();
    request.filterDescription = QStringLiteral("eCTD backbones");
    request.filterPattern = QStringLiteral("index.xml");
    request.title = tr("Validate sequence");
    const QString backbone = BrowseForFile(request);
    if (backbone.isEmpty())
        return;
    ErrorInfo failed;
    {
        BusyScope busy(*this);
        // resumeNext runs the call and returns what failed in it. The scope keeps the job actions
        // off and defers closing while Validate runs.
        failed = resumeNext([&] { validator_->Validate(backbone); });
    }
    if (failed)
        MsgBox(failed.description, vbOKOnly | vbExclamation, applicationTitle(), this);
}

void ViewerWindow::showValidating(const QString& sequenceFolder)
{
    beginBusyCursor();
    const QFileInfo folder(sequenceFolder);
    // Example: the folder /sub/0001 reads "Validating sequence 0001 of /sub".
    showStatus(tr("Validating sequence %1 of %2 …")
                   .arg(folder.fileName(), QDir::toNativeSeparators(folder.path())));
}

void ViewerWindow::beginBusyCursor()
{
    // The arrow with a clock: working, yet still answering.
    if (!busyCursor_)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    busyCursor_ = true;
}

void ViewerWindow::endBusyCursor()
{
    if (busyCursor_)
        QApplication::restoreOverrideCursor();
    busyCursor_ = false;
}

void ViewerWindow::showSearch()
{
    if (!bar_ || isBusy())
        return;
    MIRVVList* hits = nullptr;
    // If getting the list fails, hits stays null and the method returns below.
    resumeNext([&] { hits = bar_->SearchList()->Ctoc(); });
    // A false answer from the search window leaves the status unchanged.
    if (!hits || !hits->ShowSearchWindow())
        return;
    const int found = hits->ListKeys().Count();
    if (found == 0)
        showStatus(tr("The search found no document."));
    else if (found == 1)
        showStatus(tr("The search found 1 document."));
    else
        showStatus(tr("The search found %1 documents.").arg(found));
}

void ViewerWindow::showFavorites()
{
    if (!bar_)
        return;
    bar_->setActiveIndexForFavoritesWindow(-1);
    // The user name comes from the USER environment variable; it is empty where that variable is
    // unset.
    const QString user = qEnvironmentVariable("USER");
    const QString chosen =
        bar_->ShowFavoritesWindow(bar_->SelectedLeafXML(), user, applicationFolder());
    // Example: "m3/doc.pdf<*>/sub/app" gives two parts and shows the document in the pane; a third
    // part opens it in its own window.
    const QStringList parts = chosen.split(FavoriteSeparator);
    if (parts.size() < 2 || parts.at(0).isEmpty())
        return;
    const QString application = parts.at(1);
    // Another application is opened first; if that fails, nothing is shown.
    if (application != applicationFolder() && !openSubmission(application))
        return;
    const QString path = applicationFolder() + u'/' + parts.at(0);
    if (parts.size() == 3)
        showInNewWindow(path);
    else
        showDocument(path, QString());
}

void ViewerWindow::showAbout()
{
    MsgBox(tr("Varnolet\n\nA viewer for eCTD submissions: browse the sequences and the lifecycle "
              "of every document, search titles and contents, download, print and validate.\n\n"
              "Log file: %1")
               .arg(QDir::toNativeSeparators(logger_->GetLogFile())),
           vbOKOnly | vbInformation, tr("About Varnolet"), this);
}

void ViewerWindow::showDocument(const QString& path, const QString& title, const QString& id)
{
    pane_->showDocument(path, captionFor(model_, applicationFolder(), path, title, id));
}

void ViewerWindow::closeDocumentWindows()
{
    // Only direct children, which is how showInNewWindow parents each DocumentWindow.
    for (DocumentWindow* window : findChildren<DocumentWindow*>(Qt::FindDirectChildrenOnly))
        delete window;
}

void ViewerWindow::showInNewWindow(const QString& path)
{
    // Parented to this window, so closeDocumentWindows finds it and it goes when the window does.
    auto* window = new DocumentWindow(this);
    window->showDocument(path, captionFor(model_, applicationFolder(), path, QString(), QString()));
    window->show();
}

void ViewerWindow::closeEvent(QCloseEvent* event)
{
    // The close is refused for now and marked, so BusyScope repeats it once the job ends.
    if (isBusy()) {
        closeWhenIdle_ = true;
        showStatus(tr("The window closes when the submission has been read or validated."));
        event->ignore();
        return;
    }
    // Only a close that goes ahead saves the settings.
    saveSettings();
    QMainWindow::closeEvent(event);
}

} // namespace rv::app
