#include "SequenceValidator.h"

#include "BackboneList.h"
#include "BackboneLoad.h"
#include "ChecksumLookahead.h"
#include "DocumentCheck.h"
#include "FileContent.h"
#include "FindingLines.h"
#include "PlacementRules.h"
#include "RegionalBackboneCheck.h"
#include "SequenceLocation.h"
#include "StrayFileScan.h"
#include "ValidationLog.h"
#include "platform/ModalSeam.h"
#include "platform/XmlDocument.h"
#include "shared/MessageHandler.h"

namespace rv {

namespace {

QString q(const QString& text)
{
    return ValidationLog::quoted(text);
}

// A checksum file holds one checksum and perhaps a label; anything larger is something else.
constexpr qint64 kMaxChecksumFile = 4096;

QString sequenceName(int number)
{
    return QStringLiteral("%1").arg(number, 4, 10, QChar(u'0'));
}

bool isBlank(QChar c)
{
    return c == u'\t' || c == u' ' || c == u'\n' || c == u'\r';
}

// "md5" in any case before the checksum: the checksum starts at the eighth character.
QString checksumFromFileText(const QString& text)
{
    return text.left(3).toUpper() == QLatin1String("MD5") ? text.mid(7) : text;
}

} // namespace

SequenceValidator::SequenceValidator(ValidationLog& log, PlacementRules& rules)
    : log_(log), rules_(rules), hashWorkers_(ChecksumLookahead::defaultWorkers())
{
}

QString SequenceValidator::trimWhitespace(QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && isBlank(text.at(end - 1)))
        --end;
    qsizetype start = 0;
    while (start < end && isBlank(text.at(start)))
        ++start;
    text = text.mid(start, end - start);
    return text;
}

QString SequenceValidator::GetFileContent(const QString& FileName)
{
    return readFileContent(log_, FileName);
}

QString SequenceValidator::readChecksumFile(const QString& path, const SequenceLocation& where)
{
    const ConfinedFile opened = where.files->open(path);
    switch (opened.status) {
    case ConfinedFile::Status::Opened:
        break;
    case ConfinedFile::Status::Outside:
        logOutside(log_, QStringLiteral("index-md5.txt"));
        return {};
    case ConfinedFile::Status::Missing:
    case ConfinedFile::Status::NotRegularFile:
    case ConfinedFile::Status::Unreadable:
        logUnableToOpen(log_, path);
        return {};
    }
    if (opened.size > kMaxChecksumFile) {
        log_.error(QStringLiteral("    File ") + q(where.relative(path)) +
                   QStringLiteral(" is not a checksum file: it holds more than %1 bytes.")
                       .arg(kMaxChecksumFile));
        return {};
    }
    return readOpenFileContent(log_, *opened.file, path);
}

ValidationOutcome
SequenceValidator::validateSequences(const QString& applicationFolder, int latest, bool all,
                                     const std::function<void(const QString&)>& started)
{
    log_.startRun();
    log_.trace(QStringLiteral("TRACE: Validator.Validate - Application Path = ") +
               q(applicationFolder));
    log_.trace(QStringLiteral("TRACE: Validator.Validate - Submission Path = ") +
               q(applicationFolder + u'/' + sequenceName(latest)));
    ValidationOutcome outcome;
    const int oldest = all ? 0 : latest;
    for (int k = latest; k >= oldest; --k) {
        if (all)
            log_.trace(QStringLiteral("TRACE: Validator.Validate - Submission Number = ") +
                       QString::number(k));
        const QString sequence = sequenceName(k);
        if (started)
            started(applicationFolder + u'/' + sequence);
        const bool valid =
            ValidateSubmission(applicationFolder + u'/' + sequence + QStringLiteral("/index.xml"));
        outcome.sequences.push_back({sequence, valid});
    }
    outcome.logWritten = !log_.failed();
    return outcome;
}

bool SequenceValidator::ValidateSubmission(const QString& backbonePathIn)
{
    log_.trace(QStringLiteral("ENTRY: Validator.ValidateSubmission(") + q(backbonePathIn) + u')');
    bool ok = false;
    // Nothing ends a validation with an exception: what escapes the checks is a finding.
    try {
        ok = checkSequence(backbonePathIn);
    } catch (const std::bad_alloc&) {
        log_.error(QStringLiteral("    Validation stopped: not enough memory."));
    } catch (const std::exception& e) {
        log_.error(QStringLiteral("    Validation stopped: ") + QString::fromLocal8Bit(e.what()));
    }
    log_.trace(QStringLiteral("EXIT: Validator.ValidateSubmission = ") +
               ValidationLog::boolText(ok));
    return ok;
}

