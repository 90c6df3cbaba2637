/*
 * Gives callers one process-wide power port: the installed one, or a fallback that refuses each
 * request with false and a line on stderr.
 */
#include "core/power_port.h"

#include <cstdio>

namespace quarrix {
namespace {

class NoPower final : public PowerPort {
public:
    bool request(PowerRequest, bool) override {
        std::fprintf(stderr, "no power management to ask\n");
        return false;
    }
};

PowerPort* installed = nullptr;

} // namespace

PowerPort& powerPort() {
    static NoPower fallback;
    return installed ? *installed : fallback;
}

void setPowerPort(PowerPort* port) {
    installed = port;
}

} // namespace quarrix
