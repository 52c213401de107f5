/*
 * Tests KeyedCollection, an ordered list of values with optional string keys and one-based
 * positions. Add places an entry before or after a position, and Item and Remove take either a
 * position or a key. Keys compare without regard to case unless the collection is made
 * case-sensitive. Removing one entry or many with RemoveIf must keep every key pointing at its
 * entry, and bad input raises runtime error numbers without changing the collection.
 */
#include "platform/automation/KeyedCollection.h"
#include "platform/automation/AutomationError.h"

#include <functional>
#include <gtest/gtest.h>

namespace rv {
namespace {

// Collects each value's text in iteration order, which is the collection's order.
QStringList valuesOf(const KeyedCollection& collection)
{
    QStringList values;
    for (const auto& entry : collection)
        values << entry.value.toString();
    return values;
}

TEST(KeyedCollection, KeepsOrderAndFindsKeysWithoutRegardToCase)
{
    KeyedCollection c;
    c.Add(QStringLiteral("b"), QStringLiteral("KeyB"));
    c.Add(QStringLiteral("d"));
    // The third argument is a position to insert before: 1 puts the entry at the front.
    c.Add(QStringLiteral("a"), QStringLiteral("keyA"), 1);    // before the first
    // The fourth argument is a position to insert after: with a, b, d present, after 2 puts c
    // behind b.
    c.Add(QStringLiteral("c"), QStringLiteral("KeyC"), 0, 2); // after the second
    // An empty key leaves the entry without one; after 4 appends it behind d.
    c.Add(QStringLiteral("e"), QString(), 0, 4);              // after the last

    EXPECT_EQ(valuesOf(c), (QStringList{"a", "b", "c", "d", "e"}));
    EXPECT_EQ(c.Count(), 5);
    EXPECT_EQ(c.Item(1).toString(), QStringLiteral("a"));
    EXPECT_EQ(c.Item(5).toString(), QStringLiteral("e"));
    EXPECT_EQ(c.Item(QStringLiteral("KEYA")).toString(), QStringLiteral("a"));
    EXPECT_EQ(c.Item(QStringLiteral("keyb")).toString(), QStringLiteral("b"));
    EXPECT_EQ(c.Item(QStringLiteral("keyc")).toString(), QStringLiteral("c"));
    EXPECT_EQ(c.KeyAt(3), QStringLiteral("KeyC"));
    // The unkeyed entry d gives an empty key.
    EXPECT_EQ(c.KeyAt(4), QString());
    EXPECT_TRUE(c.Exists(QStringLiteral("KEYC")));
    EXPECT_FALSE(c.Exists(QStringLiteral("keyD")));
    // The empty string is never a key.
    EXPECT_FALSE(c.Exists(QString()));
}

TEST(KeyedCollection, RemovingKeepsKeyLookupsRight)
{
    KeyedCollection c;
    // Values are in upper case and keys in lower case, so the lookups below also test case
    // folding.
    for (const char* key : {"k1", "k2", "k3", "k4", "k5"})
        c.Add(QString::fromLatin1(key).toUpper(), QString::fromLatin1(key));

    // Removing position 2 takes K2; removing by "K4" then matches key "k4".
    c.Remove(2);
    c.Remove(QStringLiteral("K4"));
    EXPECT_EQ(valuesOf(c), (QStringList{"K1", "K3", "K5"}));
    // Each remaining key must still find its value after the entries below it moved up.
    for (const char* key : {"k1", "k3", "k5"})
        EXPECT_EQ(c.Item(QString::fromLatin1(key)).toString(), QString::fromLatin1(key).toUpper());
    EXPECT_FALSE(c.Exists(QStringLiteral("k2")));

    // A removed key can be used again, and an insertion moves the keys after it.
    c.Add(QStringLiteral("K2"), QStringLiteral("k2"), 2);
    EXPECT_EQ(valuesOf(c), (QStringList{"K1", "K2", "K3", "K5"}));
    // Inserting before position 2 moves K3 and K5 down by one, and their keys must follow them.
    EXPECT_EQ(c.Item(QStringLiteral("k5")).toString(), QStringLiteral("K5"));
    EXPECT_EQ(c.Item(QStringLiteral("k3")).toString(), QStringLiteral("K3"));

    c.Clear();
    EXPECT_EQ(c.Count(), 0);
    EXPECT_FALSE(c.Exists(QStringLiteral("k1")));
}

TEST(KeyedCollection, ACaseSensitiveCollectionTellsKeysDifferingInCaseApart)
{
    // With Qt::CaseSensitive, "La1" and "LA1" are two keys, and "la1" matches neither.
    KeyedCollection c(Qt::CaseSensitive);
    c.Add(QStringLiteral("lower"), QStringLiteral("La1"));
    c.Add(QStringLiteral("upper"), QStringLiteral("LA1"));
    EXPECT_EQ(c.Item(QStringLiteral("La1")).toString(), QStringLiteral("lower"));
    EXPECT_EQ(c.Item(QStringLiteral("LA1")).toString(), QStringLiteral("upper"));
    EXPECT_FALSE(c.Exists(QStringLiteral("la1")));
    c.Remove(QStringLiteral("La1"));
    EXPECT_EQ(valuesOf(c), QStringList{"upper"});
}

TEST(KeyedCollection, RemoveIfDropsEntriesInOnePassAndKeepsKeyLookupsRight)
{
    KeyedCollection c;
    // Values 10 to 60 under keys k1 to k6.
    for (int i = 1; i <= 6; ++i)
        c.Add(i * 10, QStringLiteral("k%1").arg(i));
    c.Add(70); // without key
    // RemoveIf receives each entry's value and key. Here it drops k1 by key and 20, 40 and 60 by
    // value, leaving 30, 50 and the unkeyed 70.
    c.RemoveIf([](const QVariant& value, const QString& key) {
        return key == QLatin1String("k1") || value.toInt() % 20 == 0;
    });
    EXPECT_EQ(valuesOf(c), (QStringList{"30", "50", "70"}));
    // "K5" finds key "k5" because this collection ignores case.
    EXPECT_EQ(c.Item(QStringLiteral("K5")).toInt(), 50);
    EXPECT_EQ(c.Item(QStringLiteral("k3")).toInt(), 30);
    for (const char* gone : {"k1", "k2", "k4", "k6"})
        EXPECT_FALSE(c.Exists(QString::fromLatin1(gone))) << gone;
    // A single removal after RemoveIf must still leave k5 found.
    c.Remove(QStringLiteral("k3"));
    EXPECT_EQ(c.Item(QStringLiteral("k5")).toInt(), 50);
    // Removed keys can be used again.
    c.Add(1, QStringLiteral("k1"));
    // After k3 goes, 50 and 70 remain, so the new entry is third.
    EXPECT_EQ(c.Item(3).toInt(), 1);
}

TEST(KeyedCollection, RaisesTheRuntimeErrorNumbers)
{
    KeyedCollection c;
    // One keyed and one unkeyed entry, so Count is 2.
    c.Add(1, QStringLiteral("one"));
    c.Add(2);
    const struct {
        const char* what;
        std::function<void()> statement;
        int number;
    } cases[] = {
        {"missing key", [&] { c.Item(QStringLiteral("two")); }, ErrInvalidProcedureCall},
        {"empty key", [&] { c.Item(QString()); }, ErrInvalidProcedureCall},
        {"remove missing key", [&] { c.Remove(QStringLiteral("two")); }, ErrInvalidProcedureCall},
        {"index 0", [&] { c.Item(0); }, ErrSubscriptOutOfRange},
        {"index past the end", [&] { c.Item(3); }, ErrSubscriptOutOfRange},
        {"remove past the end", [&] { c.Remove(3); }, ErrSubscriptOutOfRange},
        {"key of index past the end", [&] { c.KeyAt(3); }, ErrSubscriptOutOfRange},
        {"before past the end", [&] { c.Add(3, QString(), 3); }, ErrSubscriptOutOfRange},
        {"after past the end", [&] { c.Add(3, QString(), 0, 3); }, ErrSubscriptOutOfRange},
        {"before and after", [&] { c.Add(3, QString(), 1, 1); }, ErrInvalidProcedureCall},
        {"duplicate key", [&] { c.Add(3, QStringLiteral("ONE")); }, ErrKeyAlreadyAssociated},
    };
    // Missing or empty keys, and giving both before and after, raise ErrInvalidProcedureCall.
    // Positions outside 1 to Count raise ErrSubscriptOutOfRange, including before or after 3 when
    // Count is 2. A key that matches an existing one, ignoring case, raises
    // ErrKeyAlreadyAssociated.
    for (const auto& e : cases)
        EXPECT_EQ(resumeNext(e.statement).number, e.number) << e.what;
    // No failed Add left an entry behind and no failed Remove took one.
    EXPECT_EQ(c.Count(), 2); // nothing failed half-way
}

} // namespace
} // namespace rv
