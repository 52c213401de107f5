// The lists and the search run many XPath queries over one submission model; this keeps the
// cost of a query, and of loading and copying the model, visible.
#include "platform/xml/XmlDocument.h"

#include <QString>
#include <benchmark/benchmark.h>

namespace {

// A model with modules of folders of documents, about the size of a large submission.
QString modelText(int leaves)
{
    QString text = QStringLiteral("<mirv xmlns:xlink=\"http://www.w3c.org/1999/xlink\"><snapshot>");
    for (int i = 0; i < leaves; ++i) {
        if (i % 100 == 0)
            text += QStringLiteral("%1<node id=\"n%2\" token=\"m%3\">")
                        .arg(i ? QStringLiteral("</node>") : QString())
                        .arg(i)
                        .arg(i / 1000);
        text += QStringLiteral("<leaf id=\"L%1\" thread=\"t%2\" xlink:href=\"m1/doc%1.pdf\">"
                               "<title>Document %1</title></leaf>")
                    .arg(i)
                    .arg(i % 50);
    }
    text += QStringLiteral("</node></snapshot></mirv>");
    return text;
}

rv::XmlDocument loadedModel(int leaves)
{
    rv::XmlDocument doc;
    doc.validateOnParse = false;
    doc.loadXML(modelText(leaves));
    return doc;
}

void LoadModel(benchmark::State& state)
{
    const QString text = modelText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        rv::XmlDocument doc;
        benchmark::DoNotOptimize(doc.loadXML(text));
    }
}
BENCHMARK(LoadModel)->Arg(5000);

void SelectLeafById(benchmark::State& state)
{
    const rv::XmlDocument doc = loadedModel(static_cast<int>(state.range(0)));
    const rv::XmlNode root = doc.documentElement();
    int i = 0;
    for (auto _ : state) {
        const QString xpath = QStringLiteral("//leaf[@id=\"L%1\"]").arg(i++ % state.range(0));
        benchmark::DoNotOptimize(root.selectSingleNode(xpath));
    }
}
BENCHMARK(SelectLeafById)->Arg(5000);

void SelectLeafByIdUnindexed(benchmark::State& state)
{
    const rv::XmlDocument doc = loadedModel(static_cast<int>(state.range(0)));
    const rv::XmlNode root = doc.documentElement();
    int i = 0;
    for (auto _ : state) {
        const QString xpath =
            QStringLiteral("/descendant::leaf[@id=\"L%1\"]").arg(i++ % state.range(0));
        benchmark::DoNotOptimize(root.selectSingleNode(xpath));
    }
}
BENCHMARK(SelectLeafByIdUnindexed)->Arg(5000);

void SelectAllLeaves(benchmark::State& state)
{
    const rv::XmlDocument doc = loadedModel(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(doc.selectNodes(QStringLiteral("//leaf")));
}
BENCHMARK(SelectAllLeaves)->Arg(5000);

void SelectThreadVersions(benchmark::State& state)
{
    const rv::XmlDocument doc = loadedModel(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            doc.selectNodes(QStringLiteral("/mirv/snapshot//leaf[@thread = \"t7\"]")));
}
BENCHMARK(SelectThreadVersions)->Arg(5000);

void CopyAndSerialize(benchmark::State& state)
{
    const rv::XmlDocument doc = loadedModel(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const rv::XmlNode copy = doc.documentElement().cloneNode(true);
        benchmark::DoNotOptimize(copy.xml());
    }
}
BENCHMARK(CopyAndSerialize)->Arg(5000);

} // namespace

// A page building a deep model one folder at a time, each below the one before: the cost per
// appended folder must not grow with the depth (the complexity line says O(N)).
void AppendChildDeep(benchmark::State& state)
{
    const int depth = static_cast<int>(state.range(0));
    for (auto _ : state) {
        rv::XmlDocument doc;
        doc.loadXML(QStringLiteral("<mirv><snapshot><node id=\"n0\"/></snapshot></mirv>"));
        const rv::XmlNode folder = doc.selectSingleNode(QStringLiteral("//node"));
        rv::XmlNode last = folder;
        for (int n = 1; n < depth; ++n)
            last = last.appendChild(folder.cloneNode(false));
        benchmark::DoNotOptimize(last);
    }
    state.SetComplexityN(depth);
}
BENCHMARK(AppendChildDeep)->RangeMultiplier(2)->Range(6250, 50000)->Complexity(benchmark::oN);

BENCHMARK_MAIN();
