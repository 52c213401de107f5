/*
 * Holds one settings tree in memory and converts it to and from its JSON file form. Lookups scan
 * linearly and compare names case-insensitively, so subkeys and values stay in insertion order,
 * and ensureSubkey and setValue reuse a match before appending. fromJson rebuilds the tree
 * recursively and rejects the whole object at the first malformed entry or repeated name, so a
 * caller gets either a complete tree or nothing.
 */
#include "platform/settings/RegistryKey.h"

#include <QJsonArray>
#include <QSet>

#include <algorithm>

namespace rv {

namespace {

bool sameName(const QString& a, const QString& b)
{
    // Qt's case-insensitive compare, so "Settings" and "SETTINGS" name the same key or value.
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Where the subkey of that name is, or the end.
std::vector<RegistryKey>::iterator positionIn(std::vector<RegistryKey>& keys, const QString& name)
{
    return std::find_if(keys.begin(), keys.end(),
                        [&](const RegistryKey& key) { return sameName(key.name, name); });
}

} // namespace

RegistryKey* RegistryKey::findSubkey(const QString& subkeyName)
{
    const auto it = positionIn(subkeys, subkeyName);
    return it == subkeys.end() ? nullptr : &*it;
}

const RegistryKey* RegistryKey::findSubkey(const QString& subkeyName) const
{
    // Reuses the non-const search, which only reads, so casting away const changes nothing.
    return const_cast<RegistryKey*>(this)->findSubkey(subkeyName);
}

RegistryKey& RegistryKey::ensureSubkey(const QString& subkeyName)
{
    if (RegistryKey* existing = findSubkey(subkeyName))
        return *existing;
    // The new subkey takes the caller's spelling and starts empty; push_back may reallocate, so
    // pointers from earlier lookups into subkeys may no longer hold.
    subkeys.push_back(RegistryKey{subkeyName, {}, {}});
    return subkeys.back();
}

bool RegistryKey::removeSubkey(const QString& subkeyName)
{
    const auto it = positionIn(subkeys, subkeyName);
    if (it == subkeys.end())
        return false;
    // Only the first match goes; ensureSubkey and fromJson keep names unique in any case, so there
    // is no second one.
    subkeys.erase(it);
    return true;
}

const QString* RegistryKey::findValue(const QString& valueName) const
{
    for (const auto& [name, data] : values) {
        if (sameName(name, valueName))
            return &data;
    }
    return nullptr;
}

void RegistryKey::setValue(const QString& valueName, const QString& data)
{
    // A match in any case takes the new data but keeps its first spelling: setting "PATH" over an
    // existing "Path" leaves the name "Path".
    for (auto& [name, existing] : values) {
        if (sameName(name, valueName)) {
            existing = data;
            return;
        }
    }
    values.emplace_back(valueName, data);
}

RegistryKey* RegistryKey::find(const QStringList& path)
{
    RegistryKey* key = this;
    // An empty path returns this key itself; {"A","B"} finds A here, then B under A.
    for (const QString& part : path) {
        key = key->findSubkey(part);
        if (!key)
            return nullptr;
    }
    return key;
}

const RegistryKey* RegistryKey::find(const QStringList& path) const
{
    return const_cast<RegistryKey*>(this)->find(path);
}

QJsonObject RegistryKey::toJson() const
{
    QJsonObject valueObject;
    for (const auto& [name, data] : values)
        valueObject.insert(name, data);
    QJsonArray subkeyArray;
    // Subkeys go in an array of name and body pairs, so their creation order survives a save and
    // reload.
    for (const RegistryKey& subkey : subkeys)
        subkeyArray.append(QJsonObject{{QStringLiteral("name"), subkey.name},
                                       {QStringLiteral("key"), subkey.toJson()}});
    return QJsonObject{{QStringLiteral("values"), valueObject},
                       {QStringLiteral("subkeys"), subkeyArray}};
}

std::optional<RegistryKey> RegistryKey::fromJson(const QJsonObject& object)
{
    RegistryKey key;
    // Names seen so far, case-folded, so that a large key loads in linear time.
    QSet<QString> valueNames;
    QSet<QString> subkeyNames;
    const QJsonValue valuesField = object.value(QStringLiteral("values"));
    if (!valuesField.isUndefined()) {
        if (!valuesField.isObject())
            return std::nullopt;
        const QJsonObject valueObject = valuesField.toObject();
        for (auto it = valueObject.begin(); it != valueObject.end(); ++it) {
            // Folding makes "Path" and "PATH" collide here just as they do in lookups.
            const QString folded = it.key().toCaseFolded();
            if (!it.value().isString() || valueNames.contains(folded))
                return std::nullopt;
            valueNames.insert(folded);
            key.values.emplace_back(it.key(), it.value().toString());
        }
    }
    const QJsonValue subkeysField = object.value(QStringLiteral("subkeys"));
    if (!subkeysField.isUndefined()) {
        if (!subkeysField.isArray())
            return std::nullopt;
        const QJsonArray subkeyArray = subkeysField.toArray();
        key.subkeys.reserve(subkeyArray.size());
        for (const QJsonValue& entry : subkeyArray) {
            // A non-object entry converts to an empty object; the isObject test below then rejects
            // it.
            const QJsonObject entryObject = entry.toObject();
            const QJsonValue name = entryObject.value(QStringLiteral("name"));
            const QJsonValue body = entryObject.value(QStringLiteral("key"));
            const QString folded = name.toString().toCaseFolded();
            // Empty names and names holding a backslash are refused: registryPathParts would drop
            // or split them, so such a key could never be reached by path.
            if (!entry.isObject() || !name.isString() || folded.isEmpty() ||
                folded.contains(QLatin1Char('\\')) || !body.isObject() ||
                subkeyNames.contains(folded))
                return std::nullopt;
            subkeyNames.insert(folded);
            std::optional<RegistryKey> subkey = fromJson(body.toObject());
            // A failure anywhere below fails this level too, so nothing partial is returned.
            if (!subkey)
                return std::nullopt;
            // The name lives in the parent's entry, not in the body, so it is set only here.
            subkey->name = name.toString();
            key.subkeys.push_back(std::move(*subkey));
        }
    }
    return key;
}

QStringList registryPathParts(const QString& keyPath)
{
    // "\A\\B\" gives {"A","B"}, and an empty path gives no parts, which find reads as the root
    // itself.
    return keyPath.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
}

} // namespace rv
