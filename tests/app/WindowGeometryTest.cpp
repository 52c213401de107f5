/*
 * Checks that the window geometry helpers keep a window usable on a range of screen work areas.
 * defaultWindowSize picks a starting size from the area and the frame, and fitIntoArea moves or
 * resizes a centred or restored rectangle to suit the area. Every result goes through expectFits.
 * When the minimum size plus the frame cannot fit on the screen, expectFits only requires the
 * title-bar corner to be on screen.
 */
#include "core/WindowGeometry.h"

#include <gtest/gtest.h>

namespace rv::app {
namespace {

struct Screen {
    const char* name;
    QRect available; // what panels and docks leave
};

// The 640 x 480 entry is smaller than Minimum plus Frame (668 x 504), so it exercises the branch
// of expectFits that checks only the top left corner.
const Screen Screens[] = {
    {"1366 x 768 with a top panel", QRect(0, 27, 1366, 741)},
    {"1024 x 600 with a bottom panel", QRect(0, 0, 1024, 568)},
    {"800 x 600", QRect(0, 0, 800, 600)},
    {"1920 x 1080 right of another screen", QRect(1920, 0, 1920, 1040)},
    {"3840 x 2160", QRect(0, 0, 3840, 2160)},
    {"640 x 480, below the window's minimum", QRect(0, 0, 640, 480)},
};

// Left, top, right and bottom frame widths; the 8 and 34 used below are the horizontal and
// vertical sums, 4 + 4 and 30 + 4.
const QMargins Frame(4, 30, 4, 4);
const QSize Minimum(660, 470);

// Within the area with its frame, no smaller than the minimum; where the minimum does not
// fit, at least its top left corner (the title bar) is on the screen.
void expectFits(const QRect& window, const QRect& available)
{
    EXPECT_GE(window.width(), Minimum.width());
    EXPECT_GE(window.height(), Minimum.height());
    const QRect framed = window.marginsAdded(Frame);
    // Asks whether the framed minimum fits: for the 1366 x 741 area, 668 <= 1366 and 504 <= 741,
    // so the whole framed window must lie inside the area.
    if (Minimum.width() + 8 <= available.width() && Minimum.height() + 34 <= available.height())
        EXPECT_TRUE(available.contains(framed))
            << framed.x() << "," << framed.y() << " " << framed.width() << "x" << framed.height();
    else
        EXPECT_TRUE(available.contains(framed.topLeft()));
}

TEST(WindowGeometry, DefaultFitsEveryScreen)
{
    for (const Screen& screen : Screens) {
        SCOPED_TRACE(screen.name);
        const QSize size = defaultWindowSize(screen.available, Frame);
        EXPECT_LE(size.width(), 1200);
        EXPECT_LE(size.height(), 800);
        // 1208 = 1200 + 8 and 834 = 800 + 34: only where a framed 1200 x 800 fits must the default
        // reach that cap, so 1920 x 1040 qualifies and 1366 x 741 does not.
        if (screen.available.width() >= 1208 && screen.available.height() >= 834) {
            EXPECT_EQ(size, QSize(1200, 800));
        }
        // Centres the default size on the area, as a first placement would, and then lets
        // fitIntoArea correct it.
        QRect centred(QPoint(0, 0), size);
        centred.moveCenter(screen.available.center());
        expectFits(fitIntoArea(centred, screen.available, Frame, Minimum), screen.available);
    }
}

TEST(WindowGeometry, RestoredGeometryFitsEveryScreen)
{
    const struct {
        const char* saved;
        QRect geometry;
    } saved[] = {
        {"larger than the screen", QRect(100, 100, 1600, 1000)},
        {"on a screen that is gone", QRect(3000, 2000, 1200, 800)},
        {"partly off the left edge", QRect(-2000, -50, 1000, 700)},
        {"smaller than the minimum", QRect(10, 40, 500, 400)},
    };
    for (const Screen& screen : Screens) {
        for (const auto& each : saved) {
            SCOPED_TRACE(std::string(screen.name) + ", " + each.saved);
            expectFits(fitIntoArea(each.geometry, screen.available, Frame, Minimum),
                       screen.available);
        }
    }
    // A saved place that fits stays as it was.
    const QRect fitting(200, 150, 1000, 700);
    // Framed, this rectangle spans 196..1204 across and 120..854 down, well inside 1920 x 1040, so
    // fitIntoArea must return it unchanged.
    EXPECT_EQ(fitIntoArea(fitting, QRect(0, 0, 1920, 1040), Frame, Minimum), fitting);
}

} // namespace
} // namespace rv::app
