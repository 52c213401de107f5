/*
 * Checks that resumeNext runs a statement and reports what it raised: the number with its standard
 * description, a false result when nothing was raised, and ErrInvalidProcedureCall carrying the
 * message for a plain std exception.
 */
#include "platform/automation/AutomationError.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace rv {
namespace {

TEST(ResumeNext, ReportsTheNumberOfWhatTheStatementRaised)
{
    int reached = 0;
    const ErrorInfo first = resumeNext([] { raiseError(ErrKeyNotUnique); });
    reached = 1;
    const ErrorInfo second = resumeNext([&] { reached = 2; });
    const ErrorInfo third = resumeNext([] { throw std::runtime_error("disk gone"); });

    EXPECT_EQ(first.number, ErrKeyNotUnique);
    EXPECT_EQ(first.description, standardErrorDescription(ErrKeyNotUnique));
    EXPECT_FALSE(second);
    EXPECT_EQ(reached, 2);
    EXPECT_EQ(third.number, ErrInvalidProcedureCall);
    EXPECT_EQ(third.description, QStringLiteral("disk gone"));
}

} // namespace
} // namespace rv
