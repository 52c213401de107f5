#pragma once

#include <QHash>
#include <QString>

namespace rv {

// The folders a download makes below its destination folder, each made once. None is made
// or used where it would really lie outside the destination (through a link inside it), so
// nothing the job creates can land elsewhere.
class DestinationFolders {
public:
    explicit DestinationFolders(const QString& root);

    // Makes the folder of a file's path and the folders above it that are missing. True when
    // the file's folder is one this object made: it holds nothing but what the job wrote.
    // Raises AutomationError 70 when the folder would lie outside the destination, and when
    // a folder cannot be made, with the system's reason.
    bool makeFolderOf(const QString& filePath);
    // The file's folder is made again next time (it went away).
    void forget(const QString& filePath);

private:
    QString root_;
    QString realRoot_;
    QHash<QString, bool> made_; // each folder made, and whether it was new
    // Most files share their folder with the one before.
    QString lastFolder_;
    bool lastFresh_ = false;
};

} // namespace rv
