#include "platform/content/PdfDocument.h"

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <chrono>
#include <cstdlib>
#include <dlfcn.h>
#include <thread>
#include <vector>

namespace {

std::atomic<int> colourProfilesBuilt{0};

} // namespace

// Stands in for the colour library's function, which poppler calls when it first reads a
// page in the process: counts the calls, and is slow, so that threads reading their first
// pages at the same moment all meet in it.
extern "C" void* cmsCreate_sRGBProfile()
{
    ++colourProfilesBuilt;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    using Create = void* (*)();
    static const auto real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "cmsCreate_sRGBProfile"));
    return real ? real() : nullptr;
}

namespace rv {
namespace {

// Several threads read the first pages of a process at once, as the content search does.
// Poppler's shared colour state must be built once, before them, not by each of them.
TEST(PdfDocumentTest, FirstPagesReadInParallelShareOneColourState)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QString path =
        QStringLiteral(RV_SOURCE_DIR "/app/sample-submission/0000/m2/22-intro/introduction.pdf");
    EXPECT_EXIT(
        {
            // A process that has read a page already proves nothing.
            if (colourProfilesBuilt != 0)
                std::_Exit(3);
            constexpr int kReaders = 8;
            std::barrier allLoaded(kReaders);
            std::atomic<int> found{0};
            {
                std::vector<std::jthread> readers;
                for (int i = 0; i < kReaders; ++i)
                    readers.emplace_back([&] {
                        PdfDocument document;
                        const bool loaded = document.load(path);
                        allLoaded.arrive_and_wait();
                        if (loaded && document.containsText(QStringLiteral("velvet harbour")))
                            ++found;
                    });
            }
            std::_Exit(colourProfilesBuilt == 1 && found == kReaders ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace rv
