// The organization file's lookups: folders, titles and order of backbone elements, for the
// viewer and the validator alike, without a logger.
#include "submission/OrganizationFile.h"

#include "platform/automation/AutomationError.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>

namespace rv {
namespace {

QString written(const QTemporaryDir& dir, const QByteArray& content)
{
    const QString path = dir.filePath(QStringLiteral("file_organization.xml"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
    return path;
}

TEST(OrganizationFile, LooksUpFoldersTitlesAndOrder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The m2 entry appears twice; the second one, with directory "second", is there to show that
    // lookups take the first. by-file names a file instead of a directory, bare-file's file has no
    // folder part, and untitled has neither attribute.
    OrganizationFile organization(
        written(dir, "<file-organization><m2 directory=\"m2\" title=\"Summaries\"/>"
                     "<m3-s directory=\"m3/?substance\" title=\"Substance (?substance)\"/>"
                     "<by-file file=\"m1/eu/eu-regional.xml\"/><bare-file file=\"x.xml\"/>"
                     "<untitled/><m2 directory=\"second\"/></file-organization>"));
    EXPECT_TRUE(organization.loadFailure().isEmpty());

    // The folder comes from the directory attribute, or else from the folder part of file:
    // "m1/eu/eu-regional.xml" gives "m1/eu".
    EXPECT_EQ(OrganizationFile::folderOf(organization.entryFor(QStringLiteral("m2"))), "m2");
    EXPECT_EQ(OrganizationFile::folderOf(organization.entryFor(QStringLiteral("by-file"))),
              "m1/eu");
    // An entry with neither attribute has an empty folder, but a file with no folder part, such as
    // "x.xml", throws.
    EXPECT_EQ(OrganizationFile::folderOf(organization.entryFor(QStringLiteral("untitled"))), "");
    EXPECT_THROW(OrganizationFile::folderOf(organization.entryFor(QStringLiteral("bare-file"))),
                 AutomationError);
    // An element that is missing from the file gets a null entry.
    EXPECT_TRUE(organization.entryFor(QStringLiteral("m9")).isNull());

    XmlDocument document;
    ASSERT_TRUE(
        document.loadXML(QStringLiteral("<m3 substance=\"Aspirin\"><m3-s/><untitled/><m9/></m3>")));
    const XmlElementTree backbone = XmlElementTree::fromDocument(document);
    const XmlElementTree::Node root = backbone.documentElement();
    const XmlElementTree::Node substance = root.firstChild();
    const XmlElementTree::Node untitled = substance.nextSibling();
    // "?substance" in the title is replaced by the parent m3's substance attribute, lowercased:
    // "Aspirin" becomes "aspirin".
    EXPECT_EQ(organization.title(substance).value_or(QString()), "Substance (aspirin)");
    // An entry without a title falls back to the element's name.
    EXPECT_EQ(organization.title(untitled).value_or(QString()), "untitled");
    // m9 has no entry, so it has no title at all.
    EXPECT_FALSE(organization.title(untitled.nextSibling()).has_value());

    // An element's first entry is the one used.
    EXPECT_LT(organization.elementOrder(QStringLiteral("m2")),
              organization.elementOrder(QStringLiteral("m3-s")));
    // The order follows each element's first position in the file.
    EXPECT_LT(organization.elementOrder(QStringLiteral("m3-s")),
              organization.elementOrder(QStringLiteral("untitled")));
    // Elements that are not listed sort last, at the largest int.
    EXPECT_EQ(organization.elementOrder(QStringLiteral("m9")), std::numeric_limits<int>::max());
}

TEST(OrganizationFile, AFileThatDoesNotParseSaysWhereAndAnswersNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The elements are never closed, so parsing stops at the end of the file.
    const QString path = written(dir, "<file-organization><m2 directory=\"m2\">");
    OrganizationFile organization(path);
    const QStringList failure = organization.loadFailure();
    // The first line is indented four spaces and names the path and position; the second is
    // indented eight.
    ASSERT_EQ(failure.size(), 2);
    EXPECT_TRUE(failure[0].startsWith("    XML parsing stopped at " + path + ":")) << failure[0].toStdString();
    EXPECT_TRUE(failure[1].startsWith("        ")) << failure[1].toStdString();
    // After a failed load, every lookup answers as it would for an element that is not listed.
    EXPECT_TRUE(organization.entryFor(QStringLiteral("m2")).isNull());
    EXPECT_EQ(organization.elementOrder(QStringLiteral("m2")), std::numeric_limits<int>::max());
}

} // namespace
} // namespace rv
