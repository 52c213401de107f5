// What a backbone path says about its sequence and application folders.
#include "submission/SequenceLocation.h"

#include <QDir>
#include <gtest/gtest.h>

namespace rv {
namespace {

TEST(SequenceLocation, NamedByTakesThePathAsWritten)
{
    // Each row is a backbone path and the parts namedBy is expected to derive from it.
    const struct {
        QString path;
        QString sequenceFolder;
        QString sequenceNumber;
        QString applicationFolder;
        QString applicationName;
        bool inSequenceFolder;
    } rows[] = {
        {"/r/app/0001/index.xml", "/r/app/0001", "0001", "/r/app", "app", true},
        {"\\r\\app\\0001\\index.xml", "/r/app/0001", "0001", "/r/app", "app", true},
        {"app/0001/index.xml", "app/0001", "0001", "app", "app", true}, // not made absolute
        {"/0001/index.xml", "/0001", "0001", "", "", true},             // below the root
        {"0001/index.xml", "0001", "0001", "", "", false},              // nothing above it
        {"index.xml", "", "", "", "", false},
        {"/r/app/-001/index.xml", "/r/app/-001", "-001", "/r/app", "app", false},
        {"/r/app/01/index.xml", "/r/app/01", "01", "/r/app", "app", false},
        {"/r/app/00001/index.xml", "/r/app/00001", "00001", "/r/app", "app", false},
    };
    // Backslashes become slashes, and relative paths stay relative. Only a four-digit folder name
    // counts as a sequence folder: "-001", "01" and "00001" do not. "0001" directly below the root
    // still counts, even with an empty application folder. "0001" with nothing above it does not.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path.toStdString());
        const SequenceLocation where = SequenceLocation::namedBy(row.path);
        EXPECT_EQ(where.sequenceFolder, row.sequenceFolder);
        EXPECT_EQ(where.sequenceNumber, row.sequenceNumber);
        EXPECT_EQ(where.applicationFolder, row.applicationFolder);
        EXPECT_EQ(where.applicationName, row.applicationName);
        EXPECT_EQ(where.inSequenceFolder(), row.inSequenceFolder);
        // namedBy leaves files null, while fromBackbone sets it.
        EXPECT_EQ(where.files, nullptr);
    }
}

TEST(SequenceLocation, FromBackboneMakesThePathAbsoluteAndConfinesIt)
{
    // fromBackbone resolves relative paths against the current directory and drops "." segments,
    // so "app/./0002" becomes base/app/0002.
    const QString base = QDir::currentPath();
    const SequenceLocation where = SequenceLocation::fromBackbone("app/./0002/index.xml");
    EXPECT_EQ(where.backbonePath, base + "/app/0002/index.xml");
    EXPECT_EQ(where.sequenceFolder, base + "/app/0002");
    EXPECT_EQ(where.applicationFolder, base + "/app");
    // The confinement folder is the application folder.
    EXPECT_EQ(where.confinementFolder, base + "/app");
    EXPECT_NE(where.files, nullptr);
    // With no application folder, confinement falls back to the sequence folder itself.
    EXPECT_EQ(SequenceLocation::fromBackbone("/0003/index.xml").confinementFolder, "/0003");
}

} // namespace
} // namespace rv
