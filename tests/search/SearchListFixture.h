#pragma once

// A document list in a Search Results band, over a small lifecycle whose documents are real
// PDF and RTF files in a temporary folder, searched the way the page and the user do it.
#include "doclist/MIRVVList.h"
#include "platform/widgets/KeyedListItem.h"
#include "platform/widgets/KeyedListView.h"
#include "platform/widgets/KeyedTreeView.h"
#include "platform/xml/XmlDocument.h"
#include "search/frmSlowOperation.h"
#include "shared/StartupTables.h"
#include "support/DocListHarness.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace rv::testing {

// The Search Results band, which the list asks to expand after a search.
class ExpandingBand : public FakeBand {
    Q_OBJECT
public:
    using FakeBand::FakeBand;
    Q_INVOKABLE void Expand() { ++expands; }
    int expands = 0;
};

// The page's host object; runs a hook each time the list asks for the documents' folder
// (once per document whose content is searched).
class SearchHost : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString host MEMBER hostText)
public:
    Q_INVOKABLE QString prePath(int)
    {
        ++prePathCalls;
        if (onPrePath)
            onPrePath(prePathCalls);
        return base;
    }
    QString base;
    QString hostText;
    int prePathCalls = 0;
    std::function<void(int call)> onPrePath;
};

// The progress dialog the list runs its basic search in, while it is open.
inline frmSlowOperation* openProgressDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<frmSlowOperation*>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// The lifecycle: modules 1 to 3 with documents, and a lifecycle node that is no module.
//   m1: a1 Original "Cover Letter" cover.pdf; a2 Supplement "Application Form" form.rtf
//   m2 / heading h21: b1 Amendment "Quality   Overall Summary" qos.PDF
//   m3: c1 Original "Drug Substance" ds.rtf
//   other: x1 Original "Cover elsewhere" x.pdf
inline QString searchModelXml()
{
    return QStringLiteral(R"(<mirv><lifecycle>
  <node id="n1" top="m1" title="Module 1" token="%1">
    <leaf id="a1" top="m1" subType="1" title="Cover Letter" href="0000/m1/cover.pdf" filesize="1"/>
    <leaf id="a2" top="m1" subType="2" title="Application Form" href="0001/m1/form.rtf" filesize="1"/>
  </node>
  <node id="n2" top="m2" title="Module 2" token="%2">
    <node id="h21" top="m2" title="Quality Overall" token="">
      <leaf id="b1" top="m2" subType="4" title="Quality   Overall Summary" href="0000/m2/qos.PDF" filesize="1"/>
    </node>
  </node>
  <node id="n3" top="m3" title="Module 3" token="%3">
    <leaf id="c1" top="m3" subType="1" title="Drug Substance" href="0000/m3/ds.rtf" filesize="1"/>
  </node>
  <node id="nx" top="mx" title="Other" token="other">
    <leaf id="x1" top="mx" subType="1" title="Cover elsewhere" href="0000/x.pdf" filesize="1"/>
  </node>
</lifecycle></mirv>)")
        .arg(ModuleFolderNames[1], ModuleFolderNames[2], ModuleFolderNames[3]);
}

inline void writePdf(const QString& path, const QStringList& lines)
{
    QDir().mkpath(QFileInfo(path).path());
    QPdfWriter writer(path);
    QPainter painter(&writer);
    QFont font = painter.font();
    font.setPointSize(12);
    painter.setFont(font);
    int y = 400;
    for (const QString& line : lines) {
        painter.drawText(200, y, line);
        y += 400;
    }
}

inline void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

class SearchListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        host.base = folder.path();
        writePdf(folder.filePath("0000/m1/cover.pdf"), {"Cover letter for the dossier"});
        writePdf(folder.filePath("0000/m2/qos.PDF"), {"Section 2.3", "Stability data are shown"});
        writePdf(folder.filePath("0000/x.pdf"), {"Stability data elsewhere"});
        writeFile(folder.filePath("0001/m1/form.rtf"),
                  "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Caf\\'e9 form\\par "
                  "The {\\b STABILITY}\n data\\par}");
        writeFile(folder.filePath("0000/m3/ds.rtf"),
                  "{\\rtf1{\\fonttbl{\\f0 Stability Data;}}{\\*\\generator stability data;}"
                  "Substance \\u8364?\\par}");
        ASSERT_TRUE(doc.loadXML(searchModelXml()));

        bar.searchList = &band;
        band.resize(400, 300);
        list().setGeometry(0, 0, 400, 300);
        list().TimerSelection()->stop();
        list().Mirv(QVariant::fromValue(doc.documentElement()));
        list().SourceObj(&host);
        // The progress dialog's closing pause is recorded, not slept.
        list().setProgressPause([this](int milliseconds) { progressPauses << milliseconds; });
    }

    MIRVVList& list() { return *band.list; }

    // The list's entries as their texts, in order.
    QStringList entryTexts()
    {
        QStringList texts;
        for (int i = 0; i < list().theList()->itemCount(); ++i)
            texts << list().theList()->itemByIndex(i)->text();
        return texts;
    }

    QTemporaryDir folder;
    QList<int> progressPauses;
    XmlDocument doc;
    SearchHost host;
    FakeBar bar;
    ExpandingBand band{&bar};
};

} // namespace rv::testing
