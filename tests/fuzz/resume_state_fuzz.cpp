// A kept part's state file and a server's Content-Range: a range read is an order the file can
// hold, and a state read writes back to the same state.
#include "fuzz/property_failure.h"
#include "net/resume_state.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

using quarrix::fuzz::fail;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quarrix;
    if (size > 32 * 1024)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    if (const std::optional<ContentRange> range = ParseContentRange(bytes)) {
        if (range->first < 0 || range->first > range->last || range->last >= range->total)
            fail("range out of order", bytes);
    }
    if (const std::optional<ResumeState> state = ResumeStateFromText(bytes)) {
        if (state->length <= 0 || state->validator().isEmpty())
            fail("a state without length or validator", bytes);
        if (ResumeStateFromText(ResumeStateText(*state)) != state)
            fail("state does not read back the same", bytes);
    }
    return 0;
}
