/*
 * Connects a run's list hooks to a file-list generator.
 */
#include "download/run_context.h"

#include "crawl/file_list_generator.h"

namespace quarrix {

void UseFileListGenerator(RunContext& run, FileListGenerator& generator) {
    // Both hooks keep a reference, so the generator must outlive their last call.
    run.BuildFileList = [&generator](ListMode mode) { return generator.BuildFileList(mode); };
    run.rootBase = [&generator] { return generator.txtUrl_RootBase.text(); };
}

} // namespace quarrix
