#pragma once

// The basic search dialog filled as a user does for a search over everything.
#include "search/frmBasicSearch.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace rv::testing {

// Every module and submission type checked, titles and contents as given, the phrase typed,
// then Search pressed.
inline void searchEverythingFor(frmBasicSearch& form, const QString& phrase, bool titles,
                                bool content)
{
    for (int module = 1; module <= 5; ++module)
        form.chkModule(module)->setChecked(true);
    for (int type = 1; type <= 3; ++type)
        form.chkSubmissionType(type)->setChecked(true);
    form.chkMetadata()->setChecked(titles);
    form.chkContent()->setChecked(content);
    form.txtPattern()->setText(phrase);
    form.cmSearch()->click();
}

} // namespace rv::testing
