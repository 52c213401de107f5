#pragma once

#include "platform/automation/KeyedCollection.h"
#include "platform/xml/XmlDocument.h"

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace rv {

// The favorites of one user, kept in the current user's registry: shows the page's current
// document, adds it, removes a favorite, or hands the chosen one back in the result
// collection ("External" when opened with Shift held, then "Href" and "Application").
class frmFavorites : public QDialog {
    Q_OBJECT
public:
    explicit frmFavorites(QWidget* parent = nullptr);
    ~frmFavorites() override;

    // --- set by the bar, in this order ---
    // An empty name becomes "(local)" (also in the caller's variable); loads the list.
    void setUserName(QString& name);
    void setHash(const QString& hash) { hash_ = hash; }
    // The page's current document (a null node for none).
    void setActiveDoc(const XmlNode& doc);
    // Receives the choice; the caller keeps it alive while the dialog is shown.
    void setResult(KeyedCollection* result) { result_ = result; }
    // Selects the entry at that 1-based position; a position naming no entry selects none.
    void setActiveIndex(short index);

    QString userName() const { return userName_; }

    // --- the controls, for tests ---
    QLineEdit* txtDocument() const { return txtDocument_; }
    QTreeWidget* theList() const { return theList_; }
    QLineEdit* SubmissionText() const { return submissionText_; }
    QLineEdit* PathText() const { return pathText_; }
    QPushButton* cmAdd() const { return cmAdd_; }
    QPushButton* cmDisplay() const { return cmDisplay_; }
    QPushButton* cmRemove() const { return cmRemove_; }
    QPushButton* cmClose() const { return cmClose_; }
    QTimer* TimerEnabled() const { return timerEnabled_; }
    bool listed() const { return listed_; }

    // Handlers.
    void cmAdd_Click();
    void cmRemove_Click();
    void cmDisplay_Click();
    void cmClose_Click();
    void theList_DblClick();
    void TimerEnabled_Timer();

    // The registry key of a user's favorites.
    static QString userKey(const QString& user);

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void loadList();
    void AddEntry(const QString& title, const QString& href, const QString& application,
                  const QString& key);
    bool IsActiveDocListed() const;
    void ShowSelectedEntry();
    QTreeWidgetItem* selectedEntry() const;
    QString activeDocAttribute(const QString& name) const;

    QString userName_ = QStringLiteral("(local)");
    QString hash_;
    XmlNode activeDoc_;
    bool listed_ = false;
    KeyedCollection* result_ = nullptr;
    Qt::KeyboardModifiers lastShift_;

    QLineEdit* txtDocument_ = nullptr;
    QPushButton* cmAdd_ = nullptr;
    QTreeWidget* theList_ = nullptr;
    QLineEdit* submissionText_ = nullptr;
    QLineEdit* pathText_ = nullptr;
    QPushButton* cmDisplay_ = nullptr;
    QPushButton* cmRemove_ = nullptr;
    QPushButton* cmClose_ = nullptr;
    QTimer* timerEnabled_ = nullptr;
};

} // namespace rv
