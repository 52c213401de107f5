// Both search dialogs and the progress dialog, filled and looked at at 9 and 11 points (and
// at twice the pixel ratio in the second run), with their warnings shown.
#include "TipPlacement.h"
#include "platform/widgets/ToolBar.h"
#include "search/AOVCriteria.h"
#include "search/ToggleAndOr.h"
#include "search/WarningTip.h"
#include "search/frmAdvancedSearch.h"
#include "search/frmBasicSearch.h"
#include "search/frmSlowOperation.h"
#include "support/LayoutCheck.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <gtest/gtest.h>

namespace rv::testing {
namespace {

// The controls of a window that Tab never reaches although they are shown and enabled.
QStringList outOfTabReach(const QWidget& window)
{
    QStringList names;
    for (const QWidget* control : window.findChildren<QWidget*>()) {
        const bool input = qobject_cast<const QAbstractButton*>(control) ||
                           qobject_cast<const QComboBox*>(control) ||
                           qobject_cast<const QLineEdit*>(control);
        if (!input || !control->isVisible() || !control->isEnabled() ||
            control->parentWidget()->inherits("QComboBox") ||
            control->inherits("QToolBarExtension"))
            continue;
        if (!(control->focusPolicy() & Qt::TabFocus))
            names << QString::fromLatin1(control->metaObject()->className()) + u' ' +
                         control->objectName() + u' ' + control->toolTip();
    }
    return names;
}

// Chooses "And" or "Or" on a toggle the way a click does.
void choose(ToggleAndOr& toggle, int position)
{
    toggle.T()->actions().at(position - 1)->trigger();
}

TEST(SearchLayoutTest, BasicSearchWithEachWarning)
{
    forEachLayoutFont([](int points) {
        frmBasicSearch form;
        form.txtPattern()->setText(QStringLiteral("randomised placebo"));
        EXPECT_EQ(checkLayout(form, QStringLiteral("basic-search")), QStringList()) << points;
        EXPECT_EQ(outOfTabReach(form), QStringList()) << points;

        // The toolbar buttons show where the keyboard focus is.
        form.toolModules()
            ->widgetForAction(form.toolModules()->actions().first())
            ->setFocus(Qt::TabFocusReason);
        saveLayoutShot(form, QStringLiteral("basic-search-focus"));

        form.txtPattern()->clear();
        form.cmSearch()->click();
        EXPECT_TRUE(isBeside(*form.WarningToolTip(), *form.txtPattern())) << points;
        saveLayoutShot(form, QStringLiteral("basic-search-warning"));
    });
}

TEST(SearchLayoutTest, AdvancedSearchWithEveryRowInUse)
{
    forEachLayoutFont([](int points) {
        frmAdvancedSearch form;
        EXPECT_EQ(checkLayout(form, QStringLiteral("advanced-search-first-row")), QStringList())
            << points;
        for (int i = 0; i < frmAdvancedSearch::kToggles; ++i)
            choose(*form.Toggle(i), 1 + i % 2);
        for (int i = 0; i < frmAdvancedSearch::kRows; ++i)
            form.AOVCriterias(i)->pAttribute()->setCurrentIndex(i % 6);
        form.AOVCriterias(0)->pValueText()->setText(QStringLiteral("clinical study report"));
        EXPECT_EQ(checkLayout(form, QStringLiteral("advanced-search")), QStringList()) << points;
        EXPECT_EQ(outOfTabReach(form), QStringList()) << points;

        // The empty Document Size row complains beside its value box.
        form.cmSearch()->click();
        EXPECT_TRUE(isBeside(*form.WarningToolTip(), *form.AOVCriterias(2)->pValueText()))
            << points;
        saveLayoutShot(form, QStringLiteral("advanced-search-warning"));

        // A larger dialog gives the rows and the modules more room.
        const int rowWidth = form.AOVCriterias(0)->width();
        form.resize(form.width() + 200, form.height() + 100);
        settleLayouts();
        EXPECT_EQ(form.AOVCriterias(0)->width(), rowWidth + 200) << points;
        EXPECT_EQ(layoutDefects(form), QStringList()) << points;
    });
}

TEST(SearchLayoutTest, ProgressDialog)
{
    forEachLayoutFont([](int points) {
        frmSlowOperation form;
        form.SetTotalCount(Currency::fromUnits(180));
        form.SetCurrentCount(Currency::fromUnits(73));
        form.SetInfo(QStringLiteral("17"));
        EXPECT_EQ(checkLayout(form, QStringLiteral("search-progress")), QStringList()) << points;
    });
}

} // namespace
} // namespace rv::testing
