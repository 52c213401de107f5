#pragma once

#include "IValidationDelegate.h"
#include "platform/automation/ObjectSafety.h"
#include "platform/xml/XmlDocument.h"

#include <QPointer>
#include <QWidget>
#include <memory>

namespace rv {

class MessageHandler;
class PlacementRules;
class SequenceValidator;
class ValidationLog;

// The control through which a page validates submission sequences on disk: one sequence
// or every sequence from it down to "0000", every finding in the log, the outcome in a
// message box, and the log offered for viewing. It also keeps the repository folder and
// the auto-resolve flag in the settings and lets the page pick a submission from a list.
class Validator : public QWidget, public IValidationDelegate, public ObjectSafety {
    Q_OBJECT
    // The meta-object needs the classes the invokable members take or give whole.
    Q_MOC_INCLUDE("shared/MessageHandler.h")
    Q_PROPERTY(QString DefaultRepository READ DefaultRepository WRITE setDefaultRepository)
    Q_PROPERTY(QString SubmissionFolder READ SubmissionFolder WRITE setSubmissionFolder)
    Q_PROPERTY(bool AutoResolve READ AutoResolve WRITE setAutoResolve)
public:
    explicit Validator(QWidget* parent = nullptr);
    ~Validator() override;

    QString DefaultRepository() const { return {}; }
    void setDefaultRepository(const QString&) {}
    // A backbone path ("…/repository/application/0000/index.xml") is stored as its
    // repository folder; any other text as it is.
    void setSubmissionFolder(const QString& value);
    QString SubmissionFolder() const;
    Q_INVOKABLE QString CheckState() const { return QStringLiteral("Ok"); }
    // Asks whether to validate every sequence from Index's down to "0000" or only that
    // one, validates, and shows the outcome. Raises error 5 when Index is not the
    // "index.xml" of a folder named by four digits inside an application folder.
    Q_INVOKABLE bool Validate(const QString& Index);
    // appstring: entries separated by "~", fields by "^"; returns the first field of the
    // entry the user picked, or "".
    Q_INVOKABLE QString GetApplication(const QString& appstring);
    Q_INVOKABLE QString BrowseForBackbone(const QString& defurl) const
    {
        (void)defurl;
        return {};
    }
    bool AutoResolve() const;
    void setAutoResolve(bool value);
    Q_INVOKABLE void setLogger(rv::MessageHandler* myLogger);
    Q_INVOKABLE rv::MessageHandler* getLogger();
    Q_INVOKABLE QString GetFileContent(const QString& FileName);
    Q_INVOKABLE QString getElementTitle(const rv::XmlNode& Node);

    void SetValidationResult(bool& Result) override { validationResult_ = Result; }

signals:
    // Before each sequence of a Validate call, so a window can show which one runs.
    void sequenceStarted(const QString& sequenceFolder);
    // After the last sequence of a Validate call, before the outcome box.
    void sequencesDone(bool ok);

private:
    void ReceiveString(const QString& Value) { chosenEntry_ = Value; }
    // Shows the log in the desktop's program for text, or says that nothing could.
    void openLog(const QString& file);

    bool validationResult_ = false;
    QString chosenEntry_;
    QPointer<MessageHandler> logger_;
    std::unique_ptr<ValidationLog> log_;
    std::unique_ptr<PlacementRules> rules_;
    std::unique_ptr<SequenceValidator> engine_;
};

} // namespace rv
