#pragma once

#include "ValidationOutcome.h"

#include <QString>
#include <functional>

namespace rv {

class PlacementRules;
class ValidationLog;

// Validates one sequence on disk: its backbone, checksum file, Module 1 regional backbone,
// every document the backbones list, and the files no backbone names. Every finding is one
// line in the log; nothing outside the application folder is read.
class SequenceValidator {
public:
    SequenceValidator(ValidationLog& log, PlacementRules& rules);

    // Starts a run of the log and validates the sequence numbered latest of the application
    // folder or, with all, every sequence from it down to "0000", also after one failed.
    // Each outcome is the check's own result, never read back from the log, which other
    // runs may share. started, when given, is told each sequence folder before it is checked.
    ValidationOutcome
    validateSequences(const QString& applicationFolder, int latest, bool all,
                      const std::function<void(const QString& sequenceFolder)>& started = {});

    // True when no check failed.
    bool ValidateSubmission(const QString& backbonePath);

    // The whole file as text; empty (with an ERROR or WARNING line) when it cannot be read
    // or is empty.
    QString GetFileContent(const QString& FileName);

    // Drops leading and trailing tabs, blanks, line feeds and carriage returns.
    static QString trimWhitespace(QString& text);

    // Threads that hash a backbone's documents ahead of their turn; 0 hashes each at its
    // turn on the calling thread. The log is the same either way.
    void setHashWorkers(int workers) { hashWorkers_ = workers; }

private:
    ValidationLog& log_;
    PlacementRules& rules_;
    int hashWorkers_;
};

} // namespace rv
