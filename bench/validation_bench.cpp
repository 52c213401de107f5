// Validating a generated sequence next to md5sum over the same files, and the cost per
// document as the sequence grows: 10,000 documents of mixed sizes (about 2 GB) and up to
// 50,000 small ones. The peer is "md5sum -c" split over as many processes as there are cores;
// a single md5sum is measured too. While validating, the window's thread is timed between
// the moments it looks at its messages. The runs of all are interleaved, so that a change in
// the machine's load meets all alike; the last lines printed are the ratios of the medians
// against the parallel peer, one a set. The data lives in a temporary folder that is removed
// when the program ends.
#include "platform/automation/Environment.h"
#include "shared/MessageHandler.h"
#include "support/ProcessUsage.h"
#include "support/WidgetBenchmarkMain.h"
#include "validation/PlacementRules.h"
#include "validation/SequenceValidator.h"
#include "validation/ValidationLog.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <time.h>
#include <utility>
#include <vector>

namespace {

using namespace rv;

struct Section {
    const char* open;
    const char* close;
    const char* folder;
};

// Sections spread over two modules, with their folders from the organization file.
const Section kSections[] = {
    {"<m2-2-introduction>", "</m2-2-introduction>", "m2/22-intro"},
    {"<m2-4-nonclinical-overview>", "</m2-4-nonclinical-overview>", "m2/24-nonclin-over"},
    {"<m2-5-clinical-overview>", "</m2-5-clinical-overview>", "m2/25-clin-over"},
};
const Section kModule5 = {"<m5-clinical-study-reports><m5-3-clinical-study-reports>"
                          "<m5-3-7-case-report-forms-and-individual-patient-listings>",
                          "</m5-3-7-case-report-forms-and-individual-patient-listings>"
                          "</m5-3-clinical-study-reports></m5-clinical-study-reports>",
                          "m5/53-clin-stud-rep/537-crf-ipl"};

// From the build, not from __FILE__: the compiler cache may make that relative.
QString ectdFolder()
{
    return QStringLiteral(RV_ECTD_DIR);
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A sequence "app/0000" with an EU Module 1 and `count` documents of the given sizes.
class GeneratedSequence {
public:
    GeneratedSequence(int count, const std::function<qint64(int)>& sizeOf)
    {
        QRandomGenerator random(42);
        noise_.resize(4 << 20);
        for (qsizetype i = 0; i < noise_.size(); i += 4) {
            const quint32 word = random.generate();
            std::memcpy(noise_.data() + i, &word, 4);
        }
        const QString sequence = folder();
        for (const char* dtd :
             {"ich-ectd-3-2.dtd", "eu-regional.dtd", "eu-envelope.mod", "eu-leaf.mod"})
            write(QStringLiteral("util/dtd/") + QLatin1String(dtd),
                  readAll(ectdFolder() + u'/' + QLatin1String(dtd)));

        const QString cover = QStringLiteral("10-cover/fr/cover.pdf");
        const QString coverMd5 = write(QStringLiteral("m1/eu/") + cover, QByteArray("%PDF-1.4"));
        const QString regional =
            QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE eu:eu-backbone SYSTEM "
                           "\"../../util/dtd/eu-regional.dtd\">\n<eu:eu-backbone "
                           "xmlns:eu=\"http://europa.eu.int\" "
                           "xmlns:xlink=\"http://www.w3c.org/1999/xlink\" dtd-version=\"3.1\">"
                           "<eu-envelope><envelope country=\"fr\"><identifier>x</identifier>"
                           "<submission type=\"maa\"><procedure-tracking><number>1</number>"
                           "</procedure-tracking></submission><submission-unit type=\"initial\"/>"
                           "<applicant>A</applicant><agency code=\"FR-ANSM\"/>"
                           "<procedure type=\"national\"/><invented-name>N</invented-name>"
                           "<sequence>0000</sequence><related-sequence>0000</related-sequence>"
                           "<submission-description>d</submission-description></envelope>"
                           "</eu-envelope><m1-eu><m1-0-cover><specific country=\"fr\">") +
            leaf(QStringLiteral("cover"), cover, coverMd5) +
            QStringLiteral("</specific></m1-0-cover></m1-eu></eu:eu-backbone>\n");
        const QString regionalMd5 =
            write(QStringLiteral("m1/eu/eu-regional.xml"), regional.toUtf8());

        std::map<const Section*, QString> leaves;
        for (int i = 0; i < count; ++i) {
            const Section* section = i % 4 == 3 ? &kModule5 : &kSections[i % 3];
            const QString href = QLatin1String(section->folder) +
                                 QStringLiteral("/doc-%1.pdf").arg(i, 6, 10, QChar(u'0'));
            const qint64 size = sizeOf(i);
            const QString md5 = write(href, document(i, size));
            leaves[section] += leaf(QStringLiteral("d%1").arg(i), href, md5);
            bytes_ += size;
            paths_ << sequence + u'/' + href;
            checks_ << md5 + QStringLiteral("  ") + paths_.last() + u'\n';
        }
        QString modules =
            QStringLiteral("<m1-administrative-information-and-prescribing-information>") +
            leaf(QStringLiteral("m1"), QStringLiteral("m1/eu/eu-regional.xml"), regionalMd5) +
            QStringLiteral("</m1-administrative-information-and-prescribing-information>"
                           "<m2-common-technical-document-summaries>");
        for (const Section& section : kSections)
            modules +=
                QLatin1String(section.open) + leaves[&section] + QLatin1String(section.close);
        modules += QStringLiteral("</m2-common-technical-document-summaries>") +
                   QLatin1String(kModule5.open) + leaves[&kModule5] + QLatin1String(kModule5.close);
        const QString backbone =
            QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE ectd:ectd SYSTEM "
                           "\"util/dtd/ich-ectd-3-2.dtd\">\n<ectd:ectd "
                           "xmlns:ectd=\"http://www.ich.org/ectd\" "
                           "xmlns:xlink=\"http://www.w3c.org/1999/xlink\" dtd-version=\"3.2\">") +
            modules + QStringLiteral("</ectd:ectd>\n");
        write(QStringLiteral("index-md5.txt"),
              write(QStringLiteral("index.xml"), backbone.toUtf8()).toLatin1());
    }

