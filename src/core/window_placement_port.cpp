#include "core/window_placement_port.h"

namespace quarrix {
namespace {

// With no window yet, the rectangle just waits to be written back.
class RememberedPlacement final : public WindowPlacementPort {
public:
    void placeWindow(QRect normal) override { rect_ = normal; }
    QRect normalGeometry() const override { return rect_; }

private:
    QRect rect_{130, 100, 682, 600};
};

WindowPlacementPort* installed = nullptr;

} // namespace

WindowPlacementPort& windowPlacementPort() {
    static RememberedPlacement fallback;
    return installed ? *installed : fallback;
}

void setWindowPlacementPort(WindowPlacementPort* port) {
    installed = port;
}

} // namespace quarrix
