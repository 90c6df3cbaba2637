/*
 * Points two hooks of a run at the generator, captured by reference, so it must outlive them.
 */
#include "shell/run_wiring.h"

namespace quarrix {

void UseFileListGenerator(RunContext& run, FileListGenerator& generator) {
    run.BuildFileList = [&generator](ListMode mode) { return generator.BuildFileList(mode); };
    run.rootBase = [&generator] { return generator.txtUrl_RootBase.text(); };
}

} // namespace quarrix
