#pragma once

#include "platform/automation/KeyedCollection.h"

#include <QString>
#include <QVariant>
#include <QWidget>

class QComboBox;
class QLabel;
class QTimer;

namespace rv {

class CModule;

// Two drop-down lists: the modules of the submission's current state and the documents of
// the chosen module. A choice the user makes raises an event with the id; selections made
// from outside (SelectModule, SelectDocument) raise nothing.
class SimpleSelector : public QWidget {
    Q_OBJECT
public:
    explicit SimpleSelector(QWidget* parent = nullptr);
    ~SimpleSelector() override;

    // Fills the module list from "/mirv/snapshot/node" of the submission model (an XmlNode
    // or XmlDocument). A module title already present raises 457; what came before stays.
    Q_INVOKABLE void InitCombos(const QVariant& d);
    Q_INVOKABLE void SelectModule(const QString& ID);
    Q_INVOKABLE void SelectDocument(const QString& ID);

    QComboBox* comboModule() const { return comboModule_; }
    QComboBox* comboDocument() const { return comboDocument_; }
    QTimer* TimerEnabled() const { return timerEnabled_; }
    bool busy() const { return busy_; }

    // Handlers: a choice in either list, and the timer tick.
    void comboModule_Click();
    void comboDocument_Click();
    void TimerEnabled_Timer();

    // A document entry: the title, 120 blanks, "~~" and the id. The list shows the title;
    // the entry text is kept with it under EntryRole.
    static QString documentEntry(const QString& title, const QString& id);
    static constexpr int EntryRole = Qt::UserRole + 1;
    // The entry text at a position of the document list; empty for none.
    QString documentEntryAt(int position) const;

signals:
    void OnModuleSelected(const QString& ID);
    void OnDocumentSelected(const QString& ID);

private:
    CModule* moduleAt(int position) const;
    CModule* moduleTitled(const QString& title) const;
    void fillDocuments(CModule& module);

    QLabel* labCaption_ = nullptr;
    QComboBox* comboModule_ = nullptr;
    QLabel* label1_ = nullptr;
    QComboBox* comboDocument_ = nullptr;
    QTimer* timerEnabled_ = nullptr;
    KeyedCollection modules_; // CModule children, keyed by title
    bool busy_ = false;
};

} // namespace rv
