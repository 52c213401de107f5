#pragma once

#include "model/SubmissionModel.h"

namespace rv {
class MessageHandler;
}

namespace rv::app {

// Builds the model of an application folder on a thread of its own while the window's
// thread only waits, answering its events (through the modal seam's pump) until the model
// is there. What the build raises is raised here. Problems go to the same log file as the
// window's logger, through a logger of the build's own.
SubmissionModel buildModelWhileAnswering(const QString& applicationFolder, MessageHandler& logger);

} // namespace rv::app
