// Building the submission model of a large application, next to libxml2 only parsing the
// same backbones: the model's own work (lifecycle, titles, file sizes, three trees) must stay
// within twice the parse. The heap each keeps a leaf is printed beside it; the last line
// printed is the ratio of the times.
#include "model/SubmissionModel.h"
#include "support/BenchmarkMedians.h"
#include "support/DisposalWait.h"
#include "support/ProcessUsage.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <libxml/parser.h>
#include <memory>
#include <vector>

namespace {

constexpr int kSequences = 10;
constexpr int kLeavesPerSequence = 2000;
constexpr int kRuns = 15;

void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(path.left(path.lastIndexOf(u'/')));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
}

// Headings a leaf can sit under, outermost first, and the folder of its documents.
struct Place {
    const char* open;
    const char* close;
    const char* folder;
};

const Place kPlaces[] = {
    {"<m2-common-technical-document-summaries><m2-5-clinical-overview>",
     "</m2-5-clinical-overview></m2-common-technical-document-summaries>", "m2/25-clin-over"},
    {"<m3-quality><m3-2-body-of-data><m3-2-s-drug-substance substance=\"Example\" "
     "manufacturer=\"Maker\"><m3-2-s-1-general-information><m3-2-s-1-1-nomenclature>",
     "</m3-2-s-1-1-nomenclature></m3-2-s-1-general-information></m3-2-s-drug-substance>"
     "</m3-2-body-of-data></m3-quality>",
     "m3/32-body-data/32s-drug-sub/example-maker/32s1-gen-info"},
    {"<m4-nonclinical-study-reports><m4-2-study-reports><m4-2-1-pharmacology>"
     "<m4-2-1-1-primary-pharmacodynamics>",
     "</m4-2-1-1-primary-pharmacodynamics></m4-2-1-pharmacology></m4-2-study-reports>"
     "</m4-nonclinical-study-reports>",
     "m4/42-stud-rep/421-pharmacol/4211-prim-pd"},
    {"<m5-clinical-study-reports><m5-3-clinical-study-reports>"
     "<m5-3-1-reports-of-biopharmaceutic-studies><m5-3-1-1-bioavailability-study-reports>",
     "</m5-3-1-1-bioavailability-study-reports></m5-3-1-reports-of-biopharmaceutic-studies>"
     "</m5-3-clinical-study-reports></m5-clinical-study-reports>",
     "m5/53-clin-stud-rep/531-rep-biopharm-stud/5311-ba-stud-rep"},
};

// Ten sequences of 2000 documents each: the first all new, the later ones half new, a
// third replacing and the rest appending to documents of the sequence before.
class GeneratedApplication {
public:
    GeneratedApplication()
    {
        for (int sequence = 0; sequence < kSequences; ++sequence)
            writeSequence(sequence);
    }
    QString folder() const { return dir_.path() + QStringLiteral("/app"); }
    const QStringList& backbones() const { return backbones_; }

private:
    void writeSequence(int sequence)
    {
        const QString number = QStringLiteral("%1").arg(sequence, 4, 10, QChar(u'0'));
        const QString base = folder() + u'/' + number;
        QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<!DOCTYPE ectd:ectd SYSTEM \"util/dtd/ich-ectd-3-2.dtd\">\n"
                         "<ectd:ectd xmlns:ectd=\"http://www.ich.org/ectd\" "
                         "xmlns:xlink=\"http://www.w3c.org/1999/xlink\" dtd-version=\"3.2\">\n";
        const int perPlace = kLeavesPerSequence / 4;
        for (const Place& place : kPlaces) {
            xml += place.open;
            xml += '\n';
            for (int i = 0; i < perPlace; ++i) {
                const int slot = static_cast<int>(&place - kPlaces) * perPlace + i;
                if (i % 50 == 0)
                    xml += (i ? "</node-extension>" : "") +
                           QByteArray("<node-extension><title>Study ") +
                           QByteArray::number(i / 50) + "</title>\n";
                const QByteArray file =
                    QByteArray(place.folder) + "/doc-" + QByteArray::number(slot) + ".pdf";
                writeFile(base + u'/' + QString::fromLatin1(file), "%PDF-1.4 generated\n");
                QByteArray operation = "new";
                QByteArray modified;
                if (sequence > 0 && slot % 10 < 5) {
                    operation = slot % 10 < 3 ? "replace" : "append";
                    modified =
                        " modified-file=\"../" +
                        QStringLiteral("%1").arg(sequence - 1, 4, 10, QChar(u'0')).toLatin1() +
                        "/index.xml#d" + QByteArray::number(slot) + "\"";
                }
                xml += "<leaf ID=\"d" + QByteArray::number(slot) + "\" operation=\"" + operation +
                       "\"" + modified + " xlink:href=\"" + file +
                       "\" checksum=\"0123456789abcdef0123456789abcdef\" checksum-type=\"md5\" "
                       "application-version=\"PDF 1.4\"><title>Document " +
                       QByteArray::number(slot) + " of sequence " + number.toLatin1() +
                       "</title></leaf>\n";
            }
            xml += "</node-extension>";
            xml += place.close;
            xml += '\n';
        }
        xml += "</ectd:ectd>\n";
        writeFile(base + QStringLiteral("/index.xml"), xml);
        backbones_ << base + QStringLiteral("/index.xml");
    }

