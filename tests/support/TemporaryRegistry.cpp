/*
 * Saves the two environment variables that name the settings store's files and points them into
 * the temporary folder. On destruction it turns the store's test switches off and puts each
 * variable back, unsetting one that was not set before.
 */
#include "TemporaryRegistry.h"

#include "platform/settings/RegistryStore.h"

namespace rv {

namespace {

const char* const kUserFile = "RORADIVOD_USER_REGISTRY";
const char* const kMachineFile = "RORADIVOD_MACHINE_REGISTRY";

// An unset variable gives no value rather than an empty one, so restore can unset it again instead
// of leaving it set but empty.
std::optional<QByteArray> saved(const char* name)
{
    return qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
}

void restore(const char* name, const std::optional<QByteArray>& value)
{
    if (value)
        qputenv(name, *value);
    else
        qunsetenv(name);
}

} // namespace

TemporaryRegistry::TemporaryRegistry()
    : savedUser_(saved(kUserFile)), savedMachine_(saved(kMachineFile))
{
    useFiles(filePath(QStringLiteral("user/user-registry.json")),
             filePath(QStringLiteral("machine/machine-registry.json")));
}

TemporaryRegistry::~TemporaryRegistry()
{
    // The switches are cleared here, so a test that left a root read-only or writes failing does
    // not pass that state on to the next test.
    RegistryStore::setReadOnlyForTesting(HKEY_CURRENT_USER, false);
    RegistryStore::setReadOnlyForTesting(HKEY_LOCAL_MACHINE, false);
    RegistryStore::setWriteFailureForTesting(false);
    restore(kUserFile, savedUser_);
    restore(kMachineFile, savedMachine_);
}

void TemporaryRegistry::useFiles(const QString& user, const QString& machine)
{
    qputenv(kUserFile, user.toUtf8());
    qputenv(kMachineFile, machine.toUtf8());
}

} // namespace rv