    QString folder() const { return dir_.path() + QStringLiteral("/app/0000"); }
    QString backbone() const { return folder() + QStringLiteral("/index.xml"); }
    const QStringList& documents() const { return paths_; }
    qint64 bytes() const { return bytes_; }

    // The documents' checksums as "md5sum -c" reads them, in this many lists of about as many
    // documents each, written once beside the application folder (inside it they would be
    // files no backbone names).
    const QStringList& checksumLists(int parts)
    {
        QStringList& lists = checksumLists_[parts];
        if (!lists.isEmpty())
            return lists;
        const qsizetype each = (checks_.size() + parts - 1) / parts;
        for (int part = 0; part < parts; ++part) {
            const QString path =
                dir_.path() + QStringLiteral("/md5sum-%1-%2.txt").arg(parts).arg(part);
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) ||
                file.write(checks_.mid(part * each, each).join(QString()).toUtf8()) < 0)
                qFatal("cannot write %s", qPrintable(path));
            lists << path;
        }
        return lists;
    }

private:
    static QString leaf(const QString& id, const QString& href, const QString& md5)
    {
        return QStringLiteral("<leaf ID=\"%1\" operation=\"new\" checksum-type=\"md5\" "
                              "checksum=\"%2\" xlink:href=\"%3\"><title>%1</title></leaf>")
            .arg(id, md5, href);
    }

    // Distinct contents: a header naming the document, then noise from a varying offset.
    QByteArray document(int index, qint64 size) const
    {
        QByteArray bytes = QByteArray("%PDF-1.4 document ") + QByteArray::number(index) + '\n';
        const qsizetype start = (index * 7919) % (noise_.size() / 2);
        while (bytes.size() < size) {
            const qsizetype take = std::min<qsizetype>(size - bytes.size(), noise_.size() - start);
            bytes.append(noise_.constData() + start, take);
        }
        bytes.truncate(size);
        return bytes;
    }

    // Writes the file and returns its MD5.
    QString write(const QString& relative, const QByteArray& content)
    {
        const QString path = folder() + u'/' + relative;
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            qFatal("cannot write %s", qPrintable(path));
        return QString::fromLatin1(
            QCryptographicHash::hash(content, QCryptographicHash::Md5).toHex());
    }

    QTemporaryDir dir_;
    QByteArray noise_;
    QStringList paths_;
    QStringList checks_; // "checksum  path" lines
    std::map<int, QStringList> checksumLists_;
    qint64 bytes_ = 0;
};

