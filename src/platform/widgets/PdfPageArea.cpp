#include "PdfPageArea.h"

#include "platform/automation/HandlerBoundary.h"
#include "platform/content/PdfDocument.h"

#include <QKeyEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <limits>

namespace rv {

namespace {

constexpr int PageGap = 8;
constexpr double ScreenDotsPerInch = 96.0;
constexpr double ZoomStep = 1.25;
const QColor HighlightColour(255, 214, 0, 110);
// The laid-out document stays within this many pixels each way, so that every position, in
// pixels of a screen of up to four times the density, fits the scroll bars' numbers.
constexpr qint64 MaxContentPixels = 500'000'000;
// A page of up to this many pixels is drawn whole; a larger one only near the view, in
// steps of this many pixels, so that scrolling a little does not ask for a new drawing.
constexpr qint64 WholePagePixels = 8 << 20;
constexpr int RegionStep = 256;

QRect snappedOutwards(const QRect& rect, int step)
{
    const auto down = [step](int value) {
        return value >= 0 ? value / step * step : -((-value + step - 1) / step * step);
    };
    const int left = down(rect.left());
    const int top = down(rect.top());
    const int right = down(rect.right()) + step;
    const int bottom = down(rect.bottom()) + step;
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

// The pixels a logical pixel has on what the painter really paints on: the screen's backing
// store, or an image the view is rendered into, which the painter's own device (the widget)
// knows nothing of.
double targetPixelRatio(QPainter& painter)
{
    const QPaintEngine* engine = painter.paintEngine();
    const QPaintDevice* target = engine ? engine->paintDevice() : nullptr;
    return (target ? target : painter.device())->devicePixelRatioF();
}

} // namespace

PdfPageArea::PdfPageArea(QWidget* parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("PdfPageArea"));
    viewport()->setBackgroundRole(QPalette::Mid);
    viewport()->setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    // A scroll bar that came and went would change the width a fitted page is zoomed to.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

PdfPageArea::~PdfPageArea() = default;

void PdfPageArea::setDocument(const PdfDocument* document)
{
    document_ = document;
    renderer_.reset();
    if (document_ && !document_->path().isEmpty()) {
        renderer_ = std::make_unique<PageRenderer>(document_->path());
        connectHandler(renderer_.get(), &PageRenderer::ready, this, &PdfPageArea::takeRendered);
    }
    rendered_.clear();
    highlights_.clear();
    searching_ = false;
    pageSizes_.clear();
    lastReportedPage_ = -1;
    if (document_) {
        const int count = document_->pageCount();
        pageSizes_.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            QSizeF size = document_->pageSize(i);
            if (size.isEmpty())
                size = QSizeF(595, 842); // an unreadable page keeps an A4 place
            pageSizes_.push_back(size);
        }
    }
    fitWidth_ = true;
    applyFitWidth();
    layoutPages();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
    emit currentPageChanged(currentPage());
}

double PdfPageArea::pixelsPerPoint() const
{
    return zoom_ * ScreenDotsPerInch / 72.0;
}

std::pair<double, double> PdfPageArea::zoomRange() const
{
    // The pages' extent at zoom 1, less the gaps, which do not grow with the zoom.
    double height = 0;
    double widest = 0;
    for (const QSizeF& size : pageSizes_) {
        height += size.height();
        widest = std::max(widest, size.width());
    }
    const double perPoint = ScreenDotsPerInch / 72.0;
    const double room = double(MaxContentPixels) - double(PageGap) * double(pageSizes_.size() + 2);
    double most = MaximumZoom;
    if (height > 0)
        most = std::min(most, room / (height * perPoint));
    if (widest > 0)
        most = std::min(most, room / (widest * perPoint));
    most = std::max(most, 1e-6);
    return {std::min(MinimumZoom, most), most};
}

void PdfPageArea::setZoom(double zoom)
{
    fitWidth_ = false;
    const auto [least, most] = zoomRange();
    zoom = std::clamp(zoom, least, most);
    if (zoom == zoom_)
        return;
    // The page at the top stays at the top, at the same place within it.
    const int page = currentPage();
    const qint64 pageStart = page >= 0 ? pageTops_[static_cast<std::size_t>(page)] - PageGap : 0;
    const qint64 intoPage = verticalScrollBar()->value() - pageStart;
    const double ratio = zoom / zoom_;
    zoom_ = zoom;
    // The pages drawn at the old zoom are shown scaled until they are drawn anew.
    layoutPages();
    if (page >= 0)
        verticalScrollBar()->setValue(scrollValue(pageTops_[static_cast<std::size_t>(page)] -
                                                  PageGap + std::llround(intoPage * ratio)));
    viewport()->update();
    emit zoomChanged(zoom_);
}

void PdfPageArea::zoomIn()
{
    setZoom(zoom_ * ZoomStep);
}

void PdfPageArea::zoomOut()
{
    setZoom(zoom_ / ZoomStep);
}

void PdfPageArea::fitWidth()
{
    fitWidth_ = true;
    applyFitWidth();
}

void PdfPageArea::applyFitWidth()
{
    if (!fitWidth_ || pageSizes_.empty())
        return;
    double widest = 0;
    for (const QSizeF& size : pageSizes_)
        widest = std::max(widest, size.width());
    const int room = viewport()->width() - 2 * PageGap;
    if (widest <= 0 || room <= 0)
        return;
    const auto [least, most] = zoomRange();
    const double zoom = std::clamp(room / (widest * ScreenDotsPerInch / 72.0), least, most);
    if (std::abs(zoom - zoom_) < 1e-6)
        return;
    setZoom(zoom);
    fitWidth_ = true;
}

QSize PdfPageArea::pagePixels(int index) const
{
    const QSizeF size = pageSizes_[static_cast<std::size_t>(index)] * pixelsPerPoint();
    const auto pixels = [](double length) {
        return static_cast<int>(std::clamp<double>(std::round(length), 1, MaxContentPixels));
    };
    return {pixels(size.width()), pixels(size.height())};
}

void PdfPageArea::layoutPages()
{
    pageTops_.assign(pageSizes_.size() + 1, 0);
    qint64 top = PageGap;
    int widest = 0;
    for (std::size_t i = 0; i < pageSizes_.size(); ++i) {
        pageTops_[i] = top;
        const QSize pixels = pagePixels(static_cast<int>(i));
        top += pixels.height() + PageGap;
        widest = std::max(widest, pixels.width());
    }
    pageTops_.back() = top;
    contentWidth_ = widest + 2 * PageGap;
    updateScrollBars();
}

int PdfPageArea::scrollValue(qint64 position)
{
    return static_cast<int>(std::clamp<qint64>(position, 0, std::numeric_limits<int>::max()));
}

void PdfPageArea::updateScrollBars()
{
    const qint64 height = pageTops_.empty() ? 0 : pageTops_.back();
    const int viewHeight = viewport()->height();
    verticalScrollBar()->setRange(0, scrollValue(height - viewHeight));
    verticalScrollBar()->setPageStep(viewHeight);
    verticalScrollBar()->setSingleStep(std::max(20, viewHeight / 20));
    horizontalScrollBar()->setRange(0, std::max(0, contentWidth_ - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(20);
}

QRect PdfPageArea::pageRect(int index) const
{
    if (index < 0 || index >= pageCount())
        return {};
    const QSize pixels = pagePixels(index);
    const int room = std::max(contentWidth_, viewport()->width());
    const int left = std::max(PageGap, (room - pixels.width()) / 2);
    return QRect(QPoint(left, scrollValue(pageTops_[static_cast<std::size_t>(index)])), pixels);
}

int PdfPageArea::currentPage() const
{
    if (pageCount() == 0)
        return -1;
    const qint64 top = verticalScrollBar()->value();
    // The last page whose top is at or above the view's top (pages start below the gap).
    auto after = std::upper_bound(pageTops_.begin(), pageTops_.end() - 1, top + PageGap);
    return std::max(0, static_cast<int>(after - pageTops_.begin()) - 1);
}

void PdfPageArea::showPage(int index)
{
    if (pageCount() == 0)
        return;
    index = std::clamp(index, 0, pageCount() - 1);
    verticalScrollBar()->setValue(
        scrollValue(pageTops_[static_cast<std::size_t>(index)] - PageGap));
}

void PdfPageArea::markPhrase(const QString& phrase)
{
    highlights_.clear();
    const QString wanted = phrase.trimmed();
    searching_ = renderer_ && !wanted.isEmpty();
    scrollWhenMarked_ = verticalScrollBar()->value();
    if (renderer_) {
        renderer_->findPhrase(wanted);
        // The pages in view are drawn again, and looked at then.
        rendered_.clear();
    }
    viewport()->update();
    if (!searching_)
        emit phraseSearched(-1);
}

std::optional<int> PdfPageArea::firstPlacePage() const
{
    if (searching_)
        return std::nullopt;
    return renderer_ ? renderer_->firstPlace().value_or(-1) : -1;
}

bool PdfPageArea::isBusy() const
{
    return renderer_ && renderer_->busy();
}

void PdfPageArea::showPlace(int page)
{
    const auto places = highlights_.find(page);
    if (places == highlights_.end() || places->second.isEmpty())
        return showPage(page);
    // The page from its top, or the first place in the middle of the view when it lies
    // further down; the page's left edge in sight.
    const QRect rect = pageRect(page);
    const double scale = pixelsPerPoint();
    const QRectF first = places->second.first();
    const qint64 y = rect.top() + std::llround(first.center().y() * scale);
    verticalScrollBar()->setValue(
        scrollValue(std::max<qint64>(rect.top() - PageGap, y - viewport()->height() / 2)));
    horizontalScrollBar()->setValue(scrollValue(
        std::min<qint64>(rect.left() + std::llround(first.left() * scale) - PageGap, rect.left())));
}

void PdfPageArea::takeRendered()
{
    if (!renderer_)
        return;
    for (PageRenderer::Drawing& drawing : renderer_->takeDrawings())
        rendered_[drawing.request.page] =
            Drawn{drawing.request.dotsPerInch, drawing.request.region, std::move(drawing.image)};
    for (auto& [page, places] : renderer_->takePlaces()) {
        if (!places.isEmpty())
            highlights_[page] = std::move(places);
    }
    if (searching_) {
        if (const std::optional<int> first = renderer_->firstPlace()) {
            searching_ = false;
            // Only a view left where it was is moved: the reader may have gone on meanwhile.
            if (*first >= 0 && verticalScrollBar()->value() == scrollWhenMarked_)
                showPlace(*first);
            emit phraseSearched(*first);
        }
    }
    viewport()->update();
}

std::pair<int, int> PdfPageArea::visiblePages() const
{
    if (pageCount() == 0)
        return {0, -1};
    const qint64 top = verticalScrollBar()->value();
    const qint64 bottom = top + viewport()->height();
    auto first = std::upper_bound(pageTops_.begin(), pageTops_.end() - 1, top);
    int firstIndex = std::max(0, static_cast<int>(first - pageTops_.begin()) - 1);
    // The gap below a page belongs to no page; skip a page that ends above the view.
    if (pageRect(firstIndex).bottom() < top && firstIndex + 1 < pageCount())
        ++firstIndex;
    auto last = std::lower_bound(pageTops_.begin(), pageTops_.end() - 1, bottom);
    const int lastIndex =
        std::clamp(static_cast<int>(last - pageTops_.begin()) - 1, firstIndex, pageCount() - 1);
    return {firstIndex, lastIndex};
}

PageRenderer::Request PdfPageArea::wantedDrawing(int index, double ratio) const
{
    PageRenderer::Request wanted{index, zoom_ * ScreenDotsPerInch * ratio, {}};
    const QRect page = pageRect(index);
    if (qint64(page.width() * ratio) * qint64(page.height() * ratio) <= WholePagePixels)
        return wanted;
    // The part in view and a quarter of the view around it, in steps.
    const QRect view = viewedContent();
    const QRect near =
        view.adjusted(-view.width() / 4, -view.height() / 4, view.width() / 4, view.height() / 4);
    wanted.region = devicePixels(
        snappedOutwards(near.intersected(page).translated(-page.topLeft()), RegionStep) &
            QRect(QPoint(0, 0), page.size()),
        ratio);
    return wanted;
}

QRect PdfPageArea::viewedContent() const
{
    return {horizontalScrollBar()->value(), verticalScrollBar()->value(), viewport()->width(),
            viewport()->height()};
}

QRect PdfPageArea::devicePixels(const QRect& rect, double ratio)
{
    const auto at = [ratio](int value) { return static_cast<int>(std::floor(value * ratio)); };
    return QRect(QPoint(at(rect.left()), at(rect.top())),
                 QPoint(at(rect.right() + 1) - 1, at(rect.bottom() + 1) - 1));
}

void PdfPageArea::dropPagesAwayFrom(int first, int last)
{
    for (auto it = rendered_.begin(); it != rendered_.end();) {
        if (it->first < first - KeptAroundView || it->first > last + KeptAroundView)
            it = rendered_.erase(it);
        else
            ++it;
    }
}

void PdfPageArea::paintEvent(QPaintEvent* event)
{
    runHandler([&] {
        QPainter painter(viewport());
        painter.fillRect(event->rect(), viewport()->palette().brush(QPalette::Mid));
        const auto [first, last] = visiblePages();
        const QPoint offset(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
        const double scale = pixelsPerPoint();
        // Drawn for the pixels of what is painted on: the screen, or an image of any ratio.
        const double ratio = targetPixelRatio(painter);
        std::vector<PageRenderer::Request> wanted;
        for (int i = first; i <= last; ++i) {
            const QRect rect = pageRect(i).translated(offset);
            painter.fillRect(rect, Qt::white);
            const PageRenderer::Request needed = wantedDrawing(i, ratio);
            const auto drawn = rendered_.find(i);
            bool current = false;
            if (drawn != rendered_.end()) {
                const Drawn& page = drawn->second;
                // Drawn at another zoom, it stands in, scaled, until it is drawn anew.
                const QSizeF whole = pageSizes_[std::size_t(i)] * (page.dotsPerInch / 72.0);
                const QRectF part =
                    page.region.isEmpty() ? QRectF(QPointF(0, 0), whole) : QRectF(page.region);
                if (!page.image.isNull() && !whole.isEmpty())
                    painter.drawImage(
                        QRectF(rect.left() + part.left() / whole.width() * rect.width(),
                               rect.top() + part.top() / whole.height() * rect.height(),
                               part.width() / whole.width() * rect.width(),
                               part.height() / whole.height() * rect.height()),
                        page.image);
                // A part is current while it holds all of the page that is in view.
                const QRect place = pageRect(i);
                current = page.dotsPerInch == needed.dotsPerInch &&
                          (page.region.isEmpty() ||
                           (!needed.region.isEmpty() &&
                            page.region.contains(devicePixels(
                                viewedContent().intersected(place).translated(-place.topLeft()),
                                ratio))));
            }
            if (!current)
                wanted.push_back(needed);
            painter.setPen(palette().color(QPalette::Dark));
            painter.drawRect(rect.adjusted(0, 0, -1, -1));
            const auto marks = highlights_.find(i);
            if (marks == highlights_.end())
                continue;
            for (const QRectF& place : marks->second)
                painter.fillRect(QRectF(rect.left() + place.left() * scale,
                                        rect.top() + place.top() * scale, place.width() * scale,
                                        place.height() * scale),
                                 HighlightColour);
        }
        dropPagesAwayFrom(first, last);
        if (renderer_)
            renderer_->request(std::move(wanted));
    });
}

void PdfPageArea::resizeEvent(QResizeEvent* event)
{
    runHandler([&] {
        QAbstractScrollArea::resizeEvent(event);
        if (fitWidth_)
            applyFitWidth();
        updateScrollBars();
    });
}

void PdfPageArea::wheelEvent(QWheelEvent* event)
{
    runHandler([&] {
        if (event->modifiers() & Qt::ControlModifier) {
            if (event->angleDelta().y() > 0)
                zoomIn();
            else if (event->angleDelta().y() < 0)
                zoomOut();
            event->accept();
            return;
        }
        QAbstractScrollArea::wheelEvent(event);
    });
}

void PdfPageArea::keyPressEvent(QKeyEvent* event)
{
    // The scroll bars know the arrows and Page Up/Down; the ends of the document are ours.
    if (event->key() == Qt::Key_Home && event->modifiers() == Qt::NoModifier) {
        showPage(0);
        return;
    }
    if (event->key() == Qt::Key_End && event->modifiers() == Qt::NoModifier) {
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void PdfPageArea::scrollContentsBy(int dx, int dy)
{
    QAbstractScrollArea::scrollContentsBy(dx, dy);
    const int page = currentPage();
    if (page != lastReportedPage_) {
        lastReportedPage_ = page;
        emit currentPageChanged(page);
    }
}

} // namespace rv
