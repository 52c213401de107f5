// The overwrite prompt and the answers it remembers for one job.
#include "support/ScriptedModalDriver.h"
#include "transfer/CallBackOverwrite.h"
#include "transfer/frmOverwrite.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>
#include <vector>

namespace rv::test {
namespace {

// What the user does with one prompt: a button's object name, or "" for the close box.
struct Prompted {
    const char* button;
};

// Builds what the driver does to a shown form: an empty name closes it through its close box, any
// other name clicks that button, and a missing button fails and ends only this action.
ScriptedModalDriver::FormAction press(const char* button)
{
    return [button](QDialog& form) {
        if (*button == '\0') {
            form.close();
            return;
        }
        auto* target = form.findChild<QPushButton*>(QString::fromLatin1(button));
        ASSERT_NE(target, nullptr) << button;
        target->click();
    };
}

TEST(CallBackOverwrite, AnswersOfOneJob)
{
    // buttons lists only the prompts that appear, because a "to all" answer is remembered for the
    // rest of the job and later calls return without a prompt: "yes to all" has one prompt and
    // three true answers. A close box is not remembered, so the next call prompts again.
    const struct {
        const char* name;
        std::vector<const char*> buttons; // one per prompt actually shown
        std::vector<bool> expected;       // one per DoOverwrite call
    } cases[] = {
        {"yes then no", {"cmYes", "cmNo", "cmYes"}, {true, false, true}},
        {"yes to all", {"cmYesToAll"}, {true, true, true}},
        {"no to all", {"cmNo", "cmNoToAll"}, {false, false, false, false}},
        {"close box means no", {""}, {false}},
        {"close box after yes", {"cmYes", ""}, {true, false}},
        {"close box then yes to all", {"", "cmYesToAll"}, {false, true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedModalDriver driver;
        // The actions are queued in order, each for a form whose object name is frmOverwrite.
        for (const char* button : c.buttons)
            driver.onModal(press(button), QStringLiteral("frmOverwrite"));
        // A fresh callback per case, so one case's remembered answer cannot carry into the next.
        CallBackOverwrite callBack;
        QWidget owner;
        std::vector<bool> answers;
        for (std::size_t i = 0; i < c.expected.size(); ++i)
            answers.push_back(callBack.DoOverwrite(QStringLiteral("/dest/m1/a.pdf"), &owner));
        EXPECT_EQ(answers, c.expected);
        // The number of forms shown equals the number of buttons, which proves that remembered
        // answers skipped the prompt; only the first form's owner and title are checked.
        ASSERT_EQ(driver.modalForms().size(), c.buttons.size());
        EXPECT_EQ(driver.modalForms().front().owner, &owner);
        EXPECT_EQ(driver.modalForms().front().windowTitle, "Overwrite");
    }
}

TEST(CallBackOverwrite, PromptShowsTheFullDestinationPath)
{
    ScriptedModalDriver driver;
    QString shown;
    driver.onModal([&](QDialog& form) {
        shown = form.findChild<QLabel*>(QStringLiteral("labFileName"))->text();
        form.findChild<QPushButton*>(QStringLiteral("cmNo"))->click();
    });
    CallBackOverwrite callBack;
    // A null owner is accepted, and a plain No answers false and is stored as no, which does not
    // stop later prompts.
    EXPECT_FALSE(callBack.DoOverwrite(QStringLiteral("/dest/0003/m3/quality.pdf"), nullptr));
    EXPECT_EQ(shown, "/dest/0003/m3/quality.pdf");
    EXPECT_EQ(callBack.storedAnswer(), no);
}

TEST(frmOverwrite, ButtonsInOrderAndTheirAnswers)
{
    const struct {
        const char* name;
        const char* caption;
        OVERWRITE_OPTIONS answer;
    } buttons[] = {{"cmYes", "Yes", YES},
                   {"cmNo", "No", no},
                   {"cmYesToAll", "Yes to All", YES_TO_ALL},
                   {"cmNoToAll", "No to All", NO_TO_ALL}};
    // The buttons must sit left to right in the listed order, so each x must exceed the previous
    // one; starting at -1 lets a first button at x 0 pass.
    int previousX = -1;
    for (const auto& b : buttons) {
        // Each button gets a fresh prompt and callback, since a click closes the prompt.
        CallBackOverwrite callBack;
        frmOverwrite prompt;
        prompt.setCallBack(&callBack);
        prompt.show();
        auto* button = prompt.findChild<QPushButton*>(QString::fromLatin1(b.name));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), b.caption);
        EXPECT_GT(button->x(), previousX);
        previousX = button->x();
        button->click();
        EXPECT_EQ(callBack.storedAnswer(), b.answer);
        // After a click the prompt drops its callback pointer and hides.
        EXPECT_EQ(prompt.callBack(), nullptr);
        EXPECT_FALSE(prompt.isVisible());
    }
}

} // namespace
} // namespace rv::test
