#pragma once

#include <QSize>
#include <QString>
#include <QWidget>
#include <memory>

class QAction;
class QIODevice;
class QLabel;
class QPlainTextEdit;
class QScreen;
class QStackedWidget;
class QToolBar;

namespace rv {

class PdfDocument;
class PdfPageArea;

// Shows one document: a PDF's pages (zoom, fit to width, scrolling, printing, marked
// phrases) or a text file's text. Other kinds of file are not shown here.
class DocumentView : public QWidget {
    Q_OBJECT
public:
    explicit DocumentView(QWidget* parent = nullptr);
    ~DocumentView() override;

    // Whether open() can show a file of this name: a PDF or a text file (XML, DTD, plain
    // text), told by the name's ending.
    static bool canShow(const QString& path);
    static bool isPdf(const QString& path);
    // False, leaving the view empty, when the file cannot be read or is of another kind.
    bool open(const QString& path);
    // Reads the file as a PDF whatever its name.
    bool openPdf(const QString& path);
    // The same for a file already open, read from that open; path names it.
    bool openPdf(std::unique_ptr<QIODevice> file, const QString& path);
    void clear();
    QString path() const { return path_; }
    bool showsPdf() const;

    // Marks every place of the phrase (letter case ignored) on the pages as they come into
    // view, and shows its first place once found; phraseSearched() then tells its page.
    void markPhrase(const QString& phrase);

    void zoomIn();
    void zoomOut();
    void fitWidth();
    // Asks for a printer and prints the document's pages.
    void print();

    int pageCount() const;
    PdfPageArea* pageArea() const { return pages_; }
    QPlainTextEdit* textView() const { return text_; }
    QToolBar* toolBar() const { return tools_; }
    // A window size that shows a page's full width on this screen, and most of its height.
    static QSize sensibleWindowSize(const QScreen* screen);

signals:
    void documentChanged(const QString& path);
    // The 0-based page of the phrase's first place, or -1 when it is nowhere.
    void phraseSearched(int firstPage);

private:
    // Shows the pages of the document just loaded, when it was.
    bool showPdf(bool loaded, const QString& path);
    // Shows the page of the stack that holds the opened file and tells who listens.
    void showOpened(QWidget* shown, const QString& path);
    void updatePageLabel();
    void updateActions();

    std::unique_ptr<PdfDocument> document_;
    QString path_;
    QToolBar* tools_;
    QStackedWidget* stack_;
    QWidget* empty_;
    PdfPageArea* pages_;
    QPlainTextEdit* text_;
    QLabel* pageLabel_;
    QAction* zoomOut_;
    QAction* zoomIn_;
    QAction* fitWidth_;
    QAction* print_;
};

} // namespace rv
