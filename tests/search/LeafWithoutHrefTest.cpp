#include "SearchListFixture.h"
#include "search/frmSlowOperation.h"
#include "support/BasicSearchInput.h"
#include "support/ScriptedModalDriver.h"

namespace rv::testing {
namespace {

// A deleted document's last version, and a document whose href was dropped as unsafe, have
// no href: there is nothing to look into, and the other documents are still searched.
TEST_F(SearchListTest, LeafWithoutHrefIsNoContentHitAndTheSearchGoesOn)
{
    QString xml = searchModelXml();
    xml.replace(R"(<leaf id="a1")", R"(<leaf id="a0" top="m1" subType="1" title="Withdrawn" )"
                                    R"(operation="delete" filesize="0"/><leaf id="a1")");
    ASSERT_TRUE(doc.loadXML(xml));
    list().Mirv(QVariant::fromValue(doc.documentElement()));

    ScriptedModalDriver driver;
    driver.onModal(
        [](QDialog& dialog) {
            searchEverythingFor(static_cast<frmBasicSearch&>(dialog), "stability data", true, true);
        },
        "frmBasicSearch");
    driver.onModal([](QDialog&) {}, "frmSlowOperation");
    EXPECT_TRUE(list().ShowSearchWindow());
    EXPECT_EQ(entryTexts(), (QStringList{"c: Application Form", "c: Quality   Overall Summary"}));
}

} // namespace
} // namespace rv::testing
