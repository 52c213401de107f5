/*
 * Tests CMultilineTooltip, a tooltip host that must be tied to a window with TieWith before it
 * takes any tools. The fixture gives a 300x200 form with two child labels to use as tools. Before
 * tying, every call does nothing. After tying, tools get numbered placeholder texts, are found by
 * widget and drop out when destroyed. Non-widgets raise automation errors. Width and delay
 * settings follow fixed rules, and the TooltipWindow escapes markup and wraps text when a help
 * event arrives.
 */
#include "shared/CMultilineTooltip.h"
#include "shared/TooltipWindow.h"

#include "platform/automation/AutomationError.h"
#include "platform/automation/Dispatch.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QLabel>
#include <QToolTip>
#include <gtest/gtest.h>
#include <memory>

namespace rv {
namespace {

class CMultilineTooltipTest : public ::testing::Test {
protected:
    // The form is declared before the labels, so it is built first and destroyed last. Each label
    // leaves the form when it is destroyed, so the form never deletes a fixture member.
    CMultilineTooltipTest() : first(&form), second(&form) { form.resize(300, 200); }

    QWidget form;
    QLabel first;
    QLabel second;
    CMultilineTooltip tips;
};

TEST_F(CMultilineTooltipTest, DoesNothingBeforeItIsTied)
{
    // Without TieWith there is no window: every query answers null, false, 0 or an empty string,
    // and setToolText is ignored.
    EXPECT_EQ(tips.hwnd(), nullptr);
    EXPECT_FALSE(tips.AddTool(&first, &form));
    EXPECT_FALSE(tips.RemoveTool(&first));
    EXPECT_EQ(tips.ToolCount(), 0);
    EXPECT_EQ(tips.MaxTipWidth(), 0);
    EXPECT_EQ(tips.DelayTime(3), 0);
    tips.setToolText(&first, "x");
    EXPECT_EQ(tips.ToolText(&first), QString());
}

TEST_F(CMultilineTooltipTest, TiedOnceToolsGetNumberedPlaceholdersAndAreFoundByWidget)
{
    tips.TieWith(&form);
    QObject* window = tips.hwnd();
    ASSERT_NE(window, nullptr);
    // Right after tying, the maximum width is 400 and there are no tools.
    EXPECT_EQ(getByName(&tips, "MaxTipWidth").toInt(), 400);
    EXPECT_EQ(getByName(&tips, "ToolCount").toInt(), 0);
    QWidget other;
    // A second TieWith keeps the first window rather than making a new one.
    tips.TieWith(&other);
    EXPECT_EQ(tips.hwnd(), window);

    // This goes through dispatch with the objects wrapped as variants; adding the same widget a
    // second time answers false.
    EXPECT_TRUE(callByName(&tips, "AddTool", {variantFromObject(&first), variantFromObject(&form)})
                    .toBool());
    EXPECT_TRUE(tips.AddTool(&second, &form));
    EXPECT_FALSE(tips.AddTool(&first, &form));
    EXPECT_EQ(tips.ToolCount(), 2);
    // Placeholder numbers follow the order in which tools were added.
    EXPECT_EQ(tips.ToolText(&first), "Tool #1");
    EXPECT_EQ(tips.ToolText(&second), "Tool #2");
    EXPECT_EQ(tips.ToolText(&other), QString());

    // The width limit applies only when text is shown, so a 600-character text is stored and read
    // back whole.
    const QString longText(600, QLatin1Char('w'));
    tips.setToolText(&second, longText);
    tips.setToolText(&other, "ignored");
    EXPECT_EQ(tips.ToolText(&second), longText);
    EXPECT_EQ(tips.ToolText(&other), QString());

    EXPECT_TRUE(tips.RemoveTool(&first));
    EXPECT_FALSE(tips.RemoveTool(&first));
    EXPECT_EQ(tips.ToolCount(), 1);
    {
        // gone is destroyed at the closing brace, and the count drops from 2 to 1 without any
        // RemoveTool.
        QLabel gone(&form);
        EXPECT_TRUE(tips.AddTool(&gone, &form));
        EXPECT_EQ(tips.ToolCount(), 2);
    }
    // A destroyed widget is no tool any more.
    EXPECT_EQ(tips.ToolCount(), 1);
}

TEST_F(CMultilineTooltipTest, ControlsMustBeWidgets)
{
    tips.TieWith(&form);
    QObject notAWidget;
    // resumeNext runs the statement and returns the error it raised instead of letting it
    // propagate. A plain QObject gives ErrMemberNotFound, while a null control gives
    // ErrObjectNotSet, and no tool is added.
    EXPECT_EQ(resumeNext([&] { tips.AddTool(&notAWidget, &form); }).number, ErrMemberNotFound);
    EXPECT_EQ(resumeNext([&] { tips.ToolText(nullptr); }).number, ErrObjectNotSet);
    EXPECT_EQ(resumeNext([&] { tips.RemoveTool(&notAWidget); }).number, ErrMemberNotFound);
    EXPECT_EQ(tips.ToolCount(), 0);
}

TEST_F(CMultilineTooltipTest, WidthAndDelaysFollowThePlatformsRules)
{
    tips.TieWith(&form);
    struct Case {
        int set;
        int read;
    };
    // Zero and negative widths read back as -1, meaning no limit; any positive value, even 1, is
    // kept as given.
    for (const Case c : {Case{0, -1}, Case{-5, -1}, Case{250, 250}, Case{1, 1}}) {
        setByName(&tips, "MaxTipWidth", c.set);
        EXPECT_EQ(tips.MaxTipWidth(), c.read) << c.set;
    }

    // Traced: selector 3 reads back the given 1000, selector 2 reads back ten times that (10000),
    // and selector 1 reads back a fifth of it (200). Selector 6 is 110 in binary, whose low bits
    // give 2.
    tips.setDelayTime(0, 1000); // automatic sets all three
    EXPECT_EQ(tips.DelayTime(3), 1000);
    EXPECT_EQ(tips.DelayTime(2), 10000);
    EXPECT_EQ(tips.DelayTime(1), 200);
    EXPECT_EQ(tips.DelayTime(4 + 2), 10000); // only the two low bits select
    // Setting a single selector leaves the others as they were.
    tips.setDelayTime(2, 3000);
    EXPECT_EQ(tips.DelayTime(2), 3000);
    EXPECT_EQ(tips.DelayTime(3), 1000);
    // A negative automatic delay falls back to the application's double-click interval.
    tips.setDelayTime(0, -1);
    EXPECT_EQ(tips.DelayTime(3), QApplication::doubleClickInterval());
}

TEST_F(CMultilineTooltipTest, ShowsTheToolsTextAsPlainWrappedLines)
{
    tips.TieWith(&form);
    tips.AddTool(&first, &form);
    // The markup must come out as escaped text and the CRLF as a single line break, as checked
    // below.
    tips.setToolText(&first, "<b>bold</b>\r\nsecond line");
    const QPoint global = first.mapToGlobal(QPoint(1, 1));
    // A ToolTip help event sent straight to the label is enough to show the tip; no mouse movement
    // is needed.
    QHelpEvent help(QEvent::ToolTip, QPoint(1, 1), global);
    QApplication::sendEvent(&first, &help);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_TRUE(QToolTip::text().contains("&lt;b&gt;bold&lt;/b&gt;\nsecond line"))
        << QToolTip::text().toStdString();
    // The tip is hidden so that later tests start with no tooltip on screen.
    QToolTip::hideText();

    auto* window = qobject_cast<TooltipWindow*>(tips.hwnd());
    ASSERT_NE(window, nullptr);
    const QFont font = QToolTip::font();
    // The words can wrap only at spaces. The 300-letter run has no break point, so it stays on one
    // line even if wider than 400.
    const QString words = QString("lorem ipsum dolor ").repeated(40).trimmed();
    const QString unbreakable(300, QLatin1Char('m'));
    const QStringList lines =
        window->wrappedText(words + "\n" + unbreakable, font).split(QLatin1Char('\n'));
    ASSERT_GT(lines.size(), 2);
    // Joining the wrapped lines with spaces gives back the words, so wrapping only turns spaces
    // into line breaks.
    EXPECT_EQ(lines.mid(0, lines.size() - 1).join(' '), words);
    EXPECT_EQ(lines.back(), unbreakable);
    const QFontMetrics metrics(font);
    // Only the word lines are held to the 400-pixel limit; the unbreakable last line is exempt.
    for (const QString& line : lines.mid(0, lines.size() - 1))
        EXPECT_LE(metrics.horizontalAdvance(line), 400) << line.toStdString();

    // Width 0 reads back as -1, which turns wrapping off, so the text comes back unchanged.
    tips.setMaxTipWidth(0);
    EXPECT_EQ(window->wrappedText(words, font), words);
}

} // namespace
} // namespace rv
