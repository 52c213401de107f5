/*
 * Builds a fixed submission model as XML text from the table in modules(): five modules with one
 * or two headings each and 18 documents in all. realisticSubmissionModel walks the table once and
 * fills three sections. The snapshot holds each document's current leaf, and the lifecycle also
 * holds an earlier version of every fourth document. A revisions section adds one cover-letter
 * leaf for each of sequences 1 to 3. A single running document index ties ids, hrefs and derived
 * attributes together, so adding a document to the table shifts the ids of all later ones.
 */
#include "support/RealisticModel.h"

#include <QStringList>

namespace rv::testing {
namespace {

// folder is the heading's path segment in the hrefs of its documents.
struct Heading {
    const char* title;
    const char* folder;
    QStringList documents;
};

struct Module {
    const char* token;
    const char* title;
    QList<Heading> headings;
};

// The fifth module lists kRealisticTitle first; with 14 documents before it, it becomes d15.
QList<Module> modules()
{
    return {
        {"m1-administrative-information-and-prescribing-information",
         "Module 1 Administrative Information and Prescribing Information",
         {{"1.0 Cover Letter",
           "10-cover",
           {"Cover Letter for the Marketing Authorisation Application",
            "Tracking Table of Responses to the List of Questions"}},
          {"1.3 Product Information",
           "13-pi",
           {"Summary of Product Characteristics, Labelling and Package Leaflet",
            "Mock-ups of the Outer Carton and the Blister Foil",
            "Consultation with Target Patient Groups (Readability Testing)"}}}},
        {"m2-common-technical-document-summaries",
         "Module 2 Common Technical Document Summaries",
         {{"2.5 Clinical Overview",
           "25-clin-over",
           {"Clinical Overview", "Benefit-Risk Conclusions of the Clinical Overview"}},
          {"2.7 Clinical Summary",
           "27-clin-sum",
           {"Summary of Clinical Efficacy in Plaque Psoriasis",
            "Summary of Clinical Safety Including Long-Term Extension Data"}}}},
        {"m3-quality",
         "Module 3 Quality",
         {{"3.2.S Drug Substance",
           "32s-drug-sub",
           {"General Information, Nomenclature and Structure of Varnostatin",
            "Manufacture: Description of the Manufacturing Process and Process Controls",
            "Stability Summary and Conclusions"}}}},
        {"m4-nonclinical-study-reports",
         "Module 4 Nonclinical Study Reports",
         {{"4.2.3 Toxicology",
           "423-tox",
           {"Repeat-Dose Toxicity: 26-Week Oral Study in Cynomolgus Monkeys",
            "Genotoxicity: Bacterial Reverse Mutation Assay (Ames Test)"}}}},
        {"m5-clinical-study-reports",
         "Module 5 Clinical Study Reports",
         {{"5.3.5 Reports of Efficacy and Safety Studies",
           "535-rep-effic-safety-stud",
           {QString::fromLatin1(kRealisticTitle),
            "Clinical Study Report: Open-Label Long-Term Extension Study VS-302",
            "Statistical Analysis Plan for Study VS-301, Version 3.0, Final",
            "Case Report Forms for Patients Who Died or Discontinued Because of Adverse Events"}}}},
    };
}

QString attribute(const char* name, const QString& value)
{
    QString escaped = value;
    // Ampersands are replaced first so the ampersand of each new &quot; is not escaped again;
    // other characters pass through unchanged.
    escaped.replace(u'&', QStringLiteral("&amp;")).replace(u'"', QStringLiteral("&quot;"));
    // The leading space lets calls be joined directly: attribute("id", "d1") gives  id="d1".
    return QStringLiteral(" %1=\"%2\"").arg(QLatin1String(name), escaped);
}

QString leaf(const QString& id, const QString& top, const QString& title, const QString& href,
             const char* variation, const char* operation, int index, int sequence)
{
    // Every attribute derives from the arguments: thread is "t" plus the id, and filesize for
    // index 1 is 48213 + 1731077 = 1779290. subType cycles through 2, 4 and 1 for index 1, 2 and
    // 3, the submission date combines the sequence with the index's last digit, and the serial
    // number is "000" plus the sequence.
    return QStringLiteral("<leaf") + attribute("id", id) +
           attribute("thread", QStringLiteral("t") + id) + attribute("top", top) +
           attribute("title", title) + attribute("href", href) +
           attribute("variation", QLatin1String(variation)) +
           attribute("operation", QLatin1String(operation)) +
           attribute("filesize", QString::number(48'213 + index * 1'731'077)) +
           attribute("subType", QString::number(1 << (index % 3))) +
           attribute("submission-date",
                     QStringLiteral("2024-0%1-1%2").arg(sequence).arg(index % 10)) +
           attribute("serial-number", QStringLiteral("000%1").arg(sequence)) + QStringLiteral("/>");
}

} // namespace

QString realisticSubmissionModel()
{
    QString lifecycle;
    QString snapshot;
    QString revisions;
    // index counts documents across all modules, so ids run d1 to d18 without restarting per
    // heading.
    int index = 0;
    int moduleNumber = 0;
    for (const Module& module : modules()) {
        ++moduleNumber;
        // top is "m1" to "m5", the module's place in the table.
        const QString top = QStringLiteral("m%1").arg(moduleNumber);
        const QString open =
            QStringLiteral("<node") + attribute("token", QLatin1String(module.token)) +
            attribute("top", top) + attribute("title", QLatin1String(module.title));
        QString lifecycleBody;
        QString snapshotBody;
        int headingNumber = 0;
        for (const Heading& heading : module.headings) {
            ++headingNumber;
            // For example, "m2h1" is the first heading of module 2; the lifecycle copy prefixes
            // "l".
            const QString headingId = QStringLiteral("%1h%2").arg(top).arg(headingNumber);
            const QString headingOpen = QStringLiteral("<node") + attribute("token", QString()) +
                                        attribute("top", top) +
                                        attribute("title", QLatin1String(heading.title));
            QString current;
            QString versions;
            for (const QString& title : heading.documents) {
                ++index;
                const QString id = QStringLiteral("d%1").arg(index);
                // The first arg call fills %1 and %2 and the second fills %3, so document 1 gets
                // "0003/m1/10-cover/1.pdf".
                const QString href = QStringLiteral("0003/%1/%2/%3.pdf")
                                         .arg(top, QLatin1String(heading.folder))
                                         .arg(index);
                // Every fourth document (d4, d8, d12, d16) also has an earlier version. For d4
                // that is a leaf "vd4" with href "0001/m1/13-pi/4.pdf" at sequence 1, and its
                // current leaf says "replace" instead of "new".
                const bool replaced = index % 4 == 0;
                if (replaced)
                    versions +=
                        leaf(QStringLiteral("v") + id, top, title,
                             QString(href).replace(QStringLiteral("0003"), QStringLiteral("0001")),
                             "replaced", "new", index, 1);
                // Current leaves always belong to sequence 3.
                current +=
                    leaf(id, top, title, href, "current", replaced ? "replace" : "new", index, 3);
            }
            snapshotBody += headingOpen + attribute("id", headingId) + u'>' + current +
                            QStringLiteral("</node>");
            // Lifecycle headings list the replaced versions before the current leaves.
            lifecycleBody += headingOpen + attribute("id", QStringLiteral("l") + headingId) + u'>' +
                             versions + current + QStringLiteral("</node>");
        }
        snapshot += open + attribute("id", top) + u'>' + snapshotBody + QStringLiteral("</node>");
        lifecycle += open + attribute("id", QStringLiteral("l") + top) + u'>' + lifecycleBody +
                     QStringLiteral("</node>");
    }
    // Sequence 2, for instance, gives node R0002 holding heading rh0002 and leaf s2 with href
    // "0002/m1/10-cover/cover.pdf"; index and sequence are both 2 there.
    for (int sequence = 1; sequence <= 3; ++sequence) {
        const QString top = QStringLiteral("000%1").arg(sequence);
        revisions += QStringLiteral("<node") + attribute("id", QStringLiteral("R") + top) +
                     attribute("top", top) + attribute("token", top) +
                     attribute("title", QStringLiteral("Sequence ") + top) + u'>' +
                     QStringLiteral("<node") + attribute("id", QStringLiteral("rh") + top) +
                     attribute("top", top) + attribute("token", QString()) +
                     attribute("title", QStringLiteral("Module 1 Administrative Information")) +
                     u'>' +
                     leaf(QStringLiteral("s%1").arg(sequence), top,
                          QStringLiteral("Cover Letter for Sequence ") + top,
                          top + QStringLiteral("/m1/10-cover/cover.pdf"), "current", "new",
                          sequence, sequence) +
                     QStringLiteral("</node></node>");
    }
    // The sections come in the order lifecycle, snapshot, revisions under the mirv root.
    return QStringLiteral("<mirv><lifecycle>") + lifecycle +
           QStringLiteral("</lifecycle><snapshot>") + snapshot +
           QStringLiteral("</snapshot><revisions>") + revisions +
           QStringLiteral("</revisions></mirv>");
}

} // namespace rv::testing
