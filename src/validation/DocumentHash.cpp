#include "DocumentHash.h"

#include "MD5HashProvider.h"
#include "submission/SequenceLocation.h"

#include <QFileInfo>

namespace rv {

namespace {

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// A rooted path, a drive or a URL scheme ("x:", "file:", "c+d.e-f:").
bool isRooted(const QString& href)
{
    if (href.startsWith(u'/') || href.startsWith(u'\\'))
        return true;
    if (href.isEmpty() || !isAsciiLetter(href.front()))
        return false;
    for (qsizetype i = 1; i < href.size(); ++i) {
        const QChar c = href.at(i);
        if (c == u':')
            return true;
        if (!isAsciiLetter(c) && !(c >= u'0' && c <= u'9') && c != u'+' && c != u'.' && c != u'-')
            return false;
    }
    return false;
}

} // namespace

DocumentRefusal documentRefusal(const QString& path, const QString& href,
                                const SequenceLocation& where)
{
    const QString real = where.files->realPath(path);
    if (isRooted(href) || !where.files->holds(real))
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
