/*
 * Tests SimpleSelector filled by InitCombos from the small navbar model: a module combo and a
 * document combo for the chosen module. The fixture records each OnModuleSelected and
 * OnDocumentSelected as "module:id" or "document:id". Choices made with simulated arrow keys must
 * raise events, while SelectModule and SelectDocument called from outside must raise none,
 * including echoes made from inside a handler. Each document entry holds its title, padding, "~~"
 * and the id, and lookups match on "~~"+id so that one id ending another is not confused with it.
 * A short test of DocumentsCollection covers lookup by position and by id.
 */
#include "NavbarModel.h"
#include "navbar/CDocument.h"
#include "navbar/DocumentsCollection.h"
#include "navbar/SimpleSelector.h"
#include "platform/automation/AutomationError.h"
#include "platform/automation/Dispatch.h"
#include "platform/xml/XmlDocument.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QStringList>
#include <gtest/gtest.h>

namespace rv::testing {
namespace {

// Moves a combo box to the entry the way the user does with the arrow keys.
void pick(QComboBox* combo, int index)
{
    // One arrow key per step until the index is reached; Down from -1 lands on 0. The index must
    // lie within the combo's range.
    while (combo->currentIndex() != index) {
        const int key = combo->currentIndex() < index ? Qt::Key_Down : Qt::Key_Up;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(combo, &press);
    }
}

QStringList entries(const QComboBox* combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

class SelectorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(doc.loadXML(QString::fromUtf8(kNavbarModel)));
        // Connected before InitCombos, so any event raised while filling would be recorded;
        // FillsModulesWithoutSelectingOrRaising expects none.
        QObject::connect(&selector, &SimpleSelector::OnModuleSelected,
                         [this](const QString& id) { events << "module:" + id; });
        QObject::connect(&selector, &SimpleSelector::OnDocumentSelected,
                         [this](const QString& id) { events << "document:" + id; });
        callByName(&selector, "InitCombos", {QVariant::fromValue(doc.documentElement())});
    }
    QComboBox* modules() const { return selector.comboModule(); }
    QComboBox* documents() const { return selector.comboDocument(); }

