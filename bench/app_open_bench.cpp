// Opening an application in the viewer: the model built from the backbones, the bar filled
// and the window shown, for a small application like the sample and for generated ones of
// 10 sequences and 20,000 leaves and of 50 sequences and 100,000 leaves. The large ones are
// opened in a fresh process each run, which reports its time and its peak resident memory,
// once into an empty window and once as File > Open of a second application while one is
// shown, with the memory still in use afterwards. The last lines give the medians.
#include "core/ViewerWindow.h"
#include "model/SubmissionModel.h"
#include "platform/modal/ModalSeam.h"
#include "platform/work/FreedMemory.h"
#include "support/DisposalWait.h"
#include "support/ProcessUsage.h"
#include "support/WidgetBenchmarkMain.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr double TargetSeconds = 1.5;

const char* const ModuleElements[] = {"m2-common-technical-document-summaries", "m3-quality",
                                      "m4-nonclinical-study-reports", "m5-clinical-study-reports"};
const char* const HeadingElements[] = {"m2-2-introduction", "m3-2-body-of-data",
                                       "m4-2-study-reports", "m5-3-clinical-study-reports"};
const char* const ModuleFolders[] = {"m2", "m3", "m4", "m5"};

// In a folder that exists: a hundred thousand documents make their folders only once.
void writeInFolder(const QString& path, const QByteArray& content)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
}

void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).path());
    writeInFolder(path, content);
}

// Sequence 0000 brings new documents; every later sequence replaces a tenth of the
// documents of the one before it and adds new ones, leavesPerSequence leaves each.
QString generateApplication(const QTemporaryDir& dir, int sequences, int leavesPerSequence)
{
    const QString application = dir.filePath(QStringLiteral("app"));
    for (int s = 0; s < sequences; ++s) {
        const QString number = QStringLiteral("%1").arg(s, 4, 10, QChar(u'0'));
        QString body;
        for (int m = 0; m < 4; ++m) {
            body += QStringLiteral("<%1><%2>")
                        .arg(QLatin1String(ModuleElements[m]), QLatin1String(HeadingElements[m]));
            QDir().mkpath(application + u'/' + number + u'/' + QLatin1String(ModuleFolders[m]));
            for (int l = m; l < leavesPerSequence; l += 4) {
                const bool replaces = s > 0 && l % 10 == 0;
                const QString id = QStringLiteral("s%1l%2").arg(s).arg(l);
                const QString href =
                    QStringLiteral("%1/doc-%2.pdf").arg(QLatin1String(ModuleFolders[m])).arg(l);
                writeInFolder(application + u'/' + number + u'/' + href, "%PDF-1.4\n");
                QString modified;
                if (replaces)
                    modified = QStringLiteral(" modified-file=\"../%1/index.xml#s%2l%3\"")
                                   .arg(s - 1, 4, 10, QChar(u'0'))
                                   .arg(s - 1)
                                   .arg(l);
                body += QStringLiteral("<leaf ID=\"%1\" operation=\"%2\" xlink:href=\"%3\"%4>"
                                       "<title>Document %5 of sequence %6</title></leaf>")
                            .arg(id, replaces ? QStringLiteral("replace") : QStringLiteral("new"),
                                 href, modified)
                            .arg(l)
                            .arg(number);
            }
            body += QStringLiteral("</%2></%1>")
                        .arg(QLatin1String(ModuleElements[m]), QLatin1String(HeadingElements[m]));
        }
        writeFile(application + u'/' + number + QStringLiteral("/index.xml"),
                  QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<ectd:ectd xmlns:ectd=\"http://www.ich.org/ectd\" "
                                 "xmlns:xlink=\"http://www.w3c.org/1999/xlink\" "
                                 "dtd-version=\"3.2\">\n%1\n</ectd:ectd>\n")
                      .arg(body)
                      .toUtf8());
    }
    return application;
}

// One opening: a new window, the application read and shown, its layout settled. The
// window is closed after the timing.
std::unique_ptr<rv::app::ViewerWindow> openOnce(const QString& application)
{
    auto window = std::make_unique<rv::app::ViewerWindow>();
    window->resize(1280, 800);
    window->show();
    if (!window->openSubmission(application))
        std::fprintf(stderr, "could not open %s\n", qPrintable(application));
    QApplication::processEvents();
    return window;
}

std::vector<double> largeRuns;

