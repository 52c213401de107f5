#pragma once

#include "platform/xml/XmlDocument.h"

#include <QString>
#include <functional>
#include <new>
#include <utility>

namespace rv {

// The hook called as a document's file is opened, set for one scope.
class ScopedDocumentOpenedHook {
public:
    explicit ScopedDocumentOpenedHook(std::function<void(const QString&)> hook)
    {
        setDocumentOpenedHookForTesting(std::move(hook));
    }
    ~ScopedDocumentOpenedHook() { setDocumentOpenedHookForTesting({}); }
    ScopedDocumentOpenedHook(const ScopedDocumentOpenedHook&) = delete;
    ScopedDocumentOpenedHook& operator=(const ScopedDocumentOpenedHook&) = delete;
};

// A hook under which reading a file whose path ends so runs out of memory.
inline std::function<void(const QString&)> memoryRunsOutReading(const QString& ending)
{
    return [ending](const QString& path) {
        if (path.endsWith(ending))
            throw std::bad_alloc();
    };
}

} // namespace rv
