/*
 * Icon engine that paints a drawing callback onto a new transparent pixmap for each requested
 * size, scaling the painter so that the callback always draws on a side-by-side square. Modes
 * other than Normal go through the application style; paintedIcon wraps the engine in a QIcon, and
 * themedIcon uses that icon as the fallback for a theme icon.
 */
#include "PaintedIcon.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>

namespace rv {
namespace {

class PaintedIconEngine : public QIconEngine {
public:
    PaintedIconEngine(IconDrawing draw, int side) : draw_(std::move(draw)), side_(side) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        // A 16x16 rect at ratio 2 asks for a 32x32 pixmap, drawn into the 16x16 rect. With no
        // device the ratio is 1.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap drawn = scaledPixmap(rect.size() * ratio, mode, state, ratio);
        painter->drawPixmap(rect, drawn);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    // Qt asks for size in device pixels, to be shown at the pixel ratio scale.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override
    {
        const QSize pixels = size;
        QPixmap drawn(pixels);
        drawn.fill(Qt::transparent);
        {
            QPainter painter(&drawn);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            // With side 16 and 32 pixels the factor is 2; a size that is not square stretches the
            // drawing.
            painter.scale(qreal(pixels.width()) / side_, qreal(pixels.height()) / side_);
            draw_(painter);
        }
        // The style makes the disabled, active and selected forms; without a style the normal form
        // is kept.
        if (mode != QIcon::Normal && QApplication::style()) {
            QStyleOption option;
            option.palette = QApplication::palette();
            drawn = QApplication::style()->generatedIconPixmap(mode, drawn, &option);
        }
        // With this ratio the pixmap reports its logical size, the pixels divided by scale.
        drawn.setDevicePixelRatio(scale);
        return drawn;
    }

    // Any size can be drawn, so the size asked for is returned unchanged.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        return {QSize(side_, side_), QSize(2 * side_, 2 * side_)};
    }

    QIconEngine* clone() const override { return new PaintedIconEngine(draw_, side_); }

    QString key() const override { return QStringLiteral("rv-painted"); }

private:
    IconDrawing draw_;
    int side_;
};

} // namespace

QIcon paintedIcon(IconDrawing draw, int side)
{
    return QIcon(new PaintedIconEngine(std::move(draw), side));
}

QIcon themedIcon(const QString& themeName, IconDrawing draw, int side)
{
    return QIcon::fromTheme(themeName, paintedIcon(std::move(draw), side));
}

} // namespace rv
