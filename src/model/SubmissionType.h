#pragma once

#include <QString>

namespace rv::model {

// The bits of the search dialogs' submission-type boxes.
enum SubmissionTypeBit { Original = 1, Supplement = 2, Amendment = 4 };

// The type of a sequence: the first one is the original; later ones follow their EU
// envelope's submission type and unit (empty when there is no envelope).
SubmissionTypeBit submissionTypeOf(bool firstSequence, const QString& submissionType,
                                   const QString& submissionUnit);

} // namespace rv::model
