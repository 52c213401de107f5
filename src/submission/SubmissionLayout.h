#pragma once

#include <QString>

// The names of a sequence folder's parts on disk.
namespace rv::layout {

// The sequence's backbone.
inline const QString kBackbone = QStringLiteral("index.xml");
// The backbone's checksum.
inline const QString kChecksumFile = QStringLiteral("index-md5.txt");
// Files of the sequence that no backbone lists: DTDs, style sheets.
inline const QString kUtilFolder = QStringLiteral("util");
// The EU regional backbone, where the viewer reads Module 1 from.
inline const QString kRegionalBackbone = QStringLiteral("m1/eu/eu-regional.xml");
inline const QString kRegionalFolder = QStringLiteral("m1/eu");

// Whether the href of a Module 1 leaf names the regional backbone the validator checks: the
// first such leaf whose href ends in ".xml", wherever it lies.
inline bool namesRegionalBackbone(const QString& href)
{
    return href.endsWith(QLatin1String(".xml"));
}

} // namespace rv::layout
