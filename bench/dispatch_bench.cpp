// Late binding by name runs once per list entry and member; this keeps its cost visible.
#include "platform/automation/Dispatch.h"

#include <QObject>
#include <benchmark/benchmark.h>

namespace {

// The object exposes one invokable method and one property, each reached by name in the benchmarks
// below.
class Entry : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Title MEMBER title)

public:
    Q_INVOKABLE int Sum(int a, int b) const { return a + b; }
    QString title = QStringLiteral("Cover letter");
};

void CallMethodByName(benchmark::State& state)
{
    Entry entry;
    // The name is spelled "sum" while the method is Sum, and below "TITLE" is used for Title.
    const QString member = QStringLiteral("sum");
    const QVariantList args{1, 2};
    // DoNotOptimize keeps each result, so the call by name is not dropped.
    for (auto _ : state)
        benchmark::DoNotOptimize(rv::callByName(&entry, member, args));
}
BENCHMARK(CallMethodByName);

void ReadPropertyByName(benchmark::State& state)
{
    Entry entry;
    const QString member = QStringLiteral("TITLE");
    for (auto _ : state)
        benchmark::DoNotOptimize(rv::getByName(&entry, member));
}
BENCHMARK(ReadPropertyByName);

} // namespace

BENCHMARK_MAIN();

#include "dispatch_bench.moc"
