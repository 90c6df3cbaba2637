#include "capture/capture_port.h"

namespace quarrix {
namespace {

class MissingTool final : public CapturePort {
public:
    int CaptureStream(const QString&, const QString&) override { return CaptureToolMissing; }
};

MissingTool missingTool;
CapturePort* installed = nullptr;

} // namespace

CapturePort& capturePort() {
    return installed ? *installed : missingTool;
}

void setCapturePort(CapturePort* port) {
    installed = port;
}

int CaptureStream(const QString& url, const QString& saveFile) {
    return capturePort().CaptureStream(url, saveFile);
}

} // namespace quarrix
