// The advanced search with one criterion ("Document Title" contains a phrase) over a
// generated lifecycle of 20,000 and 100,000 documents, next to the basic search of the same
// phrase in the titles of the same documents, in the same run. Both find the same 2 % of
// the documents. The last line printed is the advanced search's time over the basic one's
// at 100,000 documents.
#include "doclist/MIRVVList.h"
#include "platform/widgets/KeyedListView.h"
#include "platform/xml/XmlDocument.h"
#include "search/AOVCriteria.h"
#include "search/frmAdvancedSearch.h"
#include "search/frmBasicSearch.h"
#include "shared/StartupTables.h"
#include "support/BenchmarkMedians.h"
#include "support/DocListHarness.h"
#include "support/ScriptedModalDriver.h"
#include "support/WidgetBenchmarkMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <vector>

namespace {

constexpr int kLeavesPerHeading = 10;
constexpr int kHitEvery = 50;
const QString kPhrase = QStringLiteral("stability report");

// Five modules, headings of ten documents spread over them; every 50th title has the phrase.
QString lifecycleModel(int leaves)
{
    QString xml;
    xml.reserve(leaves * 260);
    xml += QStringLiteral("<mirv><lifecycle>");
    const int headings = leaves / kLeavesPerHeading;
    for (int module = 1; module <= 5; ++module) {
        xml += QStringLiteral("<node id=\"m%1\" top=\"m%1\" title=\"Module %1\" token=\"%2\">")
                   .arg(module)
                   .arg(rv::ModuleFolderNames[module]);
        for (int h = module - 1; h < headings; h += 5) {
            xml += QStringLiteral("<node id=\"h%1\" top=\"m%2\" title=\"Heading %1\" token=\"\">")
                       .arg(h)
                       .arg(module);
            for (int l = 0; l < kLeavesPerHeading; ++l) {
                const int id = h * kLeavesPerHeading + l;
                const QString title = id % kHitEvery == 0
                                          ? QStringLiteral("Stability Report %1").arg(id)
                                          : QStringLiteral("Document %1").arg(id);
                xml += QStringLiteral("<leaf id=\"d%1\" top=\"m%2\" subType=\"1\" title=\"%3\" "
                                      "href=\"m%2/h%4/d%1.pdf\" filesize=\"%5\" "
                                      "variation=\"current\" operation=\"new\" "
                                      "serial-number=\"0001\" submission-date=\"2020-01-01\"/>")
                           .arg(id)
                           .arg(module)
                           .arg(title)
                           .arg(h)
                           .arg(1000 + id % 977);
            }
            xml += QStringLiteral("</node>");
        }
        xml += QStringLiteral("</node>");
    }
    return xml + QStringLiteral("</lifecycle></mirv>");
}

const rv::XmlDocument& model(int leaves)
{
    static std::map<int, rv::XmlDocument> models;
    auto found = models.find(leaves);
    if (found == models.end()) {
        rv::XmlDocument doc;
        doc.loadXML(lifecycleModel(leaves));
        found = models.emplace(leaves, doc).first;
    }
    return found->second;
}

// The Search Results band's list over the model, with a local host page.
struct SearchResults {
    explicit SearchResults(int leaves)
    {
        bar.searchList = &band;
        band.list->TimerSelection()->stop();
        band.list->Mirv(QVariant::fromValue(model(leaves).documentElement()));
        band.list->SourceObj(&host);
        band.list->setProgressPause([](int) {});
    }
    rv::MIRVVList& list() { return *band.list; }

    rv::testing::FakeBar bar;
    rv::testing::FakeBand band{&bar};
    rv::testing::RecordingHost host;
};

void reportHits(benchmark::State& state, rv::MIRVVList& list)
{
    const int hits = list.theList()->itemCount();
    if (hits != int(state.range(0)) / kHitEvery)
        state.SkipWithError("the search found another number of documents");
    state.counters["hits"] = hits;
    state.SetComplexityN(state.range(0));
}

// The basic search in the titles of every module, as the user starts it.
void BasicTitleSearch(benchmark::State& state)
{
    SearchResults results(int(state.range(0)));
    rv::ScriptedModalDriver driver;
    for (auto _ : state) {
        state.PauseTiming();
        rv::frmBasicSearch form;
        form.txtPattern()->setText(kPhrase);
        form.chkContent()->setChecked(false);
        driver.onModal([](QDialog&) {}, QStringLiteral("frmSlowOperation"));
        state.ResumeTiming();
        results.list().ProceedWithBasicSearch(&form);
    }
    reportHits(state, results.list());
}

// The advanced search with one "Document Title contain string" row over every module.
void AdvancedTitleSearch(benchmark::State& state)
{
    SearchResults results(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        rv::frmAdvancedSearch form;
        rv::AOVCriteria& row = *form.AOVCriterias(0);
        row.pOperation()->setCurrentIndex(1);
        row.pValueText()->setText(kPhrase);
        state.ResumeTiming();
        results.list().ProceedWithAdvancedSearch(&form);
    }
    reportHits(state, results.list());
}

// Each search once per repetition, the median of five kept.
void overTheCounts(benchmark::internal::Benchmark* search)
{
    search->Arg(20000)
        ->Arg(100000)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true)
        ->UseRealTime();
}

BENCHMARK(BasicTitleSearch)->Apply(overTheCounts);
BENCHMARK(AdvancedTitleSearch)->Apply(overTheCounts);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    rv::MedianCollector reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto median = [&](const char* name) { return reporter.median(name); };
    const double basic = median("BasicTitleSearch/100000");
    const double advanced = median("AdvancedTitleSearch/100000");
    const double advancedSmall = median("AdvancedTitleSearch/20000");
    if (advancedSmall > 0)
        std::printf("advanced search 100000 / 20000 documents: %.2f (linear: 5)\n",
                    advanced / advancedSmall);
    if (basic > 0)
        std::printf("ratio advanced / basic title search at 100000 documents: %.2f (target <= 2)\n",
                    advanced / basic);
    return 0;
}
