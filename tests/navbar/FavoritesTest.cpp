/*
 * Tests the favorites dialog against a temporary registry in which each favorite is a key
 * Favorites\<user>\<stamp> holding Title, Href and Application values. Each test seeds keys,
 * builds a dialog through the fixture's open helper, and then checks the list rows, which buttons
 * are enabled, the registry afterwards and what the dialog writes into the shared result
 * collection. Message boxes are answered in advance through a scripted driver. The timer handler
 * is called directly so that button states are refreshed at once. A file watcher counts how often
 * the backing store file is opened, to show that loading does not grow with the number of
 * favorites.
 */
#include "navbar/frmFavorites.h"
#include "platform/settings/RegistryStore.h"
#include "platform/xml/XmlDocument.h"
#include "shared/RegistrySettings.h"
#include "support/ScriptedModalDriver.h"
#include "support/TemporaryRegistry.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDateTime>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QSet>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace rv::testing {
namespace {

// Writes a favorite the way the dialog does.
void storeFavorite(const QString& user, const QString& stamp, const QString& title,
                   const QString& href, const QString& application)
{
    const QString key = "Favorites\\" + user + "\\" + stamp;
    // A null string skips that value entirely, which lets a test create a key that lacks Title,
    // Href or Application; an empty but non-null string would still be written.
    if (!title.isNull())
        SetRegString(HKEY_CURRENT_USER, key, "Title", title);
    if (!href.isNull())
        SetRegString(HKEY_CURRENT_USER, key, "Href", href);
    if (!application.isNull())
        SetRegString(HKEY_CURRENT_USER, key, "Application", application);
}

// Every key name a favorite added between the two instants can have: the short date, then the
// seconds since midnight as a single-precision number written with seven digits. The date is
// read apart from the time, so across midnight either date goes with either time.
QSet<QString> stampsBetween(const QDateTime& from, const QDateTime& to)
{
    // Dates come from the system locale's short format, so the expected names follow whatever
    // locale the test runs under.
    const QLocale locale = QLocale::system();
    const QStringList dates = {locale.toString(from.date(), QLocale::ShortFormat),
                               locale.toString(to.date(), QLocale::ShortFormat)};
    QSet<QString> stamps;
    // Steps one millisecond at a time over the window, so the set grows with its length; callers
    // keep the window to a single click.
    for (QDateTime at = from; at <= to; at = at.addMSecs(1)) {
        // Worked example: 13:05:03.251 is 47103251 ms, which becomes 47103.25 as a float and
        // prints as "47103.25" with seven significant digits. The stamp is the date text followed
        // directly by that number.
        const float seconds = static_cast<float>(at.time().msecsSinceStartOfDay()) / 1000.0f;
        for (const QString& date : dates)
            stamps.insert(date + QString::number(static_cast<double>(seconds), 'g', 7));
    }
    return stamps;
}

// Column-0 texts of the top-level rows, in list order.
QStringList titles(const QTreeWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts << list->topLevelItem(i)->text(0);
    return texts;
}

// Sends press, release, double-click and release straight to the viewport at the centre of the
// row's rectangle. The rectangle is only meaningful once the list has been laid out, which is why
// the dialog is shown before this is used.
void doubleClick(QTreeWidget* list, int row, Qt::KeyboardModifiers modifiers)
{
    QWidget* viewport = list->viewport();
    const QPoint pos = list->visualItemRect(list->topLevelItem(row)).center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                              QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        // Left is reported as held for the press and the double-click and released for both
        // releases, as a real mouse reports it.
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(pos), viewport->mapToGlobal(QPointF(pos)), Qt::LeftButton,
                          held, modifiers);
        QApplication::sendEvent(viewport, &event);
    }
}

