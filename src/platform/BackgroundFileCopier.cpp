#include "BackgroundFileCopier.h"

#include "PendingFileCopy.h"

#include <QThread>
#include <algorithm>

namespace rv {

BackgroundFileCopier::BackgroundFileCopier(int workers)
{
    pool_.setMaxThreadCount(std::max(1, workers));
}

BackgroundFileCopier::~BackgroundFileCopier()
{
    pool_.waitForDone();
}

std::shared_ptr<PendingFileCopy>
BackgroundFileCopier::copy(const QString& source, const QString& target, SourceOpener open)
{
    auto pending = std::make_shared<PendingFileCopy>(source, target, std::move(open));
    pool_.start([pending] { pending->run(); });
    return pending;
}

int BackgroundFileCopier::defaultWorkers()
{
    return std::clamp(QThread::idealThreadCount(), 2, 4);
}

} // namespace rv
