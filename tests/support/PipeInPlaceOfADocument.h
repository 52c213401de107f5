#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace rv::testing {

// A named pipe where a document should be (in place of the file there, if any). Opening it to
// read waits for a writer; should anything still wait on it after a generous deadline,
// writers come and go until stop(), so the test ends and fails rather than hangs.
class PipeInPlaceOfADocument {
public:
    explicit PipeInPlaceOfADocument(const QString& path) : path_(QFile::encodeName(path))
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile::remove(path);
        made_ = ::mkfifo(path_.constData(), 0644) == 0;
        EXPECT_TRUE(made_) << path.toStdString();
        rescue_ = std::thread([this] { rescueWhenLate(); });
    }
    ~PipeInPlaceOfADocument() { stop(); }
    PipeInPlaceOfADocument(const PipeInPlaceOfADocument&) = delete;
    PipeInPlaceOfADocument& operator=(const PipeInPlaceOfADocument&) = delete;

    // Ends the watch; true when something waited on the pipe until a writer came.
    bool stop()
    {
        {
            const std::lock_guard lock(mutex_);
            stopped_ = true;
        }
        wake_.notify_all();
        if (rescue_.joinable())
            rescue_.join();
        return waitedOn_;
    }

private:
    void rescueWhenLate()
    {
        using namespace std::chrono_literals;
        std::unique_lock lock(mutex_);
        if (wake_.wait_for(lock, 20s, [this] { return stopped_; }) || !made_)
            return;
        while (!wake_.wait_for(lock, 10ms, [this] { return stopped_; })) {
            // Opens only while a reader has the pipe open; closing it ends the reader's wait.
            const int fd = ::open(path_.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                waitedOn_ = true;
                ::close(fd);
            }
        }
    }

    QByteArray path_;
    bool made_ = false;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopped_ = false;
    bool waitedOn_ = false;
    std::thread rescue_;
};

} // namespace rv::testing
