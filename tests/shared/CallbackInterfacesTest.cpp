/*
 * Tests the two callback interfaces. ReadyStateHandler forwards HandleReadyState to an
 * IReadyStateDelegate set through a write-only property. HandleReadyState can also be reached as
 * the default member by an empty name. IStringReceiverDelegate answers ReceiveString. Two delegate
 * doubles are used: one counts its calls and one raises an automation error. errorNumberOf reduces
 * a resumeNext result to its error number. The tests cover a missing, replaced, wrongly typed,
 * failing and destroyed delegate.
 */
#include "shared/IStringReceiverDelegate.h"
#include "shared/ReadyStateHandler.h"

#include "platform/automation/AutomationError.h"
#include "platform/automation/Dispatch.h"

#include <functional>
#include <gtest/gtest.h>

namespace rv {
namespace {

class CountingDelegate : public IReadyStateDelegate {
public:
    void ReadyStateWasChanged() override { ++calls; }
    int calls = 0;
};

class FailingDelegate : public IReadyStateDelegate {
public:
    void ReadyStateWasChanged() override { raiseError(ErrPermissionDenied); }
};

int errorNumberOf(const std::function<void()>& statement)
{
    return resumeNext(statement).number;
}

TEST(ReadyStateHandler, WithoutADelegateRaisesObjectNotSet)
{
    ReadyStateHandler handler;
    EXPECT_EQ(errorNumberOf([&] { handler.HandleReadyState(); }), ErrObjectNotSet);
    // An empty member name reaches the default member, which fails the same way as a direct call.
    EXPECT_EQ(errorNumberOf([&] { callByName(&handler, QString()); }), ErrObjectNotSet);
}

TEST(ReadyStateHandler, TheDefaultMemberCallsOnlyTheLastDelegateOncePerCall)
{
    ReadyStateHandler handler;
    CountingDelegate first;
    CountingDelegate second;
    // The second assignment replaces the first, so both calls below reach only second.
    setByName(&handler, QStringLiteral("ReadyStateDelegate"), variantFromObject(&first));
    setByName(&handler, QStringLiteral("ReadyStateDelegate"), variantFromObject(&second));

    // The default member and HandleReadyState each forward exactly once, so second counts 2 and
    // first counts 0.
    callByName(&handler, QString());
    callByName(&handler, QStringLiteral("HandleReadyState"));

    EXPECT_EQ(first.calls, 0);
    EXPECT_EQ(second.calls, 2);
}

TEST(ReadyStateHandler, TheDelegateIsWriteOnlyAndMustBeADelegate)
{
    ReadyStateHandler handler;
    QObject stranger;
    // The delegate can only be set; reading it by name finds no member.
    EXPECT_EQ(errorNumberOf([&] { getByName(&handler, QStringLiteral("ReadyStateDelegate")); }),
              ErrMemberNotFound);
    // Assigning an object that does not implement IReadyStateDelegate fails with error number 13.
    EXPECT_EQ(errorNumberOf([&] {
                  setByName(&handler, QStringLiteral("ReadyStateDelegate"),
                            variantFromObject(&stranger));
              }),
              13);
}

TEST(ReadyStateHandler, FailuresOfTheDelegateReachTheCaller)
{
    ReadyStateHandler handler;
    FailingDelegate failing;
    handler.ReadyStateDelegate(&failing);
    // An error raised inside the delegate reaches the caller unchanged rather than being
    // swallowed.
    EXPECT_EQ(errorNumberOf([&] { callByName(&handler, QString()); }), ErrPermissionDenied);

    // A delegate that is gone counts as none.
    {
        CountingDelegate shortLived;
        handler.ReadyStateDelegate(&shortLived);
    }
    EXPECT_EQ(errorNumberOf([&] { handler.HandleReadyState(); }), ErrObjectNotSet);
}

class AcceptingReceiver : public IStringReceiverDelegate {
public:
    bool ReceiveString(const QString& Value) override
    {
        received << Value;
        return true;
    }
    QStringList received;
};

TEST(IStringReceiverDelegate, AnswersFalseUnlessAReceiverTakesTheText)
{
    // The base class answers false, while the subclass override reached by name answers true and
    // keeps the text.
    IStringReceiverDelegate plain;
    AcceptingReceiver receiver;
    EXPECT_FALSE(
        callByName(&plain, QStringLiteral("ReceiveString"), {QStringLiteral("EU")}).toBool());
    EXPECT_TRUE(
        callByName(&receiver, QStringLiteral("ReceiveString"), {QStringLiteral("EU")}).toBool());
    EXPECT_EQ(receiver.received, QStringList{QStringLiteral("EU")});
}

} // namespace
} // namespace rv
