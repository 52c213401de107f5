// The submission-type bit of a sequence from its place and its EU envelope.
#include "model/SubmissionType.h"

#include <gtest/gtest.h>

namespace rv::model {
namespace {

// Table-driven: a first sequence is Original whatever its envelope; later ones are Original only
// for an initial maa, Amendment for the response-type units, and Supplement otherwise, empty
// values included.
TEST(SubmissionType, FollowsTheFirstSequenceAndTheEnvelope)
{
    const struct {
        bool first;
        const char* type;
        const char* unit;
        SubmissionTypeBit expected;
    } rows[] = {
        {true, "", "", Original},
        {true, "var-type2", "response", Original},
        {false, "maa", "initial", Original},
        {false, "maa", "validation-response", Amendment},
        {false, "maa", "response", Amendment},
        {false, "var-type2", "additional-info", Amendment},
        {false, "var-type2", "initial", Supplement},
        {false, "maa", "closing", Supplement},
        {false, "", "", Supplement},
    };
    // A failing row prints its type and unit, naming the row.
    for (const auto& row : rows)
        EXPECT_EQ(submissionTypeOf(row.first, QLatin1String(row.type), QLatin1String(row.unit)),
                  row.expected)
            << row.type << " " << row.unit;
}

} // namespace
} // namespace rv::model
