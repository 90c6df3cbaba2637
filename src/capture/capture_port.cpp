/*
 * Sends each capture to the installed port, or to the built-in one when none is set.
 */
#include "capture/capture_port.h"

#include "capture/tool_capture.h"

namespace quarrix {
namespace {

class ConfiguredTool final : public CapturePort {
public:
    int CaptureStream(const QString& url, const QString& saveFile) override {
        return CaptureWithConfiguredTool(url, saveFile);
    }
};

ConfiguredTool configuredTool;
// Not owned: whoever installs a port must keep it alive until it is replaced or reset.
CapturePort* installed = nullptr;

} // namespace

CapturePort& capturePort() {
    return installed ? *installed : configuredTool;
}

void setCapturePort(CapturePort* port) {
    installed = port;
}

int CaptureStream(const QString& url, const QString& saveFile) {
    return capturePort().CaptureStream(url, saveFile);
}

} // namespace quarrix
