/*
 * Writes the finding lines shared by the checks, each indented by four spaces: ERROR for a path
 * leading outside the application folder or a file that cannot be opened, WARNING for an empty
 * file.
 */
#include "FindingLines.h"

#include "ValidationLog.h"

namespace rv {

void logOutside(ValidationLog& log, const QString& href)
{
    log.error(QStringLiteral("    The path ") + ValidationLog::quoted(href) +
              QStringLiteral(" leads outside the application folder."));
}

void logUnableToOpen(ValidationLog& log, const QString& path)
{
    log.error(QStringLiteral("    Unable to open ") + path + u'.');
}

void logEmptyFile(ValidationLog& log, const QString& path)
{
    log.warning(QStringLiteral("    File [") + path + QStringLiteral("] is empty."));
}

} // namespace rv
