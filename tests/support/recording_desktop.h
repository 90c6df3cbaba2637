#pragma once
// A desktop that records what it was asked to open or start and answers as a test says.
#include "core/desktop_port.h"

#include <QStringList>

namespace quarrix::test {

class RecordingDesktop final : public DesktopPort {
public:
    RecordingDesktop() { setDesktopPort(this); }
    ~RecordingDesktop() override { setDesktopPort(nullptr); }
    bool openUrl(const QString& urlOrPath) override {
        opened.append(urlOrPath);
        return true;
    }
    bool openFolder(const QString& folder) override {
        folders.append(folder);
        return true;
    }
    qint64 startProgram(const QString& program, const QStringList& arguments) override {
        started.append(program);
        startedArguments.append(arguments);
        return startSucceeds ? 4242 : 0;
    }
    QStringList opened;
    QStringList folders;
    QStringList started;
    QList<QStringList> startedArguments;
    bool startSucceeds = true;
};

} // namespace quarrix::test
