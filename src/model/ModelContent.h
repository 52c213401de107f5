#pragma once

#include "LeafTexts.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace rv::model {

enum class Status { Current, Appended, Replaced, Deleted };

// An entry below a heading, in backbone order.
struct Child {
    bool leaf = false;
    int index = 0; // into ModelContent::versions or ModelContent::headings
};

// A folder of the model: a module or a heading of the snapshot, a sequence or a heading of
// one sequence in the revisions.
struct Heading {
    QByteArray id;
    QByteArray top;
    QString title;
    QString token;
    int parent = -1; // -1 for a module or sequence node
    std::vector<Child> children;
};

// One leaf of one backbone: one version of a document.
struct Version {
    int thread = 0;
    int module = 0; // 1 to 5
    int sequence = 0;
    Status status = Status::Current;
    // In the texts of its sequence.
    TextRef ctdId;
    TextRef title;
    TextRef href; // relative to the application folder; empty when there is no usable file
    TextRef operation;
    TextRef applicationVersion;
    qint64 filesize = 0;
};

struct Sequence {
    QString number;
    int node = 0; // its heading under revisions
    int subType = 0;
    QString submissionDate;
    QStringList utilFiles; // relative to the application folder
};

// Everything read from the backbones, before it is written as the model.
struct ModelContent {
    std::vector<Heading> headings;
    std::vector<Version> versions;
    std::vector<Sequence> sequences;
    std::vector<LeafTexts> texts;                      // by sequence
    int snapshotModules[6] = {-1, -1, -1, -1, -1, -1}; // heading of each module, 1 to 5
};

} // namespace rv::model