// Each test gets a fresh temporary registry, a scripted modal driver, and a document whose only
// leaf, "Cover" with href 0002/m1/cover.pdf, serves as the current document.
class FavoritesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp stops the test before its body runs.
        ASSERT_TRUE(registry.isValid());
        ASSERT_TRUE(
            doc.loadXML(R"(<mirv><leaf id="d1" title="Cover" href="0002/m1/cover.pdf"/></mirv>)"));
        current = doc.selectSingleNode("//leaf");
    }

    // A dialog configured the way the bar does it, shown so that rows have places.
    std::unique_ptr<frmFavorites> open(QString user, const XmlNode& active, short index = -1)
    {
        // The user name is set first, and setting it is what fills the list (see
        // AnEmptyUserNameUsesLocal). The index is a 1-based row position; -1 leaves the selection
        // untouched.
        auto form = std::make_unique<frmFavorites>();
        form->setUserName(user);
        form->setHash("app-1");
        form->setActiveDoc(active);
        form->setResult(&result);
        if (index != -1)
            form->setActiveIndex(index);
        // Showing the dialog and processing events gives rows real rectangles, which doubleClick
        // needs.
        form->show();
        QApplication::processEvents();
        // Button enabled states are read only after this handler runs, so the tests call it again
        // after each click that changes the list.
        form->TimerEnabled_Timer();
        return form;
    }

    // Flattens the result into "key=value" strings in collection order, so the order of External,
    // Href and Application is checked as well.
    QStringList resultItems() const
    {
        QStringList items;
        for (const auto& entry : result.entries())
            items << entry.key + "=" + entry.value.toString();
        return items;
    }

    // Declared first, so the temporary registry is in place before the other members and outlasts
    // them.
    TemporaryRegistry registry;
    ScriptedModalDriver driver;
    XmlDocument doc;
    XmlNode current;
    KeyedCollection result;
};

TEST_F(FavoritesTest, AnEmptyUserNameUsesLocal)
{
    storeFavorite("(local)", "a", "Cover", "0002/m1/cover.pdf", "app-1");
    // setUserName takes the string by reference and replaces an empty name with "(local)". The
    // list is filled by this call alone, without show or the timer.
    QString user;
    auto form = std::make_unique<frmFavorites>();
    form->setUserName(user);
    EXPECT_EQ(user, "(local)");
    EXPECT_EQ(titles(form->theList()), QStringList{"Cover"});
}

TEST_F(FavoritesTest, LoadingCreatesTheUsersKeyWithoutWritingTheEntryCount)
{
    ASSERT_FALSE(GetRegSubKeys(HKEY_CURRENT_USER, "Favorites\\newcomer").has_value());
    auto form = open("newcomer", current);
    EXPECT_TRUE(titles(form->theList()).isEmpty());
    const auto stamps = GetRegSubKeys(HKEY_CURRENT_USER, "Favorites\\newcomer");
    ASSERT_TRUE(stamps.has_value());
    EXPECT_EQ(stamps->Count(), 0);
    // "unset" comes back only when the value is absent, which shows that loading did not write an
    // entry count.
    EXPECT_EQ(GetRegString(HKEY_CURRENT_USER, "Favorites\\newcomer", "->>Entries", "unset"),
              "unset");
}

TEST_F(FavoritesTest, MissingValuesReadAsDefaults)
{
    // The key gets no Title, Href or Application, only an unrelated value so that it exists.
    storeFavorite("jdoe", "a", QString(), QString(), QString());
    SetRegString(HKEY_CURRENT_USER, "Favorites\\jdoe\\a", "Other", "x");
    auto form = open("jdoe", XmlNode(), 1);
    // A row without a Title value shows the text "Title" in its place.
    EXPECT_EQ(titles(form->theList()), QStringList{"Title"});
    // The path and submission boxes are read after the list takes focus, which is when they show
    // the selected row; here both stay empty.
    form->theList()->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(form->PathText()->text(), "");
    EXPECT_EQ(form->SubmissionText()->text(), "");
}

// Counts the times a file is opened while it lives, as the system reports them. Closes are
// watched too: the system makes one report of repeated ones that were not read between.
class FileOpens {
public:
    // Non-blocking, so read returns -1 once nothing is pending instead of waiting. watching()
    // stays false if either the init or the watch call fails.
    explicit FileOpens(const QString& path) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        watching_ =
            fd_ >= 0 && ::inotify_add_watch(fd_, QFile::encodeName(path), IN_OPEN | IN_CLOSE) >= 0;
    }
    ~FileOpens()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool watching() const { return watching_; }
    // Drains every pending event and adds one for each that carries IN_OPEN. count_ accumulates
    // across calls.
    int count()
    {
        // Aligned so that the record at offset 0 can be read as an inotify_event; each later
        // record begins after the previous header plus its len name bytes, which are empty for a
        // watch on a file.
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(fd_, buffer, sizeof buffer);
            // Zero or -1 (EAGAIN when drained) ends the loop.
            if (got <= 0)
                return count_;
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                count_ += (event->mask & IN_OPEN) ? 1 : 0;
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    int fd_;
    bool watching_ = false;
    int count_ = 0;
};

