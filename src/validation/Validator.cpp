/*
 * Ties together a ValidationLog, PlacementRules and SequenceValidator behind one control. The
 * constructor builds the log around getLogger, so each line goes to whichever MessageHandler is
 * current, then hands that log to the rules and both to the engine. Validate checks the path and
 * asks whether to run every sequence or just one. It then runs the engine, emits the two signals
 * and reports the outcome, offering to open the log through xdg-open. The folder and auto-resolve
 * settings are stored as strings, and GetApplication fills a modal picker whose choice comes back
 * through a forwarding receiver into chosenEntry_.
 */
#include "Validator.h"

#include "PlacementRules.h"
#include "SequenceValidator.h"
#include "ValidationLog.h"
#include "frmApplicationSelect.h"
#include "platform/automation/AutomationError.h"
#include "platform/automation/Environment.h"
#include "platform/modal/ModalSeam.h"
#include "platform/settings/RegistryStore.h"
#include "shared/IStringReceiverDelegate.h"
#include "shared/MessageHandler.h"
#include "shared/RegistrySettings.h"
#include "submission/DocumentPaths.h"
#include "submission/SequenceLocation.h"

#include <QTreeWidget>
#include <functional>

namespace rv {

namespace {

// Value names under an empty key path: the folder lives under HKEY_LOCAL_MACHINE and the flag
// under HKEY_CURRENT_USER.
const QString kDefaultFolderValue = QStringLiteral("Default folder");
const QString kAutoresolveValue = QStringLiteral("Autoresolve");

// Hands the picker's answer to a function (the control itself cannot also be a QObject
// interface class).
class ForwardingReceiver : public IStringReceiverDelegate {
public:
    ForwardingReceiver(std::function<void(const QString&)> forward, QObject* parent)
        : IStringReceiverDelegate(parent), forward_(std::move(forward))
    {
    }
    bool ReceiveString(const QString& Value) override
    {
        // Every value is forwarded, and the answer is always true whatever the value is.
        forward_(Value);
        return true;
    }

private:
    std::function<void(const QString&)> forward_;
};

} // namespace

// The log asks getLogger on each use, so a logger set later with setLogger serves every later line
// without rebuilding the log.
Validator::Validator(QWidget* parent)
    : QWidget(parent), log_(std::make_unique<ValidationLog>([this] { return getLogger(); }))
{
    setObjectName(QStringLiteral("Validator"));
    // The rules are built after log_ and the engine after both, since each keeps references to the
    // earlier ones; the members are declared in the same order, so destruction runs engine, rules,
    // log.
    rules_ = std::make_unique<PlacementRules>(*log_, OrganizationFile::besideLibrary());
    engine_ = std::make_unique<SequenceValidator>(*log_, *rules_);
}

Validator::~Validator() = default;

void Validator::setLogger(MessageHandler* myLogger)
{
    logger_ = myLogger;
}

MessageHandler* Validator::getLogger()
{
    // Also taken when the logger that was set has been destroyed, because the QPointer then reads
    // null; the new handler is a child of this control.
    if (logger_.isNull())
        logger_ = new MessageHandler(this);
    return logger_;
}

void Validator::setSubmissionFolder(const QString& value)
{
    QString folder = normalizePath(value);
    // Example: "/r/app/0000/index.xml" loses three tails ("/index.xml", "/0000", "/app") and "/r"
    // is stored; "app/0000/index.xml" runs out of slashes on the third pass and raises. The ".xml"
    // test ignores case.
    if (folder.right(4).toLower() == QLatin1String(".xml")) {
        // File, sequence folder and application folder off: the repository remains.
        for (int level = 0; level < 3; ++level) {
            const qsizetype slash = folder.lastIndexOf(u'/');
            if (slash < 0)
                throw AutomationError(ErrInvalidProcedureCall,
                                      QStringLiteral("Not a backbone path inside a repository: ") +
                                          value);
            folder.truncate(slash);
        }
    }
    // Text without the ".xml" ending is stored as normalizePath gives it.
    SetRegString(HKEY_LOCAL_MACHINE, QString(), kDefaultFolderValue, folder);
}

QString Validator::SubmissionFolder() const
{
    // Falls back to the "Submissions" folder beside the library when nothing is stored.
    return GetRegString(HKEY_LOCAL_MACHINE, QString(), kDefaultFolderValue,
                        libraryFolder() + QStringLiteral("/Submissions"));
}

bool Validator::AutoResolve() const
{
    // Only the exact text "True" counts; "true" or any other stored text reads as false.
    return GetRegString(HKEY_CURRENT_USER, QString(), kAutoresolveValue, QStringLiteral("False")) ==
           QLatin1String("True");
}

void Validator::setAutoResolve(bool value)
{
    SetRegString(HKEY_CURRENT_USER, QString(), kAutoresolveValue,
                 value ? QStringLiteral("True") : QStringLiteral("False"));
}

void Validator::openLog(const QString& file)
{
    // A QPointer, so a box shown from the later exit callback gets a null owner rather than a
    // dangling one if the control is gone by then.
    const QPointer<Validator> self(this);
    const auto tell = [self, file](int status) {
        MsgBox(QStringLiteral("Nothing could open the log file: ") + file +
                   (status < 0 ? QStringLiteral("\n\nThe desktop's opener (xdg-open) could not be "
                                                "run.")
                               : QStringLiteral("\n\nThe desktop's opener (xdg-open) ended with "
                                                "status %1.")
                                     .arg(status)),
               vbOKOnly | vbExclamation, applicationTitle(), self);
    };
    // A nonzero return is reported as status -1 ("could not be run"); after a start, any nonzero
    // exit is reported with its number, e.g. exit 3 gives "ended with status 3".
    if (StartWatchedProgram(QStringLiteral("xdg-open"), {file}, [tell](int status) {
            if (status != 0)
                tell(status);
        }) != 0)
        tell(-1);
}

bool Validator::Validate(const QString& Index)
{
    const SequenceLocation where = SequenceLocation::namedBy(Index);
    // Only a real sequence folder: "-001" would validate nothing and report success.
    if (!where.inSequenceFolder())
        throw AutomationError(ErrInvalidProcedureCall,
                              QStringLiteral("Not the backbone of a sequence folder named by "
                                             "four digits: ") +
                                  Index);

    // The logger is created here if none was set, so the box can name its file.
    const QString logFile = getLogger()->GetLogFile();
    // Yes, the default button, means every sequence from this one down; No means this one only.
    const int all = MsgBox(
        QStringLiteral("Validation will run in the background.  You will receive a notification "
                       "when validation is completed.\n\nThe log will be saved to: ") +
            logFile +
            QStringLiteral("\n\nWould you like to validate all submissions?\nPress Yes to "
                           "validate all submissions.  Press No to validate only the ") +
            where.sequenceNumber + QStringLiteral(" submission."),
        vbYesNo | vbDefaultButton1, applicationTitle(), this);

    // The folder name is read as a number, e.g. "0003" gives 3; the callback emits sequenceStarted
    // once per sequence the engine begins.
    const ValidationOutcome run = engine_->validateSequences(
        where.applicationFolder, where.sequenceNumber.toInt(), all == vbYes,
        [this](const QString& sequenceFolder) { emit sequenceStarted(sequenceFolder); });
    const bool ok = run.valid();
    emit sequencesDone(ok);
    const QString outcome =
        ok ? QStringLiteral("Validation completed successfully.")
           : QStringLiteral(
                 "Validation completed with warnings or errors.  Check log for more information.");
    // Read again after the run, not reused from before, so the boxes name the file the logger
    // holds now.
    const QString logNow = getLogger()->GetLogFile();
    // When a line failed to be written, the box only says so and does not offer to open the log.
    if (!run.logWritten) {
        MsgBox(outcome + QStringLiteral("\n\nThe log could not be written to: ") + logNow, vbOKOnly,
               applicationTitle(), this);
    } else if (MsgBox(outcome + QStringLiteral("\n\nThe log was saved to: ") + logNow +
                          QStringLiteral("\n\nWould you like to view the log file now?"),
                      vbYesNo | vbDefaultButton1, applicationTitle(), this) == vbYes) {
        openLog(logNow);
    }
    // A run that returned no sequences counts as valid, since valid() holds for an empty list.
    return ok;
}

QString Validator::GetApplication(const QString& appstring)
{
    log_->trace(QStringLiteral("ENTRY: Validator.GetApplication"));
    // Cleared first, so closing the picker without a choice returns "".
    chosenEntry_.clear();
    const ErrorInfo failed = resumeNext([&] {
        frmApplicationSelect picker(this);
        picker.theList->clear();
        // Example: "A^Alpha^1~~B" shows "A  Alpha  1" tagged "A" and "B" tagged "B"; the empty
        // entry between the two "~" is dropped. An entry always yields at least one field, so
        // first() has a value.
        for (const QString& entry : appstring.split(u'~', Qt::SkipEmptyParts)) {
            const QStringList fields = entry.split(u'^');
            QString text = fields.first();
            for (qsizetype i = 1; i < fields.size(); ++i)
                text += QStringLiteral("  ") + fields.at(i);
            picker.addEntry(text, fields.first());
        }
        // Picker and receiver are both locals of this lambda, so the raw StringReceiver pointer
        // never outlives the receiver within this call.
        ForwardingReceiver receiver([this](const QString& value) { ReceiveString(value); },
                                    nullptr);
        picker.StringReceiver = &receiver;
        ShowModal(picker, this);
    });
    // An error raised inside the block discards any choice already received.
    if (failed)
        chosenEntry_.clear();
    log_->trace(QStringLiteral("EXIT: Validator.GetApplication"));
    return chosenEntry_;
}

QString Validator::GetFileContent(const QString& FileName)
{
    // Both readers only pass through to the engine and the rules built in the constructor.
    return engine_->GetFileContent(FileName);
}

QString Validator::getElementTitle(const XmlNode& Node)
{
    return rules_->getElementTitle(Node);
}

} // namespace rv
