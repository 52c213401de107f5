#pragma once

// A program of the given name that only ends with the given status, found first on PATH
// for as long as the object lives.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace rv::testing {

class StubProgram {
public:
    StubProgram(const QString& name, int exitStatus) : path_(qgetenv("PATH"))
    {
        QFile script(folder_.filePath(name));
        if (script.open(QIODevice::WriteOnly))
            script.write(QStringLiteral("#!/bin/sh\nexit %1\n").arg(exitStatus).toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                              QFile::ReadOther | QFile::ExeOther);
        qputenv("PATH", folder_.path().toLocal8Bit() + ':' + path_);
    }
    ~StubProgram() { qputenv("PATH", path_); }
    StubProgram(const StubProgram&) = delete;
    StubProgram& operator=(const StubProgram&) = delete;

    bool isValid() const { return folder_.isValid(); }

private:
    QTemporaryDir folder_;
    QByteArray path_;
};

} // namespace rv::testing
