#pragma once

#include "platform/widgets/PageRenderer.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace rv {

class PdfDocument;

// The pages of a PDF document one below the other, scrolled and zoomed. A page is drawn only
// when it comes into view, and the drawn pages far from the view are dropped again, so a
// document of thousands of pages costs no more memory than a few. Pages are drawn on another
// thread (the view shows a blank page until then), and a large page only in the part near
// the view, so that no page holds the window or takes much memory, however it was made.
class PdfPageArea : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr double MinimumZoom = 0.25;
    static constexpr double MaximumZoom = 8.0;
    // Pages kept drawn on either side of the ones in view.
    static constexpr int KeptAroundView = 2;

    explicit PdfPageArea(QWidget* parent = nullptr);
    ~PdfPageArea() override;

    // The document stays the caller's and must outlive the area or be replaced first;
    // nullptr shows nothing. The pages are drawn from the file it was loaded from.
    void setDocument(const PdfDocument* document);
    int pageCount() const { return static_cast<int>(pageSizes_.size()); }

    // 1.0 shows a page at its printed size on a 96 dpi screen.
    double zoom() const { return zoom_; }
    // Within MinimumZoom and MaximumZoom, and narrower for a document that would otherwise
    // be too large to lay out (see zoomRange).
    void setZoom(double zoom);
    std::pair<double, double> zoomRange() const;
    void zoomIn();
    void zoomOut();
    // Zooms so that the widest page fills the view's width, and keeps doing so on resizing
    // until the zoom is set otherwise.
    void fitWidth();
    bool fitsWidth() const { return fitWidth_; }

    // The page at the top of the view (0-based).
    int currentPage() const;
    void showPage(int index);
    // Marks every place of the phrase (letter case ignored) on the pages as they come into
    // view, and looks for its first place meanwhile: the view goes there when it is found,
    // unless it was moved in between. An empty phrase marks nothing.
    void markPhrase(const QString& phrase);
    // The places marked so far (points from the page's top left corner), by page.
    const std::map<int, QList<QRectF>>& highlights() const { return highlights_; }
    // The first page holding the phrase, -1 when none does; nothing while looking.
    std::optional<int> firstPlacePage() const;

    // The page's place in the scrolled content, in pixels.
    QRect pageRect(int index) const;
    // How many drawn pages are kept now.
    int renderedPageCount() const { return static_cast<int>(rendered_.size()); }
    // Whether pages are being drawn or the phrase looked for.
    bool isBusy() const;

signals:
    void currentPageChanged(int index);
    void zoomChanged(double zoom);
    // The phrase was looked for: the first page holding it, or -1.
    void phraseSearched(int firstPage);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // A page as drawn: at a resolution, all of it or the region near the view.
    struct Drawn {
        double dotsPerInch = 0;
        QRect region; // pixels of the whole page at that resolution; empty: all of it
        QImage image;
    };

    double pixelsPerPoint() const;
    QSize pagePixels(int index) const;
    void layoutPages();
    void updateScrollBars();
    // First and last page (inclusive) that touch the view; first > last when none.
    std::pair<int, int> visiblePages() const;
    // What of the page painting on a device of that ratio needs drawn.
    PageRenderer::Request wantedDrawing(int index, double ratio) const;
    void dropPagesAwayFrom(int first, int last);
    void applyFitWidth();
    void takeRendered();
    void showPlace(int page);
    // A position in the content as the scroll bars hold it.
    static int scrollValue(qint64 position);
    // The part of the content in view.
    QRect viewedContent() const;
    // The pixels of a device of that ratio that a rectangle covers.
    static QRect devicePixels(const QRect& rect, double ratio);

    const PdfDocument* document_ = nullptr;
    std::unique_ptr<PageRenderer> renderer_;
    std::vector<QSizeF> pageSizes_;
    std::vector<qint64> pageTops_; // one more than pages: the last is the content height
    int contentWidth_ = 0;
    double zoom_ = 1.0;
    bool fitWidth_ = true;
    int lastReportedPage_ = -1;
    std::map<int, Drawn> rendered_;
    std::map<int, QList<QRectF>> highlights_;
    bool searching_ = false;
    int scrollWhenMarked_ = 0; // the view's place when the phrase was set
};

} // namespace rv
