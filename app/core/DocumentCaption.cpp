/*
 * Builds the caption the pane shows for a file. It works out the path relative to the application
 * folder, then reads the title, sequence and status from the matching leaf of the model's
 * lifecycle. When nothing better is known, it falls back to the given title or the file's name.
 */
#include "DocumentCaption.h"

#include "platform/xml/XPathLiteral.h"
#include "platform/xml/XmlDocument.h"

#include <QDir>
#include <QFileInfo>

namespace rv::app {

QString DocumentCaption::heading() const
{
    QStringList parts;
    // Empty parts are skipped, so a known title alone gives just the title, with no separators.
    for (const QString& part : {title, sequence, status})
        if (!part.isEmpty())
            parts << part;
    return parts.join(QStringLiteral(" — "));
}

DocumentCaption captionFor(const XmlDocument& model, const QString& applicationFolder,
                           const QString& path, const QString& title, const QString& id)
{
    DocumentCaption caption;
    // Both paths are cleaned before they are compared. The added "/" keeps folder /a/b from
    // matching the file /a/bc/x.
    const QString file = QDir::cleanPath(QDir::fromNativeSeparators(path));
    const QString folder = QDir::cleanPath(applicationFolder);
    // Example: folder /a/b and file /a/b/0000/x.pdf give 0000/x.pdf. A file outside the folder
    // keeps its whole path.
    if (!folder.isEmpty() && file.startsWith(folder + u'/'))
        caption.relativePath = file.mid(folder.size() + 1);
    else
        caption.relativePath = QDir::toNativeSeparators(file);

    XmlNode leaf;
    if (!model.isEmpty()) {
        // An id wins. The href lookup runs only for a file inside the folder, because the relative
        // path is what gets matched. xpathLiteral quotes the value for the query.
        if (!id.isEmpty())
            leaf = model.selectSingleNode(
                QStringLiteral("/mirv/lifecycle//leaf[@id=%1]").arg(xpathLiteral(id)));
        else if (file.startsWith(folder + u'/'))
            leaf = model.selectSingleNode(QStringLiteral("/mirv/lifecycle//leaf[@href=%1]")
                                              .arg(xpathLiteral(caption.relativePath)));
    }
    caption.title = title;
    // A title given by the caller is kept over the leaf's. Sequence and status come only from a
    // leaf.
    if (!leaf.isNull()) {
        if (caption.title.isEmpty())
            caption.title = leaf.attribute(QStringLiteral("title")).value_or(QString());
        caption.sequence = leaf.attribute(QStringLiteral("serial-number")).value_or(QString());
        caption.status = leaf.attribute(QStringLiteral("variation")).value_or(QString());
    }
    if (caption.title.isEmpty())
        caption.title = QFileInfo(file).fileName();
    return caption;
}

} // namespace rv::app