// Mixed sizes averaging about 200 KB: many small documents, some large ones.
qint64 mixedSize(int index)
{
    switch (index % 20) {
    case 0:
        return 1800 * 1024 + index % 1000;
    case 1:
    case 2:
        return 600 * 1024 + index % 997;
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
        return 160 * 1024 + index % 991;
    default:
        return 16 * 1024 + index % 983;
    }
}

std::unique_ptr<GeneratedSequence> generatedLarge;

GeneratedSequence& largeSequence()
{
    if (!generatedLarge)
        generatedLarge = std::make_unique<GeneratedSequence>(10000, mixedSize);
    return *generatedLarge;
}

// Small documents only: the cost per document must stay the same as the count grows. Each
// count's sequence is made once, whichever repetition comes first.
std::map<int, std::unique_ptr<GeneratedSequence>> generatedSmall;

GeneratedSequence& smallSequence(int count)
{
    std::unique_ptr<GeneratedSequence>& sequence = generatedSmall[count];
    if (!sequence)
        sequence = std::make_unique<GeneratedSequence>(
            count, [](int index) { return 512 + index % 1024; });
    return *sequence;
}

int cores()
{
    return static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
}

// The intervals between the moments a thread looks at its messages, on one clock: from the
// start to the first look, the longest between two looks, and from the last look to the end.
class LookIntervals {
public:
    void start(qint64 now)
    {
        start_ = last_ = now;
        first_ = between_ = final_ = 0;
        looked_ = false;
    }

    void looked(qint64 now)
    {
        if (!looked_)
            first_ = now - start_;
        else
            between_ = std::max(between_, now - last_);
        looked_ = true;
        last_ = now;
    }

    // Without a single look, the whole run is the wait before the first one as well.
    void stop(qint64 now)
    {
        final_ = now - last_;
        if (!looked_)
            first_ = final_;
    }

    qint64 first() const { return first_; }
    qint64 between() const { return between_; }
    qint64 afterLast() const { return final_; }
    qint64 longest() const { return std::max({first_, between_, final_}); }

private:
    qint64 start_ = 0;
    qint64 last_ = 0;
    qint64 first_ = 0;
    qint64 between_ = 0;
    qint64 final_ = 0;
    bool looked_ = false;
};

// How long the window's thread goes without looking at its messages: a timer due at once
// runs each time it looks, and an interval between two runs is a time a click or a repaint
// would have waited. Kept in real time, which is what a user waits, and in the thread's own
// processor time, which other programs on a busy machine do not lengthen.
class AnswerGaps {
public:
    AnswerGaps()
    {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            ++answers_;
            real_.looked(clock_.nsecsElapsed());
            processor_.looked(threadNanoseconds());
        });
    }

    void start()
    {
        answers_ = 0;
        clock_.start();
        real_.start(0);
        processor_.start(threadNanoseconds());
        timer_.start();
    }

    void stop()
    {
        real_.stop(clock_.nsecsElapsed());
        processor_.stop(threadNanoseconds());
        timer_.stop();
    }

    const LookIntervals& real() const { return real_; }
    const LookIntervals& processor() const { return processor_; }
    qint64 answers() const { return answers_; }

private:
    static qint64 threadNanoseconds()
    {
        timespec now{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
    }

    QTimer timer_;
    QElapsedTimer clock_;
    LookIntervals real_;
    LookIntervals processor_;
    qint64 answers_ = 0;
};

// A validation as the window runs one, its log and rules made beforehand.
class Validation {
public:
    Validation()
    {
        logger_.SetLogFilePath(logs_.path());
        rules_ = std::make_unique<PlacementRules>(log_, OrganizationFile::besideLibrary());
        engine_ = std::make_unique<SequenceValidator>(log_, *rules_);
    }

    bool run(const GeneratedSequence& sequence)
    {
        return engine_->ValidateSubmission(sequence.backbone());
    }

private:
    QTemporaryDir logs_;
    MessageHandler logger_;
    ValidationLog log_{[this] { return &logger_; }};
    std::unique_ptr<PlacementRules> rules_;
    std::unique_ptr<SequenceValidator> engine_;
};

