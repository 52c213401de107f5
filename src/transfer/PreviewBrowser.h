#pragma once

#include "platform/files/FetchLimits.h"

#include <QTemporaryDir>
#include <QTextBrowser>
#include <memory>

namespace rv {

// The print dialog's browser: shows a document (a local file or one fetched from a web
// address) and opens the print preview of what it shows.
class PreviewBrowser : public QTextBrowser {
    Q_OBJECT
public:
    static constexpr int OLECMDID_PRINTPREVIEW = 7;
    static constexpr int OLECMDEXECOPT_PROMPTUSER = 1;

    explicit PreviewBrowser(QWidget* parent = nullptr);
    ~PreviewBrowser() override;

    // What a fetch for the next Navigate may take.
    void setFetchLimits(FetchLimits limits) { fetchLimits_ = std::move(limits); }
    // Loads the address ("about:blank", "file:///...", "http://...") and then reports
    // DocumentComplete; a document that cannot be loaded shows an empty page.
    Q_INVOKABLE void Navigate(const QString& url);
    // The same for the local file at url, already open: read from that open, never by path
    // again.
    void navigateOpened(const QString& url, QIODevice& file);
    Q_INVOKABLE QString LocationURL() const { return location_; }
    Q_INVOKABLE void Quit();
    // Runs a browser command; only the print preview is known.
    Q_INVOKABLE void ExecWB(int command, int option);

signals:
    void DocumentComplete(QObject* frame, const QString& url);

private:
    void showFile(const QString& path);
    // The content of the file at path, as a page when its name says HTML, else as text.
    void showContent(const QByteArray& content, const QString& path);

    QString location_;
    std::unique_ptr<QTemporaryDir> fetched_;
    FetchLimits fetchLimits_;
};

} // namespace rv
