#include "ModelBuild.h"

#include "platform/modal/ModalSeam.h"
#include "platform/work/PumpClock.h"
#include "shared/MessageHandler.h"

#include <chrono>
#include <future>
#include <system_error>

namespace rv::app {

namespace {

// The window looks at its messages as often as in any long loop on its thread.
constexpr std::chrono::milliseconds PumpInterval{PumpClock::kIntervalMs};

struct LogPlace {
    QString folder;
    QString name;
    short threshold;
};

} // namespace

SubmissionModel buildModelWhileAnswering(const QString& applicationFolder, MessageHandler& logger)
{
    // The window's logger stays on the window's thread: the window logs while it waits.
    logger.GetLogFile(); // settles the defaults the copy takes over
    const LogPlace place{logger.GetLogFilePath(), logger.GetLogFileName(), logger.GetLogLevel()};
    std::future<SubmissionModel> built;
    try {
        built = std::async(std::launch::async, [applicationFolder, place] {
            MessageHandler log;
            log.SetLogFilePath(place.folder);
            log.SetLogFileName(place.name);
            log.SetLogLevel(place.threshold);
            return buildSubmissionModel(applicationFolder, &log);
        });
    } catch (const std::system_error&) {
        return buildSubmissionModel(applicationFolder, &logger); // no thread to be had
    }
    // Once at least, so what the window was told before (the status line) is shown.
    DoEvents();
    while (built.wait_for(PumpInterval) != std::future_status::ready)
        DoEvents();
    return built.get();
}

} // namespace rv::app
