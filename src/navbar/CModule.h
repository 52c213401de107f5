#pragma once

#include <QObject>
#include <QString>

namespace rv {

class DocumentsCollection;

// One module of the selector: its id, its title and its documents.
class CModule : public QObject {
    Q_OBJECT
    // The meta-object needs the classes the invokable members take or give whole.
    Q_MOC_INCLUDE("navbar/DocumentsCollection.h")
    Q_PROPERTY(QString ID MEMBER id_)
    Q_PROPERTY(QString Title MEMBER title_)
public:
    using QObject::QObject;

    Q_INVOKABLE void SelectModule(const QString&) {}
    Q_INVOKABLE void SelectDocument(const QString&) {}

    QString id() const { return id_; }
    void setId(const QString& id) { id_ = id; }
    QString title() const { return title_; }
    void setTitle(const QString& title) { title_ = title; }
    // Created on first use; owned by the module.
    Q_INVOKABLE rv::DocumentsCollection* Documents();

private:
    QString id_;
    QString title_;
    DocumentsCollection* documents_ = nullptr;
};

} // namespace rv
