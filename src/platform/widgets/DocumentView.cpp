/*
 * A widget that shows one file in a stack of three pages, an empty placeholder, a PDF page area
 * and a read-only text editor, under a toolbar with zoom, fit-width, print and a page label.
 * open() picks the kind by the file name's suffix: PDFs go through openPdf, which clears the view,
 * loads into a fresh PdfDocument and attaches it in showPdf, while text suffixes are read whole as
 * UTF-8 into the editor. Both paths end in showOpened, which switches the stack, records the path,
 * refreshes the actions and label and emits documentChanged. Which page of the stack is current is
 * the state that every action checks through showsPdf.
 */
#include "DocumentView.h"

#include "PdfPageArea.h"
#include "PdfPrinting.h"
#include "platform/automation/HandlerBoundary.h"
#include "platform/content/PdfDocument.h"
#include "platform/modal/ModalSeam.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QStackedWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

namespace rv {

namespace {

// Lowercase only: canShow lowercases the suffix before looking it up, so "LOG" matches too.
QStringList textSuffixes()
{
    return {QStringLiteral("xml"), QStringLiteral("xsl"), QStringLiteral("dtd"),
            QStringLiteral("mod"), QStringLiteral("ent"), QStringLiteral("txt"),
            QStringLiteral("csv"), QStringLiteral("log")};
}

// Returns the action so the constructor can keep it for enabling and connecting.
QAction* addTool(QWidget* view, QToolBar* bar, const QString& name, const QString& text,
                 const QString& icon, const QList<QKeySequence>& shortcuts)
{
    QAction* action = bar->addAction(QIcon::fromTheme(icon), text);
    action->setObjectName(name);
    action->setToolTip(text);
    action->setShortcuts(shortcuts);
    // Limits the keys to this view and its children, so they act only while the focus is inside
    // the view.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The keys work where the focus is: in the pages or the text, below the view, not only
    // in its toolbar.
    view->addAction(action);
    return action;
}

} // namespace

DocumentView::DocumentView(QWidget* parent)
    : QWidget(parent), document_(std::make_unique<PdfDocument>())
{
    setObjectName(QStringLiteral("DocumentView"));
    tools_ = new QToolBar(this);
    tools_->setObjectName(QStringLiteral("DocumentTools"));
    tools_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    zoomOut_ =
        addTool(this, tools_, QStringLiteral("ZoomOut"), tr("Zoom out"), QStringLiteral("zoom-out"),
                QKeySequence::keyBindings(QKeySequence::ZoomOut));
    // Ctrl+= too: the same key as Ctrl++ without Shift on many keyboards.
    zoomIn_ = addTool(
        this, tools_, QStringLiteral("ZoomIn"), tr("Zoom in"), QStringLiteral("zoom-in"),
        QKeySequence::keyBindings(QKeySequence::ZoomIn) << QKeySequence(Qt::CTRL | Qt::Key_Equal));
    fitWidth_ = addTool(this, tools_, QStringLiteral("FitWidth"), tr("Fit width"),
                        QStringLiteral("zoom-fit-width"), {QKeySequence(Qt::CTRL | Qt::Key_0)});
    tools_->addSeparator();
    print_ =
        addTool(this, tools_, QStringLiteral("Print"), tr("Print"),
                QStringLiteral("document-print"), QKeySequence::keyBindings(QKeySequence::Print));
    tools_->addSeparator();
    pageLabel_ = new QLabel(tools_);
    pageLabel_->setObjectName(QStringLiteral("PageLabel"));
    pageLabel_->setContentsMargins(6, 0, 6, 0);
    tools_->addWidget(pageLabel_);

    // The empty page is added first, so it is the current page until a file is opened.
    stack_ = new QStackedWidget(this);
    empty_ = new QWidget(stack_);
    pages_ = new PdfPageArea(stack_);
    text_ = new QPlainTextEdit(stack_);
    text_->setObjectName(QStringLiteral("DocumentText"));
    text_->setReadOnly(true);
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    stack_->addWidget(empty_);
    stack_->addWidget(pages_);
    stack_->addWidget(text_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tools_);
    layout->addWidget(stack_, 1);
    // Focusing the view passes the focus to the shown page of the stack.
    setFocusProxy(stack_);

    connectHandler(zoomOut_, &QAction::triggered, this, &DocumentView::zoomOut);
    connectHandler(zoomIn_, &QAction::triggered, this, &DocumentView::zoomIn);
    connectHandler(fitWidth_, &QAction::triggered, this, &DocumentView::fitWidth);
    connectHandler(print_, &QAction::triggered, this, &DocumentView::print);
    // Keeps the page label in step with scrolling through the pages.
    connectHandler(pages_, &PdfPageArea::currentPageChanged, this, &DocumentView::updatePageLabel);
    connect(pages_, &PdfPageArea::phraseSearched, this, &DocumentView::phraseSearched);
    // Starts with every action disabled, since the empty page is shown.
    updateActions();
}

// document_ is freed before QWidget's destructor deletes the child page area, so the area must be
// detached from it here.
DocumentView::~DocumentView()
{
    // The area must not draw a document that is gone.
    pages_->setDocument(nullptr);
}

// Only the part after the last dot counts, so "a.tar.PDF" is a PDF and "a.pdf.txt" is not.
bool DocumentView::isPdf(const QString& path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0;
}

bool DocumentView::canShow(const QString& path)
{
    return isPdf(path) || textSuffixes().contains(QFileInfo(path).suffix().toLower());
}

bool DocumentView::openPdf(const QString& path)
{
    // Clearing first means a failed load leaves the view empty, not showing the previous file.
    clear();
    return showPdf(document_->load(path), path);
}

// Takes ownership of the open device and hands it to the document to read from.
bool DocumentView::openPdf(std::unique_ptr<QIODevice> file, const QString& path)
{
    clear();
    return showPdf(document_->load(std::move(file)), path);
}

bool DocumentView::showPdf(bool loaded, const QString& path)
{
    if (!loaded)
        return false;
    pages_->setDocument(document_.get());
    showOpened(pages_, path);
    return true;
}

bool DocumentView::open(const QString& path)
{
    if (isPdf(path))
        return openPdf(path);
    // Cleared before the checks, so an unknown suffix or an unreadable file also leaves the view
    // empty.
    clear();
    if (!canShow(path))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Invalid UTF-8 bytes become replacement characters instead of failing the open.
    text_->setPlainText(QString::fromUtf8(file.readAll()));
    showOpened(text_, path);
    return true;
}

void DocumentView::showOpened(QWidget* shown, const QString& path)
{
    // updateActions and updatePageLabel read the stack's current page, so the switch must come
    // first.
    stack_->setCurrentWidget(shown);
    path_ = path;
    updateActions();
    updatePageLabel();
    emit documentChanged(path_);
}

void DocumentView::clear()
{
    // Detached before document_ is replaced, so the area never holds the freed document.
    pages_->setDocument(nullptr);
    document_ = std::make_unique<PdfDocument>();
    text_->clear();
    path_.clear();
    stack_->setCurrentWidget(empty_);
    updateActions();
    updatePageLabel();
}

bool DocumentView::showsPdf() const
{
    return stack_->currentWidget() == pages_;
}

void DocumentView::markPhrase(const QString& phrase)
{
    // Without pages, listeners still get an answer: -1, as for a phrase found nowhere.
    if (!showsPdf())
        emit phraseSearched(-1);
    else
        pages_->markPhrase(phrase);
}

void DocumentView::zoomIn()
{
    if (showsPdf())
        pages_->zoomIn();
    else
        text_->zoomIn(1);
}

void DocumentView::zoomOut()
{
    if (showsPdf())
        pages_->zoomOut();
    else
        text_->zoomOut(1);
}

void DocumentView::fitWidth()
{
    if (showsPdf())
        pages_->fitWidth();
}

void DocumentView::print()
{
    if (!showsPdf())
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QFileInfo(path_).fileName());
    QPrintDialog dialog(&printer, this);
    // Bounds the dialog's page range to the document, e.g. 1 to 12 for a twelve-page file.
    dialog.setMinMax(1, document_->pageCount());
    if (ShowModal(dialog, this) != QDialog::Accepted)
        return;
    // A printer that cannot be written to (a file in a folder that is gone, a stopped
    // queue) would otherwise look like a print that went out.
    if (!printPdfPages(*document_, printer))
        MsgBox(tr("The document could not be printed: %1").arg(printer.docName()),
               vbOKOnly | vbExclamation, tr("Print"), this);
}

