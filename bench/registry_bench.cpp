// Settings are read one value at a time (the favorites dialog reads three per favorite), so
// a read must stay cheap when the store holds many keys.
#include "platform/RegistryStore.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const QString favorites = QStringLiteral("Software\\Tolk\\Brindlemoor\\Favorites");

// A store file with the given number of favorites, each with three values.
struct FilledStore {
    explicit FilledStore(int count)
    {
        qputenv("RORADIVOD_USER_REGISTRY", folder.filePath("user.json").toUtf8());
        for (int i = 0; i < count; ++i) {
            const QString key = favorites + QStringLiteral("\\Favorite %1").arg(i);
            rv::RegistryStore::createKey(rv::HKEY_CURRENT_USER, key);
            rv::RegistryStore::setValue(rv::HKEY_CURRENT_USER, key, "Title",
                                        QStringLiteral("Module 3 quality document %1").arg(i));
            rv::RegistryStore::setValue(rv::HKEY_CURRENT_USER, key, "Href",
                                        QStringLiteral("m3/32-body-data/doc-%1.pdf").arg(i));
            rv::RegistryStore::setValue(rv::HKEY_CURRENT_USER, key, "Application", "hash");
        }
    }
    QTemporaryDir folder;
};

void QueryValue(benchmark::State& state)
{
    FilledStore store(static_cast<int>(state.range(0)));
    const QString key = favorites + QStringLiteral("\\Favorite %1").arg(state.range(0) / 2);
    QString value;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            rv::RegistryStore::queryValue(rv::HKEY_CURRENT_USER, key, "Title", value));
}
BENCHMARK(QueryValue)->Arg(10)->Arg(500);

void SetValue(benchmark::State& state)
{
    FilledStore store(static_cast<int>(state.range(0)));
    const QString key = favorites + QStringLiteral("\\Favorite 0");
    int n = 0;
    for (auto _ : state)
        rv::RegistryStore::setValue(rv::HKEY_CURRENT_USER, key, "Title", QString::number(++n));
}
BENCHMARK(SetValue)->Arg(10)->Arg(500);

} // namespace

BENCHMARK_MAIN();
