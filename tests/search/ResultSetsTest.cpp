/*
 * Tests the set procedures over keyed collections of list keys. Intersection and union keep the
 * order of their first operand, and a missing collection gives an empty result. Keys that differ
 * only in case stay apart, chained operations run left to right, a result does not change with its
 * operands afterwards, and CollectionHasKey answers false instead of failing. A table of cases
 * drives one parameterized test.
 */
#include "search/ResultSets.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <optional>

namespace rv {
namespace {

// A set of list keys, compared exactly as the list's keys are.
KeyedCollection setOf(const QStringList& keys)
{
    // Case-sensitive so that "La1" and "LA1" stay two keys, as the case tests need.
    KeyedCollection set(Qt::CaseSensitive);
    for (const QString& key : keys)
        set.Add(key, key);
    return set;
}

QStringList itemsOf(const KeyedCollection& set)
{
    QStringList items;
    // Positions run from 1 to Count, not from 0.
    for (int i = 1; i <= set.Count(); ++i) {
        items << set.Item(i).toString();
        EXPECT_EQ(set.KeyAt(i), items.last()) << "each item is keyed by its own text";
    }
    return items;
}

enum class Op { Intersect, Union };

struct SetCase {
    const char* name;
    Op op;
    std::optional<QStringList> a; // nullopt: no collection at all
    std::optional<QStringList> b;
    QStringList expected;
};

class SetProcedures : public ::testing::TestWithParam<SetCase> {};

TEST_P(SetProcedures, CombineInOrderOfTheFirstOperand)
{
    const SetCase& c = GetParam();
    const std::optional<KeyedCollection> a =
        c.a ? std::optional<KeyedCollection>(setOf(*c.a)) : std::nullopt;
    const std::optional<KeyedCollection> b =
        c.b ? std::optional<KeyedCollection>(setOf(*c.b)) : std::nullopt;
    // A null pointer is what the "Missing" cases pass; an empty list still gives a real, empty
    // collection.
    const KeyedCollection* pa = a ? &*a : nullptr;
    const KeyedCollection* pb = b ? &*b : nullptr;
    const KeyedCollection result =
        c.op == Op::Intersect ? IntersectCollections(pa, pb) : UnionCollections(pa, pb);
    EXPECT_EQ(itemsOf(result), c.expected);
}

// An empty list for cases that pass an empty collection, unlike std::nullopt, which passes none.
const QStringList none;

// IntersectKeepsOrderOfA: {L3,L1,L2} with {L2,L3,L9} gives L3, L2 in A's order. UnionAThenNewOfB:
// {L2,L1} with {L3,L1,L4} gives L2, L1, then B's new L3, L4. A missing operand empties either
// result, while an empty one makes the union a copy of the other.
INSTANTIATE_TEST_SUITE_P(
    Table, SetProcedures,
    ::testing::Values(
        SetCase{"IntersectKeepsOrderOfA", Op::Intersect, QStringList{"L3", "L1", "L2"},
                QStringList{"L2", "L3", "L9"}, QStringList{"L3", "L2"}},
        SetCase{"IntersectEmptyFirst", Op::Intersect, none, QStringList{"L1"}, none},
        SetCase{"IntersectEmptySecond", Op::Intersect, QStringList{"L1"}, none, none},
        SetCase{"IntersectDisjoint", Op::Intersect, QStringList{"L1"}, QStringList{"L2"}, none},
        SetCase{"IntersectMissingFirst", Op::Intersect, std::nullopt, QStringList{"L1"}, none},
        SetCase{"IntersectMissingSecond", Op::Intersect, QStringList{"L1"}, std::nullopt, none},
        SetCase{"UnionAThenNewOfB", Op::Union, QStringList{"L2", "L1"},
                QStringList{"L3", "L1", "L4"}, QStringList{"L2", "L1", "L3", "L4"}},
        SetCase{"UnionOfEmptyIsCopy", Op::Union, none, QStringList{"L5", "L4"},
                QStringList{"L5", "L4"}},
        SetCase{"UnionWithEmpty", Op::Union, QStringList{"L1"}, none, QStringList{"L1"}},
        SetCase{"UnionMissingFirst", Op::Union, std::nullopt, QStringList{"L1"}, none},
        SetCase{"UnionMissingSecond", Op::Union, QStringList{"L1"}, std::nullopt, none},
        // Ids differing only in case are different documents.
        SetCase{"UnionKeepsKeysDifferingInCase", Op::Union, QStringList{"La1"},
                QStringList{"LA1", "La1"}, QStringList{"La1", "LA1"}},
        SetCase{"IntersectKeepsKeysDifferingInCase", Op::Intersect, QStringList{"La1", "LA1"},
                QStringList{"LA1", "la1", "La1"}, QStringList{"La1", "LA1"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SetProcedures, LeftToRightWithoutPrecedence)
{
    // "A or B and C" is (A or B) and C, not A or (B and C).
    const KeyedCollection empty;
    const KeyedCollection a = setOf({"L1", "L2"});
    const KeyedCollection b = setOf({"L3"});
    const KeyedCollection c = setOf({"L2", "L3"});
    // Trace: {} or {L1,L2} is {L1,L2}, or {L3} is {L1,L2,L3}, and with {L2,L3} gives {L2,L3}.
    // Taking B and C first would give {L3}, then {L1,L2,L3}.
    KeyedCollection result = UnionCollections(&empty, &a);
    result = UnionCollections(&result, &b);
    result = IntersectCollections(&result, &c);
    EXPECT_EQ(itemsOf(result), (QStringList{"L2", "L3"}));
}

TEST(SetProcedures, ResultIsIndependentOfItsOperands)
{
    KeyedCollection a = setOf({"L1"});
    const KeyedCollection b = setOf({"L2"});
    const KeyedCollection result = UnionCollections(&a, &b);
    // The result still holds L1 after a is cleared, so it shares no storage with a.
    a.Clear();
    EXPECT_EQ(itemsOf(result), (QStringList{"L1", "L2"}));
}

TEST(SetProcedures, CollectionHasKeyNeverFails)
{
    const KeyedCollection set = setOf({"L7"});
    EXPECT_TRUE(CollectionHasKey(&set, "L7"));
    EXPECT_FALSE(CollectionHasKey(&set, "L8"));
    EXPECT_FALSE(CollectionHasKey(&set, QString()));
    EXPECT_FALSE(CollectionHasKey(nullptr, "L7"));
    KeyedCollection unkeyed;
    unkeyed.Add(QStringLiteral("L7"));
    EXPECT_FALSE(CollectionHasKey(&unkeyed, "L7")) << "an item without key is not found by key";
}

} // namespace
} // namespace rv
