#pragma once

#include "shared/MessageHandler.h"
#include "validation/PlacementRules.h"
#include "validation/ValidationLog.h"

#include <QString>
#include <QTemporaryDir>

namespace rv {

inline QString shippedOrganizationFile()
{
    return QStringLiteral(RV_SOURCE_DIR "/data/file_organization.xml");
}

// A logger writing to a private folder at the given threshold.
struct PrivateLogger {
    explicit PrivateLogger(short level)
    {
        logger.SetLogFilePath(logs.path());
        logger.SetLogLevel(level);
    }
    QString logFile() { return logger.GetLogFile(); }

    QTemporaryDir logs;
    MessageHandler logger;
};

// The placement rules, logging through a private logger.
struct RulesHarness : PrivateLogger {
    explicit RulesHarness(short level, const QString& organization = shippedOrganizationFile())
        : PrivateLogger(level), log([this] { return &logger; }), rules(log, organization)
    {
    }

    ValidationLog log;
    PlacementRules rules;
};

} // namespace rv
