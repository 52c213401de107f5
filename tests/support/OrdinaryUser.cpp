/*
 * Forks the test process so a check runs in a child whose exit code carries its result: 0 when no
 * new expectation failed, 1 when one did, kCouldNotPrepare when setup failed, and 128 plus the
 * signal when one ended it. Under the superuser, runAsOrdinaryUser first changes the owner of the
 * given trees, and the child drops privileges before running check. ChildProcess forks without
 * that step and lets the test wait for or kill the child.
 */
#include "OrdinaryUser.h"

#include <QByteArray>
#include <QDirIterator>
#include <QFile>
#include <csignal>
#include <cstdio>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rv {

namespace {

constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;
constexpr int kCouldNotPrepare = 3;

bool handOver(const QString& path)
{
    // lchown changes the owner of a link itself rather than of its target.
    return ::lchown(QFile::encodeName(path).constData(), kNobody, kNoGroup) == 0;
}

// Owner of the folders and everything below them, links included (not followed).
bool handOverTrees(const QStringList& folders)
{
    for (const QString& folder : folders) {
        if (!handOver(folder))
            return false;
        QDirIterator it(folder,
                        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            if (!handOver(it.next()))
                return false;
        }
    }
    return true;
}

bool dropPrivileges()
{
    // Order matters: the supplementary groups and the group can only be changed while still the
    // superuser, so setuid comes last; the final setuid(0) must fail, proving the superuser cannot
    // be regained.
    return ::setgroups(0, nullptr) == 0 && ::setgid(kNoGroup) == 0 && ::setuid(kNobody) == 0 &&
           ::getuid() == kNobody && ::geteuid() == kNobody && ::setuid(0) != 0;
}

// The child runs prepare and check, then ends with 0 when no expectation failed in it.
pid_t forkChild(const std::function<bool()>& prepare, const std::function<void()>& check)
{
    // The child inherits the parent's failure flag, so only failures that are new in the child
    // count against it.
    const bool failedBefore = ::testing::Test::HasFailure();
    // Flushed before fork so buffered output is not printed by both processes.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    if (child != 0)
        return child;
    int status = kCouldNotPrepare;
    if (prepare()) {
        check();
        status = (::testing::Test::HasFailure() && !failedBefore) ? 1 : 0;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(status);
}

int waitForChild(pid_t child)
{
    int status = 0;
    // Retried when a signal interrupts the wait.
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    // A child ended by SIGKILL (9) gives 137.
    return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

} // namespace

void runAsOrdinaryUser(const QStringList& ownedFolders, const std::function<void()>& check)
{
    const bool superuser = ::geteuid() == 0;
    if (superuser && !handOverTrees(ownedFolders)) {
        ADD_FAILURE() << "cannot hand the test's folders to an ordinary user";
        return;
    }
    const pid_t child = forkChild(
        [&] {
            if (!superuser || dropPrivileges())
                return true;
            std::fprintf(stderr, "cannot drop to an ordinary user\n");
            return false;
        },
        check);
    ASSERT_GT(child, 0) << "fork failed";
    EXPECT_EQ(waitForChild(child), 0) << "the check as an ordinary user failed (3: could not "
                                         "become one)";
}

ChildProcess::ChildProcess(const std::function<void()>& check)
    : pid_(forkChild([] { return true; }, check))
{
    EXPECT_GT(pid_, 0) << "fork failed";
}

ChildProcess::~ChildProcess()
{
    kill();
}

int ChildProcess::wait()
{
    if (pid_ <= 0)
        return -1;
    const int status = waitForChild(pid_);
    // Cleared so a later wait or kill, including the destructor's, does nothing.
    pid_ = -1;
    return status;
}

void ChildProcess::kill()
{
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGKILL);
    wait();
}

} // namespace rv
