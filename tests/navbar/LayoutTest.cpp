// The bar, its bands and selector, and the favorites dialog, filled as in real use and
// looked at at 9 and 11 points (and at twice the pixel ratio in the second run).
#include "doclist/MIRVVList.h"
#include "navbar/MirvBand.h"
#include "navbar/MirvBar.h"
#include "navbar/SimpleSelector.h"
#include "navbar/frmFavorites.h"
#include "platform/automation/Dispatch.h"
#include "platform/automation/KeyedCollection.h"
#include "platform/widgets/KeyedListView.h"
#include "platform/xml/XmlDocument.h"
#include "shared/RegistrySettings.h"
#include "support/DocListHarness.h"
#include "support/LayoutCheck.h"
#include "support/RealisticModel.h"
#include "support/TemporaryRegistry.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace rv::testing {
namespace {

// A page holding the bar the way the viewer does: the bar fills its column.
class BarPage {
public:
    // The bar fills a zero-margin layout in a 340 by 760 window. Its user, model and source object
    // are then set through name-based calls, the way a host would set them.
    BarPage()
    {
        EXPECT_TRUE(model.loadXML(realisticSubmissionModel()));
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        bar = new MirvBar(&window);
        layout->addWidget(bar);
        window.resize(340, 760);
        callByName(bar, "CurrentUser", {QStringLiteral("Sponsor1-3")});
        callByName(bar, "MirvNode", {QVariant::fromValue(model)});
        callByName(bar, "SourceObject", {variantFromObject(&host)});
    }
    // Dispose runs first. window is declared after host and model, so the bar, as its child, is
    // deleted before them.
    ~BarPage() { bar->Dispose(); }
    BarPage(const BarPage&) = delete;
    BarPage& operator=(const BarPage&) = delete;

    // Gets the band through a name-based call; the cast gives nullptr if the returned object is
    // not a MirvBand.
    MirvBand* band(const char* getter) const
    {
        return qobject_cast<MirvBand*>(objectFromVariant(callByName(bar, getter)));
    }