// However many favorites a user has, the dialog reads the store the same number of times.
TEST_F(FavoritesTest, OpeningReadsTheStoreAsOftenForManyFavoritesAsForFew)
{
    QList<int> reads;
    for (const int favorites : {3, 30}) {
        const QString user = QStringLiteral("user%1").arg(favorites);
        for (int i = 0; i < favorites; ++i)
            storeFavorite(user, QString::number(i), QStringLiteral("Document %1").arg(i),
                          QStringLiteral("0000/m1/d%1.pdf").arg(i), "app-1");
        // The watch starts after seeding, so only the dialog's own reads are counted.
        FileOpens opens(RegistryStore::storeFile(HKEY_CURRENT_USER));
        ASSERT_TRUE(opens.watching());
        auto form = std::make_unique<frmFavorites>();
        QString name = user;
        form->setUserName(name);
        // Checking the last row confirms that loading finished before the count is taken.
        ASSERT_EQ(form->theList()->topLevelItemCount(), favorites);
        EXPECT_EQ(form->theList()->topLevelItem(favorites - 1)->text(0),
                  QStringLiteral("Document %1").arg(favorites - 1));
        reads << opens.count();
    }
    // Guards against the watcher seeing nothing, which would make 0 == 0 pass trivially.
    EXPECT_GT(reads[0], 0);
    EXPECT_EQ(reads[1], reads[0]);
}

TEST_F(FavoritesTest, AddIsOfferedOnlyForADocumentNotListed)
{
    auto form = open("jdoe", current);
    EXPECT_TRUE(form->cmAdd()->isEnabled());
    EXPECT_EQ(form->txtDocument()->text(), "Cover");
    // The two instants bracket the click, so the stamp written must fall between them.
    const QDateTime before = QDateTime::currentDateTime();
    form->cmAdd()->click();
    const QDateTime after = QDateTime::currentDateTime();
    form->TimerEnabled_Timer();
    EXPECT_FALSE(form->cmAdd()->isEnabled());

    // Stored under the user, with the three values.
    const auto stamps = GetRegSubKeys(HKEY_CURRENT_USER, "Favorites\\jdoe");
    // Item is 1-based, so Item(1) is the only subkey.
    ASSERT_TRUE(stamps && stamps->Count() == 1);
    // Named by the date in the short format followed by the seconds since midnight.
    const QString stamp = stamps->Item(1).toString();
    EXPECT_TRUE(stampsBetween(before, after).contains(stamp)) << stamp.toStdString();
    const QString key = "Favorites\\jdoe\\" + stamp;
    EXPECT_EQ(GetRegString(HKEY_CURRENT_USER, key, "Title", ""), "Cover");
    EXPECT_EQ(GetRegString(HKEY_CURRENT_USER, key, "Href", ""), "0002/m1/cover.pdf");
    EXPECT_EQ(GetRegString(HKEY_CURRENT_USER, key, "Application", ""), "app-1");

    // A new dialog finds it listed; removing it offers Add again.
    form.reset();
    form = open("jdoe", current, 1);
    EXPECT_FALSE(form->cmAdd()->isEnabled());
    // The answer is queued before the click, because the confirmation box is modal.
    driver.answerMessageBox(vbYes, "Please confirm.");
    form->cmRemove()->click();
    form->TimerEnabled_Timer();
    EXPECT_TRUE(form->cmAdd()->isEnabled());
    // Removal deletes the whole stamp key, not just its values.
    EXPECT_FALSE(GetRegSubKeys(HKEY_CURRENT_USER, key).has_value());
}

// A favorite counts as the current document only when title and href both match; here only the
// title does, so Add stays enabled.
TEST_F(FavoritesTest, TheSameTitleWithAnotherHrefIsNotListed)
{
    storeFavorite("jdoe", "a", "Cover", "0001/m1/cover.pdf", "app-1");
    auto form = open("jdoe", current);
    EXPECT_TRUE(form->cmAdd()->isEnabled());
}

TEST_F(FavoritesTest, NoCurrentDocumentDisablesAddAndItsBox)
{
    // A null node disables Add and its text box; with no favorites stored, Display and Remove are
    // off as well.
    auto form = open("jdoe", XmlNode());
    EXPECT_FALSE(form->cmAdd()->isEnabled());
    EXPECT_FALSE(form->txtDocument()->isEnabled());
    EXPECT_FALSE(form->cmDisplay()->isEnabled());
    EXPECT_FALSE(form->cmRemove()->isEnabled());
}

