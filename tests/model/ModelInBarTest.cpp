// The model as the bar takes it: the Snap Shot list shows exactly the current documents,
// the Revisions list every version with a file.
#include "doclist/MIRVVList.h"
#include "model/SubmissionModel.h"
#include "navbar/MirvBand.h"
#include "navbar/MirvBar.h"
#include "platform/automation/Dispatch.h"
#include "support/DocListHarness.h"

#include <QSet>
#include <gtest/gtest.h>

namespace rv {
namespace {

QSet<QString> listKeys(const MIRVVList& list)
{
    QSet<QString> keys;
    const KeyedCollection collection = list.ListKeys();
    for (int i = 1; i <= collection.Count(); ++i)
        keys.insert(collection.KeyAt(i));
    return keys;
}

QSet<QString> leafKeys(const XmlDocument& doc, const QString& xpath)
{
    QSet<QString> keys;
    for (const XmlNode& leaf : doc.selectNodes(xpath))
        keys.insert(u'L' + leaf.attributeText(QStringLiteral("id")));
    return keys;
}

TEST(ModelInBar, SnapShotShowsTheSampleCurrentDocuments)
{
    const SubmissionModel model =
        buildSubmissionModel(QStringLiteral(RV_SOURCE_DIR "/app/sample-submission"), nullptr);
    ASSERT_TRUE(model.ok());
    testing::RecordingHost host;
    MirvBar bar;
    bar.resize(300, 600);
    callByName(&bar, "CurrentUser", {QString()});
    callByName(&bar, "MirvNode", {QVariant::fromValue(model.document)});
    callByName(&bar, "SourceObject", {variantFromObject(&host)});
    const auto band = [&](const char* getter) {
        return qobject_cast<MirvBand*>(objectFromVariant(callByName(&bar, getter)));
    };

    const QSet<QString> current = leafKeys(model.document, "/mirv/snapshot//leaf");
    EXPECT_EQ(current.size(), 12);
    EXPECT_EQ(listKeys(*band("SnapShot")->Ctoc()), current);
    // The delete has no file, and the list leaves out documents without one.
    EXPECT_EQ(listKeys(*band("revisions")->Ctoc()),
              leafKeys(model.document, "/mirv/revisions//leaf[@href]"));
    EXPECT_EQ(leafKeys(model.document, "/mirv/revisions//leaf").size(), 20);
    bar.Dispose();
}

} // namespace
} // namespace rv
