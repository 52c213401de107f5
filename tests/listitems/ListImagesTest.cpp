/*
 * Checks that every icon key a document can be given has a drawn image in the two list fillers,
 * and that the search images are drawn correctly too. The helper builds the expected key set on
 * its own, without calling the code under test. The first test matches that set against
 * documentImageKeys(). The second matches it against what DownloadItem::GetImageIndex returns for
 * many records. The remaining tests pin the order of the first list, check that the document icons
 * differ from one another pixel for pixel, and check that every icon renders at the requested
 * device pixel ratio.
 */
#include "listitems/ListImages.h"
#include "listitems/DownloadItem.h"
#include "platform/widgets/ImageList.h"

#include <QImage>
#include <QPixmap>
#include <QSet>
#include <gtest/gtest.h>

namespace rv {
namespace {

// Every key a document's icon rule can give: the extension (or "oth"), the status (any
// other status counts as deleted), and in the Snap Shot band "current" turned into
// "modified" for a document that was not new.
QSet<QString> everyDocumentIconKey()
{
    // A set, so keys reached more than once collapse into one. For example, "no longer relevant to
    // the review" and "" both become "<ext>-deleted", and the Snap Shot pass changes only keys
    // that contain "current".
    QSet<QString> keys;
    for (const char* extension : {"pdf", "xml", "mol", "xpt", "oth"}) {
        for (const char* variation : {"current", "current - appended", "deleted", "replaced",
                                      "no longer relevant to the review", ""}) {
            for (const bool snapShot : {false, true}) {
                QString key = QLatin1String(extension) + u'-';
                const QString status = QLatin1String(variation);
                // Worked case: "no longer relevant to the review" matches none of the three tests,
                // so the key becomes "pdf-deleted". "current - appended" keeps its text because of
                // startsWith.
                key +=
                    status.startsWith(u"current") || status == u"replaced" || status == u"deleted"
                        ? status
                        : QStringLiteral("deleted");
                // replace() rewrites the substring wherever it occurs. So "xml-current - appended"
                // becomes "xml-modified - appended", and keys for deleted or replaced documents
                // are unchanged.
                if (snapShot)
                    key.replace(QStringLiteral("current"), QStringLiteral("modified"));
                keys.insert(key);
            }
        }
    }
    return keys;
}

TEST(ListImages, EveryDocumentIconKeyHasAnImageInBothLists)
{
    ImageList list3;
    ImageList list1;
    fillImageList3(list3);
    fillImageList1(list1);

    const QSet<QString> expected = everyDocumentIconKey();
    // There are six statuses per extension: current, current - appended, deleted, replaced,
    // modified and modified - appended. With five extensions that gives 30 keys.
    EXPECT_EQ(expected.size(), 30);
    const QStringList offered = documentImageKeys();
    // Comparing as sets ignores the order of documentImageKeys(). It also hides duplicates in that
    // list; the StatusesLookDifferent test catches those through its count.
    EXPECT_EQ(QSet<QString>(offered.cbegin(), offered.cend()), expected);
    for (const QString& key : expected) {
        for (const ImageList* images : {&list3, &list1}) {
            // ASSERT ends the test at the first missing key, so icon() is never asked for a key
            // the list lacks.
            ASSERT_TRUE(images->contains(key)) << key.toStdString();
            // Renders the icon at 16×16. A null image means the list holds the key but nothing can
            // be drawn for it.
            const QImage image = images->icon(key).pixmap(16, 16).toImage();
            EXPECT_FALSE(image.isNull()) << key.toStdString();
        }
    }
}

TEST(ListImages, EveryKeyADocumentRecordGivesHasAnImage)
{
    ImageList list3;
    ImageList list1;
    fillImageList3(list3);
    fillImageList1(list1);
    QSet<QString> given;
    DownloadItem record;
    // The hrefs mix letter case ("A.PDF", "x.Xml"), include an extension outside the known four
    // ("l.doc"), and one with no extension at all ("ab"). The variations include a capitalised
    // "Current", and the operations include "NEW". Whatever GetImageIndex does with these, the
    // final check requires that every key it gives is one of the 30 and that all 30 are reached.
    for (const char* href : {"m1/cover.pdf", "A.PDF", "x.Xml", "s.mol", "d.xpt", "l.doc", "ab"}) {
        for (const char* variation : {"current", "current - appended", "deleted", "replaced",
                                      "no longer relevant to the review", "", "Current"}) {
            for (const char* operation : {"new", "NEW", "replace", "append", ""}) {
                // One record is reused. All three fields are reassigned on every pass, so nothing
                // carries over from the previous combination.
                record.Href = QLatin1String(href);
                record.Variation = QLatin1String(variation);
                record.Operation = QLatin1String(operation);
                for (const bool snapShot : {false, true}) {
                    const QString key = record.GetImageIndex(snapShot);
                    given.insert(key);
                    EXPECT_TRUE(list3.contains(key)) << key.toStdString();
                    EXPECT_TRUE(list1.contains(key)) << key.toStdString();
                }
            }
        }
    }
    EXPECT_EQ(given, everyDocumentIconKey());
}

TEST(ListImages, ListsHoldTheirKeysInTheirOrder)
{
    ImageList list3;
    fillImageList3(list3);
    const QStringList head3{
        "list", "tree", "save", "print", "view", "di", "da", "rv", "fe", "fc", "title", "filesize",
        // the document icons as the list has always numbered them
        "xpt-current - appended", "oth-current - appended", "pdf-current - appended",
        "xml-current - appended", "mol-current - appended", "xpt-deleted", "oth-deleted",
        "pdf-deleted", "xml-deleted", "mol-deleted", "xml-current", "mol-current", "oth-current",
        "pdf-current", "xpt-current", "xpt-replaced", "mol-replaced", "oth-replaced",
        "xml-replaced", "pdf-replaced", "xpt-modified", "oth-modified", "pdf-modified",
        "xml-modified"};
    // Only the first 36 keys have a fixed position. The six keys past this head are checked only
    // through the total below and the lookups in the first test.
    EXPECT_EQ(list3.keys().mid(0, head3.size()), head3);
    // The 12 keys for the tool and column images plus the 30 document keys. An extra or duplicated
    // key would change this count.
    EXPECT_EQ(list3.count(), 12 + 30);

    // The print dialog's column headers take the first two images and "net".
    ImageList list1;
    fillImageList1(list1);
    // Positions, not just presence: the column headers take images by index 0 and 1.
    EXPECT_EQ(list1.keyAt(0), "title");
    EXPECT_EQ(list1.keyAt(1), "filesize");
    EXPECT_TRUE(list1.contains("net"));
}

TEST(ListImages, StatusesLookDifferent)
{
    ImageList images;
    fillImageList3(images);
    // The raw pixel bytes of each rendered icon. The set shrinks whenever two keys draw identical
    // images.
    QSet<QByteArray> looks;
    for (const QString& key : documentImageKeys()) {
        const QImage image = images.icon(key).pixmap(16, 16).toImage();
        looks.insert(
            QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()));
    }
    // Equal sizes mean that every key in documentImageKeys() drew pixels different from every
    // other key.
    EXPECT_EQ(looks.size(), documentImageKeys().size());
}

// Every icon is drawn for the pixel ratio it is shown at, so it stays sharp at twice the
// pixels, in every list and in the search dialogs.
TEST(ListImages, EveryIconIsDrawnAtTheScreensPixels)
{
    ImageList list3;
    ImageList list1;
    // The search dialogs' images are filled separately, so their list is checked along with the
    // two document lists.
    ImageList search;
    fillImageList3(list3);
    fillImageList1(list1);
    fillSearchImages(search);
    for (const ImageList* images : {&list3, &list1, &search}) {
        for (const QString& key : images->keys()) {
            for (const qreal ratio : {1.0, 2.0}) {
                // Asks for a logical 16×16 at the given device pixel ratio.
                const QPixmap drawn = images->icon(key).pixmap(QSize(16, 16), ratio);
                // At ratio 2.0 the pixmap must be 32×32 physical pixels, not an upscaled 16×16
                // one.
                EXPECT_EQ(drawn.size(), QSize(16, 16) * ratio) << key.toStdString() << " " << ratio;
                EXPECT_EQ(drawn.devicePixelRatio(), ratio) << key.toStdString();
            }
        }
    }
}

} // namespace
} // namespace rv
