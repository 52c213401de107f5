/*
 * Script-callable wrappers over FileSystemObject. Every folder or file object handed out is a new
 * QObject parented to its creator, so it is deleted along with that object.
 */
#include "FileSystemAutomation.h"

#include "Dispatch.h"
#include "FileAutomation.h"
#include "FolderAutomation.h"

namespace rv {

QVariantList FolderAutomation::Files()
{
    QVariantList files;
    // Each entry is moved into its wrapper, leaving the listed vector empty as the loop advances.
    for (FileEntry& entry : entry_.Files())
        files.append(variantFromObject(new FileAutomation(std::move(entry), this)));
    return files;
}

QVariantList FolderAutomation::SubFolders()
{
    QVariantList folders;
    for (FolderEntry& entry : entry_.SubFolders())
        folders.append(variantFromObject(new FolderAutomation(std::move(entry), this)));
    return folders;
}

QObject* FileSystemAutomation::GetFolder(const QString& path)
{
    // The wrapper is built only after GetFolder returns, so a failing path raises before any
    // object is made.
    return new FolderAutomation(fso_.GetFolder(path), this);
}

QObject* FileSystemAutomation::GetFile(const QString& path)
{
    return new FileAutomation(fso_.GetFile(path), this);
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
    return new FolderAutomation(fso_.CreateFolder(path), this);
}

} // namespace rv
