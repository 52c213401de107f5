#pragma once

// PDF files written for tests: one line of text per page, any number of pages.
#include <QDir>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>
#include <functional>

namespace rv::testing {

// Page n (1-based) carries the text pageText(n), or "Page n" when no function is given.
inline void writePagedPdf(const QString& path, int pages,
                          const std::function<QString(int)>& pageText = {})
{
    QDir().mkpath(QFileInfo(path).path());
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(72);
    QPainter painter(&writer);
    QFont font = painter.font();
    font.setPointSize(14);
    painter.setFont(font);
    for (int n = 1; n <= pages; ++n) {
        if (n > 1)
            writer.newPage();
        painter.drawText(72, 144, pageText ? pageText(n) : QStringLiteral("Page %1").arg(n));
    }
}

} // namespace rv::testing
