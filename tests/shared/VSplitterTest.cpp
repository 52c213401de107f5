/*
 * Drives a VSplitter bar with synthetic mouse events inside a container window at a known place.
 * Each OnMoved value is recorded, together with whether a drag was still in progress when it was
 * emitted. The tests check the saved properties and the pointer shape chosen by Style, the
 * position reported in twips and clamped to the container, the margins the host can set through
 * OnRequestClipRect, and that the drag line is shown only while a drag is in progress.
 */
#include "shared/VSplitter.h"

#include <QApplication>
#include <QMouseEvent>
#include <QRubberBand>
#include <QScreen>
#include <QStyle>
#include <gtest/gtest.h>
#include <vector>

namespace rv {
namespace {

// A container window at a known place with the bar in it; drags are sent as mouse events
// at screen positions.
class VSplitterTest : public ::testing::Test {
protected:
    // The window's client area starts at screen (100, 50) and is 600 by 400 pixels. The bar is 4
    // pixels wide at x 300, so it covers screen x 400 to 403.
    VSplitterTest() : splitter(&window)
    {
        window.setGeometry(100, 50, 600, 400);
        splitter.setGeometry(300, 0, 4, 400);
        QObject::connect(&splitter, &VSplitter::OnMoved, [this](int value) {
            moved.push_back(value);
            draggingInsideOnMoved = splitter.isDragging();
        });
    }

    // There are 1440 twips in an inch, so this is 15 at 96 logical dots per inch.
    int twipsPerPixel() const { return qRound(1440.0 / splitter.screen()->logicalDotsPerInchX()); }

    void send(QEvent::Type type, const QPoint& global)
    {
        const QPoint local = splitter.mapFromGlobal(global);
        // Release events carry no held button, as a real release does; the other events hold the
        // left button.
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, local, local, global, Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(&splitter, &event);
    }

    // Presses at the bar's middle, moves to each point and releases; the reported value.
    int drag(const std::vector<QPoint>& moves)
    {
        const QPoint press =
            splitter.mapToGlobal(QPoint(splitter.width() / 2, splitter.height() / 2));
        send(QEvent::MouseButtonPress, press);
        for (const QPoint& to : moves)
            send(QEvent::MouseMove, to);
        // With no moves, the release happens where the press did.
        send(QEvent::MouseButtonRelease, moves.empty() ? press : moves.back());
        // Answers -1 when the bar never emitted OnMoved.
        return moved.empty() ? -1 : moved.back();
    }

