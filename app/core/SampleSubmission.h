#pragma once

#include <QString>

namespace rv::app {

// The sample submission shipped with the program: installed beside it
// (../share/varnolet/sample-submission), else the one in the source tree; empty when
// neither is there.
QString sampleSubmissionFolder();

} // namespace rv::app
