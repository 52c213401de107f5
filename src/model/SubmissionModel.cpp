#include "SubmissionModel.h"

#include "BackboneReader.h"
#include "BackgroundDisposal.h"
#include "ModelLog.h"
#include "ModelWriter.h"
#include "SequenceLoads.h"
#include "platform/Environment.h"
#include "validation/PlacementRules.h"
#include "validation/SequenceLocation.h"

#include <QDir>
#include <QFileInfo>
#include <memory>

namespace rv {

namespace {

bool isSequenceFolder(const QFileInfo& folder)
{
    return isSequenceNumber(folder.fileName()) &&
           QFileInfo(folder.filePath() + QStringLiteral("/index.xml")).isFile();
}

SubmissionModel failed(model::ModelLog& log, const QString& error)
{
    log.error(error);
    SubmissionModel result;
    result.error = error;
    result.problems = log.problems();
    return result;
}

} // namespace

std::optional<QString> applicationFolderFor(const QString& path)
{
    const QFileInfo given(QDir::cleanPath(QFileInfo(normalizePath(path)).absoluteFilePath()));
    if (given.isDir())
        return isSequenceFolder(given) ? given.absolutePath() : given.absoluteFilePath();
    if (given.isFile() && given.fileName().compare(u"index.xml", Qt::CaseInsensitive) == 0) {
        const QFileInfo sequence(given.absolutePath());
        if (isSequenceNumber(sequence.fileName()))
            return sequence.absolutePath();
    }
    return std::nullopt;
}

SubmissionModel buildSubmissionModel(const QString& applicationFolder, MessageHandler* log)
{
    model::ModelLog modelLog(log);
    const QString folder =
        QDir::cleanPath(QFileInfo(normalizePath(applicationFolder)).absoluteFilePath());
    if (!QFileInfo(folder).isDir())
        return failed(modelLog, QStringLiteral("The folder \"%1\" does not exist.").arg(folder));
    QStringList numbers;
    for (const QString& name :
         QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        if (isSequenceNumber(name))
            numbers << name;
    if (numbers.isEmpty())
        return failed(modelLog,
                      QStringLiteral("The folder \"%1\" holds no sequence folder (four digits).")
                          .arg(folder));
    for (const QString& number : numbers)
        if (!QFileInfo(folder + u'/' + number + QStringLiteral("/index.xml")).isFile())
            return failed(modelLog, QStringLiteral("The sequence folder \"%1\" holds no index.xml.")
                                        .arg(folder + u'/' + number));

    PlacementRules titles(modelLog, libraryFolder() + QStringLiteral("/file_organization.xml"));
    auto reader = std::make_unique<model::BackboneReader>(modelLog, titles);
    const model::SequenceLoader loader(folder);
    {
        // The sequences load in parallel; their lifecycles resolve here in number order.
        // Each sequence's backbones are freed elsewhere once read, while the next ones are read.
        model::SequenceLoads loads(loader, numbers);
        for (int i = 0; i < numbers.size(); ++i) {
            model::LoadedSequence loaded = loads.take(i);
            const auto error = reader->readSequence(loaded);
            model::BackgroundDisposal::dispose(std::move(loaded));
            if (error) {
                SubmissionModel result;
                result.error = *error;
                result.problems = modelLog.problems();
                return result;
            }
        }
    }
    SubmissionModel result;
    result.document = model::writeModel(reader->content());
    result.problems = modelLog.problems();
    // The content the model was written from is as large as the model; the caller need not
    // wait for it to be freed.
    model::BackgroundDisposal::dispose(std::move(reader));
    return result;
}

} // namespace rv
