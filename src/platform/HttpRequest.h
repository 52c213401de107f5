#pragma once

#include <QString>
#include <memory>

class QNetworkAccessManager;

namespace rv {

// A synchronous HTTP GET whose response body goes straight into a file. The body is
// written to a temporary file beside the target and renamed over it only when the whole
// body has arrived with a success status, so a failed request never leaves a partial file
// or touches an existing one.
class HttpRequest {
public:
    HttpRequest();
    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    // Raises AutomationError when the request fails, the server answers with a status
    // outside 200-299, or the file cannot be written. User input is held back while it
    // waits; timers and sockets keep running.
    void getToFile(const QString& url, const QString& targetPath);

private:
    std::unique_ptr<QNetworkAccessManager> manager_;
};

} // namespace rv
