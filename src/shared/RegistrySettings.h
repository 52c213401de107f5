#pragma once

#include "platform/automation/KeyedCollection.h"
#include "platform/settings/RegistryStore.h"

#include <QString>
#include <optional>

namespace rv {

// Settings procedures below "Software\Tolk\Brindlemoor\" & subKey under the given root
// (HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE). None of them raises on a store failure.

// The value, or defaultValue when it is missing or cannot be read. Creates the key when it
// is missing and the root can be written.
QString GetRegString(long root, const QString& subKey, const QString& valueName,
                     const QString& defaultValue);

// Writes a string value, creating the key when needed. Returns the store's result code:
// the write's, or the key creation's when no write was attempted.
long SetRegString(long root, const QString& subKey, const QString& valueName, const QString& value);

// The names of the key's subkeys, or nothing when the key cannot be opened.
std::optional<KeyedCollection> GetRegSubKeys(long root, const QString& subKey);

// The key with its subkeys and values (key names and values up to their first NUL), or
// nothing when it cannot be opened; one read of the store, however much it holds.
std::optional<RegistryKey> GetRegKey(long root, const QString& subKey);

// Deletes the key; returns the store's result code.
long DeleteRegKey(long root, const QString& subKey);

// The text before its first NUL character, or the whole text when it has none.
QString StripNulls(const QString& text);

} // namespace rv
