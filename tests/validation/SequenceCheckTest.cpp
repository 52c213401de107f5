#include "validation/SequenceCheck.h"
#include "RulesHarness.h"
#include "SubmissionFixture.h"
#include "support/DocumentOpenedHook.h"
#include "support/ScriptedModalDriver.h"
#include "validation/SequenceValidator.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <gtest/gtest.h>

namespace rv {
namespace {

// A large backbone takes a while to parse and validate: the window's messages are looked at
// meanwhile, so the parse cannot be on the window's thread.
TEST(SequenceCheck, LooksAtTheWindowsMessagesWhileTheBackboneIsParsed)
{
    SubmissionFixture fixture;
    fixture.writeValidSequence();
    ScriptedModalDriver driver;
    driver.allowUnusedAnswers();
    std::atomic<bool> parsing{false};
    std::promise<void> pumped;
    std::future<void> seen = pumped.get_future();
    // Looks at every pump until one comes while the backbone is held open.
    std::function<void()> watch = [&] {
        if (parsing.exchange(false))
            pumped.set_value();
        else
            driver.onPump(watch);
    };
    driver.onPump(watch);
    bool pumpedWhileParsing = false;
    ScopedDocumentOpenedHook hook([&](const QString& path) {
        if (!path.endsWith(QLatin1String("/0000/index.xml")) || pumpedWhileParsing)
            return;
        parsing = true;
        pumpedWhileParsing = seen.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    });
    PrivateLogger logs(MessageHandler::SCORE_ERROR);
    ValidationLog log([&] { return &logs.logger; });
    PlacementRules rules(log, shippedOrganizationFile());
    SequenceValidator engine(log, rules);

    EXPECT_TRUE(engine.ValidateSubmission(fixture.backbone()));
    EXPECT_TRUE(pumpedWhileParsing);
    EXPECT_EQ(findings(logLines(logs.logFile())), QStringList());
}

} // namespace
} // namespace rv
