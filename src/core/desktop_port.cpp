#include "core/desktop_port.h"

#include <cstdio>

namespace quarrix {
namespace {

// Stands in until the platform layer installs the real desktop: it refuses and says so.
class NoDesktop final : public DesktopPort {
public:
    bool openUrl(const QString& urlOrPath) override { return refuse(urlOrPath); }
    bool openFolder(const QString& folder) override { return refuse(folder); }
    qint64 startProgram(const QString& program, const QStringList&) override {
        refuse(program);
        return 0;
    }

private:
    static bool refuse(const QString& what) {
        std::fprintf(stderr, "no desktop to open %s\n", what.toLocal8Bit().constData());
        return false;
    }
};

DesktopPort* installed = nullptr;

} // namespace

DesktopPort& desktopPort() {
    static NoDesktop fallback;
    return installed ? *installed : fallback;
}

void setDesktopPort(DesktopPort* port) {
    installed = port;
}

} // namespace quarrix