    QTemporaryDir dir_;
    QStringList backbones_;
};

std::unique_ptr<GeneratedApplication> generated;

const GeneratedApplication& application()
{
    if (!generated)
        generated = std::make_unique<GeneratedApplication>();
    return *generated;
}

// The model is what the caller keeps, so freeing it is not timed; both sides free the
// backbones they parse. Freeing a large tree leaves the allocator a pile of small free blocks
// that it sorts through at its next large allocation: that belongs to the freeing, so one
// large allocation made untimed does it (without handing the memory back to the system,
// which a program that keeps running would not do either).
void settleAllocator()
{
    benchmark::DoNotOptimize(std::make_unique<char[]>(size_t(1) << 20).get());
}

void BuildModel20000Leaves(benchmark::State& state)
{
    const GeneratedApplication& app = application();
    for (auto _ : state) {
        auto model =
            std::make_unique<rv::SubmissionModel>(rv::buildSubmissionModel(app.folder(), nullptr));
        if (!model->ok() || !model->problems.isEmpty())
            state.SkipWithError("the generated application did not build cleanly");
        state.PauseTiming();
        model.reset();
        settleAllocator();
        state.ResumeTiming();
    }
}

void ParseBackbonesWithLibxml2(benchmark::State& state)
{
    const GeneratedApplication& app = application();
    for (auto _ : state) {
        for (const QString& backbone : app.backbones()) {
            xmlDocPtr doc =
                xmlReadFile(QFile::encodeName(backbone).constData(), nullptr, XML_PARSE_NONET);
            if (!doc)
                state.SkipWithError("libxml2 could not parse a backbone");
            xmlFreeDoc(doc);
        }
        state.PauseTiming();
        settleAllocator();
        state.ResumeTiming();
    }
}

// Each once per repetition, the repetitions of both interleaved (the default) so that other
// programs' load falls on both alike. The model is built on all cores and the parse on one,
// so a busy machine slows the model more; CPU time, of every thread, sways less.
void interleavedRuns(benchmark::internal::Benchmark* run)
{
    run->Iterations(1)
        ->Repetitions(kRuns)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond)
        ->MeasureProcessCPUTime()
        ->UseRealTime();
}

BENCHMARK(BuildModel20000Leaves)->Apply(interleavedRuns);
BENCHMARK(ParseBackbonesWithLibxml2)->Apply(interleavedRuns);

// The heap the model keeps, and how many leaf elements and attributes it holds, beside the
// heap libxml2's own trees of the same backbones keep: measured once, untimed, with what
// either leaves to the background disposal freed first.
void printHeapPerLeaf()
{
    const GeneratedApplication& app = application();
    const double leaves = double(kSequences) * kLeavesPerSequence;
    rv::waitForBackgroundDisposal();
    long long before = rv::heapInUse();
    auto model =
        std::make_unique<rv::SubmissionModel>(rv::buildSubmissionModel(app.folder(), nullptr));
    rv::waitForBackgroundDisposal();
    const long long modelHeap = rv::heapInUse() - before;
    const auto leafElements = model->document.selectNodes(QStringLiteral("//leaf")).size();
    const auto leafAttributes = model->document.selectNodes(QStringLiteral("//leaf/@*")).size();
    model.reset();
    rv::waitForBackgroundDisposal();

    before = rv::heapInUse();
    std::vector<xmlDocPtr> trees;
    for (const QString& backbone : app.backbones())
        trees.push_back(
            xmlReadFile(QFile::encodeName(backbone).constData(), nullptr, XML_PARSE_NONET));
    const long long plainHeap = rv::heapInUse() - before;
    for (xmlDocPtr tree : trees)
        xmlFreeDoc(tree);

    std::printf("model: %.2f leaf elements and %.1f leaf attributes a backbone leaf\n",
                double(leafElements) / leaves, double(leafAttributes) / leaves);
    std::printf("heap kept a leaf, model / plain libxml2 trees of the same backbones (%.0f "
                "leaves, %.1f MiB / %.1f MiB): %.0f B / %.0f B: %.2fx\n",
                leaves, double(modelHeap) / (1 << 20), double(plainHeap) / (1 << 20),
                double(modelHeap) / leaves, double(plainHeap) / leaves,
                double(modelHeap) / double(plainHeap));
}

} // namespace

int main(int argc, char** argv)
{
    rv::MedianCollector reporter;
    rv::runInterleavedBenchmarks(argc, argv, reporter);
    if (reporter.median("BuildModel20000Leaves") > 0)
        printHeapPerLeaf();
    generated.reset();
    const double build = reporter.median("BuildModel20000Leaves");
    const double parse = reporter.median("ParseBackbonesWithLibxml2");
    const double buildCpu = reporter.cpuMedian("BuildModel20000Leaves");
    const double parseCpu = reporter.cpuMedian("ParseBackbonesWithLibxml2");
    if (buildCpu > 0 && parseCpu > 0)
        std::printf("model build / libxml2 parse, CPU time of all threads (medians %.1f ms / "
                    "%.1f ms): %.2fx\n",
                    buildCpu, parseCpu, buildCpu / parseCpu);
    if (build > 0 && parse > 0)
        std::printf("model build / libxml2 parse (medians %.1f ms / %.1f ms): %.2fx (target at "
                    "most 2x)\n",
                    build, parse, build / parse);
    return 0;
}
