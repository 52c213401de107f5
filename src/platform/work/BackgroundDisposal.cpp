/*
 * Sets up the single-worker queue that destroys each handed-over value in turn.
 */
#include "platform/work/BackgroundDisposal.h"

#include "platform/work/FreedMemory.h"

namespace rv {

BackgroundDisposal::BackgroundDisposal()
    : queue_(1, [](std::unique_ptr<Disposable> freed) {
          // The flag is read first because reset destroys the object that holds it.
          const bool returnsMemory = freed->returnsMemory;
          freed.reset();
          if (returnsMemory)
              returnFreedMemory();
      })
{
}

BackgroundDisposal& BackgroundDisposal::instance()
{
    static BackgroundDisposal disposal;
    return disposal;
}

} // namespace rv
