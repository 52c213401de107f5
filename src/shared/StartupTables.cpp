#include "StartupTables.h"

namespace rv {

std::array<QString, 6> ModuleFolderNames;
std::array<QString, 5> LifecycleStatusNames;

void Main()
{
    ModuleFolderNames[1] =
        QStringLiteral("m1-administrative-information-and-prescribing-information");
    ModuleFolderNames[2] = QStringLiteral("m2-common-technical-document-summaries");
    ModuleFolderNames[3] = QStringLiteral("m3-quality");
    ModuleFolderNames[4] = QStringLiteral("m4-nonclinical-study-reports");
    ModuleFolderNames[5] = QStringLiteral("m5-clinical-study-reports");

    LifecycleStatusNames[1] = QStringLiteral("current");
    LifecycleStatusNames[2] = QStringLiteral("current - appended");
    LifecycleStatusNames[3] = QStringLiteral("replaced");
    LifecycleStatusNames[4] = QStringLiteral("deleted");
}

namespace {

// Runs Main when the library is loaded. The tables are defined above in this file, so they
// are constructed before this runs.
[[maybe_unused]] const bool tablesFilledAtLoad = (Main(), true);

} // namespace

} // namespace rv
