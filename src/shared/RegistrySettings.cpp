/*
 * Implements the settings procedures on top of RegistryStore. Every subkey is prefixed with one
 * fixed path, and each string answered is cut at its first NUL. Reads answer a default or nothing
 * when a key cannot be opened; writes and deletes answer the store's result code.
 */
#include "RegistrySettings.h"

namespace rv {

namespace {

QString settingsKey(const QString& subKey)
{
    return QStringLiteral("Software\\Tolk\\Brindlemoor\\") + subKey;
}

// What the procedures answer of a key: names and values up to their first NUL.
void stripNullsBelow(RegistryKey& key)
{
    // Recurses, so subkeys at any depth are trimmed too; value names (the pair's first part) are
    // left as read.
    key.name = StripNulls(key.name);
    for (auto& value : key.values)
        value.second = StripNulls(value.second);
    for (RegistryKey& subkey : key.subkeys)
        stripNullsBelow(subkey);
}

} // namespace

QString GetRegString(long root, const QString& subKey, const QString& valueName,
                     const QString& defaultValue)
{
    const QString key = settingsKey(subKey);
    // Opening for writing creates a missing key; where the root cannot be written, an
    // existing key is still read rather than answering the default.
    if (RegistryStore::createKey(root, key) != ERROR_SUCCESS &&
        RegistryStore::openKey(root, key) != ERROR_SUCCESS)
        return defaultValue;
    QString value;
    // A missing value and a failed read both answer the default, not an empty string.
    if (RegistryStore::queryValue(root, key, valueName, value) != ERROR_SUCCESS)
        return defaultValue;
    return StripNulls(value);
}

long SetRegString(long root, const QString& subKey, const QString& valueName, const QString& value)
{
    const QString key = settingsKey(subKey);
    long code = RegistryStore::createKey(root, key);
    // Only a creation code below 3 leads to the write; any higher code is returned as it is, and
    // nothing is written.
    if (code < 3)
        code = RegistryStore::setValue(root, key, valueName, value);
    return code;
}

std::optional<KeyedCollection> GetRegSubKeys(long root, const QString& subKey)
{
    const QString key = settingsKey(subKey);
    if (RegistryStore::openKey(root, key) != ERROR_SUCCESS)
        return std::nullopt;
    KeyedCollection names;
    QStringList found;
    // A failed enumeration still answers an empty collection rather than nothing, since the key
    // itself opened.
    if (RegistryStore::enumSubKeys(root, key, found) == ERROR_SUCCESS) {
        for (const QString& name : found)
            names.Add(StripNulls(name));
    }
    return names;
}

std::optional<RegistryKey> GetRegKey(long root, const QString& subKey)
{
    RegistryKey key;
    if (RegistryStore::readKey(root, settingsKey(subKey), key) != ERROR_SUCCESS)
        return std::nullopt;
    stripNullsBelow(key);
    return key;
}

long DeleteRegKey(long root, const QString& subKey)
{
    return RegistryStore::deleteKey(root, settingsKey(subKey));
}

QString StripNulls(const QString& text)
{
    // For example "abc\0def" gives "abc", and text without a NUL comes back whole.
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    return nul >= 0 ? text.left(nul) : text;
}

} // namespace rv
