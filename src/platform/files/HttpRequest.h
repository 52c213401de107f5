#pragma once

#include "platform/files/FetchLimits.h"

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
    // outside 200-299, the file cannot be written, or a limit is passed: a pause or the
    // whole fetch too long ("timed out"), a body too large, or a stop asked for (error
    // 16640). The window goes on answering the user while it waits.
    void getToFile(const QString& url, const QString& targetPath, const FetchLimits& limits = {});

private:
    std::unique_ptr<QNetworkAccessManager> manager_;
};

} // namespace rv
