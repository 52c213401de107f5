#pragma once

#include <QAbstractScrollArea>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <map>
#include <vector>

namespace rv {

class PdfDocument;

// The pages of a PDF document one below the other, scrolled and zoomed. A page is drawn only
// when it comes into view, and the drawn pages far from the view are dropped again, so a
// document of thousands of pages costs no more memory than a few.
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
    // nullptr shows nothing.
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
    // Marks places on pages (points from the page's top left corner) and shows the first.
    void setHighlights(std::map<int, QList<QRectF>> highlights);
    const std::map<int, QList<QRectF>>& highlights() const { return highlights_; }

    // The page's place in the scrolled content, in pixels.
    QRect pageRect(int index) const;
    // How many drawn pages are kept now.
    int renderedPageCount() const { return static_cast<int>(rendered_.size()); }
    // Draws the pages in view and drops the far ones, as painting does.
    void renderVisiblePages();

signals:
    void currentPageChanged(int index);
    void zoomChanged(double zoom);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    double pixelsPerPoint() const;
    QSize pagePixels(int index) const;
    // A position in the content as the scroll bars hold it.
    static int scrollValue(qint64 position);
    void layoutPages();
    void updateScrollBars();
    // First and last page (inclusive) that touch the view; first > last when none.
    std::pair<int, int> visiblePages() const;
    const QImage& renderedPage(int index, double ratio);
    void dropPagesAwayFrom(int first, int last);
    void applyFitWidth();

    const PdfDocument* document_ = nullptr;
    std::vector<QSizeF> pageSizes_;
    std::vector<qint64> pageTops_; // one more than pages: the last is the content height
    int contentWidth_ = 0;
    double zoom_ = 1.0;
    bool fitWidth_ = true;
    int lastReportedPage_ = -1;
    std::map<int, QImage> rendered_;
    std::map<int, QList<QRectF>> highlights_;
};

} // namespace rv
