/*
 * Tests late-bound access to QObjects through callByName, getByName, setByName and hasMember,
 * using Gadget as the target. Names match without regard to case, arguments are converted to the
 * parameter types, and the DefaultMember class info names the member an empty name reaches.
 * Failures raise runtime error numbers. Objects pass in QVariant through variantFromObject and
 * objectFromVariant, and the moc output included at the end supplies Gadget's meta-object.
 */
#include "platform/automation/Dispatch.h"
#include "platform/automation/AutomationError.h"
#include "platform/automation/Currency.h"

#include <QObject>
#include <gtest/gtest.h>

namespace rv {
namespace {

// Exposes invokable methods, one slot, one signal, a writable Caption that is also the default
// member, and a read-only Count, all named with a capital while the tests call them in other
// cases.
class Gadget : public QObject {
    Q_OBJECT
    Q_CLASSINFO("DefaultMember", "Caption")
    Q_PROPERTY(QString Caption MEMBER caption_)
    Q_PROPERTY(int Count READ count CONSTANT)

public:
    // Twice is called below with a plain 2, which must arrive as High and give 4.
    enum Level { Low = 1, High = 2 };
    Q_ENUM(Level)

    using QObject::QObject;

    Q_INVOKABLE int Add(int a, int b) const { return a + b; }
    Q_INVOKABLE QString Join(const QString& a, const QString& b) const { return a + b; }
    Q_INVOKABLE QVariant Echo(const QVariant& value) const { return value; }
    // Raises the given number from inside the call, so the tests can see it come out of the
    // dispatcher unchanged.
    Q_INVOKABLE void Fail(int number) const { raiseError(number); }
    Q_INVOKABLE int Twice(Level level) const { return 2 * level; }
    Q_INVOKABLE double Half(double value) const { return value / 2; }
    // Takes any QObject; an empty QVariant arrives here as null.
    Q_INVOKABLE QString NameOf(QObject* other) const
    {
        return other ? other->objectName() : QStringLiteral("(none)");
    }
    // Accepts only a Gadget, so passing a plain QObject raises 13.
    Q_INVOKABLE QString OwnerName(Gadget* owner) const { return owner->objectName(); }
    // Two overloads differing only in parameter type, left for the dispatcher to choose between by
    // argument.
    Q_INVOKABLE QString Kind(int) const { return QStringLiteral("int"); }
    Q_INVOKABLE QString Kind(QObject*) const { return QStringLiteral("object"); }
    int count() const { return 3; }

public slots:
    void Remember(const QString& text) { remembered = text; }

signals:
    void Changed(int value);

public:
    QString remembered;

private:
    QString caption_ = QStringLiteral("first");
};

// Keeps only the number that resumeNext reports for the statement.
int errorNumberOf(const std::function<void()>& statement)
{
    return resumeNext(statement).number;
}

TEST(Dispatch, CallsMethodsSlotsAndSignalsCaseInsensitively)
{
    Gadget gadget;
    int signalled = 0;
    QObject::connect(&gadget, &Gadget::Changed, [&](int value) { signalled = value; });

    EXPECT_EQ(callByName(&gadget, QStringLiteral("add"), {2, 40}).toInt(), 42);
    // The int 7 is converted to the text "7", so the result is "a7".
    EXPECT_EQ(callByName(&gadget, QStringLiteral("JOIN"), {QStringLiteral("a"), 7}).toString(),
              QStringLiteral("a7"));
    // The text "5" and the double 1.0 are both converted to int, giving 5 + 1 = 6.
    EXPECT_EQ(callByName(&gadget, QStringLiteral("Add"), {QStringLiteral("5"), 1.0}).toInt(), 6);
    EXPECT_EQ(
        callByName(&gadget, QStringLiteral("echo"), {QVariant(QVariantList{1, 2})}).toList().size(),
        2);
    // A slot returns void, so the result is an invalid QVariant.
    EXPECT_FALSE(callByName(&gadget, QStringLiteral("remember"), {QStringLiteral("x")}).isValid());
    EXPECT_EQ(gadget.remembered, QStringLiteral("x"));
    EXPECT_EQ(callByName(&gadget, QStringLiteral("Twice"), {2}).toInt(), 4);
    // Currency{50000} is 5 in ten-thousandths; it is converted to the double 5.0 and halved to
    // 2.5.
    EXPECT_EQ(callByName(&gadget, QStringLiteral("Half"), {QVariant::fromValue(Currency{50000})}),
              2.5);
    // Calling a signal by name emits it, which reaches the connected lambda.
    callByName(&gadget, QStringLiteral("changed"), {9});
    EXPECT_EQ(signalled, 9);
}

TEST(Dispatch, ReadsAndWritesPropertiesAndTheDefaultMember)
{
    Gadget gadget;
    // With no arguments a property name reads the property; with one argument, on the next line,
    // it writes it.
    EXPECT_EQ(callByName(&gadget, QStringLiteral("caption")).toString(), QStringLiteral("first"));
    callByName(&gadget, QStringLiteral("CAPTION"), {QStringLiteral("second")});
    EXPECT_EQ(getByName(&gadget, QStringLiteral("Caption")).toString(), QStringLiteral("second"));
    // The int 12 is stored in the QString property as "12".
    setByName(&gadget, QStringLiteral("caption"), 12);
    // An empty name goes to the member named by DefaultMember, Caption.
    EXPECT_EQ(getByName(&gadget, QString()).toString(), QStringLiteral("12"));
    setByName(&gadget, QString(), QStringLiteral("by default"));
    EXPECT_EQ(callByName(&gadget, QString()).toString(), QStringLiteral("by default"));
    EXPECT_EQ(getByName(&gadget, QStringLiteral("count")).toInt(), 3);

    EXPECT_TRUE(hasMember(&gadget, QStringLiteral("ADD")));
    EXPECT_TRUE(hasMember(&gadget, QStringLiteral("count")));
    EXPECT_TRUE(hasMember(&gadget, QString()));
    EXPECT_FALSE(hasMember(&gadget, QStringLiteral("Nothing")));
    // A null object has no members, and hasMember answers false rather than raising.
    EXPECT_FALSE(hasMember(nullptr, QStringLiteral("Add")));
}

TEST(Dispatch, RaisesTheRuntimeErrorNumbers)
{
    Gadget gadget;
    QObject plain;
    const struct {
        const char* what;
        std::function<void()> statement;
        int number;
    } cases[] = {
        {"missing member", [&] { callByName(&gadget, QStringLiteral("Nothing")); }, 438},
        {"wrong argument count", [&] { callByName(&gadget, QStringLiteral("Add"), {1}); }, 438},
        {"property given two values",
         [&] {
             // A property takes at most one value, so two raise 438 like a missing member.
             callByName(&gadget, QStringLiteral("Caption"), {1, 2});
         },
         438},
        {"read-only property", [&] { setByName(&gadget, QStringLiteral("Count"), 1); }, 438},
        {"no default member", [&] { callByName(&plain, QString()); }, 438},
        {"null object",
         [] {
             // Every null-object case raises 91, whether call, read or write.
             callByName(nullptr, QStringLiteral("Add"), {1, 2});
         },
         91},
        {"null object read", [] { getByName(nullptr, QStringLiteral("Caption")); }, 91},
        {"null object write", [] { setByName(nullptr, QStringLiteral("Caption"), 1); }, 91},
        {"text that is no number",
         [&] {
             // "x" cannot become an int, so the call raises 13.
             callByName(&gadget, QStringLiteral("Add"), {QStringLiteral("x"), 1});
         },
         13},
        {"object of the wrong class",
         [&] { callByName(&gadget, QStringLiteral("OwnerName"), {variantFromObject(&plain)}); },
         13},
        {"error raised inside the member",
         [&] { callByName(&gadget, QStringLiteral("Fail"), {ErrKeyNotUnique}); }, ErrKeyNotUnique},
    };
    // Member faults, including a write to the read-only Count and an empty name on a class without
    // DefaultMember, raise 438. Null objects raise 91 and unconvertible arguments raise 13, while
    // an error from inside the member keeps its own number.
    for (const auto& c : cases)
        EXPECT_EQ(errorNumberOf(c.statement), c.number) << c.what;
}

TEST(Dispatch, AnErrorFromTheMemberPassesThroughUnchanged)
{
    Gadget gadget;
    // Catches the AutomationError itself to check that the description survives the dispatcher as
    // well as the number.
    try {
        callByName(&gadget, QStringLiteral("fail"), {ErrCancelPressed});
        FAIL() << "nothing was raised";
    } catch (const AutomationError& e) {
        EXPECT_EQ(e.number(), ErrCancelPressed);
        EXPECT_EQ(e.description(), standardErrorDescription(ErrCancelPressed));
    }
}

TEST(Dispatch, PassesAndReturnsObjects)
{
    Gadget gadget;
    Gadget owner;
    owner.setObjectName(QStringLiteral("owner"));
    QObject plain;
    plain.setObjectName(QStringLiteral("plain"));

    // A plain QObject wrapped by variantFromObject reaches NameOf; a Gadget pointer stored with
    // QVariant::fromValue is accepted too.
    EXPECT_EQ(callByName(&gadget, QStringLiteral("NameOf"), {variantFromObject(&plain)}),
              QStringLiteral("plain"));
    EXPECT_EQ(callByName(&gadget, QStringLiteral("NameOf"), {QVariant::fromValue(&owner)}),
              QStringLiteral("owner"));
    EXPECT_EQ(callByName(&gadget, QStringLiteral("NameOf"), {QVariant()}),
              QStringLiteral("(none)"));
    EXPECT_EQ(callByName(&gadget, QStringLiteral("OwnerName"), {variantFromObject(&owner)}),
              QStringLiteral("owner"));
    // Overloads: the one whose parameter fits the argument wins.
    EXPECT_EQ(callByName(&gadget, QStringLiteral("Kind"), {variantFromObject(&plain)}),
              QStringLiteral("object"));
    // An int picks Kind(int), while the object above picked Kind(QObject*).
    EXPECT_EQ(callByName(&gadget, QStringLiteral("Kind"), {4}), QStringLiteral("int"));

    const QVariant echoed =
        callByName(&gadget, QStringLiteral("Echo"), {variantFromObject(&owner)});
    // An object returned through a QVariant parameter is still found as the same pointer.
    EXPECT_EQ(objectFromVariant(echoed), &owner);
    EXPECT_EQ(objectFromVariant(QVariant::fromValue(&owner)), &owner);
    // Variants holding no object, whether valued or empty, give nullptr.
    EXPECT_EQ(objectFromVariant(QVariant(5)), nullptr);
    EXPECT_EQ(objectFromVariant(QVariant()), nullptr);
}

} // namespace
} // namespace rv

#include "DispatchTest.moc"