// One validation a repetition, with the window thread's gaps and the processor time of all
// its threads beside the time.
void timeValidation(benchmark::State& state, const GeneratedSequence& sequence)
{
    AnswerGaps gaps;
    double cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto validation = std::make_unique<Validation>();
        state.ResumeTiming();
        const double cpuBefore = cpuSecondsWithChildren();
        gaps.start();
        const bool valid = validation->run(sequence);
        gaps.stop();
        cpu += cpuSecondsWithChildren() - cpuBefore;
        if (!valid)
            state.SkipWithError("the generated sequence did not validate");
        state.PauseTiming();
        validation.reset();
        state.ResumeTiming();
    }
    const double documents = static_cast<double>(sequence.documents().size());
    state.counters["documents"] = documents;
    state.counters["cpu_ms"] = cpu * 1e3;
    const auto milliseconds = [](qint64 nanoseconds) { return double(nanoseconds) / 1e6; };
    for (const auto& [clock, intervals] :
         {std::pair{"", &gaps.real()}, std::pair{"cpu_", &gaps.processor()}}) {
        const std::string prefix = clock;
        state.counters[prefix + "gap_ms"] = milliseconds(intervals->longest());
        state.counters[prefix + "first_gap_ms"] = milliseconds(intervals->first());
        state.counters[prefix + "between_gap_ms"] = milliseconds(intervals->between());
        state.counters[prefix + "final_gap_ms"] = milliseconds(intervals->afterLast());
    }
    state.counters["answers_per_doc"] = static_cast<double>(gaps.answers()) / documents;
}

// md5sum checking the same documents, split over that many processes at once.
void timeMd5sumCheck(benchmark::State& state, GeneratedSequence& sequence, int processes)
{
    const QStringList& lists = sequence.checksumLists(processes);
    double cpu = 0;
    for (auto _ : state) {
        const double cpuBefore = cpuSecondsWithChildren();
        std::vector<std::unique_ptr<QProcess>> running;
        for (const QString& list : lists) {
            auto md5sum = std::make_unique<QProcess>();
            md5sum->setStandardOutputFile(QProcess::nullDevice());
            md5sum->start(QStringLiteral("md5sum"),
                          {QStringLiteral("-c"), QStringLiteral("--quiet"), list});
            running.push_back(std::move(md5sum));
        }
        for (const auto& md5sum : running)
            if (!md5sum->waitForFinished(-1) || md5sum->exitStatus() != QProcess::NormalExit ||
                md5sum->exitCode() != 0)
                state.SkipWithError("md5sum -c failed");
        cpu += cpuSecondsWithChildren() - cpuBefore;
    }
    state.SetBytesProcessed(state.iterations() * sequence.bytes());
    state.counters["documents"] = static_cast<double>(sequence.documents().size());
    state.counters["processes"] = processes;
    state.counters["cpu_ms"] = cpu * 1e3;
}

void ValidateSequence10000Documents(benchmark::State& state)
{
    const GeneratedSequence& sequence = largeSequence();
    timeValidation(state, sequence);
    state.SetBytesProcessed(state.iterations() * sequence.bytes());
}
BENCHMARK(ValidateSequence10000Documents)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->UseRealTime();

void Md5sumSameDocuments(benchmark::State& state)
{
    const GeneratedSequence& sequence = largeSequence();
    const QStringList& files = sequence.documents();
    for (auto _ : state) {
        for (qsizetype at = 0; at < files.size(); at += 2000) {
            QProcess md5sum;
            md5sum.setStandardOutputFile(QProcess::nullDevice());
            md5sum.start(QStringLiteral("md5sum"), files.mid(at, 2000));
            if (!md5sum.waitForFinished(-1) || md5sum.exitCode() != 0)
                state.SkipWithError("md5sum failed");
        }
    }
    state.SetBytesProcessed(state.iterations() * sequence.bytes());
}
BENCHMARK(Md5sumSameDocuments)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->UseRealTime();

void ParallelMd5sumCheck10000Documents(benchmark::State& state)
{
    timeMd5sumCheck(state, largeSequence(), cores());
}
BENCHMARK(ParallelMd5sumCheck10000Documents)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->UseRealTime();

