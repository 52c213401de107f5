/*
 * Checks the regional Module 1 part of a sequence. It finds Module 1 in the main backbone and
 * takes the first leaf child whose href names a regional backbone. After checking that the
 * document is safe, it loads it and verifies each leaf: href, safe path, checksum and placement by
 * PlacementRules. Each checked path then goes into the BackboneList.
 */
#include "RegionalBackboneCheck.h"

#include "BackboneList.h"
#include "BackboneLoad.h"
#include "DocumentCheck.h"
#include "PlacementRules.h"
#include "ValidationLog.h"
#include "platform/modal/ModalSeam.h"
#include "submission/DocumentPaths.h"
#include "submission/SequenceLocation.h"
#include "submission/SubmissionLayout.h"

namespace rv {

namespace {

const QString kModule1 =
    QStringLiteral("m1-administrative-information-and-prescribing-information");

QString q(const QString& text)
{
    return ValidationLog::quoted(text);
}

} // namespace

RegionalBackboneCheck::RegionalBackboneCheck(ValidationLog& log, PlacementRules& rules,
                                             const SequenceLocation& where, BackboneList& backbones,
                                             int hashWorkers)
    : log_(log), rules_(rules), where_(where), backbones_(backbones), hashWorkers_(hashWorkers)
{
}

bool RegionalBackboneCheck::check(const XmlDocument& backbone)
{
    const XmlNode module1 = locateModule1(backbone);
    DoEvents();
    // When Module 1 itself is missing, locateModule1 has already logged an error, so two lines are
    // written.
    const std::optional<QString> href = module1.isNull() ? std::nullopt : findRegionalHref(module1);
    if (!href) {
        log_.error(QStringLiteral("Cannot locate Module 1 backbone in ") +
                   q(where_.relative(where_.backbonePath)) + u'.');
        return false;
    }
    const QString regionalPath = where_.sequenceFolder + u'/' + *href;
    // The && stops at an unsafe document, so CheckModule1 never loads it.
    return DocumentCheck(log_, where_).isSafeDocument(regionalPath, *href) &&
           CheckModule1(regionalPath, where_.sequenceFolder + u'/');
}

XmlNode RegionalBackboneCheck::locateModule1(const XmlDocument& backbone)
{
    const XmlNode module1 = backbone.selectSingleNode(QStringLiteral("//") + kModule1);
    if (!module1.isNull()) {
        log_.trace([&] { return module1.xml(); });
    } else {
        // Not indented under the "Verifying" line, so it names the backbone itself.
        log_.error(QStringLiteral("Cannot locate Module 1 node in ") +
                   q(where_.relative(where_.backbonePath)) + u'.');
    }
    return module1;
}

std::optional<QString> RegionalBackboneCheck::findRegionalHref(const XmlNode& module1)
{
    for (const XmlNode& child : module1.childNodes()) {
        // Only direct element children named leaf count; the first whose href the layout accepts
        // is used.
        if (child.nodeType() != NODE_ELEMENT || child.nodeName() != QLatin1String("leaf"))
            continue;
        const QString href = child.attributeText(QStringLiteral("xlink:href"));
        DoEvents();
        if (layout::namesRegionalBackbone(href))
            return href;
    }
    return std::nullopt;
}

bool RegionalBackboneCheck::CheckModule1(const QString& regionalPathIn, const QString& folderPrefix)
{
    log_.trace(QStringLiteral("ENTRY: Validator.CheckModule1(") + q(regionalPathIn) +
               QStringLiteral(", ") + q(folderPrefix) + u')');
    const QString regionalPath = normalizePath(regionalPathIn);
    XmlDocument regional;
    const bool ok =
        loadBackbone(log_, regional, regionalPath, where_) &&
        verifyRegionalDocuments(regional, regionalPath.left(regionalPath.lastIndexOf(u'/')));
    log_.trace(QStringLiteral("EXIT: Validator.CheckModule1 = ") + ValidationLog::boolText(ok));
    return ok;
}

bool RegionalBackboneCheck::verifyRegionalDocuments(const XmlDocument& regional,
                                                    const QString& regionalFolder)
{
    XmlNodeList leaves;
    // pi-leaf elements are collected only under an eu:eu-backbone root, ahead of the leaf
    // elements.
    if (regional.documentElement().nodeName() == QLatin1String("eu:eu-backbone"))
        leaves = regional.selectNodes(QStringLiteral("//pi-leaf"));
    for (const XmlNode& leaf : regional.selectNodes(QStringLiteral("//leaf")))
        leaves.push_back(leaf);
    DocumentCheck documents(log_, where_, leaves, regionalFolder, hashWorkers_);
    bool ok = true;
    // No early return: every leaf is verified and logged even after one fails.
    for (const XmlNode& leaf : leaves)
        if (!verifyRegionalDocument(documents, leaf, regionalFolder))
            ok = false;
    return ok;
}

bool RegionalBackboneCheck::verifyRegionalDocument(DocumentCheck& documents, const XmlNode& leaf,
                                                   const QString& regionalFolder)
{
    const QString href = leaf.attributeText(QStringLiteral("xlink:href"));
    // A delete without an href names no file of its own, only the earlier document it ends.
    if (href.isEmpty() && DocumentCheck::isDelete(leaf))
        return true;
    log_.info(QStringLiteral("Verifying ") + q(where_.relative(regionalFolder) + u'/' + href) +
              QStringLiteral(" (Leaf ID = ") + q(leaf.attributeText(QStringLiteral("ID"))) +
              QStringLiteral(")."));
    const QString path = regionalFolder + u'/' + href;
    // A leaf without an href, or with an unsafe path, stops here: its checksum and placement go
    // unchecked and it is not added to the backbone list.
    if (!documents.hasHref(leaf, href) || !documents.isSafeDocument(leaf, path, href))
        return false;
    bool ok = documents.checkLeafChecksum(leaf, path,
                                          QStringLiteral("    Checksum attribute does not exist."));
    // DocumentCheck's earlier look at the file is handed on to checkFile. A failed checksum does
    // not skip the placement check.
    if (rules_.checkFile(path, leaf, where_, documents.lookedExists(path)))
        log_.info(QStringLiteral("    Directory is correct."));
    else
        ok = false;
    // Reached even when the checksum or placement failed.
    backbones_.add(normalizePath(path));
    return ok;
}

} // namespace rv
