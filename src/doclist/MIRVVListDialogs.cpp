#include "doclist/MIRVVList.h"

namespace rv {

void MIRVVList::openDownloadDialog(const QString&, const QString&) {}
void MIRVVList::openPrintDialog(const QString&) {}

} // namespace rv
