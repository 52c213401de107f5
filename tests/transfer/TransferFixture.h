#pragma once

#include "platform/automation/Currency.h"
#include "platform/xml/XmlDocument.h"
#include "support/PipeInPlaceOfADocument.h"
#include "transfer/QueuedEntries.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QObject>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace rv::test {

using testing::PipeInPlaceOfADocument;

// A list entry as the dialogs read it: size and href by member name.
class FakeEntry : public QObject {
    Q_OBJECT
public:
    FakeEntry(QString href, qint64 size) : href_(std::move(href)), size_(size) {}
    Q_INVOKABLE rv::Currency GetSize() const { return Currency::fromUnits(size_); }
    Q_INVOKABLE QString GetHref() const { return href_; }

private:
    QString href_;
    qint64 size_;
};

struct Doc {
    QString id;
    QString href;
    qint64 size = 0;
};

inline QueuedListItems queueOf(const std::vector<Doc>& docs)
{
    QueuedListItems items;
    for (const Doc& doc : docs)
        items.append({QStringLiteral("L") + doc.id, QStringLiteral("Title ") + doc.id, QString(),
                      QString::number(doc.size), std::make_shared<FakeEntry>(doc.href, doc.size)});
    return items;
}

// The Status column of a download or print dialog, row by row.
inline QStringList statuses(QDialog& dialog)
{
    QStringList result;
    auto* list = dialog.findChild<QTreeWidget*>("theList");
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        result.append(list->topLevelItem(i)->text(2));
    return result;
}

inline void start(QDialog& dialog)
{
    dialog.findChild<QPushButton*>("cmStart")->click();
}

// Clicks the button the way the user does: input queued for the window, which a window
// that holds back user input would not see until its wait ends.
inline void postClick(QPushButton* button)
{
    const QPointF centre = QRectF(button->rect()).center();
    const QPointF global = button->mapToGlobal(centre);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        QCoreApplication::postEvent(
            button,
            new QMouseEvent(type, centre, global, Qt::LeftButton,
                            type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                            Qt::NoModifier));
}

// Once the job has come to a given point (a fetch under way), the user stops it with Cancel or
// with the close box (both then asked to confirm); the clock starts then.
inline void stopByTheUserWhen(QDialog& dialog, bool closeBox, std::function<bool()> reached,
                              QElapsedTimer& clock)
{
    auto* poll = new QTimer(&dialog);
    QObject::connect(poll, &QTimer::timeout, &dialog, [poll, &dialog, closeBox, &clock, reached] {
        if (!reached())
            return;
        poll->stop();
        clock.start();
        if (closeBox)
            QCoreApplication::postEvent(&dialog, new QCloseEvent);
        else
            postClick(dialog.findChild<QPushButton*>("cmClose"));
    });
    poll->start(10);
}

inline QString statusLine(QDialog& dialog)
{
    return dialog.findChild<QLabel*>("txtStatus")->text();
}

inline void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A submission model: three sequences (tokens 0000, 0003, 0002) with headings, documents,
// records and one util file; written indented, or with no whitespace between elements.
inline QString sampleModel(bool indented = true)
{
    const QString text = QStringLiteral(R"(<mirv>
  <lifecycle>
    <node id="m1" title="M1" top="m1" token="m1-administrative-information-and-prescribing-information">
      <leaf id="1" href="m1/eu/cover.pdf" title="Cover" filesize="100"/>
    </node>
  </lifecycle>
  <snapshot>
    <node id="s1" title="M1" top="s1">
      <leaf id="1" href="m1/eu/cover.pdf" title="Cover" filesize="100"/>
    </node>
  </snapshot>
  <revisions>
    <node id="R0000" title="0000" top="R0000" token="0000">
      <node id="h1" title="Module 1" top="R0000">
        <node id="h11" title="Cover" top="R0000">
          <leaf id="1" href="m1/eu/cover.pdf" title="Cover" filesize="100"/>
        </node>
        <node id="h12" title="Forms" top="R0000">
          <leaf id="2" href="m1/eu/form.pdf" title="Form" filesize="200"/>
          <leaf href="m1/eu/noid.pdf" title="No id"/>
        </node>
      </node>
      <records>
        <record id="1"/>
        <record id="7"/>
      </records>
    </node>
    <node id="R0003" title="0003" top="R0003" token="0003">
      <node id="h3" title="Module 3" top="R0003">
        <leaf id="3" href="m3/quality.pdf" title="Quality" filesize="300"/>
      </node>
      <records>
        <record id="7"/>
      </records>
    </node>
    <node id="R0002" title="0002" top="R0002" token="0002"/>
  </revisions>
  <util href="util/dtd/ich-ectd-3-2.dtd"/>
</mirv>
)");
    if (indented)
        return text;
    QString compact = text;
    compact.replace(QRegularExpression(QStringLiteral(">\\s+<")), QStringLiteral("><"));
    return compact.trimmed();
}

inline XmlDocument loadModel(const QString& text, bool preserveWhiteSpace = false)
{
    XmlDocument document;
    document.validateOnParse = false;
    document.preserveWhiteSpace = preserveWhiteSpace;
    EXPECT_TRUE(document.loadXML(text)) << document.parseError().reason.toStdString();
    return document;
}

} // namespace rv::test
