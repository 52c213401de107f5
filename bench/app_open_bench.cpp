// Opening an application in the viewer: the model built from the backbones, the bar filled
// and the window shown, for a small application like the sample and for a generated one of
// 10 sequences and 20,000 leaves. The target is 1.5 s for the large one; the last line
// gives its median against that target.
#include "core/ViewerWindow.h"
#include "model/SubmissionModel.h"
#include "support/WidgetBenchmarkMain.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr double TargetSeconds = 1.5;

const char* const ModuleElements[] = {"m2-common-technical-document-summaries", "m3-quality",
                                      "m4-nonclinical-study-reports", "m5-clinical-study-reports"};
const char* const HeadingElements[] = {"m2-2-introduction", "m3-2-body-of-data",
                                       "m4-2-study-reports", "m5-3-clinical-study-reports"};
const char* const ModuleFolders[] = {"m2", "m3", "m4", "m5"};

void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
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
            for (int l = m; l < leavesPerSequence; l += 4) {
                const bool replaces = s > 0 && l % 10 == 0;
                const QString id = QStringLiteral("s%1l%2").arg(s).arg(l);
                const QString href =
                    QStringLiteral("%1/doc-%2.pdf").arg(QLatin1String(ModuleFolders[m])).arg(l);
                writeFile(application + u'/' + number + u'/' + href, "%PDF-1.4\n");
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

} // namespace

int main(int argc, char** argv)
{
    const int result = rv::runWidgetBenchmarks(argc, argv);
    if (!largeRuns.empty()) {
        std::sort(largeRuns.begin(), largeRuns.end());
        const double median = largeRuns[largeRuns.size() / 2];
        std::printf("open 10 sequences / 20,000 leaves (model, bar, window): median %.3f s, "
                    "target %.1f s, ratio %.2f\n",
                    median, TargetSeconds, median / TargetSeconds);
    }
    return result;
}
