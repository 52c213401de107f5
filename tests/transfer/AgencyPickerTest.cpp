/*
 * Tests the agency picker in two ways: through AgenciesSelector, which shows it modally under the
 * scripted driver and returns the chosen agency, and directly on the form. A helper selects a row
 * and runs the form's timer handler at once, because the OK button follows the selection only when
 * that handler runs. The cases check the returned text for each way of leaving, that the owner is
 * dropped after one call, and that OK hands the text on only once.
 */
#include "transfer/AgenciesSelector.h"
#include "transfer/frmAgenciesSelect.h"

#include "platform/automation/Dispatch.h"
#include "support/ScriptedModalDriver.h"

#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace rv {
namespace {

// A dynamic_cast on a reference throws std::bad_cast when the driver hands over another form, so
// the test fails instead of reading the wrong type.
frmAgenciesSelect& pickerOf(QDialog& dialog)
{
    return dynamic_cast<frmAgenciesSelect&>(dialog);
}

void selectRow(frmAgenciesSelect& picker, int row)
{
    // Left to itself, the timer would update OK only at its next 20 ms tick; calling the handler
    // at once makes the button follow the selection inside the modal action.
    picker.theList->setCurrentItem(picker.theList->topLevelItem(row));
    picker.TimerEnabled_Timer();
}

struct AnswerCase {
    const char* name;
    std::function<void(frmAgenciesSelect&)> user;
    QString expected;
};

TEST(AgenciesSelector, ReturnsTheSelectedAgencyOrEmptyWhenTheDialogIsLeft)
{
    const AnswerCase cases[] = {
        {"select FDA",
         [](frmAgenciesSelect& p) {
             selectRow(p, 0);
             p.cmOk->click();
         },
         "FDA"},
        {"select EMEA",
         [](frmAgenciesSelect& p) {
             selectRow(p, 1);
             p.cmOk->click();
         },
         "EMEA"},
        {"cancel",
         [](frmAgenciesSelect& p) {
             selectRow(p, 1);
             p.cmCancel->click();
         },
         ""},
        {"close box",
         [](frmAgenciesSelect& p) {
             selectRow(p, 0);
             p.close();
         },
         ""},
    };
    // Each case gets a fresh driver and selector, so a result or answer from one case cannot reach
    // the next, and the driver fails the case if its modal step went unused.
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedModalDriver driver;
        AgenciesSelector selector;
        // getAgency is reached by its name through the dispatch layer, not by the C++ call.
        driver.onModal([&](QDialog& dialog) { c.user(pickerOf(dialog)); }, "frmAgenciesSelect");
        EXPECT_EQ(callByName(&selector, "getAgency").toString(), c.expected);
    }
}

TEST(AgenciesSelector, ShowsBothAgenciesOverItsOwnerAndForgetsTheOwnerAfterwards)
{
    ScriptedModalDriver driver;
    QWidget window;
    AgenciesSelector selector;
    // The owner is set by name through dispatch; the checks below expect the first form to be
    // owned by the window and the second form to have no owner.
    setByName(&selector, "owner", variantFromObject(&window));
    QStringList shown;
    driver.onModal([&](QDialog& dialog) {
        frmAgenciesSelect& picker = pickerOf(dialog);
        for (int row = 0; row < picker.theList->topLevelItemCount(); ++row)
            shown << picker.theList->topLevelItem(row)->text(0);
        EXPECT_EQ(picker.theList->headerItem()->text(0), "Available agencies");
        EXPECT_EQ(picker.cmOk->text(), "&Select");
        EXPECT_EQ(picker.cmCancel->text(), "&Cancel");
        selectRow(picker, 1);
        picker.cmOk->click();
    });
    // The second call starts from an empty result and has no owner.
    driver.onModal([](QDialog& dialog) { pickerOf(dialog).cmCancel->click(); });
    EXPECT_EQ(selector.getAgency(), "EMEA");
    EXPECT_EQ(getByName(&selector, "owner").value<QObject*>(), nullptr);
    EXPECT_EQ(selector.getAgency(), QString());

    EXPECT_EQ(shown, (QStringList{"FDA", "EMEA"}));
    ASSERT_EQ(driver.modalForms().size(), 2u);
    EXPECT_EQ(driver.modalForms()[0].windowTitle, "Select agency");
    EXPECT_EQ(driver.modalForms()[0].owner, &window);
    EXPECT_EQ(driver.modalForms()[1].owner, nullptr);
}

TEST(frmAgenciesSelect, SelectFollowsTheSelectionAndHandsTheTextOnOnce)
{
    frmAgenciesSelect picker;
    AgenciesSelector receiver;
    picker.StringReceiver = &receiver;
    EXPECT_EQ(picker.windowTitle(), "Submit to Agency");
    EXPECT_TRUE(picker.TimerEnabled->isActive());
    EXPECT_EQ(picker.TimerEnabled->interval(), 20);
    EXPECT_FALSE(picker.cmOk->isEnabled());
    selectRow(picker, 0);
    EXPECT_TRUE(picker.cmOk->isEnabled());
    picker.theList->clearSelection();
    // Pressed before the timer has noticed: nothing is chosen, the dialog stays.
    picker.cmOk_Click();
    EXPECT_NE(picker.StringReceiver, nullptr);
    picker.TimerEnabled_Timer();
    EXPECT_FALSE(picker.cmOk->isEnabled());

    // With row 1 selected, cmOk_Click hands EMEA to the receiver, accepts the dialog and clears
    // StringReceiver, so a later click has nothing to hand the text to.
    selectRow(picker, 1);
    picker.cmOk_Click();
    EXPECT_EQ(picker.StringReceiver, nullptr);
    EXPECT_EQ(picker.result(), QDialog::Accepted);
}

} // namespace
} // namespace rv
