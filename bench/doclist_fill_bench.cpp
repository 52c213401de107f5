// Filling a document list from a generated submission model, next to the time libxml2
// takes to parse that model. Doubling the model should no more than about double the time:
// key lookups (duplicates, existing folders) are hash lookups.
#include "doclist/MIRVVList.h"
#include "platform/XmlDocument.h"

#include <QApplication>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kLeavesPerFolder = 10;
constexpr int kModules = 5;
constexpr int kSequences = 20;

// A model with the given number of leaves, ten per folder, in both the snapshot (folders
// under five modules) and the revisions (folders under twenty sequences).
QString generatedModel(int leaves)
{
    const int folders = leaves / kLeavesPerFolder;
    QString xml;
    xml.reserve(leaves * 400);
    xml += QStringLiteral("<mirv><lifecycle/><snapshot>");
    for (int m = 0; m < kModules; ++m) {
        xml +=
            QStringLiteral("<node id=\"m%1\" top=\"m%1\" title=\"Module %1\" token=\"\">").arg(m);
        for (int f = m; f < folders; f += kModules) {
            xml += QStringLiteral("<node id=\"h%1\" top=\"m%2\" title=\"Heading %1\" token=\"\">")
                       .arg(f)
                       .arg(m);
            for (int l = 0; l < kLeavesPerFolder; ++l) {
                const int id = f * kLeavesPerFolder + l;
                xml += QStringLiteral("<leaf id=\"d%1\" top=\"m%2\" title=\"Document %1\" "
                                      "href=\"m%2/h%3/d%1.pdf\" variation=\"current\" "
                                      "operation=\"new\" filesize=\"%4\"/>")
                           .arg(id)
                           .arg(m)
                           .arg(f)
                           .arg(1000 + id % 977);
            }
            xml += QStringLiteral("</node>");
        }
        xml += QStringLiteral("</node>");
    }
    xml += QStringLiteral("</snapshot><revisions>");
    for (int s = 0; s < kSequences; ++s) {
        xml += QStringLiteral("<node id=\"R%1\" top=\"%1\" title=\"Sequence %1\" token=\"%1\">")
                   .arg(s);
        for (int f = s; f < folders; f += kSequences) {
            xml += QStringLiteral("<node id=\"h%1\" top=\"%2\" title=\"Heading %1\" token=\"\">")
                       .arg(f % 100)
                       .arg(s);
            for (int l = 0; l < kLeavesPerFolder; ++l) {
                const int id = f * kLeavesPerFolder + l;
                xml += QStringLiteral("<leaf id=\"r%1\" top=\"%2\" title=\"Version %1\" "
                                      "href=\"%2/h%3/r%1.pdf\" variation=\"replaced\" "
                                      "operation=\"replace\" filesize=\"%4\"/>")
                           .arg(id)
                           .arg(s)
                           .arg(f)
                           .arg(500 + id % 613);
            }
            xml += QStringLiteral("</node>");
        }
        xml += QStringLiteral("</node>");
    }
    xml += QStringLiteral("</revisions></mirv>");
    return xml;
}

} // namespace

// The bar and a band, answering the members a list asks its container for.
class BenchBar : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* SnapShot MEMBER snapShot)
    Q_PROPERTY(QObject* LifeCycle MEMBER lifeCycle)
    Q_PROPERTY(QObject* revisions MEMBER revisions)
    Q_PROPERTY(QObject* SearchList MEMBER searchList)
public:
    QObject* snapShot = nullptr;
    QObject* lifeCycle = nullptr;
    QObject* revisions = nullptr;
    QObject* searchList = nullptr;
};

class BenchBand : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QObject* owner MEMBER owner)
    Q_PROPERTY(QObject* Ctoc MEMBER ctoc)
    Q_PROPERTY(QObject* SelectorControl MEMBER selector)
public:
    QObject* owner = nullptr;
    QObject* ctoc = nullptr;
    QObject* selector = nullptr;
};

namespace {

enum class Subtree { SnapShot, Revisions };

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
void fill(benchmark::State& state, Subtree subtree)
{
    const int leaves = int(state.range(0));
    const rv::XmlDocument& doc = model(leaves);
    const rv::XmlNode root =
        doc.selectSingleNode(subtree == Subtree::SnapShot ? QStringLiteral("//snapshot")
                                                          : QStringLiteral("//revisions"));
    for (auto _ : state) {
        state.PauseTiming();
        BenchBar bar;
        auto band = std::make_unique<BenchBand>();
        band->owner = &bar;
        (subtree == Subtree::SnapShot ? bar.snapShot : bar.revisions) = band.get();
        auto* list = new rv::MIRVVList(band.get());
        list->TimerSelection()->stop();
        band->ctoc = list;
        state.ResumeTiming();

        list->Mirv(QVariant::fromValue(doc.documentElement()));
        list->BeginTrans();
        list->Append(QVariant::fromValue(root));
        list->EndTrans();
        benchmark::DoNotOptimize(list->ListKeys().size());

        state.PauseTiming();
        band.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(leaves);
}

void FillSnapShot(benchmark::State& state)
{
    fill(state, Subtree::SnapShot);
}

void FillRevisions(benchmark::State& state)
{
    fill(state, Subtree::Revisions);
}

BENCHMARK(ParseModel)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(FillSnapShot)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(FillRevisions)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#include "doclist_fill_bench.moc"
