#include "DocumentHash.h"

#include "MD5HashProvider.h"
#include "submission/DocumentPaths.h"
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

namespace {

DocumentHash hashOpened(const ConfinedDescriptor& opened, ISponsorObject* sponsor, bool pumps)
{
    DocumentHash result;
    result.status = opened.status;
    result.size = opened.size;
    if (opened.status == ConfinedFile::Status::Opened && opened.size > 0)
        result.failure = resumeNext([&] {
            MD5HashProvider provider;
            provider.setSponsor(sponsor);
            provider.setPumpsMessages(pumps);
            result.md5 = provider.calcMD5(opened.descriptor.get(), opened.size);
        });
    return result;
}

} // namespace

DocumentHash hashDocument(const QString& path, const SequenceLocation& where,
                          ISponsorObject* sponsor, bool pumps)
{
    return hashOpened(where.files->openDescriptor(path), sponsor, pumps);
}

DocumentLooker::DocumentLooker(const QString& path, const QString& href,
                               const SequenceLocation& where)
{
    // A "\" makes the path refused and the path hashed two names: each is looked at.
    if (path.contains(u'\\')) {
        look_.refusal = documentRefusal(path, href, where);
        if (look_.refusal == DocumentRefusal::None)
            opened_ = where.files->openDescriptor(normalizePath(path));
        return;
    }
    if (isAbsolute(classifyHref(href))) {
        look_.refusal = DocumentRefusal::Outside;
        return;
    }
    // The open resolves and confines the path as documentRefusal does.
    opened_ = where.files->openDescriptor(path);
    switch (opened_.status) {
    case ConfinedFile::Status::Outside:
        look_.refusal = DocumentRefusal::Outside;
        break;
    case ConfinedFile::Status::NotRegularFile:
        look_.refusal = DocumentRefusal::NotRegularFile;
        break;
    case ConfinedFile::Status::Unreadable:
        // A folder that may not be read is still no regular file.
        look_.refusal = documentRefusal(path, href, where);
        break;
    case ConfinedFile::Status::Opened:
    case ConfinedFile::Status::Missing:
        break;
    }
}

DocumentLook DocumentLooker::hash(ISponsorObject* sponsor)
{
    if (look_.refusal == DocumentRefusal::None)
        look_.hash = hashOpened(opened_, sponsor, false);
    opened_ = {};
    return std::move(look_);
}

} // namespace rv