    XmlDocument doc;
    SimpleSelector selector;
    QStringList events;
};

TEST_F(SelectorTest, FillsModulesWithoutSelectingOrRaising)
{
    EXPECT_EQ(entries(modules()), (QStringList{"Module 1", "Module 2"}));
    EXPECT_EQ(modules()->currentIndex(), -1);
    EXPECT_EQ(documents()->count(), 0);
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(SelectorTest, UserChoicesRaiseTheIds)
{
    pick(modules(), 0);
    // The list shows the titles; the entry text the matching reads goes with each.
    EXPECT_EQ(entries(documents()), (QStringList{"Cover", "Form ~~ A"}));
    // An entry is the title, 120 spaces, "~~" and the id; documentEntry builds the same form.
    EXPECT_EQ(selector.documentEntryAt(0), "Cover" + QString(120, u' ') + "~~d1");
    EXPECT_EQ(selector.documentEntryAt(1), SimpleSelector::documentEntry("Form ~~ A", "xd1"));
    EXPECT_EQ(documents()->currentIndex(), -1);
    pick(documents(), 0);
    // A title holding "~~" still reports the entry's own id.
    pick(documents(), 1);
    EXPECT_EQ(events, (QStringList{"module:m1", "document:d1", "document:xd1"}));
}

TEST_F(SelectorTest, ModuleWithoutDocumentsEmptiesAndDisablesTheDocumentList)
{
    pick(modules(), 0);
    selector.TimerEnabled_Timer();
    EXPECT_TRUE(documents()->isEnabled());
    pick(modules(), 1);
    selector.TimerEnabled_Timer();
    EXPECT_EQ(documents()->count(), 0);
    EXPECT_FALSE(documents()->isEnabled());
    EXPECT_EQ(events, (QStringList{"module:m1", "module:m2"}));
}

TEST_F(SelectorTest, SelectionsFromOutsideRaiseNothing)
{
    struct Case {
        QString module;
        QString document;
        int moduleShown;
        int documentShown;
    };
    const Case cases[] = {
        {"m1", "d1", 0, 0},       {"m1", "xd1", 0, 1}, // "~~d1" is no suffix of "~~xd1"
        {"nope", "xd1", 0, 1}, // an unknown module id shows the first module
        {"m2", "d1", 1, -1},   // a document of another module is not found
        {"m1", "unknown", 0, -1},
    };
    for (const Case& c : cases) {
        callByName(&selector, "SelectModule", {c.module});
        callByName(&selector, "SelectDocument", {c.document});
        EXPECT_EQ(modules()->currentIndex(), c.moduleShown) << c.module.toStdString();
        EXPECT_EQ(documents()->currentIndex(), c.documentShown) << c.document.toStdString();
    }
    EXPECT_TRUE(events.isEmpty());
    // The busy flag must be cleared after each outside selection.
    EXPECT_FALSE(selector.busy());
}

TEST(SelectorSuffixTest, AnIdEndingAnotherEntrysIdIsNotTakenForIt)
{
    // The entry ending in "xd1" comes first, so a comparison without "~~" would stop there.
    XmlDocument doc;
    ASSERT_TRUE(doc.loadXML(R"(<mirv><snapshot>
      <node id="m1" title="Module 1">
        <leaf id="xd1" title="Form"/><leaf id="d1" title="Cover"/>
      </node></snapshot></mirv>)"));
    SimpleSelector selector;
    selector.InitCombos(QVariant::fromValue(doc.documentElement()));
    selector.SelectModule("m1");
    selector.SelectDocument("d1");
    // Index 1 is d1; the earlier "xd1" entry ends in "d1" but not in "~~d1".
    EXPECT_EQ(selector.comboDocument()->currentIndex(), 1);
    selector.SelectDocument("xd1");
    EXPECT_EQ(selector.comboDocument()->currentIndex(), 0);
}

TEST_F(SelectorTest, SelectingTheShownModuleAgainDropsTheDocumentSelection)
{
    selector.SelectModule("m1");
    selector.SelectDocument("d1");
    selector.SelectModule("m1");
    // Reselecting refills the list with the module's two documents and leaves none selected.
    EXPECT_EQ(documents()->currentIndex(), -1);
    EXPECT_EQ(documents()->count(), 2);
}

TEST_F(SelectorTest, AnEchoDuringAnEventRaisesNothingMore)
{
    // The band mirrors the event into the list, whose own event comes back here.
    QObject::connect(&selector, &SimpleSelector::OnModuleSelected, [this](const QString& id) {
        EXPECT_TRUE(selector.busy());
        selector.SelectModule(id);
        pick(documents(), 0);
    });
    pick(modules(), 0);
    EXPECT_EQ(events, (QStringList{"module:m1"}));
    EXPECT_FALSE(selector.busy());
}

TEST_F(SelectorTest, FillingTwiceFailsAtTheFirstTitleAndKeepsWhatCameBefore)
{
    try {
        // The modules are already keyed, so the first title raises ErrKeyAlreadyAssociated. The
        // entries from the first fill stay and can still be selected.
        selector.InitCombos(QVariant::fromValue(doc.documentElement()));
        FAIL() << "no error";
    } catch (const AutomationError& error) {
        EXPECT_EQ(error.number(), ErrKeyAlreadyAssociated);
    }
    EXPECT_EQ(entries(modules()), (QStringList{"Module 1", "Module 2"}));
    selector.SelectModule("m2");
    EXPECT_EQ(modules()->currentIndex(), 1);
}

TEST(SelectorEmptyTest, SelectionsWithoutModulesChangeNothing)
{
    SimpleSelector selector;
    // With empty combos, both calls leave the module index at -1 and busy cleared.
    selector.SelectModule("m1");
    selector.SelectDocument("d1");
    EXPECT_EQ(selector.comboModule()->currentIndex(), -1);
    EXPECT_FALSE(selector.busy());
}

TEST(DocumentsCollectionTest, KeepsDocumentsInOrderByIdAndPosition)
{
    DocumentsCollection documents;
    documents.Add("Cover", "d1");
    documents.Add("Form", "d2");
    EXPECT_EQ(documents.Count(), 2);
    // Item with a number is a 1-based position; with a string it is an id.
    EXPECT_EQ(documents.Item(2)->title(), "Form");
    EXPECT_EQ(documents.Item(QString("d1"))->title(), "Cover");
    // The default member answers by name as well.
    EXPECT_EQ(objectFromVariant(callByName(&documents, "", {QString("d2")}))->property("Title"),
              "Form");
    // Adding an id already present throws, and Item throws for an id that has been removed.
    EXPECT_THROW(documents.Add("Again", "d1"), AutomationError);
    documents.Remove(QString("d1"));
    ASSERT_EQ(documents.documents().size(), 1u);
    EXPECT_EQ(documents.documents().front()->id(), "d2");
    EXPECT_THROW(documents.Item(QString("d1")), AutomationError);
}

} // namespace
} // namespace rv::testing