void BM_OpenSample(benchmark::State& state)
{
    const QString sample = QStringLiteral(VARNOLET_SAMPLE_DIR);
    if (!QFileInfo(sample + QStringLiteral("/0000")).isDir()) {
        state.SkipWithError("no sample submission");
        return;
    }
    for (auto _ : state) {
        auto window = openOnce(sample);
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenSample)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_OpenGenerated(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString application = generateApplication(dir, 10, 2000);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto window = openOnce(application);
        largeRuns.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
    state.counters["leaves"] = 20000;
}
BENCHMARK(BM_OpenGenerated)->Unit(benchmark::kMillisecond)->Iterations(5);

// The model alone, for telling its share of the opening from the bar's.
void BM_BuildModelGenerated(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString application = generateApplication(dir, 10, 2000);
    for (auto _ : state) {
        rv::SubmissionModel model = rv::buildSubmissionModel(application, nullptr);
        benchmark::DoNotOptimize(model);
    }
}
BENCHMARK(BM_BuildModelGenerated)->Unit(benchmark::kMillisecond)->Iterations(5);

// The large applications: 50 sequences of 2,000 leaves, two of them for opening one while
// the other is shown. Made once, whichever benchmark comes first.
constexpr int LargeSequences = 50;
constexpr int LargeLeavesPerSequence = 2000;
constexpr int LargeLeaves = LargeSequences * LargeLeavesPerSequence;

struct LargeApplications {
    LargeApplications()
        : first(generateApplication(firstDir, LargeSequences, LargeLeavesPerSequence)),
          second(generateApplication(secondDir, LargeSequences, LargeLeavesPerSequence))
    {
    }
    QTemporaryDir firstDir;
    QTemporaryDir secondDir;
    QString first;
    QString second;
};

std::unique_ptr<LargeApplications> largeApplications;

const LargeApplications& large()
{
    if (!largeApplications)
        largeApplications = std::make_unique<LargeApplications>();
    return *largeApplications;
}

// What a measuring process tells of its last opening, in seconds and bytes.
struct OpeningFigures {
    double seconds = 0;
    double cpuSeconds = 0;        // of all the process's threads
    long long residentBefore = 0; // the window as it was before the opening
    long long peak = 0;           // the peak resident memory during the opening
    long long residentAfter = 0;  // once the opening and the freeing it hands over are done
    long long heapAfter = 0;
    long long residentTrimmed = 0; // after the allocator handed its free memory back
};

constexpr const char* MeasureOption = "--measure-opening";

// In a fresh process, so that the peak is this opening's alone: opens each application
// in turn in one window and times the last opening.
OpeningFigures measureInChild(const QStringList& applications)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                QStringList{QString::fromLatin1(MeasureOption)} + applications);
    OpeningFigures figures;
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit ||
        child.exitCode() != 0)
        return figures;
    const QByteArray output = child.readAllStandardOutput();
    if (std::sscanf(output.constData(), "%lf %lf %lld %lld %lld %lld %lld", &figures.seconds,
                    &figures.cpuSeconds, &figures.residentBefore, &figures.peak,
                    &figures.residentAfter, &figures.heapAfter, &figures.residentTrimmed) != 7)
        figures.seconds = 0;
    return figures;
}

constexpr double MiB = 1024.0 * 1024.0;

void timeOpeningInChild(benchmark::State& state, const QStringList& applications)
{
    for (auto _ : state) {
        const OpeningFigures figures = measureInChild(applications);
        if (figures.seconds <= 0) {
            state.SkipWithError("the measuring process failed");
            break;
        }
        state.SetIterationTime(figures.seconds);
        state.counters["cpu_s"] = figures.cpuSeconds;
        state.counters["before_MiB"] = double(figures.residentBefore) / MiB;
        state.counters["peak_MiB"] = double(figures.peak) / MiB;
        state.counters["after_MiB"] = double(figures.residentAfter) / MiB;
        state.counters["heap_after_MiB"] = double(figures.heapAfter) / MiB;
        state.counters["trimmed_MiB"] = double(figures.residentTrimmed) / MiB;
    }
    state.counters["leaves"] = LargeLeaves;
}

void BM_Open100000Leaves(benchmark::State& state)
{
    timeOpeningInChild(state, {large().first});
}
BENCHMARK(BM_Open100000Leaves)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->UseManualTime();

void BM_Reopen100000Leaves(benchmark::State& state)
{
    timeOpeningInChild(state, {large().first, large().second});
}
BENCHMARK(BM_Reopen100000Leaves)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->UseManualTime();

