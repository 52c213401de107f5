// The download job over a generated submission of 10,000 documents (about 1 GB) from a local
// folder with the whole queue selected, timed next to "cp -r" of the same tree in the same
// run; and pruning plus writing the index of a 10 MB model. The last line printed is the
// download's ratio against cp.
#include "platform/automation/Currency.h"
#include "platform/xml/XmlDocument.h"
#include "support/WidgetBenchmarkMain.h"
#include "transfer/IndexPruning.h"
#include "transfer/QueuedEntries.h"
#include "transfer/frmDownload.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

// Each queued document gets one Entry holding its href and byte size; Q_INVOKABLE makes GetSize
// and GetHref callable through Qt's meta-object system as well as directly.
class Entry : public QObject {
    Q_OBJECT
public:
    Entry(QString href, qint64 size) : href_(std::move(href)), size_(size) {}
    Q_INVOKABLE rv::Currency GetSize() const { return rv::Currency::fromUnits(size_); }
    Q_INVOKABLE QString GetHref() const { return href_; }

private:
    QString href_;
    qint64 size_;
};

constexpr int DocumentCount = 10000;
constexpr int LargeDocuments = 10;
// 40 MiB is 41,943,040 bytes, so the ten large documents alone write 400 MiB.
constexpr qint64 LargeSize = 40LL * 1024 * 1024;
constexpr int kRuns = 5;

// The generated submission, made once for the whole run.
struct Submission {
    QTemporaryDir root;
    QString source;
    rv::QueuedListItems queue;
    QString model;
    qint64 bytes = 0;

    // The source tree is written under the temporary root, which is removed with the Submission at
    // the end of the program.
    Submission()
    {
        source = root.filePath("source");
        // One seeded buffer of LargeSize bytes is filled once and every file takes a prefix of it,
        // so no document outgrows it and each run writes the same bytes.
        QByteArray noise(LargeSize, Qt::Uninitialized);
        QRandomGenerator generator(42);
        generator.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
        model =
            QStringLiteral("<mirv><revisions><node id=\"R0000\" token=\"0000\" title=\"0000\">");
        for (int i = 0; i < DocumentCount; ++i) {
            // The first ten are large; the rest are 8 KiB plus (i * 7919 % 113) KiB, between 8 and
            // 120 KiB. For example, i = 10 gives 79190 % 113 = 90, so 98 KiB.
            const qint64 size = i < LargeDocuments ? LargeSize : 8 * 1024 + (i * 7919 % 113) * 1024;
            // For example, i = 123 gives "m4/section-023/doc-00123.pdf".
            const QString href = QStringLiteral("m%1/section-%2/doc-%3.pdf")
                                     .arg(i % 5 + 1)
                                     .arg(i % 100, 3, 10, QLatin1Char('0'))
                                     .arg(i, 5, 10, QLatin1Char('0'));
            const QString path = source + QLatin1Char('/') + href;
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(noise.constData(), size) != size)
                qFatal("cannot write %s", qPrintable(path));
            bytes += size;
            const QString id = QString::number(i);
            // Queue ids carry an "L" that the model's leaf ids lack.
            queue.append({QStringLiteral("L") + id, href, QString(), QString::number(size),
                          std::make_shared<Entry>(href, size)});
            model += QStringLiteral("<leaf id=\"%1\" href=\"%2\" filesize=\"%3\"/>")
                         .arg(id, href)
                         .arg(size);
        }
        model += QStringLiteral("</node></revisions></mirv>");
    }
};

Submission& submission()
{
    // The static is built on the first call, before either benchmark's timed loop, so both share
    // one tree and its generation is never timed.
    static Submission generated;
    return generated;
}

void DownloadWholeQueue(benchmark::State& state)
{
    Submission& s = submission();
    rv::XmlDocument model;
    model.validateOnParse = false;
    model.loadXML(s.model);
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh destination and dialog each iteration, made with timing paused, so only the
        // click below is measured.
        QTemporaryDir destination;
        rv::frmDownload dialog;
        dialog.setProperty("DestinationFolder", destination.path());
        dialog.setProperty("SourceFolder", s.source);
        dialog.setProperty("DOMDocument", QVariant::fromValue(model.documentElement()));
        dialog.setProperty("DownloadList", QVariant::fromValue(s.queue));
        // Shown, as the user runs it: painting is part of the job's cost.
        dialog.show();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        // The measured time ends when click() returns.
        dialog.findChild<QPushButton*>("cmStart")->click();
        state.PauseTiming();
        // A run that leaves no index under "0000" is reported as an error rather than as a time.
        if (!QFileInfo::exists(destination.filePath("0000/CTOCindex.xml")))
            state.SkipWithError("the index was not written");
        // Removing the copied files is kept out of the time; timing is resumed before the
        // iteration ends because the library expects it running there.
        destination.remove();
        state.ResumeTiming();
    }
    state.counters["MB"] = double(s.bytes) / 1e6;
    state.counters["files"] = DocumentCount;
}