    XmlDocument model;
    RecordingHost host;
    QWidget window;
    MirvBar* bar = nullptr;
};

TEST(NavbarLayoutTest, BarWithEachKindOfBand)
{
    // The lambda runs once per layout font size, and each run builds a fresh page.
    forEachLayoutFont([](int points) {
        BarPage page;
        MirvBand* snapShot = page.band("SnapShot");
        // The same document is chosen in the band's table of contents and in its selector, so both
        // views show it.
        snapShot->Ctoc()->SelectDocument(QStringLiteral("d16"));
        snapShot->SelectorControl()->SelectModule(QStringLiteral("m5"));
        snapShot->SelectorControl()->SelectDocument(QStringLiteral("d16"));
        // checkLayout returns the layout problems it finds under the given snapshot name; an empty
        // list is a pass.
        EXPECT_EQ(checkLayout(page.window, QStringLiteral("bar-snapshot")), QStringList())
            << points << " pt";
        // The document list opens over the band, not over the page beside it, and shows
        // titles alone.
        SimpleSelector* selector = snapShot->SelectorControl();
        selector->comboDocument()->showPopup();
        const QWidget* popup = selector->comboDocument()->view()->window();
        EXPECT_TRUE(popup->isVisible()) << points << " pt";
        // Both edges are compared in global coordinates: the popup must not reach past the
        // selector's right edge.
        EXPECT_LE(popup->geometry().right(),
                  selector->mapToGlobal(QPoint(selector->width(), 0)).x())
            << points << " pt";
        EXPECT_EQ(
            selector->comboDocument()->currentText(),
            QStringLiteral("Clinical Study Report: Open-Label Long-Term Extension Study VS-302"));
        // Closed before the next check so that the popup does not cover the bands being measured.
        selector->comboDocument()->hidePopup();

        page.band("revisions")->Expand(false);
        EXPECT_EQ(checkLayout(page.window, QStringLiteral("bar-revisions")), QStringList())
            << points << " pt";

        MirvBand* printing = page.band("PrintList");
        QMimeData dropped;
        // Dropping the XPath of module m5 onto the print list's title bar adds that module to the
        // list.
        dropped.setText(QStringLiteral("//snapshot/node[@id = \"m5\"]"));
        printing->TitleBar_OLEDragDrop(dropped);
        printing->Expand(false);
        printing->Ctoc()->SwitchToListView();
        EXPECT_EQ(checkLayout(page.window, QStringLiteral("bar-printlist")), QStringList())
            << points << " pt";
    });
}

TEST(NavbarLayoutTest, TheWindowCanGetShorterThanTheBarWas)
{
    forEachLayoutFont([](int points) {
        BarPage page;
        // The result is ignored; the call only lays the page out at its full height before
        // shrinking.
        checkLayout(page.window, QStringLiteral("bar-tall"));
        page.window.resize(340, 600);
        settleLayouts();
        // The bar follows its page down; the open band takes what is left.
        EXPECT_EQ(page.window.height(), 600) << points << " pt";
        EXPECT_EQ(page.bar->height(), 600) << points << " pt";
        MirvBand* open = page.bar->ActiveBand();
        ASSERT_NE(open, nullptr);
        const int closed = page.bar->BandsCount() - 1;
        // LifeCycle is closed, so its height serves as the height of every closed band. For
        // example, five bands at 30 each give the open band 600 - 4 * 30 = 480.
        EXPECT_EQ(open->height(), 600 - closed * page.band("LifeCycle")->height())
            << points << " pt";
        EXPECT_EQ(checkLayout(page.window, QStringLiteral("bar-short")), QStringList())
            << points << " pt";
    });
}

TEST(NavbarLayoutTest, FavoritesWithLongTitlesAndPaths)
{
    TemporaryRegistry registry;
    ASSERT_TRUE(registry.isValid());
    const QString user = QStringLiteral("reviewer");
    for (int i = 1; i <= 6; ++i) {
        // Each of the six keys gets its own name from i.
        const QString key = QStringLiteral("Favorites\\reviewer\\2024-05-0%1 3600%2").arg(i).arg(i);
        SetRegString(HKEY_CURRENT_USER, key, QStringLiteral("Title"),
                     QString::fromLatin1(kRealisticTitle).left(40 + 15 * i));
        SetRegString(HKEY_CURRENT_USER, key, QStringLiteral("Href"),
                     QString::fromLatin1(kRealisticHref));
        SetRegString(HKEY_CURRENT_USER, key, QStringLiteral("Application"),
                     QStringLiteral("EU-MAA Varnostatin 100 mg film-coated tablets (EMEA/H/C/00%1)")
                         .arg(4711 + i));
    }
    XmlDocument doc;
    ASSERT_TRUE(doc.loadXML(realisticSubmissionModel()));
    const XmlNode current = doc.selectSingleNode(QStringLiteral("//leaf[@id = \"d11\"]"));
    forEachLayoutFont([&](int points) {
        KeyedCollection result;
        frmFavorites form;
        QString name = user;
        form.setUserName(name);
        form.setHash(QStringLiteral("app-1"));
        form.setActiveDoc(current);
        form.setResult(&result);
        // Position 6 selects the last entry, the one with the longest title.
        form.setActiveIndex(6);
        EXPECT_EQ(checkLayout(form, QStringLiteral("favorites")), QStringList()) << points << " pt";
        // Opened at the size of what it shows: the longest title and the path read whole.
        const QTreeWidget* list = form.theList();
        // The widest row title, in pixels of the list's font.
        int longest = 0;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            longest = qMax(longest,
                           list->fontMetrics().horizontalAdvance(list->topLevelItem(i)->text(0)));
        // Or as wide as the screen leaves room for.
        const int most = form.screen()->availableGeometry().width() * 85 / 100;
        EXPECT_TRUE(list->viewport()->width() >= longest || form.width() >= most)
            << points << " pt: " << list->viewport()->width() << " for " << longest;
        const int path = form.PathText()->fontMetrics().horizontalAdvance(form.PathText()->text());
        EXPECT_TRUE(form.PathText()->width() >= path || form.width() >= most)
            << points << " pt: " << form.PathText()->width() << " for " << path;
    });
}

} // namespace
} // namespace rv::testing
