#pragma once

#include "model/SubmissionModel.h"
#include "navbar/MirvBar.h"
#include "platform/xml/XmlDocument.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <memory>

class QAction;
class QSplitter;
class QToolBar;

namespace rv {
class MessageHandler;
class Validator;
} // namespace rv

namespace rv::app {

class BandListener;
class DocumentPane;
class FocusTarget;
class HostObject;

// The viewer's main window: the bar with the submission's bands on the left, the document
// pane on the right, a status bar, the menu and a toolbar.
class ViewerWindow : public QMainWindow {
    Q_OBJECT
public:
    // The role that gives the bar all seven bands.
    static constexpr const char* UserRole = "Sponsor1-3";

    explicit ViewerWindow(QWidget* parent = nullptr);
    ~ViewerWindow() override;

    // Opens the application folder of path (the folder, a sequence folder or a backbone);
    // what went wrong is shown in a box. The model is built while the window keeps answering.
    // The submission shown before stays when the folder holds none; once the folder is found
    // to hold one, the submission shown before goes before the new one is read, so that the
    // two are never held at once, and the window stays empty when the new one cannot be read.
    bool openSubmission(const QString& path);
    // Takes a model built elsewhere.
    void showSubmission(const QString& applicationFolder, const SubmissionModel& built);

    void chooseSubmission();
    // The basic search window over the submission; its hits fill Search Results.
    void showSearch();
    void validateSequence();
    void showFavorites();
    void showAbout();
    void showDocument(const QString& path, const QString& title, const QString& id = {});
    void showInNewWindow(const QString& path);

    MirvBar* bar() const { return bar_; }
    DocumentPane* pane() const { return pane_; }
    HostObject* host() const { return host_.get(); }
    Validator* validator() const { return validator_; }
    MessageHandler& logger() const { return *logger_; }
    QSplitter* splitter() const { return splitter_; }
    QToolBar* toolBar() const { return tools_; }
    QString applicationFolder() const;
    // Whether a submission is being read or validated.
    bool isBusy() const { return busy_ > 0; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    class BusyScope;

    void buildMenus();
    void updateActions();
    void restoreSettings();
    void saveSettings() const;
    void releaseBar();
    void releaseSubmission();
    void closeDocumentWindows();
    void showStatus(const QString& text);
    void showValidating(const QString& sequenceFolder);
    void beginBusyCursor();
    void endBusyCursor();

    std::unique_ptr<MessageHandler> logger_;
    std::unique_ptr<HostObject> host_;
    std::unique_ptr<BandListener> listener_;
    std::unique_ptr<FocusTarget> paneFocus_;
    XmlDocument model_;
    QSplitter* splitter_;
    // The bar's share of the splitter as the user left it, kept while no bar is shown.
    QByteArray splitterState_;
    QPointer<MirvBar> bar_;
    DocumentPane* pane_;
    Validator* validator_;
    QToolBar* tools_ = nullptr;
    // Off while a submission is read or validated: each would start a second such job.
    QList<QAction*> jobActions_;
    QAction* search_ = nullptr;
    QAction* favorites_ = nullptr;
    int busy_ = 0;
    bool busyCursor_ = false;
    bool closeWhenIdle_ = false;
};

} // namespace rv::app
