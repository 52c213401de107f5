/*
 * Finds the sample submission, looking in the installed share folder before the folder fixed at
 * build time.
 */
#include "SampleSubmission.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace rv::app {

QString sampleSubmissionFolder()
{
    const QString installed = QCoreApplication::applicationDirPath() +
                              QStringLiteral("/../share/varnolet/sample-submission");
    for (const QString& candidate : {installed, QStringLiteral(VARNOLET_SAMPLE_DIR)})
        if (QFileInfo(candidate).isDir())
            return QDir(candidate).canonicalPath();
    return {};
}

} // namespace rv::app
