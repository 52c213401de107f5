#include "DocumentContent.h"

#include "platform/content/PdfDocument.h"
#include "search/RtfText.h"
#include "submission/ConfinedFiles.h"
#include "submission/DocumentPaths.h"

namespace rv {

bool DocumentFileContainsPhrase(const QString& root, const QString& href, const QString& phrase,
                                std::stop_token stop)
{
    try {
        const QString type = href.right(3).toLower();
        if (type != QLatin1String("pdf") && type != QLatin1String("rtf"))
            return false;
        // Opened as the validation opens documents: a pipe or a device never holds the
        // search, and a link cannot lead outside the folder.
        ConfinedFile file = ConfinedFiles(root).open(documentPath(root, href));
        if (file.status != ConfinedFile::Status::Opened)
            return false;
        if (type == QLatin1String("rtf"))
            return RtfContainsPhrase(*file.file, phrase, stop);
        PdfDocument document;
        return document.load(std::move(file.file)) && document.containsText(phrase, stop);
    } catch (...) {
        // Unreadable, or named outside the folder: no hit, and the search goes on.
    }
    return false;
}

} // namespace rv
