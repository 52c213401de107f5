// The document list fills its views with tens of thousands of entries; these keep the
// cost of filling, looking up and sorting them visible as the count doubles.
#include "platform/widgets/KeyedListView.h"
#include "platform/widgets/KeyedTreeView.h"

#include "support/WidgetBenchmarkMain.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

QString leafKey(int i)
{
    return QStringLiteral("L%1").arg(i);
}

void fillList(rv::KeyedListView& list, int count)
{
    list.beginUpdate();
    for (int i = 0; i < count; ++i)
        list.addItem(leafKey(i), QStringLiteral("Document %1").arg(i), {}, {},
                     {QString::number(i * 7 % 1000)});
    list.endUpdate();
}

// Filled while shown (and sorted, as a list is after a column click) or hidden.
void FillList(benchmark::State& state)
{
    const int count = int(state.range(0));
    const bool shown = state.range(1) != 0;
    for (auto _ : state) {
        rv::KeyedListView list;
        list.addColumn(QStringLiteral("Title"));
        list.addColumn(QStringLiteral("Size"));
        if (shown) {
            list.sortBy(0, Qt::AscendingOrder);
            list.show();
        }
        fillList(list, count);
        if (shown)
            QApplication::processEvents();
        benchmark::DoNotOptimize(list.itemCount());
    }
    state.SetComplexityN(count);
}
BENCHMARK(FillList)->ArgsProduct({{10000, 20000, 40000}, {0, 1}})->Unit(benchmark::kMillisecond);

// Folders of ten documents each, as a submission's headings hold them.
void FillTree(benchmark::State& state)
{
    const int count = int(state.range(0));
    for (auto _ : state) {
        rv::KeyedTreeView tree;
        tree.beginUpdate();
        for (int i = 0; i < count; ++i) {
            const QString folder = QStringLiteral("F%1").arg(i / 10);
            if (i % 10 == 0)
                tree.addRoot(folder, folder);
            tree.addChild(folder, leafKey(i), QStringLiteral("Document %1").arg(i));
        }
        tree.endUpdate();
        benchmark::DoNotOptimize(tree.nodeCount());
    }
    state.SetComplexityN(count);
}
BENCHMARK(FillTree)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(40000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

void LookUpByKey(benchmark::State& state)
{
    const int count = int(state.range(0));
    rv::KeyedListView list;
    list.addColumn(QStringLiteral("Title"));
    fillList(list, count);
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(list.item(leafKey(i)));
        i = (i + 7919) % count;
    }
}
BENCHMARK(LookUpByKey)->Arg(20000)->Arg(40000);

// Removing a folder's documents takes rows out one by one.
void RemoveEveryOtherRow(benchmark::State& state)
{
    const int count = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        rv::KeyedListView list;
        list.addColumn(QStringLiteral("Title"));
        fillList(list, count);
        list.show();
        state.ResumeTiming();
        list.beginUpdate();
        for (int i = 0; i < count; i += 2)
            list.removeItem(leafKey(i));
        list.endUpdate();
    }
}
BENCHMARK(RemoveEveryOtherRow)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

// Rows added to a sorted list find their place one by one.
void AddToSortedList(benchmark::State& state)
{
    const int count = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        rv::KeyedListView list;
        list.addColumn(QStringLiteral("Title"));
        list.addColumn(QStringLiteral("Size"));
        fillList(list, count);
        list.sortBy(1, Qt::AscendingOrder);
        state.ResumeTiming();
        for (int i = 0; i < 1000; ++i)
            list.addItem(leafKey(count + i), QStringLiteral("Added %1").arg(i), {}, {},
                         {QString::number(i * 13 % 1000)});
    }
}
BENCHMARK(AddToSortedList)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return rv::runWidgetBenchmarks(argc, argv);
}
