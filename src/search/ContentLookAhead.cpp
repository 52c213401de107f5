/*
 * Numbers the documents the loop will test, in the loop's order, and starts the worker pool only
 * on the first result() call, once the root is known. The workers test and size documents by that
 * dense number and read root_ through their captured this. result() converts the loop's position
 * to a document number. A position, href or root other than planned bypasses the pool and tests on
 * the caller's thread.
 */
#include "ContentLookAhead.h"

#include "submission/DocumentPaths.h"
#include "submission/ConfinedFiles.h"

namespace rv {

ContentLookAhead::ContentLookAhead(std::vector<std::optional<QString>> hrefs, Test test,
                                   WorkAheadLimits limits, Size size)
    : hrefs_(std::move(hrefs)), test_(std::move(test)), size_(std::move(size)), limits_(limits),
      documents_(hrefs_.size(), kNoDocument)
{
    // Example: hrefs {a, none, b} gives positions_ {0, 2} and documents_ {0, kNoDocument, 1}.
    for (std::size_t i = 0; i < hrefs_.size(); ++i) {
        if (hrefs_[i]) {
            documents_[i] = positions_.size();
            positions_.push_back(i);
        }
    }
}

ContentLookAhead::~ContentLookAhead() = default;

qint64 ContentLookAhead::documentSize(const QString& root, const QString& href)
{
    try {
        const ConfinedEntry entry = ConfinedFiles(root).entry(documentPath(root, href));
        return entry.inside && entry.regularFile ? entry.size : 0;
    } catch (...) {
        return 0; // a name the test refuses
    }
}

bool ContentLookAhead::result(std::size_t position, const QString& root, const QString& href,
                              const std::function<void()>& whileWaiting)
{
    // A position planned with no document holds nullopt, which never equals href, so it is tested
    // here; documents_ is never read as kNoDocument.
    if (position >= hrefs_.size() || hrefs_[position] != href || (root_ && *root_ != root))
        return test_(root, href, {});
    if (!ahead_) {
        // root_ is set before the workers exist and never changes afterwards, because a later call
        // with another root returns above, so the lambdas read it without locking.
        root_ = root;
        ahead_.emplace(
            positions_.size(),
            [this](std::size_t document, std::stop_token stop) {
                return test_(*root_, *hrefs_[positions_[document]], stop);
            },
            [this](std::size_t document) {
                return size_ ? size_(*root_, *hrefs_[positions_[document]]) : 0;
            },
            limits_);
    }
    const std::optional<bool> found = ahead_->take(documents_[position], whileWaiting);
    // Asked for a second time: tested here again.
    return found ? *found : test_(root, href, {});
}

} // namespace rv
