// Runs every test inside one QApplication on the offscreen platform, with the user's
// home, configuration and registry files moved to a private temporary folder.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QTemporaryDir sandbox;
    if (!sandbox.isValid())
        return 2;
    const QByteArray root = sandbox.path().toUtf8();
    for (const char* sub : {"/home", "/config", "/data", "/cache", "/runtime", "/machine"})
        QDir().mkpath(sandbox.path() + QString::fromLatin1(sub));
    // Qt expects the runtime folder to be the user's alone.
    QFile::setPermissions(sandbox.path() + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // A configured offscreen screen (size, pixel ratio) is kept.
    if (!qgetenv("QT_QPA_PLATFORM").startsWith("offscreen"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("HOME", root + "/home");
    qputenv("XDG_CONFIG_HOME", root + "/config");
    qputenv("XDG_DATA_HOME", root + "/data");
    qputenv("XDG_CACHE_HOME", root + "/cache");
    qputenv("XDG_RUNTIME_DIR", root + "/runtime");
    qputenv("RORADIVOD_USER_REGISTRY", root + "/config/user-registry.json");
    qputenv("RORADIVOD_MACHINE_REGISTRY", root + "/machine/machine-registry.json");

    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