    QWidget window;
    VSplitter splitter;
    std::vector<int> moved;
    bool draggingInsideOnMoved = false;
};

TEST_F(VSplitterTest, SavesOnlyChangedPropertiesAndTheStyleSetsThePointer)
{
    // The defaults are Style 9 and Delta 1000, and WriteProperties saves nothing while both are
    // unchanged.
    EXPECT_EQ(splitter.property("Style").toInt(), 9);
    EXPECT_EQ(splitter.property("Delta").toInt(), 1000);
    EXPECT_EQ(splitter.cursor().shape(), Qt::SizeHorCursor);
    EXPECT_TRUE(splitter.WriteProperties().isEmpty());

    QStringList changed;
    QObject::connect(&splitter, &VSplitter::propertyChanged,
                     [&](const QString& name) { changed << name; });
    splitter.setProperty("Style", 7);
    splitter.setProperty("Delta", 500);
    // Style 7 turns the bar horizontal, and the pointer changes with it.
    EXPECT_EQ(splitter.cursor().shape(), Qt::SizeVerCursor);
    EXPECT_EQ(changed, (QStringList{"Style", "Delta"}));
    const QVariantMap saved = splitter.WriteProperties();
    EXPECT_EQ(saved, (QVariantMap{{"Style", 7}, {"Delta", 500}}));

    VSplitter loaded;
    QStringList loadChanges;
    QObject::connect(&loaded, &VSplitter::propertyChanged,
                     [&](const QString& name) { loadChanges << name; });
    // A partial map changes only Delta; Style keeps its default of 9.
    loaded.ReadProperties({{"Delta", 200}});
    EXPECT_EQ(loaded.Style(), 9);
    EXPECT_EQ(loaded.Delta(), 200);
    loaded.ReadProperties(saved);
    EXPECT_EQ(loaded.Style(), 7);
    EXPECT_EQ(loaded.cursor().shape(), Qt::SizeVerCursor);
    // Loading leaves the host's saved state unchanged.
    EXPECT_TRUE(loadChanges.isEmpty());
}

TEST_F(VSplitterTest, AVerticalBarReportsThePointerInsideTheRangeInTwips)
{
    const int tpp = twipsPerPixel();
    // At 15 twips per pixel this is 66 + 1 = 67 pixels. The left clamp is 67 × 15 = 1005 and the
    // right clamp is (600 − 67 − 1) × 15 = 7980.
    const int keep = 1000 / tpp + 1; // Delta in pixels and one border
    const int y = 60;
    struct Case {
        const char* name;
        std::vector<QPoint> moves;
        int expected;
    };
    // Positions are in window pixels. The press at the bar's middle is 300 + 2 = 302, and a move
    // to screen x 420 is 420 − 100 = 320.
    const Case cases[] = {
        {"no move reports the press", {}, 302 * tpp},
        {"free move", {{250, y}, {420, y}}, 320 * tpp},
        {"held off the left edge", {{90, y}}, keep * tpp},
        {"held off the right edge", {{900, y}}, (600 - keep - 1) * tpp},
        {"only the x axis counts", {{420, 5000}}, 320 * tpp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(drag(c.moves), c.expected);
        // OnMoved is emitted while the drag is still in progress, and the drag has ended by the
        // time the release returns.
        EXPECT_TRUE(draggingInsideOnMoved);
        EXPECT_FALSE(splitter.isDragging());
    }
    EXPECT_EQ(moved.size(), std::size(cases));
}

TEST_F(VSplitterTest, TheContainersMarginsNarrowOneEndAndStayForLaterDrags)
{
    const int tpp = twipsPerPixel();
    int requests = 0;
    // The slot is handed the range by reference. The first request sees zeros and sets a 50-pixel
    // start margin, and every later request must already see that margin.
    QObject::connect(&splitter, &VSplitter::OnRequestClipRect, [&](int& nStart, int& nFinish) {
        if (requests++ == 0) {
            EXPECT_EQ(nStart, 0);
            EXPECT_EQ(nFinish, 0);
            nStart = 50 * tpp;
        } else {
            EXPECT_EQ(nStart, 50 * tpp);
        }
    });
    // At 15 twips per pixel: (66 + 50 + 1) × 15 = 1755.
    const int left = (1000 / tpp + 50 + 1) * tpp;
    EXPECT_EQ(drag({{100, 60}}), left);
    EXPECT_EQ(drag({{100, 60}}), left);
    // nFinish stays 0, so the right end keeps only the Delta clamp: (600 − 66 − 2) × 15 = 7980.
    EXPECT_EQ(drag({{900, 60}}), (600 - 1000 / tpp - 2) * tpp);
    // One request per drag.
    EXPECT_EQ(requests, 3);
}

TEST_F(VSplitterTest, AHorizontalBarKeepsClearOfTheCaptionAndReportsTheHeight)
{
    splitter.setStyle(7);
    splitter.setGeometry(0, 200, 600, 4);
    // A horizontal bar converts using the vertical DPI.
    const int tpp = qRound(1440.0 / splitter.screen()->logicalDotsPerInchY());
    const int caption = window.style()->pixelMetric(QStyle::PM_TitleBarHeight);
    // Screen y 300 minus the window top of 50 gives 250.
    EXPECT_EQ(drag({{400, 300}}), 250 * tpp);
    // Dragging to the top stops below the caption height as well as the Delta and border.
    EXPECT_EQ(drag({{400, 0}}), (1000 / tpp + 1 + caption) * tpp);
    EXPECT_EQ(drag({{400, 2000}}), (400 - 1000 / tpp - 2) * tpp);
}

int visibleLines()
{
    int lines = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        lines += qobject_cast<QRubberBand*>(widget) && widget->isVisible() ? 1 : 0;
    return lines;
}

TEST_F(VSplitterTest, TheLineExistsOnlyDuringADragAndStrayEventsDoNothing)
{
    // A move and a release with no press before them must neither report a value nor show the
    // line.
    send(QEvent::MouseMove, {400, 60});
    send(QEvent::MouseButtonRelease, {400, 60});
    EXPECT_TRUE(moved.empty());
    EXPECT_EQ(visibleLines(), 0);

    // Screen x 402 is inside the bar, which covers screen x 400 to 403.
    send(QEvent::MouseButtonPress, {402, 60});
    send(QEvent::MouseMove, {420, 60});
    EXPECT_EQ(visibleLines(), 1);
    EXPECT_TRUE(splitter.isDragging());
    send(QEvent::MouseButtonRelease, {420, 60});
    EXPECT_EQ(visibleLines(), 0);
    EXPECT_EQ(moved.size(), 1u);
}

} // namespace
} // namespace rv
