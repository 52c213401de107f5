// Settings are read one value at a time (the favorites dialog reads three per favorite), so
// a read must stay cheap when the store holds many keys.
#include "platform/settings/RegistryKey.h"
#include "platform/settings/RegistryStore.h"
#include "support/TemporaryRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <benchmark/benchmark.h>

namespace {

const QString favorites = QStringLiteral("Software\\Tolk\\Brindlemoor\\Favorites");

// A store with the given number of favorites, each with three values. The file is written
// once, as the store writes it: set one at a time, every value would rewrite the whole file.
struct FilledStore {
    rv::TemporaryRegistry registry;

    explicit FilledStore(int count)
    {
        rv::RegistryKey root;
        rv::RegistryKey* key = &root;
        for (const QString& part : rv::registryPathParts(favorites))
            key = &key->ensureSubkey(part);
        for (int i = 0; i < count; ++i)
            key->subkeys.push_back(
                {QStringLiteral("Favorite %1").arg(i),
                 {},
                 {{"Title", QStringLiteral("Module 3 quality document %1").arg(i)},
                  {"Href", QStringLiteral("m3/32-body-data/doc-%1.pdf").arg(i)},
                  {"Application", "hash"}}});
        QFile file(rv::RegistryStore::storeFile(rv::HKEY_CURRENT_USER));
        if (!QDir().mkpath(QFileInfo(file).absolutePath()) || !file.open(QIODevice::WriteOnly) ||
            file.write(QJsonDocument(root.toJson()).toJson(QJsonDocument::Indented)) < 0)
            qFatal("cannot write the store");
        file.close();
        // The store keeps its last parse, as it would after writing the values itself.
        QString value;
        rv::RegistryStore::queryValue(rv::HKEY_CURRENT_USER, favorites, "Title", value);
    }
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
