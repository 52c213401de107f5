#pragma once

#include <QObject>
#include <QString>

namespace rv {

// One document of a module in the selector: its id and title.
class CDocument : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString ID MEMBER id_)
    Q_PROPERTY(QString Title MEMBER title_)
public:
    using QObject::QObject;

    QString id() const { return id_; }
    void setId(const QString& id) { id_ = id; }
    QString title() const { return title_; }
    void setTitle(const QString& title) { title_ = title; }

private:
    QString id_;
    QString title_;
};

} // namespace rv