int DocumentView::pageCount() const
{
    return showsPdf() ? pages_->pageCount() : 0;
}

QSize DocumentView::sensibleWindowSize(const QScreen* screen)
{
    // Example: 1920x1040 available gives min(1728, 860) = 860 wide and 936 high; with no screen,
    // 1280x800 gives 860 by 720.
    const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
    // An A4 page at 96 dpi is 794 pixels wide; with the frame and scroll bar about 860.
    const int width = std::min(room.width() * 9 / 10, 860);
    const int height = room.height() * 9 / 10;
    return {width, height};
}

void DocumentView::updatePageLabel()
{
    const int count = pageCount();
    // currentPage is 0-based, so the third of ten pages reads "Page 3 of 10"; text files and the
    // empty view give an empty label.
    pageLabel_->setText(count > 0 ? tr("Page %1 of %2").arg(pages_->currentPage() + 1).arg(count)
                                  : QString());
}

void DocumentView::updateActions()
{
    // Zoom works on both kinds of page; fitting and printing need PDF pages; the empty page
    // disables all four.
    const bool pdf = showsPdf();
    const bool any = pdf || stack_->currentWidget() == text_;
    zoomIn_->setEnabled(any);
    zoomOut_->setEnabled(any);
    fitWidth_->setEnabled(pdf);
    print_->setEnabled(pdf);
}

} // namespace rv
