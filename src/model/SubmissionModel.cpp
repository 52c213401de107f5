#include "SubmissionModel.h"

#include "BackboneReader.h"
#include "ModelLog.h"
#include "ModelWriter.h"
#include "SequenceLoader.h"
#include "platform/automation/AutomationError.h"
#include "platform/work/BackgroundDisposal.h"
#include "platform/work/WorkAhead.h"
#include "submission/ApplicationFolder.h"
#include "submission/OrganizationFile.h"

#include <exception>
#include <memory>
#include <new>
#include <optional>

namespace rv {

namespace {

// What an exception that ended a load says, for a message.
QString reasonOf(const std::exception_ptr& thrown)
{
    try {
        std::rethrow_exception(thrown);
    } catch (const std::bad_alloc&) {
        return QStringLiteral("there is not enough memory");
    } catch (const AutomationError& e) {
        return e.description();
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
    }
    return QStringLiteral("an unknown error");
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

SubmissionModel buildSubmissionModel(const QString& applicationFolder, MessageHandler* log)
{
    model::ModelLog modelLog(log);
    const ApplicationFolderCheck check = checkApplicationFolder(applicationFolder);
    if (!check.usable())
        return failed(modelLog, check.error);
    const QString& folder = check.folder;
    const QStringList& numbers = check.sequences;

    OrganizationFile titles(OrganizationFile::besideLibrary());
    for (const QString& line : titles.loadFailure())
        modelLog.error(line);
    auto reader = std::make_unique<model::BackboneReader>(modelLog, titles);
    const model::SequenceLoader loader(folder);
    {
        // The sequences load ahead on workers, earliest first; their lifecycles resolve here
        // in number order. Each sequence's backbones are freed elsewhere once read, while the
        // next ones are read.
        WorkAhead<model::LoadedSequence> loads(
            std::size_t(numbers.size()),
            [&loader, &numbers](std::size_t position, std::stop_token) {
                return loader.load(numbers[qsizetype(position)]);
            });
        for (int i = 0; i < numbers.size(); ++i) {
            // Whatever a load met is an error for its sequence, never the end of the program.
            std::optional<QString> error;
            try {
                model::LoadedSequence loaded = std::move(*loads.take(std::size_t(i), {}));
                error = reader->readSequence(loaded);
                BackgroundDisposal::dispose(std::move(loaded));
            } catch (...) {
                return failed(
                    modelLog,
                    QStringLiteral("The sequence folder \"%1\" cannot be read: %2.")
                        .arg(folder + u'/' + numbers[i], reasonOf(std::current_exception())));
            }
            if (error) {
                SubmissionModel result;
                result.error = *error;
                result.problems = modelLog.problems();
                return result;
            }
        }
    }
    SubmissionModel result;
    model::WrittenModel written = model::writeModel(reader->content());
    result.document = std::move(written.document);
    result.currentDocuments = written.currentDocuments;
    result.sequences = written.sequences;
    result.problems = modelLog.problems();
    // The content the model was written from is as large as the model; the caller need not
    // wait for it to be freed.
    BackgroundDisposal::dispose(std::move(reader));
    return result;
}

} // namespace rv
