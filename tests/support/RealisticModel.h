#pragma once

// A submission model of the size and wording a reviewer meets: the five modules with their
// usual headings, documents with long titles, three sequences and a lifecycle with several
// versions of some documents. For tests that look at windows filled as in real use.
#include <QString>

namespace rv::testing {

// The whole model as XML text (root "mirv").
QString realisticSubmissionModel();

// A long document title of the model and its id, for dialogs that show one document.
inline const char* const kRealisticTitle =
    "Clinical Study Report: A Randomised, Double-Blind, Placebo-Controlled Study of the "
    "Efficacy and Safety of Varnostatin in Adults with Moderate to Severe Plaque Psoriasis";
inline const char* const kRealisticHref =
    "0003/m5/53-clin-stud-rep/535-rep-effic-safety-stud/psoriasis/5351-stud-rep-contr/"
    "study-vs-301/vs-301-csr-body.pdf";

} // namespace rv::testing
