#pragma once

#include "support/CaseName.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <string>

namespace rv {

// A small submission on disk: repository/<application>/<four digits>/ with the ICH and EU
// DTDs under util/dtd, "index.xml", "index-md5.txt", an EU Module 1 regional backbone and a
// few documents, each leaf carrying its document's real MD5.
class SubmissionFixture {
public:
    explicit SubmissionFixture(const QString& applicationPath = QStringLiteral("repo/app"));
    // Removes the tree by the names as stored, which text cannot always spell.
    ~SubmissionFixture();
    SubmissionFixture(const SubmissionFixture&) = delete;
    SubmissionFixture& operator=(const SubmissionFixture&) = delete;

    QString root() const { return dir_.path(); }
    QString application() const { return application_; }
    QString sequenceFolder(const QString& sequence) const;
    QString backbone(const QString& sequence = QStringLiteral("0000")) const;

    // Writes a file below the sequence folder and returns its full path.
    QString write(const QString& sequence, const QString& relative, const QByteArray& content);
    QString md5(const QString& path) const;

    // A leaf for a document below the backbone's folder, with its MD5 unless given one;
    // extra is put into the element as it is.
    QString leaf(const QString& sequence, const QString& baseFolder, const QString& href,
                 const QString& id, const QString& extra = {});

    // index.xml with the modules given, its DTD, and index-md5.txt holding its MD5.
    void writeBackbone(const QString& sequence, const QString& modules,
                       const QString& root = QStringLiteral("ectd:ectd"));
    // index.xml with Module 1 and a Module 2 introduction holding the leaves given.
    void writeWithIntroductionLeaves(const QString& sequence, const QString& leaves);
    // m1/eu/eu-regional.xml with a valid envelope around the m1-eu content given.
    void writeRegional(const QString& sequence, const QString& m1eu);

    // A sequence that passes every check: a cover letter in Module 1 and one document in
    // Module 2.
    void writeValidSequence(const QString& sequence = QStringLiteral("0000"));
    QString module1Xml(const QString& sequence);
    QString module2Xml(const QString& sequence);

private:
    QTemporaryDir dir_;
    QString application_;
};

// Removes everything below a folder by the names as stored (a name that is not UTF-8 cannot
// be spelled as text), never following links.
void removeTreeContents(const QString& folder);

// The lines of a log file after their timestamp and " - ".
QStringList logLines(const QString& logFile);
// Only the lines of these levels' prefixes ("ERROR:   ", "WARNING: ").
QStringList findings(const QStringList& lines);

} // namespace rv
