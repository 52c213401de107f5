#pragma once

#include <QString>
#include <algorithm>
#include <vector>

namespace rv {

// One sequence's outcome, as the engine reached it.
struct SequenceOutcome {
    QString sequence; // the sequence folder's name, "0003"
    bool valid = false;

    friend bool operator==(const SequenceOutcome&, const SequenceOutcome&) = default;
};

// What one run over an application's sequences gives: each sequence in the order it was
// validated, and whether every log line could be written.
struct ValidationOutcome {
    std::vector<SequenceOutcome> sequences;
    bool logWritten = true;

    // True when every sequence is valid.
    bool valid() const { return std::ranges::all_of(sequences, &SequenceOutcome::valid); }
};

} // namespace rv
