// The basic search in the contents of 2,000 generated PDF files of six pages each, a phrase
// in 1 % of them, through the document list as the user starts it, next to "pdfgrep -l -i"
// over the same files, the repetitions of the two interleaved. The last line printed is the
// search's median time over pdfgrep's.
#include "doclist/MIRVVList.h"
#include "platform/widgets/KeyedListView.h"
#include "platform/xml/XmlDocument.h"
#include "search/frmBasicSearch.h"
#include "shared/StartupTables.h"
#include "support/BenchmarkMedians.h"
#include "support/DocListHarness.h"
#include "support/ScriptedModalDriver.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

// The generated set is fixed: 2,000 files of 6 pages with 40 lines each, so every search reads
// 12,000 pages and 480,000 text lines.
constexpr int kDocuments = 2000;
// Document d holds the phrase when d % 100 == 0, so the hits are documents 0, 100, …, 1900: twenty
// in all.
constexpr int kHitEvery = 100;
constexpr int kPages = 6;
constexpr int kLinesPerPage = 40;
constexpr int kRuns = 5;
const QString kPhrase = QStringLiteral("Stability Indicating Method");

// A PDF file of kPages pages of text in a standard font, written directly: QPdfWriter would
// take longer to write the files than the searches take to read them.
QByteArray pdfFile(int document, bool withPhrase)
{
    QByteArray pdf = "%PDF-1.4\n";
    std::vector<qsizetype> offsets;
    // Objects are numbered from 1 in the order of the calls, and each offset is taken before the
    // object is written. That order fixes the references below: 1 catalog, 2 pages, 3 font, then 4
    // + 2p for page p and 5 + 2p for its content.
    const auto object = [&](const QByteArray& body) {
        offsets.push_back(pdf.size());
        pdf += QByteArray::number(qsizetype(offsets.size())) + " 0 obj\n" + body + "\nendobj\n";
    };
    QByteArray kids;
    for (int page = 0; page < kPages; ++page)
        kids += QByteArray::number(4 + 2 * page) + " 0 R ";
    object("<< /Type /Catalog /Pages 2 0 R >>");
    object("<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(kPages) + " >>");
    object("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    for (int page = 0; page < kPages; ++page) {
        // The text uses font F1 at 10 points with a 14-point leading and starts at y = 750. The
        // 40th line lands at 750 − 39 × 14 = 204, which is still on the 792-point page.
        QByteArray text = "BT /F1 10 Tf 14 TL 50 750 Td\n";
        for (int line = 0; line < kLinesPerPage; ++line) {
            // The phrase sits only on page index 3 (the fourth page), at line index 20.
            const bool phraseHere = withPhrase && page == kPages / 2 && line == kLinesPerPage / 2;
            text += "(" +
                    (phraseHere ? "Validation of the " + kPhrase.toLatin1() + " for the assay"
                                : "Document " + QByteArray::number(document) + " page " +
                                      QByteArray::number(page + 1) + " line " +
                                      QByteArray::number(line + 1) +
                                      ": batch analyses and release limits of the product") +
                    ") Tj T*\n";
        }
        text += "ET";
        object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 "
               "3 0 R >> >> /Contents " +
               QByteArray::number(5 + 2 * page) + " 0 R >>");
        // The Length is the byte size of the content between "stream" and "endstream", not
        // counting the newlines around it.
        object("<< /Length " + QByteArray::number(text.size()) + " >>\nstream\n" + text +
               "\nendstream");
    }
    // startxref has to point at this byte, so the offset is taken before the table is appended.
    const qsizetype xref = pdf.size();
    pdf +=
        "xref\n0 " + QByteArray::number(qsizetype(offsets.size()) + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(qsizetype(offsets.size()) + 1) +
           " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

// The documents on disk (removed with the folder) and the lifecycle that names them.
struct Submission {
    Submission()
    {
        QString leaves;
        for (int d = 0; d < kDocuments; ++d) {
            // Documents cycle through five folders: d = 7 gives m3/d7.pdf, and that relative path
            // is also the leaf's href.
            const QString href = QStringLiteral("m%1/d%2.pdf").arg(d % 5 + 1).arg(d);
            QDir().mkpath(QFileInfo(folder.filePath(href)).path());
            QFile file(folder.filePath(href));
            // A file that fails to write is only reported. It stays in the file list and in the
            // model, so both searches would then miss it.
            if (!file.open(QIODevice::WriteOnly) || file.write(pdfFile(d, d % kHitEvery == 0)) < 0)
                std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
            files << file.fileName();
            // The leaves are gathered per module and placed under their module node once every
            // file is written.
            byModule[d % 5 + 1] +=
                QStringLiteral("<leaf id=\"d%1\" top=\"m%2\" subType=\"1\" title=\"Document %1\" "
                               "href=\"%3\" filesize=\"1\"/>")
                    .arg(d)
                    .arg(d % 5 + 1)
                    .arg(href);
        }
        QString xml = QStringLiteral("<mirv><lifecycle>");
        for (int module = 1; module <= 5; ++module)
            xml += QStringLiteral("<node id=\"m%1\" top=\"m%1\" title=\"Module %1\" "
                                  "token=\"%2\">%3</node>")
                       .arg(module)
                       .arg(rv::ModuleFolderNames[module], byModule[module]);
        model.loadXML(xml + QStringLiteral("</lifecycle></mirv>"));
    }

    // The folder and every file in it are removed when this object is destroyed.
    QTemporaryDir folder;
    QStringList files;
    std::map<int, QString> byModule;
    rv::XmlDocument model;
};

Submission& submission()
{
    // The files are generated once, on the first call. main makes that call before any timing
    // starts.
    static Submission generated;
    return generated;
}

// The Search Results band's list over the submission, with a local host page.
struct SearchResults {
    SearchResults()
    {
        bar.searchList = &band;
        band.list->TimerSelection()->stop();
        band.list->Mirv(QVariant::fromValue(submission().model.documentElement()));
        // The leaf hrefs are relative, so the host's base is the folder they were written under.
        host.base = submission().folder.path();
        band.list->SourceObj(&host);
        band.list->setProgressPause([](int) {});
    }
    rv::testing::FakeBar bar;
    rv::testing::FakeBand band{&bar};
    rv::testing::RecordingHost host;
};

constexpr int kExpectedHits = kDocuments / kHitEvery;

void BasicContentSearch(benchmark::State& state)
{
    // The list is set up once, and every repetition searches it again. The hit count is read after
    // the last search.
    SearchResults results;
    rv::ScriptedModalDriver driver;
    for (auto _ : state) {
        // Building and filling the form stays untimed: only content is searched for the phrase,
        // and the metadata search is off.
        state.PauseTiming();
        rv::frmBasicSearch form;
        form.txtPattern()->setText(kPhrase);
        form.chkMetadata()->setChecked(false);
        form.chkContent()->setChecked(true);
        // The handler is registered again before each search, with an empty callback for dialogs
        // named frmSlowOperation.
        driver.onModal([](QDialog&) {}, QStringLiteral("frmSlowOperation"));
        state.ResumeTiming();
        results.band.list->ProceedWithBasicSearch(&form);
    }
    // The expected count is 20. Any other count marks the benchmark as failed, but its times are
    // still reported.
    const int hits = results.band.list->theList()->itemCount();
    if (hits != kExpectedHits)
        state.SkipWithError("the search found another number of documents");
    state.counters["hits"] = hits;
}

QString pdfgrepProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("pdfgrep"));
}

