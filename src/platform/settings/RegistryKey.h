#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace rv {

// One key of the settings store in memory: its subkeys in creation order and its string
// values. Names are matched case-insensitively and keep the spelling they were created with.
struct RegistryKey {
    QString name;
    std::vector<RegistryKey> subkeys;
    std::vector<std::pair<QString, QString>> values;

    RegistryKey* findSubkey(const QString& subkeyName);
    const RegistryKey* findSubkey(const QString& subkeyName) const;
    // The existing subkey of that name, or a new one appended after the others.
    RegistryKey& ensureSubkey(const QString& subkeyName);
    bool removeSubkey(const QString& subkeyName);

    const QString* findValue(const QString& valueName) const;
    void setValue(const QString& valueName, const QString& data);

    // The key at a path below this one; nullptr when a part is missing.
    RegistryKey* find(const QStringList& path);
    const RegistryKey* find(const QStringList& path) const;

    // File form: {"values": {name: text}, "subkeys": [{"name": ..., "key": {...}}]}.
    QJsonObject toJson() const;
    // Nothing when the object does not have that form (wrong types, names repeated in
    // another case), so a damaged file is never half read.
    static std::optional<RegistryKey> fromJson(const QJsonObject& object);
};

// The parts of a "\"-separated key path; empty parts are ignored.
QStringList registryPathParts(const QString& keyPath);

} // namespace rv
