#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace rv {

// The application folder for a path: the folder itself, the folder above a sequence
// folder (four digits holding "index.xml"), or the folder above the sequence of an
// "index.xml". Nothing when the path is neither an existing folder nor such a file.
std::optional<QString> applicationFolderFor(const QString& path);

// What a model build checks before reading anything: the folder exists and holds sequence
// folders (four digits), each with its "index.xml". Its sequences in number order, or why the
// folder allows no model.
struct ApplicationFolderCheck {
    QString folder; // absolute and clean
    QStringList sequences;
    QString error;
    bool usable() const { return error.isEmpty(); }
};
ApplicationFolderCheck checkApplicationFolder(const QString& applicationFolder);

} // namespace rv
