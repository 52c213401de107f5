#pragma once

#include <QHash>
#include <QString>

namespace rv {

// Where one sequence lies: ".../<application>/<four digits>/index.xml". Paths are
// absolute and "/"-separated; a "\" handed in counts as a separator too.
struct SequenceLocation {
    QString backbonePath;
    QString sequenceFolder;
    QString sequenceNumber;
    QString applicationFolder;
    QString applicationName;
    QString canonicalApplicationFolder; // symbolic links resolved, found once

    static SequenceLocation fromBackbone(const QString& path);

    // The path from the application folder's name on, as the log shows it.
    QString relative(const QString& path) const;

    // True when the path, after resolving "." and "..", lies inside the application folder
    // (and so do the targets of symbolic links on the way, for paths that exist).
    bool containsPath(const QString& path) const;

private:
    // Folders with their symbolic links resolved; documents share few folders.
    mutable QHash<QString, QString> canonicalFolders_;
};

// "/" in place of "\"; paths here keep "/" as their separator.
QString normalizePath(const QString& path);

// A sequence folder's name: exactly four decimal digits.
bool isSequenceNumber(const QString& name);

} // namespace rv
