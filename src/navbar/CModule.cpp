/*
 * Creates the module's documents collection on first request, as its Qt child.
 */
#include "CModule.h"

#include "DocumentsCollection.h"

namespace rv {

DocumentsCollection* CModule::Documents()
{
    if (!documents_)
        documents_ = new DocumentsCollection(this);
    return documents_;
}

} // namespace rv
