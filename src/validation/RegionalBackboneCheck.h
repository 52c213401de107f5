#pragma once

#include "platform/xml/XmlDocument.h"

#include <QString>
#include <optional>

namespace rv {

class BackboneList;
class DocumentCheck;
class PlacementRules;
class ValidationLog;
struct SequenceLocation;

// Module 1 of a sequence: the node in "index.xml", the regional backbone its first ".xml"
// leaf names, and every document that backbone lists. The documents checked join the
// backbone list.
class RegionalBackboneCheck {
public:
    RegionalBackboneCheck(ValidationLog& log, PlacementRules& rules, const SequenceLocation& where,
                          BackboneList& backbones, int hashWorkers);

    // True when "index.xml" has a Module 1 node that names a regional backbone, and no check
    // of that backbone failed.
    bool check(const XmlDocument& backbone);

private:
    // The Module 1 node, null (with an ERROR line) when there is none.
    XmlNode locateModule1(const XmlDocument& backbone);
    // The href of the first leaf of Module 1 that names an ".xml" file.
    std::optional<QString> findRegionalHref(const XmlNode& module1);
    bool CheckModule1(const QString& regionalPath, const QString& folderPrefix);
    // Its "pi-leaf" documents (in an EU backbone) first, then its "leaf" documents.
    bool verifyRegionalDocuments(const XmlDocument& regional, const QString& regionalFolder);
    bool verifyRegionalDocument(DocumentCheck& documents, const XmlNode& leaf,
                                const QString& regionalFolder);

    ValidationLog& log_;
    PlacementRules& rules_;
    const SequenceLocation& where_;
    BackboneList& backbones_;
    const int hashWorkers_;
};

} // namespace rv
