/*
 * Classifies a sequence by trying each rule in table order against its envelope's submission type
 * and unit. The first sequence is always the original, and an unmatched later one is a supplement.
 */
#include "SubmissionType.h"

namespace rv::model {

namespace {

struct TypeRule {
    QLatin1String submissionType; // empty: any
    QLatin1String submissionUnit;
    SubmissionTypeBit bit;
};

// Every later sequence not named here is a supplement.
const TypeRule kTypeRules[] = {
    {QLatin1String("maa"), QLatin1String("initial"), Original},
    {QLatin1String(), QLatin1String("validation-response"), Amendment},
    {QLatin1String(), QLatin1String("response"), Amendment},
    {QLatin1String(), QLatin1String("additional-info"), Amendment},
};

} // namespace

SubmissionTypeBit submissionTypeOf(bool firstSequence, const QString& submissionType,
                                   const QString& submissionUnit)
{
    if (firstSequence)
        return Original;
    // For example, unit "response" under any type gives Amendment, while unit "initial" with a
    // type other than "maa" matches no rule and gives Supplement.
    for (const TypeRule& rule : kTypeRules)
        if ((rule.submissionType.isEmpty() || rule.submissionType == submissionType) &&
            rule.submissionUnit == submissionUnit)
            return rule.bit;
    return Supplement;
}

} // namespace rv::model
