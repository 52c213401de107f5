/*
 * Tests the search dialog's two-button And/Or toggle and its timed warning tip, using both direct
 * calls and the name-based dispatch helpers. The Toggle fixture records each OnCheck and OnUncheck
 * signal as a word in a list. Each step can then clear the list, act, and compare the joined
 * words. The toggle tests drive clicks and the Enabled and Reset members and check Value against
 * the recorded events. The tip test shows a warning, replaces it, and then calls the timer slot by
 * hand to hide it.
 */
#include "search/ToggleAndOr.h"
#include "search/WarningTip.h"

#include "platform/automation/Dispatch.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QTimer>
#include <QToolBar>

namespace rv {
namespace {

class Toggle : public ::testing::Test {
protected:
    Toggle()
    {
        // The lambdas capture this, which stays valid for as long as toggle can emit, because
        // toggle is a member of the same fixture.
        QObject::connect(&toggle, &ToggleAndOr::OnCheck, [this] { events << "check"; });
        QObject::connect(&toggle, &ToggleAndOr::OnUncheck, [this] { events << "uncheck"; });
    }
    ToggleAndOr toggle;
    QStringList events;
};

TEST_F(Toggle, ClicksMoveBetweenNoneAndOr)
{
    // Traced row by row: a click on 1 from nothing gives "and" plus check; 2 switches to "or"
    // silently; 1 switches back silently; 1 again clears Value and emits uncheck. So signals fire
    // only between "nothing chosen" and "something chosen".
    const struct {
        int position;
        const char* value;
        const char* event; // empty: none
    } clicks[] = {{1, "and", "check"}, {2, "or", ""},      {1, "and", ""},
                  {1, "", "uncheck"},  {2, "or", "check"}, {2, "", "uncheck"}};
    for (const auto& click : clicks) {
        events.clear();
        toggle.button(click.position)->trigger();
        EXPECT_EQ(getByName(&toggle, QStringLiteral("Value")).toString(), click.value);
        EXPECT_EQ(events.join(","), click.event) << "click on " << click.position;
        // After every click, at most one of the two buttons may be checked.
        EXPECT_FALSE(toggle.button(1)->isChecked() && toggle.button(2)->isChecked());
    }
    EXPECT_EQ(toggle.button(1)->text(), "And");
    EXPECT_EQ(toggle.button(2)->text(), "Or");
}

TEST_F(Toggle, EnabledAndResetReleaseWithoutEvents)
{
    // The toggle is put into "or" first, so the test can see what hiding keeps and what showing
    // again clears.
    toggle.button(2)->trigger();
    events.clear();

    setByName(&toggle, QStringLiteral("Enabled"), false);
    EXPECT_TRUE(toggle.T()->isHidden());
    EXPECT_EQ(toggle.Value(), "or") << "hiding keeps the buttons";

    setByName(&toggle, QStringLiteral("Enabled"), true);
    EXPECT_FALSE(toggle.T()->isHidden());
    // Going from disabled back to enabled clears the choice that survived hiding.
    EXPECT_EQ(toggle.Value(), "");

    toggle.button(1)->trigger();
    events.clear();
    // The "and" choice made just above is cleared, and events was emptied before this call, so
    // Reset must emit no uncheck.
    callByName(&toggle, QStringLiteral("Reset"));
    EXPECT_EQ(toggle.Value(), "");
    EXPECT_TRUE(events.isEmpty());
}

TEST(WarningTip, ShowsTheTextUntilItsTimerTicks)
{
    QWidget dialog;
    WarningTip tip(&dialog);
    EXPECT_TRUE(tip.isHidden());
    EXPECT_FALSE(tip.timer()->isActive());
    // The tip's timer runs for 2000 ms and starts only when a warning is shown.
    EXPECT_EQ(tip.timer()->interval(), 2000);

    const QString first = searchImpossibleText(QStringLiteral("Search String should be specified"));
    EXPECT_EQ(first, "Search currently is impossible:\r\nSearch String should be specified");
    tip.ShowWarning(first);
    EXPECT_FALSE(tip.isHidden());
    EXPECT_TRUE(tip.timer()->isActive());
    EXPECT_EQ(tip.labWarning()->text(), first);
    // The tip must be at least as large as its label, so no part of the text is cut off.
    EXPECT_GE(tip.width(), tip.labWarning()->width());
    EXPECT_GE(tip.height(), tip.labWarning()->height());

    const QString second =
        searchImpossibleText(QStringLiteral("At least one module should be selected"));
    callByName(&tip, QStringLiteral("ShowWarning"), {second});
    EXPECT_EQ(tip.labWarning()->text(), second) << "a second warning replaces the first";

    // The timer slot is called directly rather than waited for, so no event loop has to run.
    tip.Timer_Timer();
    EXPECT_TRUE(tip.isHidden());
    EXPECT_FALSE(tip.timer()->isActive());
}

} // namespace
} // namespace rv
