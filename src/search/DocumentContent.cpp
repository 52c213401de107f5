#include "DocumentContent.h"

#include "platform/PdfDocument.h"
#include "search/RtfText.h"
#include "shared/DocumentPaths.h"

#include <QFile>

namespace rv {

bool DocumentFileContainsPhrase(const QString& root, const QString& href, const QString& phrase,
                                std::stop_token stop)
{
    try {
        const QString type = href.right(3).toLower();
        if (type == QLatin1String("pdf")) {
            PdfDocument document;
            return document.load(documentPath(root, href)) && document.containsText(phrase, stop);
        }
        if (type == QLatin1String("rtf")) {
            QFile file(documentPath(root, href));
            return file.open(QIODevice::ReadOnly) && RtfContainsPhrase(file, phrase, stop);
        }
    } catch (...) {
        // Unreadable, or outside the folder: no hit, and the search goes on.
    }
    return false;
}

} // namespace rv
