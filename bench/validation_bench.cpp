// Validating a generated sequence next to md5sum over the same files, and the cost per
// document as the sequence grows. The runs of the two are interleaved, so that a change in
// the machine's load meets both; the last line printed is the ratio of their medians. The
// data lives in a temporary folder that is removed when the program ends.
#include "platform/Environment.h"
#include "shared/MessageHandler.h"
#include "support/BenchmarkMedians.h"
#include "validation/PlacementRules.h"
#include "validation/SequenceValidator.h"
#include "validation/ValidationLog.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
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
            leaves[section] +=
                leaf(QStringLiteral("d%1").arg(i), href, write(href, document(i, size)));
            bytes_ += size;
            paths_ << sequence + u'/' + href;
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

const GeneratedSequence& largeSequence()
{
    if (!generatedLarge)
        generatedLarge = std::make_unique<GeneratedSequence>(10000, mixedSize);
    return *generatedLarge;
}

bool validate(const GeneratedSequence& sequence)
{
    QTemporaryDir logs;
    MessageHandler logger;
    logger.SetLogFilePath(logs.path());
    ValidationLog log([&] { return &logger; });
    PlacementRules rules(log, libraryFolder() + QStringLiteral("/file_organization.xml"));
    SequenceValidator engine(log, rules);
    return engine.ValidateSubmission(sequence.backbone());
}

void ValidateSequence10000Documents(benchmark::State& state)
{
    const GeneratedSequence& sequence = largeSequence();
    for (auto _ : state)
        if (!validate(sequence))
            state.SkipWithError("the generated sequence did not validate");
    state.SetBytesProcessed(state.iterations() * sequence.bytes());
    state.counters["documents"] = static_cast<double>(sequence.documents().size());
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

// Small documents only: the cost per document must stay the same as the count grows. Each
// count's sequence is made once, whichever repetition comes first.
std::map<int, std::unique_ptr<GeneratedSequence>> generatedSmall;

void ValidateSmallDocuments(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    std::unique_ptr<GeneratedSequence>& sequence = generatedSmall[count];
    if (!sequence)
        sequence = std::make_unique<GeneratedSequence>(
            count, [](int index) { return 512 + index % 1024; });
    for (auto _ : state)
        if (!validate(*sequence))
            state.SkipWithError("the generated sequence did not validate");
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

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<char*> arguments = interleavedArguments(argc, argv);
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    MedianCollector reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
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
    return 0;
}
