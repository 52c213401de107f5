/*
 * Implements the script-facing calls by forwarding each to the platform file-system object and
 * wrapping its result in a new parentless automation object. Errors the platform object raises
 * pass through unchanged.
 */
#include "platform/files/FileSystemAutomation.h"

#include "platform/automation/Dispatch.h"
#include "platform/files/FileAutomation.h"
#include "platform/files/FolderAutomation.h"
#include "platform/files/TextStreamAutomation.h"

namespace rv {

QVariantList FolderAutomation::Files()
{
    QVariantList files;
    // The listing is a temporary, so each entry is moved into its wrapper.
    for (FileEntry& entry : entry_.Files())
        files.append(variantFromObject(new FileAutomation(std::move(entry))));
    return files;
}

QVariantList FolderAutomation::SubFolders()
{
    QVariantList folders;
    for (FolderEntry& entry : entry_.SubFolders())
        folders.append(variantFromObject(new FolderAutomation(std::move(entry))));
    return folders;
}

QObject* FileSystemAutomation::GetFolder(const QString& path)
{
    return new FolderAutomation(fso_.GetFolder(path));
}

QObject* FileSystemAutomation::GetFile(const QString& path)
{
    return new FileAutomation(fso_.GetFile(path));
}

bool FileSystemAutomation::FolderExists(const QString& path) const
{
    return fso_.FolderExists(path);
}

bool FileSystemAutomation::FileExists(const QString& path) const
{
    return fso_.FileExists(path);
}

QObject* FileSystemAutomation::CreateFolder(const QString& path)
{
    return new FolderAutomation(fso_.CreateFolder(path));
}

QObject* FileSystemAutomation::OpenTextFile(const QString& path, int iomode, bool create,
                                            int /*format*/)
{
    // The integer mode is passed on unchecked; FileSystemObject::OpenTextFile turns down any value
    // but appending before it looks at the path.
    return new TextStreamAutomation(fso_.OpenTextFile(path, static_cast<IOMode>(iomode), create));
}

} // namespace rv
