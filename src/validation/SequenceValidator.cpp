/*
 * Drives validation of an application's sequences. Each number is formatted as four digits, its
 * index.xml path is built, and a fresh SequenceCheck is run on it, with exceptions turned into log
 * findings. The validator holds only the log, the placement rules and the hash worker count, which
 * every SequenceCheck shares.
 */
#include "SequenceValidator.h"

#include "ChecksumLookahead.h"
#include "FileContent.h"
#include "SequenceCheck.h"
#include "ValidationLog.h"
#include "submission/SubmissionLayout.h"

#include <exception>
#include <new>

namespace rv {

namespace {

QString q(const QString& text)
{
    return ValidationLog::quoted(text);
}

QString sequenceName(int number)
{
    // Zero-padded to four digits: 7 gives "0007", 123 gives "0123".
    return QStringLiteral("%1").arg(number, 4, 10, QChar(u'0'));
}

bool isBlank(QChar c)
{
    return c == u'\t' || c == u' ' || c == u'\n' || c == u'\r';
}

} // namespace

SequenceValidator::SequenceValidator(ValidationLog& log, PlacementRules& rules)
    : log_(log), rules_(rules), hashWorkers_(ChecksumLookahead::defaultWorkers())
{
}

QString SequenceValidator::trimWhitespace(QString& text)
{
    // Trailing blanks go first, so an all-blank text ends with end 0 and start never moves; the
    // argument is trimmed in place and also returned. Example: " \tab\r\n" becomes "ab".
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
    // With all, k runs from latest down to 0; otherwise only latest is checked. A failed sequence
    // does not stop the loop.
    const int oldest = all ? 0 : latest;
    for (int k = latest; k >= oldest; --k) {
        if (all)
            log_.trace(QStringLiteral("TRACE: Validator.Validate - Submission Number = ") +
                       QString::number(k));
        const QString sequence = sequenceName(k);
        if (started)
            started(applicationFolder + u'/' + sequence);
        const bool valid =
            ValidateSubmission(applicationFolder + u'/' + sequence + u'/' + layout::kBackbone);
        outcome.sequences.push_back({sequence, valid});
    }
    // logWritten reflects the log's own failure state, not the sequences' results.
    outcome.logWritten = !log_.failed();
    return outcome;
}

bool SequenceValidator::ValidateSubmission(const QString& backbonePathIn)
{
    log_.trace(QStringLiteral("ENTRY: Validator.ValidateSubmission(") + q(backbonePathIn) + u')');
    bool ok = false;
    // Nothing ends a validation with an exception: what escapes the checks is a finding.
    try {
        ok = SequenceCheck(log_, rules_, hashWorkers_, backbonePathIn).run();
    } catch (const std::bad_alloc&) {
        log_.error(QStringLiteral("    Validation stopped: not enough memory."));
    } catch (const std::exception& e) {
        log_.error(QStringLiteral("    Validation stopped: ") + QString::fromLocal8Bit(e.what()));
    }
    log_.trace(QStringLiteral("EXIT: Validator.ValidateSubmission = ") +
               ValidationLog::boolText(ok));
    return ok;
}

} // namespace rv
