#pragma once

#include <QObject>
#include <QString>
#include <functional>

namespace rv::app {

// The host object the bar and its lists call by name: where the submission lives and how
// its documents are shown. A local submission, so its host text is empty (content search
// allowed).
class HostObject : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString host READ host)
public:
    using ShowDocument =
        std::function<void(const QString& path, const QString& title, const QString& id)>;
    using ShowWindow = std::function<void(const QString& path)>;

    HostObject(QString applicationFolder, ShowDocument showDocument, ShowWindow showWindow,
               QObject* parent = nullptr);

    QString host() const { return {}; }
    // 1: the application folder; anything else: the empty text.
    Q_INVOKABLE QString prePath(int which) const;
    Q_INVOKABLE void showDoc(const QString& path, const QString& title, const QString& id);
    Q_INVOKABLE void showNewWindow(const QString& path);

    QString applicationFolder() const { return applicationFolder_; }
    // The id of the document shown last.
    QString shownId() const { return shownId_; }

private:
    QString applicationFolder_;
    ShowDocument showDocument_;
    ShowWindow showWindow_;
    QString shownId_;
};

} // namespace rv::app