bool SequenceValidator::checkSequence(const QString& backbonePathIn)
{
    bool ok = true;
    const SequenceLocation where = SequenceLocation::fromBackbone(backbonePathIn);
    const QString& backbone = where.backbonePath;
    const QString& sequenceFolder = where.sequenceFolder;
    log_.info(QStringLiteral("Verifying ") + q(where.relative(backbone)) + u'.');

    if (!PlacementRules::fileExists(backbone)) {
        log_.error(QStringLiteral("    ") + q(where.relative(backbone)) +
                   QStringLiteral(" does not exist."));
        return false;
    }
    if (!where.files->contains(backbone)) {
        logOutside(log_, QStringLiteral("index.xml"));
        return false;
    }
    BackboneList backbones;
    backbones.add(backbone);

    if (!isSequenceNumber(where.sequenceNumber)) {
        log_.error(QStringLiteral("    Serial number is invalid: ") + q(where.sequenceNumber));
        ok = false;
    }

    const QString checksumFile = sequenceFolder + QStringLiteral("/index-md5.txt");
    if (!PlacementRules::fileExists(checksumFile))
        log_.error(QStringLiteral("    File ") +
                   q(where.relative(sequenceFolder) + QStringLiteral("/index-md5.txt")) +
                   QStringLiteral(" does not exist."));
    else
        backbones.add(checksumFile);
    const QString checksum = checksumFromFileText(readChecksumFile(checksumFile, where));
    if (DocumentCheck(log_, where).checkHash(backbone, checksum))
        log_.info(QStringLiteral("    MD5 checksum is correct."));
    else
        ok = false;

    XmlDocument document;
    if (!loadBackbone(log_, document, backbone, where)) {
        log_.error(QStringLiteral("        ") + QString::number(document.parseError().errorCode));
        return false;
    }
    log_.info(QStringLiteral("    Backbone is well-formed."));
    DoEvents();

    const XmlNode root = document.documentElement();
    if (root.nodeName() != QLatin1String("ectd:ectd")) {
        log_.error(QStringLiteral("    This file is not an eCTD backbone."));
        return false;
    }

    if (!RegionalBackboneCheck(log_, rules_, where, backbones, hashWorkers_).check(document))
        ok = false;
    DoEvents();

    if (!verifyLeaves(document.selectNodes(QStringLiteral("//leaf")), backbones, where))
        ok = false;

    if (log_.writes(MessageHandler::SCORE_TRACE)) {
        log_.trace(QStringLiteral("Files in submission:"));
        for (const QString& entry : backbones.entries())
            log_.trace(QStringLiteral("    ") + q(entry));
    }

    if (!StrayFileScan(log_, where, backbones).checkSequenceFolder())
        ok = false;
    return ok;
}

bool SequenceValidator::verifyLeaves(const XmlNodeList& leaves, BackboneList& backbones,
                                     const SequenceLocation& where)
{
    bool ok = true;
    const QString& sequenceFolder = where.sequenceFolder;
    // Hashed ahead on the other cores; checked and logged here in backbone order.
    XmlNodeList verified;
    for (const XmlNode& leaf : leaves)
        if (!DocumentCheck::isDelete(leaf))
            verified.push_back(leaf);
    DocumentCheck documents(log_, where, verified, sequenceFolder, hashWorkers_);
    for (const XmlNode& leaf : leaves) {
        if (DocumentCheck::isDelete(leaf)) {
            DoEvents();
            continue;
        }
        const QString href = leaf.attributeText(QStringLiteral("xlink:href"));
        log_.info(QStringLiteral("Verifying ") +
                  q(where.applicationName + u'/' + where.sequenceNumber + u'/' + href) +
                  QStringLiteral(" (Leaf ID = ") + q(leaf.attributeText(QStringLiteral("ID"))) +
                  QStringLiteral(")."));
        const QString path = sequenceFolder + u'/' + href;
        if (!documents.hasHref(leaf, href) || !documents.isSafeDocument(path, href)) {
            ok = false;
            DoEvents();
            continue;
        }
        if (!documents.checkLeafChecksum(
                leaf, path, QStringLiteral("    MD5 checksum attribute does not exist.")))
            ok = false;
        if (!rules_.checkFile(path, leaf, where))
            ok = false;
        backbones.add(normalizePath(path));
        DoEvents();
    }
    return ok;
}

} // namespace rv
