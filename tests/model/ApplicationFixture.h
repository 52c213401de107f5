/*
 * Writes a small application folder under a temporary directory: sequence folders with index.xml
 * backbones, EU regional backbones and plain files. It then builds a SubmissionModel from that
 * folder. file() creates any missing folders and writes the bytes; backbone() and regional() only
 * format XML and pass it to file(). The free helpers leaf() and module2() build backbone fragments
 * for backbone(), and attributesOf() reads the built model back through XPath. The folder lives as
 * long as the fixture object and is removed with it.
 */
#pragma once

#include "model/SubmissionModel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

namespace rv::testing {

// An application folder of small backbones written by a test, and the model built from it.
class ApplicationFixture {
public:
    // The application folder sits one level below the temporary directory, so a test can place
    // files beside it ("<folder>/../outside.xml") that still get cleaned up.
    QString folder() const { return dir_.path() + QStringLiteral("/app"); }

    // A file below a sequence folder.
    void file(const QString& sequence, const QString& relative,
              const QByteArray& content = "%PDF-1.4 document")
    {
        // Example: sequence "0000" and relative "m2/a.pdf" give "<tmp>/app/0000/m2/a.pdf".
        const QString path = folder() + u'/' + sequence + u'/' + relative;
        // Creates every missing parent folder first, so callers never create sequence or module
        // folders themselves.
        QDir().mkpath(QFileInfo(path).path());
        QFile out(path);
        // A file that cannot be opened is silently not written. The default content is 17 bytes,
        // which is the "filesize" value the model tests expect.
        if (out.open(QIODevice::WriteOnly))
            out.write(content);
    }

    // index.xml holding the given module elements, and the declarations of its document type
    // that it holds itself (none when empty).
    void backbone(const QString& sequence, const QString& modules,
                  const QString& internalSubset = {})
    {
        // The multi-argument arg() fills %1 with the modules and %2 with the subset in a single
        // pass. Text inside modules that looks like "%2" is therefore not substituted again. A
        // non-empty subset is placed after the SYSTEM identifier as " [ ... ]".
        file(sequence, QStringLiteral("index.xml"),
             QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<!DOCTYPE ectd:ectd SYSTEM \"util/dtd/ich-ectd-3-2.dtd\"%2>\n"
                            "<ectd:ectd xmlns:ectd=\"http://www.ich.org/ectd\" "
                            "xmlns:xlink=\"http://www.w3c.org/1999/xlink\" dtd-version=\"3.2\">\n"
                            "%1\n</ectd:ectd>\n")
                 .arg(modules, internalSubset.isEmpty()
                                   ? QString()
                                   : QStringLiteral(" [\n%1\n]").arg(internalSubset))
                 .toUtf8());
    }

    // m1/eu/eu-regional.xml with an envelope of the given type and unit.
    void regional(const QString& sequence, const QString& m1eu,
                  const QString& unit = QStringLiteral("initial"),
                  const QString& type = QStringLiteral("maa"), const QString& date = {})
    {
        // The placeholders are %1 for the unit, %2 for the submission type, %3 for the sequence
        // number (used for both sequence and related-sequence), %4 for the m1-eu content and %5
        // for an optional submission-date element. An empty date leaves the element out entirely.
        file(
            sequence, QStringLiteral("m1/eu/eu-regional.xml"),
            QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<eu:eu-backbone xmlns:eu=\"http://europa.eu.int\" "
                           "xmlns:xlink=\"http://www.w3c.org/1999/xlink\" dtd-version=\"3.1\">\n"
                           "<eu-envelope><envelope country=\"fr\"><identifier>x</identifier>"
                           "<submission type=\"%2\"><procedure-tracking><number>1</number>"
                           "</procedure-tracking></submission><submission-unit type=\"%1\"/>"
                           "<applicant>A</applicant><agency code=\"FR-ANSM\"/>"
                           "<procedure type=\"national\"/><invented-name>N</invented-name>"
                           "<sequence>%3</sequence><related-sequence>%3</related-sequence>"
                           "<submission-description>d</submission-description>%5</envelope>"
                           "</eu-envelope>\n<m1-eu>%4</m1-eu>\n</eu:eu-backbone>\n")
                .arg(unit, type, sequence, m1eu,
                     date.isEmpty() ? QString() : "<submission-date>" + date + "</submission-date>")
                .toUtf8());
    }

    // Reads the folder as it stands on disk at the moment of the call. log may be null.
    SubmissionModel build(MessageHandler* log = nullptr) const
    {
        return buildSubmissionModel(folder(), log);
    }

private:
    // The temporary directory is created when the fixture is constructed and deleted when it is
    // destroyed.
    QTemporaryDir dir_;
};

// A backbone leaf; modified is the modified-file value (none when empty).
inline QString leaf(const QString& id, const QString& href,
                    const QString& operation = QStringLiteral("new"), const QString& modified = {})
{
    // The arguments fill %1 with the id (used both as ID and in the title "Doc %1"), %2 with the
    // optional href attribute, %3 with the operation and %4 with the optional modified-file.
    // Example: leaf("a", "x.pdf") gives <leaf ID="a" operation="new" xlink:href="x.pdf"><title>Doc
    // a</title></leaf>.
    return QStringLiteral("<leaf ID=\"%1\" operation=\"%3\"%2%4><title>Doc %1</title></leaf>")
        .arg(id, href.isEmpty() ? QString() : QStringLiteral(" xlink:href=\"%1\"").arg(href),
             operation,
             modified.isEmpty() ? QString()
                                : QStringLiteral(" modified-file=\"%1\"").arg(modified));
}

inline QString module2(const QString& leaves)
{
    // Places the leaves under section 2.2, which the model titles "Introduction".
    return QStringLiteral("<m2-common-technical-document-summaries><m2-2-introduction>") + leaves +
           QStringLiteral("</m2-2-introduction></m2-common-technical-document-summaries>");
}

// The named attribute of every node the expression selects, joined by "|".
inline QString attributesOf(const XmlDocument& document, const QString& xpath,
                            const QString& attribute)
{
    QStringList values;
    for (const XmlNode& node : document.selectNodes(xpath))
        values << node.attribute(attribute).value_or(QStringLiteral("<none>"));
    // No matching node gives "", so an expected "" means the expression selected nothing.
    return values.join(u'|');
}

} // namespace rv::testing
