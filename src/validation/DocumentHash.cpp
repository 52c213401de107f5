#include "DocumentHash.h"

#include "MD5HashProvider.h"
#include "submission/Href.h"
#include "submission/SequenceLocation.h"

#include <QFileInfo>

namespace rv {

DocumentRefusal documentRefusal(const QString& path, const QString& href,
                                const SequenceLocation& where)
{
    const QString real = where.files->realPath(path);
    // A relative href that climbs is judged by where it really leads.
    if (isAbsolute(classifyHref(href)) || !where.files->holds(real))
        return DocumentRefusal::Outside;
    // The location found inside is the one examined, and the one that is read.
    const QFileInfo info(real);
    if (info.exists() && !info.isFile())
        return DocumentRefusal::NotRegularFile;
    return DocumentRefusal::None;
}

DocumentHash hashDocument(const QString& path, const SequenceLocation& where,
                          ISponsorObject* sponsor, bool pumps)
{
    DocumentHash result;
    const ConfinedFile opened = where.files->open(path);
    result.status = opened.status;
    result.size = opened.size;
    if (opened.status == ConfinedFile::Status::Opened && opened.size > 0)
        result.failure = resumeNext([&] {
            MD5HashProvider provider;
            provider.setSponsor(sponsor);
            provider.setPumpsMessages(pumps);
            result.md5 = provider.calcMD5(*opened.file);
        });
    return result;
}

} // namespace rv
