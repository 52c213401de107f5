#pragma once

#include "platform/files/SafeFileCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>

namespace rv::test {

// A document of several copy chunks (a sparse file: quick to make, read as zeros).
constexpr qint64 LargeFileBytes = (qint64(24) << 20) + 1;

inline bool writeLargeFile(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.resize(LargeFileBytes);
}

// Holds the worker copying a source whose path contains marker, once its source is open or
// after its first chunk, until released; counts the chunks such copies write from then on.
// Release it (a scope guard) before the copier that runs the copies is destroyed.
class HeldCopies {
public:
    enum class At { SourceOpened, FirstChunk };

    HeldCopies(At at, QString marker) : marker_(std::move(marker))
    {
        if (at == At::SourceOpened)
            setSourceOpenedHookForTesting([this](const QString& path) { hold(path); });
        setChunkCopiedHookForTesting([this, at](const QString& path, qint64) {
            if (at == At::FirstChunk && hold(path))
                return;
            {
                const std::lock_guard lock(mutex_);
                if (!released_ || !path.contains(marker_))
                    return;
                ++chunksAfterRelease_[path];
            }
            changed_.notify_all();
        });
    }
    ~HeldCopies()
    {
        release();
        setSourceOpenedHookForTesting({});
        setChunkCopiedHookForTesting({});
    }
    HeldCopies(const HeldCopies&) = delete;
    HeldCopies& operator=(const HeldCopies&) = delete;

    // Copies held now.
    int held() const
    {
        const std::lock_guard lock(mutex_);
        return held_;
    }
    // False when fewer than count copies were held within a minute: a guard against a hang.
    bool waitUntilHeld(int count) const
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::minutes(1), [&] {
            return held_ >= count || released_;
        }) && held_ >= count;
    }
    void release()
    {
        {
            const std::lock_guard lock(mutex_);
            released_ = true;
        }
        changed_.notify_all();
    }
    // Gives a copy that was not stopped up to timeout to write count chunks after the
    // release, so that it shows; one that was stopped writes none.
    void allowChunksAfterRelease(int count, std::chrono::milliseconds timeout) const
    {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, timeout, [&] {
            return std::any_of(chunksAfterRelease_.cbegin(), chunksAfterRelease_.cend(),
                               [&](const auto& entry) { return entry.second >= count; });
        });
    }
    // The most chunks one copy wrote after the release, leaving out the copies whose source
    // path contains besides (ones meant to go on): a copy that was not held then may have
    // been writing one.
    int mostChunksAfterRelease(const QString& besides = {}) const
    {
        const std::lock_guard lock(mutex_);
        int most = 0;
        for (const auto& [path, chunks] : chunksAfterRelease_)
            if (besides.isEmpty() || !path.contains(besides))
                most = std::max(most, chunks);
        return most;
    }

private:
    // Whether the copy was held.
    bool hold(const QString& path)
    {
        if (!path.contains(marker_))
            return false;
        std::unique_lock lock(mutex_);
        if (released_)
            return false;
        ++held_;
        changed_.notify_all();
        // A job that never lets it go (it waits for the copy without answering) has every
        // copy go on after a minute, so that such a fault fails its test instead of hanging it.
        if (!changed_.wait_for(lock, std::chrono::minutes(1), [this] { return released_; }))
            released_ = true;
        --held_;
        return true;
    }

    const QString marker_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    int held_ = 0;
    bool released_ = false;
    std::map<QString, int> chunksAfterRelease_; // by source
};

} // namespace rv::test