void ValidateSmallDocuments(benchmark::State& state)
{
    timeValidation(state, smallSequence(static_cast<int>(state.range(0))));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(ValidateSmallDocuments)
    ->Arg(12500)
    ->Arg(25000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseRealTime()
    ->Complexity(benchmark::oN);

// The small documents checked by one md5sum (argument 1) and by one a core (argument 0).
void Md5sumCheckSmallDocuments(benchmark::State& state)
{
    const int processes = state.range(1) > 0 ? static_cast<int>(state.range(1)) : cores();
    timeMd5sumCheck(state, smallSequence(static_cast<int>(state.range(0))), processes);
}
BENCHMARK(Md5sumCheckSmallDocuments)
    ->Args({50000, 0})
    ->Args({50000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseRealTime();

// What the window's thread and the processor did while validating a set.
void printValidationUsage(const MedianCollector& reporter, const std::string& validation,
                          const std::string& peer, const char* set)
{
    const double real = reporter.median(validation);
    const double cpu = reporter.counterMedian(validation, "cpu_ms");
    const double peerCpu = reporter.counterMedian(peer, "cpu_ms");
    if (real <= 0 || cpu <= 0)
        return;
    for (const auto& [clock, prefix] :
         {std::pair{"real time", ""}, std::pair{"its processor time", "cpu_"}}) {
        const auto gap = [&](const char* counter) {
            return reporter.counterMedian(validation, prefix + std::string(counter));
        };
        std::printf("window thread while validating %s, in %s (medians): longest gap without an "
                    "answer %.0f ms (before the first answer %.0f ms, between two answers %.0f "
                    "ms, after the last %.0f ms)\n",
                    set, clock, gap("gap_ms"), gap("first_gap_ms"), gap("between_gap_ms"),
                    gap("final_gap_ms"));
    }
    std::printf("window thread while validating %s: %.2f answers a document (median)\n", set,
                reporter.counterMedian(validation, "answers_per_doc"));
    if (peerCpu > 0)
        std::printf("processor time, validation / parallel md5sum -c over %s (medians %.0f ms / "
                    "%.0f ms): %.2fx; validation used %.1f of %d cores\n",
                    set, cpu, peerCpu, cpu / peerCpu, cpu / real, cores());
}

void printRatio(const MedianCollector& reporter, const std::string& validation,
                const std::string& peer, const char* set, const char* target)
{
    const double ours = reporter.median(validation);
    const double theirs = reporter.median(peer);
    if (ours > 0 && theirs > 0)
        std::printf("validation / parallel md5sum -c over %s (medians %.0f ms / %.0f ms, %d "
                    "processes): %.2fx (target at most %s)\n",
                    set, ours, theirs, cores(), ours / theirs, target);
}

} // namespace

int main(int argc, char** argv)
{
    MedianCollector reporter;
    runInterleavedWidgetBenchmarks(argc, argv, reporter);
    generatedLarge.reset();
    generatedSmall.clear();
    const double small = reporter.median("ValidateSmallDocuments/12500");
    const double large = reporter.median("ValidateSmallDocuments/50000");
    if (small > 0 && large > 0)
        std::printf("small documents, time per document at 50000 / at 12500 (medians %.0f ms / "
                    "%.0f ms): %.2f (linear: 1.00)\n",
                    large, small, (large / 50000) / (small / 12500));
    const double validation = reporter.median("ValidateSequence10000Documents");
    const double md5sum = reporter.median("Md5sumSameDocuments");
    if (validation > 0 && md5sum > 0)
        std::printf("validation / md5sum over 10000 documents (medians %.0f ms / %.0f ms): "
                    "%.2fx (target at most 0.35x)\n",
                    validation, md5sum, validation / md5sum);
    const double single = reporter.median("Md5sumCheckSmallDocuments/50000/1");
    if (large > 0 && single > 0)
        std::printf("validation / one md5sum -c over 50000 small documents (medians %.0f ms / "
                    "%.0f ms): %.2fx\n",
                    large, single, large / single);
    printValidationUsage(reporter, "ValidateSequence10000Documents",
                         "ParallelMd5sumCheck10000Documents", "10000 documents");
    printValidationUsage(reporter, "ValidateSmallDocuments/50000",
                         "Md5sumCheckSmallDocuments/50000/0", "50000 small documents");
    printRatio(reporter, "ValidateSequence10000Documents", "ParallelMd5sumCheck10000Documents",
               "10000 documents", "1.5x");
    printRatio(reporter, "ValidateSmallDocuments/50000", "Md5sumCheckSmallDocuments/50000/0",
               "50000 small documents", "3x");
    return 0;
}
