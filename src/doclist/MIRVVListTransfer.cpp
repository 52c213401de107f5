// Handing the list's documents to the download and print dialogs.
#include "doclist/MIRVVList.h"
#include "platform/automation/AutomationError.h"
#include "platform/automation/Dispatch.h"
#include "platform/modal/ModalSeam.h"

namespace rv {

namespace {

bool endsWithSeparator(const QString& text)
{
    return text.endsWith(u'/') || text.endsWith(u'\\');
}

} // namespace

// The last segment of the submission's base, as the folder the download goes into:
// "C:/subs/0003" and "C:/subs/0003/" both give "0003/"; "\" separates segments too.
QString downloadFolderSegment(const QString& base)
{
    QString segment = base;
    if (base.size() >= 2) {
        const qsizetype from = base.size() - 2;
        const qsizetype slash = qMax(base.lastIndexOf(u'/', from), base.lastIndexOf(u'\\', from));
        segment = base.mid(slash + 1);
    }
    if (endsWithSeparator(segment))
        segment.chop(1);
    return segment + u'/';
}

void MIRVVList::DownloadItems()
{
    resumeNext([&] {
        QString folder = BrowseForFolder(
            this, QStringLiteral("Select a folder where downloaded files should be stored"), 1);
        if (folder.isEmpty())
            return;
        const QString base = callByName(sourceObj_, QStringLiteral("prePath"), {1}).toString();
        if (!folder.endsWith(u'/'))
            folder += u'/';
        openDownloadDialog(folder + downloadFolderSegment(base), base);
    });
}

void MIRVVList::PrintItems()
{
    openPrintDialog(callByName(sourceObj_, QStringLiteral("prePath"), {1}).toString());
}

} // namespace rv
