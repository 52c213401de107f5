#pragma once

#include "ConfinedFiles.h"

#include <QString>
#include <memory>

namespace rv {

// Where one sequence lies: ".../<application>/<four digits>/index.xml". Paths are
// absolute and "/"-separated; a "\" handed in counts as a separator too.
struct SequenceLocation {
    QString backbonePath;
    QString sequenceFolder;
    QString sequenceNumber;
    QString applicationFolder;
    QString applicationName;
    // What the validation may read: the application folder, or the sequence folder itself
    // when that lies directly below the root and so has no application folder.
    QString confinementFolder;
    std::shared_ptr<const ConfinedFiles> files;

    // Where the backbone at path lies, made absolute, with its confinement.
    static SequenceLocation fromBackbone(const QString& path);
    // The folders and names path gives as it is written (not made absolute), without a
    // confinement: what a path says before anything is read.
    static SequenceLocation namedBy(const QString& path);

    // Whether the backbone lies in a sequence folder (four digits) with a folder above it.
    bool inSequenceFolder() const;

    // The path from the application folder's name on, as the log shows it.
    QString relative(const QString& path) const;
};

} // namespace rv