void PdfgrepListing(benchmark::State& state)
{
    // pdfgrep is looked up on PATH. Without it, this benchmark is skipped and main prints no
    // ratio.
    const QString program = pdfgrepProgram();
    if (program.isEmpty()) {
        state.SkipWithError("pdfgrep is not installed (scripts/setup.sh installs it)");
        return;
    }
    int hits = 0;
    for (auto _ : state) {
        QProcess pdfgrep;
        // -l prints each matching file name once and -i ignores case. All 2,000 paths go to a
        // single process.
        pdfgrep.start(program, QStringList{QStringLiteral("-l"), QStringLiteral("-i"), kPhrase} +
                                   submission().files);
        // A timeout of -1 waits without limit. This fails only if the process cannot start or does
        // not finish normally.
        if (!pdfgrep.waitForFinished(-1)) {
            state.SkipWithError("pdfgrep failed");
            return;
        }
        // One line of output is one matching file.
        hits = int(pdfgrep.readAllStandardOutput().count('\n'));
    }
    if (hits != kExpectedHits)
        state.SkipWithError("pdfgrep found another number of documents");
    state.counters["hits"] = hits;
}

// Each once per repetition, the repetitions of both interleaved, the median of five kept.
void fiveRuns(benchmark::internal::Benchmark* run)
{
    // Each repetition is exactly one search, five of them. Real time is used because pdfgrep's
    // work happens in a child process, outside this process's CPU time.
    run->Iterations(1)
        ->Repetitions(kRuns)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

BENCHMARK(BasicContentSearch)->Apply(fiveRuns);
BENCHMARK(PdfgrepListing)->Apply(fiveRuns);

} // namespace

int main(int argc, char** argv)
{
    // Without a set platform, Qt draws offscreen, so no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<char*> arguments = rv::interleavedArguments(argc, argv);
    int count = int(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    // Called here so the file generation falls before the "before" load reading and outside every
    // timing.
    submission();
    rv::printLoad("before");
    rv::MedianCollector reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    rv::printLoad("after");
    const double search = reporter.median("BasicContentSearch");
    const double pdfgrep = reporter.median("PdfgrepListing");
    std::printf("median of %d runs: basic content search %.0f ms, pdfgrep -l -i %.0f ms\n", kRuns,
                search, pdfgrep);
    if (pdfgrepProgram().isEmpty())
        std::printf("ratio basic content search / pdfgrep: not measured, pdfgrep is not "
                    "installed\n");
    else
        std::printf("ratio basic content search / pdfgrep -l -i over %d PDF files: %.2f "
                    "(target <= 0.4)\n",
                    kDocuments, pdfgrep > 0 ? search / pdfgrep : 0.0);
    return 0;
}