TEST_F(FavoritesTest, RemoveAsksFirst)
{
    storeFavorite("jdoe", "a", "Cover", "0002/m1/cover.pdf", "app-1");
    auto form = open("jdoe", current, 1);
    form->theList()->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(form->PathText()->text(), "0002/m1/cover.pdf");
    EXPECT_EQ(form->SubmissionText()->text(), "app-1");

    // "No" leaves both the row and the registry key; "Yes" removes both and blanks the path and
    // submission boxes.
    driver.answerMessageBox(vbNo);
    form->cmRemove()->click();
    EXPECT_EQ(titles(form->theList()), QStringList{"Cover"});
    EXPECT_TRUE(GetRegSubKeys(HKEY_CURRENT_USER, "Favorites\\jdoe\\a").has_value());

    driver.answerMessageBox(vbYes);
    form->cmRemove()->click();
    EXPECT_TRUE(titles(form->theList()).isEmpty());
    EXPECT_FALSE(GetRegSubKeys(HKEY_CURRENT_USER, "Favorites\\jdoe\\a").has_value());
    EXPECT_EQ(form->PathText()->text(), "");
    EXPECT_EQ(form->SubmissionText()->text(), "");

    // One box is recorded per click. The first one is checked for its CRLF-joined text, its title
    // and its style flags.
    ASSERT_EQ(driver.messageBoxes().size(), 2u);
    const MessageBoxRequest& box = driver.messageBoxes().front();
    EXPECT_EQ(box.text,
              "Selected document will be removed from favorites list.\r\nPlease confirm.");
    EXPECT_EQ(box.title, "Confirmation");
    EXPECT_EQ(box.style, vbYesNo | vbQuestion);
}

// Index 2 selects B, and row 1 (0-based) for the double-click is B as well. Shift puts External=2
// ahead of the other two values, and adding Alt changes nothing.
TEST_F(FavoritesTest, DisplayHandsBackTheChosenEntry)
{
    struct Case {
        const char* how;
        QStringList expected;
    };
    const Case cases[] = {
        {"button", {"Href=0002/m1/b.pdf", "Application=app-2"}},
        {"double-click", {"Href=0002/m1/b.pdf", "Application=app-2"}},
        {"shift+double-click", {"External=2", "Href=0002/m1/b.pdf", "Application=app-2"}},
        {"alt+shift+double-click", {"External=2", "Href=0002/m1/b.pdf", "Application=app-2"}},
    };
    storeFavorite("jdoe", "a", "A", "0002/m1/a.pdf", "app-1");
    storeFavorite("jdoe", "b", "B", "0002/m1/b.pdf", "app-2");
    for (const Case& c : cases) {
        // The result is a fixture member shared by every case, so it is cleared for each one.
        result.Clear();
        auto form = open("jdoe", current, 2);
        const QString how = c.how;
        if (how == "button") {
            form->cmDisplay()->click();
        } else {
            Qt::KeyboardModifiers modifiers;
            if (how.contains("shift"))
                modifiers |= Qt::ShiftModifier;
            if (how.contains("alt"))
                modifiers |= Qt::AltModifier;
            doubleClick(form->theList(), 1, modifiers);
        }
        EXPECT_EQ(resultItems(), c.expected) << c.how;
        // Handing back an entry also hides the dialog.
        EXPECT_FALSE(form->isVisible()) << c.how;
    }
}

// With one favorite, positions 0, 2 and -5 select no row. Display with nothing selected and Close
// both leave the result empty across all three runs.
TEST_F(FavoritesTest, ClosingHandsBackNothingAndAPositionNamingNoEntrySelectsNone)
{
    storeFavorite("jdoe", "a", "A", "0002/m1/a.pdf", "app-1");
    for (short index : {short(0), short(2), short(-5)}) {
        auto form = open("jdoe", current, index);
        EXPECT_TRUE(form->theList()->selectedItems().isEmpty()) << index;
        form->cmDisplay_Click();
        form->cmClose()->click();
        EXPECT_FALSE(form->isVisible());
    }
    EXPECT_EQ(result.Count(), 0);
}

} // namespace
} // namespace rv::testing