void CopyTreeWithCp(benchmark::State& state)
{
    Submission& s = submission();
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir destination;
        state.ResumeTiming();
        // QProcess::execute blocks until cp exits and returns its exit code; the tree is copied to
        // a "copy" folder inside the destination.
        const int code = QProcess::execute(
            QStringLiteral("cp"), {QStringLiteral("-r"), s.source, destination.filePath("copy")});
        state.PauseTiming();
        if (code != 0)
            state.SkipWithError("cp -r failed");
        destination.remove();
        state.ResumeTiming();
    }
    state.counters["MB"] = double(s.bytes) / 1e6;
}

// About 10 MB of model: 52,000 documents under 2,000 headings in 10 sequences.
QString tenMegabyteModel()
{
    QString text = QStringLiteral("<mirv>\n <revisions>\n");
    // The id is not reset per sequence, so leaves are numbered 0 to 51,999 across all 10 × 200 ×
    // 26.
    int id = 0;
    for (int sequence = 0; sequence < 10; ++sequence) {
        text += QStringLiteral("  <node id=\"R%1\" token=\"%2\" title=\"%2\" top=\"R%1\">\n")
                    .arg(sequence)
                    .arg(sequence, 4, 10, QLatin1Char('0'));
        for (int heading = 0; heading < 200; ++heading) {
            text += QStringLiteral("   <node id=\"h%1-%2\" title=\"Heading %2\" top=\"R%1\">\n")
                        .arg(sequence)
                        .arg(heading);
            for (int leaf = 0; leaf < 26; ++leaf, ++id)
                text += QStringLiteral(
                            "    <leaf id=\"%1\" href=\"m%2/section/heading-%3/document-%1.pdf\" "
                            "title=\"Document number %1 of the submission\" filesize=\"123456\" "
                            "variation=\"current\" operation=\"new\" thread=\"t%1\"/>\n")
                            .arg(id)
                            .arg(leaf % 5 + 1)
                            .arg(heading);
            text += QStringLiteral("   </node>\n");
        }
        text += QStringLiteral("  </node>\n");
    }
    return text + QStringLiteral(" </revisions>\n</mirv>\n");
}

struct TenMegabyteModel {
    QString text = tenMegabyteModel();
    rv::XmlDocument page;
    QSet<QString> queued;

    TenMegabyteModel()
    {
        page.validateOnParse = false;
        page.loadXML(text);
        // Every third id, 0, 3, up to 51,999, gives 17,334 queued documents, in the "L" form the
        // queue uses.
        for (int id = 0; id < 52000; id += 3)
            queued.insert(QStringLiteral("L%1").arg(id));
    }
};

// The private copy the dialog makes when it is given the model.
void CopyModel10MB(benchmark::State& state)
{
    // The text is generated and parsed once, outside the timed loop.
    TenMegabyteModel model;
    for (auto _ : state) {
        rv::XmlDocument copy = model.page.cloneDocument();
        state.PauseTiming();
        // Freeing the copy is paused so only the clone is measured.
        copy = rv::XmlDocument();
        state.ResumeTiming();
    }
    state.counters["model_MB"] = double(model.text.toUtf8().size()) / 1e6;
}

// What the job does with the copy: prune it and write the index.
void PruneAndWriteIndex10MB(benchmark::State& state)
{
    TenMegabyteModel model;
    QTemporaryDir destination;
    for (auto _ : state) {
        state.PauseTiming();
        rv::XmlDocument copy = model.page.cloneDocument();
        state.ResumeTiming();
        // The leaf id is given the "L" prefix so it matches the queued set.
        const QString xml = rv::PruneDocument(copy.documentElement(), [&](const QString& id) {
            return model.queued.contains(QStringLiteral("L") + id);
        });
        // The same file is written every iteration into the one destination kept for the whole
        // benchmark.
        rv::writeIndexFile(destination.filePath("0009/CTOCindex.xml"), xml);
        state.PauseTiming();
        copy = rv::XmlDocument();
        state.ResumeTiming();
    }
    state.counters["model_MB"] = double(model.text.toUtf8().size()) / 1e6;
}

// Each once per repetition, the repetitions of all interleaved (the default) so that other
// programs' load falls on the download and on cp alike.
void interleavedRuns(benchmark::internal::Benchmark* run)
{
    run->Iterations(1)
        ->Repetitions(kRuns)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

BENCHMARK(CopyTreeWithCp)->Apply(interleavedRuns);
BENCHMARK(DownloadWholeQueue)->Apply(interleavedRuns);
// Without Iterations or Repetitions here, the library chooses how many iterations these two run.
BENCHMARK(CopyModel10MB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PruneAndWriteIndex10MB)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    rv::MedianCollector reporter;
    rv::runInterleavedWidgetBenchmarks(argc, argv, reporter);
    const double download = reporter.median("DownloadWholeQueue");
    const double cp = reporter.median("CopyTreeWithCp");
    // The ratio is printed only when both medians are positive.
    if (download > 0 && cp > 0)
        std::printf("download / cp -r over %d documents (medians of %d runs, %.0f ms / %.0f ms): "
                    "%.2fx\n",
                    DocumentCount, kRuns, download, cp, download / cp);
    return 0;
}

#include "transfer_download_bench.moc"
