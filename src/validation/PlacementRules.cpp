/*
 * Checks where a sequence's document lies and how its file and folders are named, against the
 * folder the organization file gives each backbone element. checkFile drives the work. It looks
 * for the file and asks folderFor for the expected folder, which placedFolder builds and a
 * FolderMemo can carry between leaves of one parent. It then fills in the attribute placeholders
 * and compares that folder with the path below the sequence folder. Last, it checks the file name,
 * the length of the measured part of the path and each folder name in it. A failed rule logs a
 * finding and makes the result false, yet the later checks still run, so one call reports every
 * problem with the file.
 */
#include "PlacementRules.h"

#include "ValidationLog.h"
#include "platform/automation/AutomationError.h"
#include "submission/DocumentPaths.h"
#include "submission/SequenceLocation.h"

#include <QDir>
#include <QFileInfo>

namespace rv {

namespace {

constexpr qsizetype kMaxNameLength = 64;
// Applied only to the part of the path that checkFile measures, not to the whole path on disk.
constexpr qsizetype kMaxSubmissionPathLength = 230;

// Letters, digits and hyphens of ASCII only: a case-insensitive pattern would also take
// letters such as the Kelvin sign or the long s, which fold to ASCII ones.
bool isNameCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
           u == u'-';
}

// Index of the first character at or after from that is not a name character: from itself when
// that one already is not, text.size() when the run reaches the end.
qsizetype runEnd(QStringView text, qsizetype from)
{
    while (from < text.size() && isNameCharacter(text.at(from)))
        ++from;
    return from;
}

// Every match of "([a-z]|[0-9]|-)+\.([a-z]|[0-9]|-)+" in the text, case ignored, as the
// scripting runtime's global Execute gives them, found by a scan that cannot fail on long
// names the way a regular-expression engine can.
QStringList fileNameMatches(const QString& name)
{
    QStringList matches;
    // A failed try resumes at stem, not at + 1, because no shorter run before stem can be followed
    // by a dot. For "a.b.c" the scan takes "a.b", steps over the second dot and finds no dot after
    // "c", so only "a.b" is returned.
    for (qsizetype at = 0; at < name.size();) {
        const qsizetype stem = runEnd(name, at);
        // No name character here, so nothing can begin at this position.
        if (stem == at) {
            ++at;
            continue;
        }
        if (stem < name.size() && name.at(stem) == u'.') {
            const qsizetype end = runEnd(name, stem + 1);
            if (end > stem + 1) {
                matches << name.mid(at, end - at);
                at = end;
                continue;
            }
        }
        at = stem;
    }
    return matches;
}

// The path from the sequence folder on, cleaned: folders above the sequence folder say
// nothing about where a document lies in it.
QString inSequence(const QString& path, const SequenceLocation& where)
{
    // The slash keeps a sibling such as "/s/00010" from counting as inside "/s/0001". With
    // sequence folder "/s/0001", "/s/0001/m1/eu/x.pdf" becomes "m1/eu/x.pdf".
    const QString folder = where.sequenceFolder + u'/';
    return path.startsWith(folder) ? QDir::cleanPath(path.mid(folder.size())) : path;
}

bool isLegalFolderName(QStringView component)
{
    // An empty component is not legal, so "a//b" fails in checkFolderNames. isLegalFolderPath
    // never meets one, because its split skips empty parts.
    return !component.isEmpty() && runEnd(component, 0) == component.size();
}

// A folder path whose every folder the naming rules allow.
bool isLegalFolderPath(const QString& path)
{
    for (const QString& component : path.split(u'/', Qt::SkipEmptyParts))
        if (!isLegalFolderName(component))
            return false;
    return true;
}

// Lower-case letters, digits and "/" only: an attribute value such as "chenodeoxycholic
// acid" names a folder "chenodeoxycholic-acid" or "chenodeoxycholicacid".
QString reducedName(const QString& path)
{
    QString reduced;
    reduced.reserve(path.size());
    // Hyphens, spaces and every other character are dropped, so "10-Cover/Chenodeoxycholic Acid"
    // and "10-cover/chenodeoxycholic-acid" both reduce to "10cover/chenodeoxycholicacid".
    for (const QChar c : path) {
        const char16_t u = c.unicode();
        if (u >= u'A' && u <= u'Z')
            reduced += QChar(u - u'A' + u'a');
        else if ((u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'/')
            reduced += c;
    }
    return reduced;
}

bool isGroupingLevel(const QString& name)
{
    return name == QLatin1String("specific") || name == QLatin1String("node-extension");
}

// The element that describes a leaf: its parent, or above every grouping level around it
// (a node-extension may sit inside "specific" or inside another node-extension).
XmlNode describedElement(const XmlNode& leaf)
{
    XmlNode element = leaf.parentNode();
    while (isGroupingLevel(element.nodeName()))
        element = element.parentNode();
    return element;
}

QString describedElementName(const XmlNode& leaf)
{
    return describedElement(leaf).nodeName();
}

// Leaves under "specific" lie one folder deeper, in their country's folder.
bool underCountry(const XmlNode& leaf)
{
    const XmlNode described = describedElement(leaf);
    // Only grouping levels lie between the leaf's parent and the described element, so a
    // "specific" among them puts the leaf under a country.
    for (XmlNode node = leaf.parentNode(); !node.isNull() && node != described;
         node = node.parentNode())
        if (node.nodeName() == QLatin1String("specific"))
            return true;
    return false;
}

} // namespace

PlacementRules::PlacementRules(ValidationLog& log, const QString& organizationFile)
    : log_(log), organization_(organizationFile)
{
    for (const QString& line : organization_.loadFailure())
        log_.error(line);
}

bool PlacementRules::fileExists(const QString& path)
{
    return QFileInfo(normalizePath(path)).isFile();
}

QString PlacementRules::substituteAttribute(const XmlNode& element, const QString& pattern,
                                            const QString& attribute)
{
    return OrganizationFile::withAttribute(element, pattern, attribute);
}

QString PlacementRules::getFolderFor(const XmlNode& leaf)
{
    // A fresh memo each call, so nothing carries over; callers checking many leaves of one parent
    // pass their own memo to checkFile.
    FolderMemo memo;
    return folderFor(leaf, memo);
}

QString PlacementRules::folderFor(const XmlNode& leaf, FolderMemo& memo)
{
    QString result;
    const ErrorInfo failed = resumeNext([&] {
        const XmlNode parent = leaf.parentNode();
        log_.trace([&] {
            return QStringLiteral("ENTRY: Validator.getFolderFor(%1)")
                .arg(ValidationLog::quoted(parent.nodeName()));
        });
        // The folder is found again only when this leaf's parent differs from the memo's.
        if (memo.parent.isNull() || !(memo.parent == parent)) {
            memo = {};
            memo.folder = placedFolder(leaf, parent.nodeName(), memo.warnings);
            memo.parent = parent;
        }
        // The stored warnings are logged on every call, whether the memo was reused or not, so the
        // memo saves lookups without changing the log.
        for (const QString& line : memo.warnings)
            log_.warning(line);
        result = memo.folder;
    });
    // After a failure the memo is reset, so a half-filled one is never reused for the next leaf.
    if (failed) {
        result.clear();
        memo = {};
    }
    log_.trace([&] { return QStringLiteral("EXIT: Validator.getFolderFor = ") + result; });
    return result;
}

QString PlacementRules::placedFolder(const XmlNode& leaf, const QString& parentName,
                                     QStringList& warnings)
{
    // The entry is found by the described element's name, but the warnings name the leaf's parent,
    // which differs when that parent is a grouping level.
    const XmlNode entry = organization_.entryFor(describedElementName(leaf));
    QString folder;
    if (entry.isNull())
        warnings
            << QStringLiteral("    %1 does not exist in %2.").arg(parentName, organization_.path());
    else
        folder = OrganizationFile::folderOf(entry);
    // A missing entry also leaves folder empty, so it writes both warnings.
    if (folder.isEmpty()) {
        warnings << QStringLiteral("    %1 does not have a folder associated with it in %2.")
                        .arg(parentName, organization_.path());
        return {};
    }
    if (underCountry(leaf))
        folder += QStringLiteral("/?country");
    // The trailing slash makes checkFile's prefix test match whole folder names: "m1/eu/" does not
    // match "m1/eu2/x.pdf".
    return normalizePath(folder) + u'/';
}

bool PlacementRules::checkFile(const QString& filePath, const XmlNode& leaf,
                               const SequenceLocation& where, std::optional<bool> exists)
{
    FolderMemo memo;
    return checkFile(filePath, leaf, where, exists, memo);
}

bool PlacementRules::checkFile(const QString& filePath, const XmlNode& leaf,
                               const SequenceLocation& where, std::optional<bool> exists,
                               FolderMemo& memo)
{
    log_.trace([&] {
        return QStringLiteral("ENTRY: Validator.checkFile(%1, %2)")
            .arg(ValidationLog::quoted(filePath),
                 ValidationLog::quoted(leaf.parentNode().nodeName()));
    });
    bool ok = true;
    const QString normalised = normalizePath(filePath);

    // A missing file is logged, but the placement and naming checks still run.
    if (!(exists ? *exists : fileExists(filePath))) {
        log_.error(QStringLiteral("    %1 does not exist.")
                       .arg(ValidationLog::quoted(where.relative(filePath))));
        ok = false;
    }

    QString expected = folderFor(leaf, memo);
    bool inExpectedFolder = false;
    // Where the path begins to match an expected folder that no folder can be named.
    qsizetype reducedMatch = -1;
    if (expected.isEmpty()) {
        log_.warning(QStringLiteral("    Could not determine the proper directory for %1.")
                         .arg(ValidationLog::quoted(describedElementName(leaf))));
        ok = false;
    } else {
        expected = OrganizationFile::withAttributes(leaf, expected);
        const QString below = inSequence(normalised, where);
        inExpectedFolder = below.startsWith(expected);
        // The reduced comparison is tried only when the expected folder holds a character no
        // folder may have, such as a space taken from an attribute value. Then
        // "m1/eu/Chenodeoxycholic Acid/" accepts a file in "m1/eu/chenodeoxycholic-acid/".
        if (!inExpectedFolder && !isLegalFolderPath(expected) &&
            reducedName(below).startsWith(reducedName(expected))) {
            inExpectedFolder = true;
            // The reduced strings give no position in the real path, so the match is taken to
            // start just after the sequence folder's slash. Outside the sequence folder it stays
            // -1.
            reducedMatch = normalised.startsWith(where.sequenceFolder + u'/')
                               ? where.sequenceFolder.size() + 1
                               : -1;
        }
        if (inExpectedFolder) {
            log_.info(QStringLiteral("    Directory is correct."));
        } else {
            const QString relativePath = where.relative(normalised);
            // The prefix is the relative path up to and including its second "/". For
            // "a/b/c/x.pdf" the warning suggests "a/b/" followed by the expected folder. With
            // fewer than two slashes, the whole relative path is kept.
            const qsizetype first = relativePath.indexOf(u'/');
            const qsizetype second = first < 0 ? -1 : relativePath.indexOf(u'/', first + 1);
            const QString prefix = second < 0 ? relativePath : relativePath.left(second + 1);
            log_.warning(QStringLiteral("    File %1 should be located in folder %2.")
                             .arg(ValidationLog::quoted(relativePath),
                                  ValidationLog::quoted(prefix + expected)));
            ok = false;
        }
    }

    const QString name = normalised.mid(normalised.lastIndexOf(u'/') + 1);
    bool legalName = false;
    // A name passes only when one match covers all of it: a run, a dot, a run. "cover.pdf" passes,
    // while "cover.v2.pdf" yields only "cover.v2" and "my file.pdf" only "file.pdf", so both fail.
    for (const QString& match : fileNameMatches(name)) {
        if (match == name) {
            legalName = true;
            log_.info(QStringLiteral("    The filename does not contain illegal characters."));
        }
        log_.trace(
            [&] { return QStringLiteral("    Validator.checkFile myMatch.value = ") + match; });
    }
    if (!legalName) {
        log_.error(QStringLiteral("    The filename %1 contains illegal characters.")
                       .arg(ValidationLog::quoted(name)));
        ok = false;
    }
    if (name.size() > kMaxNameLength) {
        log_.error(QStringLiteral("    The filename %1 is more than 64 characters.")
                       .arg(ValidationLog::quoted(name)));
        ok = false;
    } else {
        log_.info(QStringLiteral("    The filename is less than or equal to than 64 characters."));
    }

    // From the sequence number on when the expected folder was found, else the file's
    // own folder and its name.
    const qsizetype found = reducedMatch >= 0  ? reducedMatch
                            : inExpectedFolder ? normalised.lastIndexOf(expected)
                                               : -1;
    // Take "/x/sub/0001/m1/eu/cover.pdf" with expected "m1/eu/". found is 12, p2 the slash at 11
    // and p3 the one at 6, so measured is "0001/m1/eu/cover.pdf". With found at -1, p2 is 17 and
    // p3 is 14, giving "eu/cover.pdf". found at 0 is singled out because lastIndexOf with a start
    // of -1 searches from the string's end.
    const qsizetype p2 = found < 0    ? normalised.lastIndexOf(u'/')
                         : found == 0 ? -1
                                      : normalised.lastIndexOf(u'/', found - 1);
    // The same reason: p2 of 0 or -1 must not become a negative start, which would find a slash
    // after p2.
    const qsizetype p3 = p2 <= 0 ? -1 : normalised.lastIndexOf(u'/', p2 - 1);
    const QString measured = normalised.mid(p3 + 1);
    if (measured.size() > kMaxSubmissionPathLength) {
        log_.error(QStringLiteral("    The full submission path %1 is more than 230 characters.")
                       .arg(ValidationLog::quoted(measured)));
        ok = false;
    } else {
        log_.info(QStringLiteral(
            "    The full submission path is less than or equal to 230 characters."));
    }

    // Only the folders in the measured part are checked, so folders above it never fail the naming
    // rules.
    if (!checkFolderNames(measured))
        ok = false;

    log_.trace([&] {
        return QStringLiteral("EXIT: Validator.checkFile = ") + ValidationLog::boolText(ok);
    });
    return ok;
}

bool PlacementRules::checkFolderNames(const QString& measuredPart)
{
    bool allLegal = true;
    // Every component before the last "/"; the name after it is the file's.
    for (qsizetype from = 0, slash; (slash = measuredPart.indexOf(u'/', from)) >= 0;
         from = slash + 1) {
        // One component can give two errors, one for characters and one for length.
        const QStringView component = QStringView(measuredPart).sliced(from, slash - from);
        if (!isLegalFolderName(component)) {
            log_.error(QStringLiteral("    The directory %1 contains illegal characters.")
                           .arg(ValidationLog::quoted(component.toString())));
            allLegal = false;
        }
        if (component.size() > kMaxNameLength) {
            log_.error(QStringLiteral("    The directory %1 is more than 64 characters.")
                           .arg(ValidationLog::quoted(component.toString())));
            allLegal = false;
        }
    }
    // A measured part with no "/" has no folders to check and passes.
    if (allLegal)
        log_.info(QStringLiteral("    The directories for this file do not contain illegal "
                                 "characters and are less than or equal to 64 characters."));
    return allLegal;
}

QString PlacementRules::getElementTitle(const XmlNode& node)
{
    return elementTitle(node);
}

QString PlacementRules::getElementTitle(const XmlElementTree::Node& node)
{
    return elementTitle(node);
}

// Unlike getElementTitle, this logs nothing and has no fallback to the element's name.
std::optional<QString> PlacementRules::knownTitle(const XmlElementTree::Node& node)
{
    return organization_.title(node);
}

int PlacementRules::elementOrder(const QString& name)
{
    return organization_.elementOrder(name);
}

template <class Element> QString PlacementRules::elementTitle(const Element& node)
{
    const QString name = node.nodeName();
    log_.trace(
        QStringLiteral("ENTRY: Validator.getElementTitle(%1)").arg(ValidationLog::quoted(name)));
    // An element the organization file does not name keeps its own name as its title, after the
    // warning.
    QString title = name;
    const XmlNode entry = organization_.entryFor(name);
    if (entry.isNull())
        log_.warning(QStringLiteral("    %1 does not have a title associated with it.").arg(name));
    else
        title = OrganizationFile::titleOf(entry, node);
    log_.trace(QStringLiteral("EXIT: Validator.getElementTitle = ") + title);
    return title;
}

} // namespace rv