void BM_BuildModel100000Leaves(benchmark::State& state)
{
    const QString application = large().first;
    for (auto _ : state) {
        auto model =
            std::make_unique<rv::SubmissionModel>(rv::buildSubmissionModel(application, nullptr));
        state.PauseTiming();
        if (!model->ok())
            state.SkipWithError("the generated application did not build");
        model.reset();
        rv::waitForBackgroundDisposal();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildModel100000Leaves)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// Answers every box of the measuring process as Escape would and keeps its text: nobody sees
// a window there, and a box left open would wait for ever.
class UnattendedDriver : public rv::ModalDriver {
public:
    UnattendedDriver() { rv::setModalDriver(this); }
    ~UnattendedDriver() override { rv::setModalDriver(nullptr); }
    UnattendedDriver(const UnattendedDriver&) = delete;
    UnattendedDriver& operator=(const UnattendedDriver&) = delete;

    int messageBox(const rv::MessageBoxRequest& request) override
    {
        texts << request.text;
        return rv::messageBoxEscapeResult(request.style);
    }
    int showModal(QDialog&, QWidget*) override { return QDialog::Rejected; }
    QString browseForFolder(const rv::FolderPickerRequest&) override { return {}; }
    QString openFile(const rv::OpenFileRequest&) override { return {}; }
    void pumpMessages() override { QCoreApplication::processEvents(); }
    int startProgram(const rv::ProgramStart&) override { return -1; }

    QStringList texts;
};

// The measuring process: prints the figures of opening the last of the applications, each
// opened in turn in the same window, on one line.
int measureOpening(int argc, char** argv)
{
    rv::useOffscreenUnlessChosen();
    QApplication app(argc, argv);
    UnattendedDriver answers;
    const auto failed = [&] {
        for (const QString& text : answers.texts)
            std::fprintf(stderr, "%s\n", qPrintable(text));
        return 1;
    };
    const QStringList applications = QApplication::arguments().mid(2);
    // What only the first window of a process pays (fonts, styles) is paid beforehand.
    openOnce(QStringLiteral(VARNOLET_SAMPLE_DIR)).reset();
    QApplication::processEvents();

    rv::app::ViewerWindow window;
    window.resize(1280, 800);
    window.show();
    QApplication::processEvents();
    for (qsizetype i = 0; i + 1 < applications.size(); ++i) {
        if (!window.openSubmission(applications.at(i)))
            return failed();
        QApplication::processEvents();
    }
    rv::waitForBackgroundDisposal();
    OpeningFigures figures;
    figures.residentBefore = rv::residentMemory().current;
    rv::resetPeakMemory();
    const double cpuBefore = rv::cpuSecondsWithChildren();
    QElapsedTimer clock;
    clock.start();
    if (!window.openSubmission(applications.last()))
        return failed();
    QApplication::processEvents();
    figures.seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    figures.cpuSeconds = rv::cpuSecondsWithChildren() - cpuBefore;
    figures.peak = rv::residentMemory().peak;
    rv::waitForBackgroundDisposal();
    QApplication::processEvents();
    figures.residentAfter = rv::residentMemory().current;
    figures.heapAfter = rv::heapInUse();
    rv::returnFreedMemory();
    figures.residentTrimmed = rv::residentMemory().current;
    std::printf("%.6f %.6f %lld %lld %lld %lld %lld\n", figures.seconds, figures.cpuSeconds,
                figures.residentBefore, figures.peak, figures.residentAfter, figures.heapAfter,
                figures.residentTrimmed);
    // Taking a window of this size apart takes seconds and is no part of the figures.
    std::fflush(stdout);
    std::_Exit(0);
}

// Times with the processor time of all the process's threads beside them: the machine is
// often busy with other programs, which the processor time does not count.
void printLargeOpenings(const rv::MedianCollector& reporter)
{
    const auto gib = [&](const char* run, const char* counter) {
        return reporter.counterMedian(run, counter) / 1024.0;
    };
    const auto kibPerLeaf = [](double gibibytes) { return gibibytes * MiB / LargeLeaves; };
    const char* const opening = "BM_Open100000Leaves";
    const char* const reopening = "BM_Reopen100000Leaves";
    const char* const building = "BM_BuildModel100000Leaves";
    const double open = reporter.median(opening) / 1e3;
    if (open > 0) {
        const double peak = gib(opening, "peak_MiB");
        const double before = gib(opening, "before_MiB");
        std::printf("open %d sequences / 100,000 leaves into an empty window (model, bar, window; "
                    "a fresh process each run): median %.2f s (processor %.2f s), the model alone "
                    "%.2f s (processor %.2f s); peak %.2f GiB, %.1f KiB a leaf (%.1f KiB over the "
                    "%.2f GiB before)\n",
                    LargeSequences, open, reporter.counterMedian(opening, "cpu_s"),
                    reporter.median(building) / 1e3, reporter.cpuMedian(building) / 1e3, peak,
                    kibPerLeaf(peak), kibPerLeaf(peak - before), before);
    }
    const double reopen = reporter.median(reopening) / 1e3;
    if (reopen > 0)
        std::printf("reopen: File > Open of a second application of 100,000 leaves while one is "
                    "shown: median %.2f s (processor %.2f s); resident %.2f GiB before, peak "
                    "%.2f GiB, %.2f GiB after with %.2f GiB of heap in use, %.2f GiB once the free "
                    "memory is handed back\n",
                    reopen, reporter.counterMedian(reopening, "cpu_s"),
                    gib(reopening, "before_MiB"), gib(reopening, "peak_MiB"),
                    gib(reopening, "after_MiB"), gib(reopening, "heap_after_MiB"),
                    gib(reopening, "trimmed_MiB"));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], MeasureOption) == 0)
        return measureOpening(argc, argv);
    rv::MedianCollector reporter;
    rv::runInterleavedWidgetBenchmarks(argc, argv, reporter);
    largeApplications.reset();
    if (!largeRuns.empty()) {
        std::sort(largeRuns.begin(), largeRuns.end());
        const double median = largeRuns[largeRuns.size() / 2];
        std::printf("open 10 sequences / 20,000 leaves (model, bar, window): median %.3f s, "
                    "target %.1f s, ratio %.2f\n",
                    median, TargetSeconds, median / TargetSeconds);
    }
    printLargeOpenings(reporter);
    return 0;
}
