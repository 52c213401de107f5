// The sample application shipped with the viewer: valid for the validator, every PDF
// readable with its own phrase, and a model showing its three sequences' lifecycle.
#include "ApplicationFixture.h"
#include "platform/content/PdfDocument.h"
#include "platform/modal/ModalSeam.h"
#include "shared/MessageHandler.h"
#include "support/ScriptedModalDriver.h"
#include "validation/Validator.h"

#include <QDirIterator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace rv {
namespace {

using testing::attributesOf;

// The sample submission in the source tree, read in place by all three tests; its sequences sit in
// folders 0000, 0001 and 0002 below it.
const QString kSample = QStringLiteral(RV_SOURCE_DIR "/app/sample-submission");

TEST(SampleSubmission, ValidatesWithEverySequence)
{
    QTemporaryDir logs;
    MessageHandler logger;
    logger.SetLogFilePath(logs.path());
    Validator validator;
    validator.setLogger(&logger);
    // Scripts both message boxes the validation raises, matched by their text: Yes to the question
    // about validating all submissions, No to the notice of success.
    ScriptedModalDriver driver;
    driver.answerMessageBox(vbYes, QStringLiteral("validate all submissions"))
        .answerMessageBox(vbNo, QStringLiteral("Validation completed successfully."));

    // Validation starts from the last sequence's index, with the all-submissions question answered
    // Yes above.
    EXPECT_TRUE(validator.Validate(kSample + QStringLiteral("/0002/index.xml")));

    QFile log(logger.GetLogFile());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    // Any ERROR or WARNING anywhere in the log fails the test, and the whole log is printed with
    // the failure.
    EXPECT_FALSE(text.contains(QLatin1String("ERROR"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1String("WARNING"))) << text.toStdString();
}

TEST(SampleSubmission, IsSmallAndEachPdfHoldsItsOwnPhrase)
{
    qint64 total = 0;
    int pdfs = 0;
    int holdingPhrase = 0;
    for (QDirIterator it(kSample, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        // The size is summed for every file, PDF or not, before the extension check skips the
        // rest.
        total += it.fileInfo().size();
        if (!path.endsWith(QLatin1String(".pdf")))
            continue;
        PdfDocument pdf;
        // An unreadable PDF ends the test at once, naming its path.
        ASSERT_TRUE(pdf.load(path)) << path.toStdString();
        EXPECT_TRUE(pdf.containsText(QStringLiteral("marker phrase:"))) << path.toStdString();
        ++pdfs;
        if (pdf.containsText(QStringLiteral("quartz heron")))
            ++holdingPhrase;
    }
    // Thirteen PDFs, each with a marker phrase and exactly one holding this one; all files
    // together stay under 1024 × 1024 = 1,048,576 bytes.
    EXPECT_EQ(pdfs, 13);
    EXPECT_EQ(holdingPhrase, 1);
    EXPECT_LT(total, 1024 * 1024);
}

TEST(SampleSubmission, ModelShowsTheLifecycleOfThreeSequences)
{
    const SubmissionModel model = buildSubmissionModel(kSample, nullptr);
    ASSERT_TRUE(model.ok()) << model.error.toStdString();
    EXPECT_TRUE(model.problems.isEmpty()) << model.problems.join(u'\n').toStdString();
    const XmlDocument& doc = model.document;

    // attributesOf joins the attribute of each matched node with '|' in document order, so this is
    // the five module nodes of the lifecycle, m1 to m5.
    EXPECT_EQ(attributesOf(doc, "/mirv/lifecycle/node", "token"),
              "m1-administrative-information-and-prescribing-information|"
              "m2-common-technical-document-summaries|m3-quality|m4-nonclinical-study-reports|"
              "m5-clinical-study-reports");
    // Two versions of the overview: the first replaced, the later one current.
    EXPECT_EQ(attributesOf(doc, "/mirv/lifecycle//leaf[@title='Clinical Overview']", "variation"),
              "replaced|current");
    // The appendix of the listing replaced, that of the introduction deleted: each time the
    // document it was appended to stays.
    EXPECT_EQ(attributesOf(doc, "/mirv/lifecycle/node[@id='lm5']/leaf", "variation"),
              "current|replaced|current - appended");
    EXPECT_EQ(attributesOf(doc, "/mirv/lifecycle//leaf[starts-with(@title, 'Introduction')]",
                           "variation"),
              "current|deleted|deleted");
    // Both Module 4 leaves end deleted, which is why the snapshot check further down finds no
    // Module 4 leaf.
    EXPECT_EQ(attributesOf(doc, "/mirv/lifecycle/node[@id='lm4']/leaf", "variation"),
              "deleted|deleted");
    // Deleted in Module 1, by a leaf without a file.
    EXPECT_EQ(attributesOf(doc, "/mirv/lifecycle//leaf[@title='Application Form']", "variation"),
              "deleted|deleted");
    EXPECT_EQ(attributesOf(doc, "/mirv/lifecycle/node[@id='lm1']/leaf[@title='Cover Letter']",
                           "variation"),
              "current|current|current");
    EXPECT_EQ(attributesOf(doc, "/mirv/revisions/node", "title"),
              "Sequence 0000|Sequence 0001|Sequence 0002");
    // Original, then a response (amendment), then a variation (supplement).
    EXPECT_EQ(attributesOf(doc, "/mirv/revisions/node/node/leaf[@title='EU Module 1']", "subType"),
              "1|4|2");
    // Each snapshot leaf points into the sequence folder that last supplied it: the introduction
    // still from 0000, the two overviews from 0001.
    EXPECT_EQ(attributesOf(doc, "/mirv/snapshot/node[@id='m2']//leaf", "href"),
              "0000/m2/22-intro/introduction.pdf|0001/m2/24-nonclin-over/nonclinical-overview.pdf|"
              "0001/m2/25-clin-over/clinical-overview.pdf");
    EXPECT_EQ(attributesOf(doc, "/mirv/snapshot/node[@id='m2']/node", "title"),
              "Introduction|Nonclinical Overview|Clinical Overview");
    // The listing stays as its .rtf from 0000, joined by the addendum from 0002.
    EXPECT_EQ(attributesOf(doc, "/mirv/snapshot/node[@id='m5']//leaf", "href"),
              "0000/m5/52-tab-list/tabular-listing.rtf|"
              "0002/m5/52-tab-list/tabular-listing-addendum.pdf");
    // Nothing comes back: the deleted form has no place in the snapshot.
    EXPECT_EQ(
        attributesOf(doc, "/mirv/snapshot/node[@id='m1']//leaf[@title='Application Form']", "id"),
        "");
    EXPECT_EQ(attributesOf(doc, "/mirv/snapshot/node[@id='m3']/node/node/node/node", "title"),
              "Nomenclature");
    EXPECT_EQ(attributesOf(doc, "/mirv/snapshot/node[@id='m3']/node/node", "title"),
              "Drug Substance (examplamide hydrochloride, sampleco)");
    EXPECT_EQ(attributesOf(doc, "/mirv/snapshot/node[@id='m4']//leaf", "id"), "");
    // Exactly four util elements sit under the revision node of sequence 0000.
    EXPECT_EQ(doc.selectNodes("/mirv/revisions/node[@id='R0000']/util").size(), 4u);
}

} // namespace
} // namespace rv
