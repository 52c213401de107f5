#pragma once

#include <QStringList>
#include <functional>
#include <sys/types.h>

namespace rv {

// Runs check in a child process that file permissions bind. Under the superuser (as CI runs
// the tests) the child drops to the unprivileged user nobody (65534) and first hands it the
// given folders and everything below them, so that their owner permission bits apply to it;
// under an ordinary user the child keeps that user. Expectations inside check report as
// usual (the child prints them); the calling test fails when the check failed or the child
// did not end normally. Keep check to plain file and library work: the child has only the
// calling thread.
void runAsOrdinaryUser(const QStringList& ownedFolders, const std::function<void()>& check);

// A check running in a child process of its own, beside the test, for work that must happen
// in another process (several writers at once, a process holding a lock).
class ChildProcess {
public:
    explicit ChildProcess(const std::function<void()>& check);
    ~ChildProcess(); // kills the child when it still runs
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Waits for the end: 0 when its expectations held, 128 + the signal when one ended it.
    int wait();
    void kill();

private:
    pid_t pid_ = -1;
};

} // namespace rv
