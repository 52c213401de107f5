// Filling a document list from a generated submission model, next to the time libxml2
// takes to parse that model. Doubling the model should no more than about double the time:
// key lookups (duplicates, existing folders) are hash lookups.
#include "doclist/MIRVVList.h"
#include "platform/widgets/KeyedTreeView.h"
#include "platform/xml/XmlDocument.h"
#include "support/DocListHarness.h"

#include "support/WidgetBenchmarkMain.h"

#include <QApplication>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kLeavesPerFolder = 10;
constexpr int kModules = 5;
constexpr int kSequences = 20;

struct Grouping {
    const char* subtree;
    int groups;
    const char* group; // the group node: id, top and title from its number
    const char* leaf;  // the leaf: id, group's top, folder number, size
    int sizeBase;
    int sizeSpread;
    bool headingIdsPerGroup; // heading ids count within each group, so they repeat
};

// Leaves in folders of ten, the folders spread over the groups (modules or sequences).
void appendSubtree(QString& xml, const Grouping& g, int folders)
{
    xml += QStringLiteral("<%1>").arg(QLatin1String(g.subtree));
    for (int group = 0; group < g.groups; ++group) {
        xml += QString::fromLatin1(g.group).arg(group);
        const QString top = QString::fromLatin1(g.group).section(u'"', 3, 3).arg(group);
        for (int f = group; f < folders; f += g.groups) {
            xml += QStringLiteral("<node id=\"h%1\" top=\"%2\" title=\"Heading %1\" token=\"\">")
                       .arg(g.headingIdsPerGroup ? f / g.groups : f)
                       .arg(top);
            for (int l = 0; l < kLeavesPerFolder; ++l) {
                const int id = f * kLeavesPerFolder + l;
                xml += QString::fromLatin1(g.leaf).arg(id).arg(top).arg(f).arg(g.sizeBase +
                                                                               id % g.sizeSpread);
            }
            xml += QStringLiteral("</node>");
        }
        xml += QStringLiteral("</node>");
    }
    xml += QStringLiteral("</%1>").arg(QLatin1String(g.subtree));
}

// A model with the given number of leaves in both the snapshot (folders under five
// modules) and the revisions (folders under twenty sequences, heading ids repeating).
QString generatedModel(int leaves)
{
    static const Grouping snapshot{
        "snapshot",
        kModules,
        "<node id=\"m%1\" top=\"m%1\" title=\"Module %1\" token=\"\">",
        "<leaf id=\"d%1\" top=\"%2\" title=\"Document %1\" href=\"%2/h%3/d%1.pdf\" "
        "variation=\"current\" operation=\"new\" filesize=\"%4\"/>",
        1000,
        977,
        false};
    static const Grouping revisions{
        "revisions",
        kSequences,
        "<node id=\"R%1\" top=\"%1\" title=\"Sequence %1\" token=\"%1\">",
        "<leaf id=\"r%1\" top=\"%2\" title=\"Version %1\" href=\"%2/h%3/r%1.pdf\" "
        "variation=\"replaced\" operation=\"replace\" filesize=\"%4\"/>",
        500,
        613,
        true};
    const int folders = leaves / kLeavesPerFolder;
    QString xml;
    xml.reserve(leaves * 400);
    xml += QStringLiteral("<mirv><lifecycle/>");
    appendSubtree(xml, snapshot, folders);
    appendSubtree(xml, revisions, folders);
    xml += QStringLiteral("</mirv>");
    return xml;
}

} // namespace

namespace {

const rv::XmlDocument& model(int leaves)
{
    static std::map<int, rv::XmlDocument> models;
    auto found = models.find(leaves);
    if (found == models.end()) {
        rv::XmlDocument doc;
        doc.loadXML(generatedModel(leaves));
        found = models.emplace(leaves, doc).first;
    }
    return found->second;
}

void ParseModel(benchmark::State& state)
{
    const QString text = generatedModel(int(state.range(0)));
    for (auto _ : state) {
        rv::XmlDocument doc;
        benchmark::DoNotOptimize(doc.loadXML(text));
    }
    state.SetComplexityN(state.range(0));
}

// The bar's batch: Mirv, BeginTrans, Append of the band's subtree, EndTrans.
void fill(benchmark::State& state, rv::testing::Band band, const QString& subtree)
{
    const int leaves = int(state.range(0));
    const rv::XmlDocument& doc = model(leaves);
    const rv::XmlNode root = doc.selectSingleNode(subtree);
    for (auto _ : state) {
        state.PauseTiming();
        auto banded = std::make_unique<rv::testing::BandedList>(band);
        rv::MIRVVList& list = banded->list();
        state.ResumeTiming();

        list.Mirv(QVariant::fromValue(doc.documentElement()));
        list.BeginTrans();
        list.Append(QVariant::fromValue(root));
        list.EndTrans();
        state.counters["listed"] = double(list.ListKeys().Count());
        state.counters["tree_nodes"] = double(list.theTree()->nodeCount());

        state.PauseTiming();
        banded.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(leaves);
}

void FillSnapShot(benchmark::State& state)
{
    fill(state, rv::testing::Band::SnapShot, QStringLiteral("//snapshot"));
}

void FillRevisions(benchmark::State& state)
{
    fill(state, rv::testing::Band::Revisions, QStringLiteral("//revisions"));
}

BENCHMARK(ParseModel)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(FillSnapShot)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(FillRevisions)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return rv::runWidgetBenchmarks(argc, argv);
}
