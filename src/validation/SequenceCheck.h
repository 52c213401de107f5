#pragma once

#include "BackboneList.h"
#include "DocumentCheck.h"
#include "PlacementRules.h"
#include "SequenceFolderListing.h"
#include "platform/work/WorkAhead.h"
#include "platform/xml/XmlDocument.h"
#include "submission/SequenceLocation.h"

#include <QString>
#include <optional>

namespace rv {

class ValidationLog;

// One sequence checked step by step, in the order the rules give: the backbone's place and
// number, its checksum file, its parse, Module 1 and the regional backbone, every document
// it lists, and the files that no backbone names. Made for one sequence.
class SequenceCheck {
public:
    SequenceCheck(ValidationLog& log, PlacementRules& rules, int hashWorkers,
                  const QString& backbonePath);

    // True when no check failed.
    bool run();

private:
    // False (with an ERROR line) when "index.xml" is missing or lies outside.
    bool locateBackbone();
    bool checkSequenceNumber();
    // "index-md5.txt" against "index.xml"; the checksum file joins the backbone list.
    bool checkChecksumFile();
    // The checksum file's text, read only when it lies inside and is small.
    QString readChecksumFile(const QString& path);
    // The backbone and its leaves, parsed and selected on a worker while the window's messages
    // are looked at.
    struct ParsedBackbone {
        XmlDocument document;
        bool parsed = false;
        std::vector<ReadLeaf> verified; // the leaves of an eCTD backbone, deleted ones left out
    };
    bool parseBackbone(ParsedBackbone& backbone);
    bool isEctdBackbone(const XmlDocument& document);
    // Module 1 and the regional backbone it names.
    bool checkModule1(const XmlDocument& document);
    // The documents of "index.xml", in order; deleted ones are passed over.
    bool verifyLeaves(const ParsedBackbone& backbone);
    bool verifyLeaf(DocumentCheck& documents, const ReadLeaf& read,
                    PlacementRules::FolderMemo& folders);
    // At TRACE level, every file the backbones name.
    void logBackboneList();
    // The sequence folder is read on a worker while the documents are checked.
    void startFolderRead();
    // Files in the sequence folder that no backbone names.
    bool checkStrayFiles();

    ValidationLog& log_;
    PlacementRules& rules_;
    const int hashWorkers_;
    const SequenceLocation where_;
    BackboneList backbones_;
    std::optional<WorkAhead<SequenceFolderListing>> folderRead_; // last: its worker ends first
};

} // namespace rv
