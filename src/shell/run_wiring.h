#pragma once
// Which parts a download run works with: the bulk run generates each row's file list with the
// window's generator, and tree folders follow the root base it found.
#include "crawl/file_list_generator.h"
#include "download/run_context.h"

namespace quarrix {

void UseFileListGenerator(RunContext& run, FileListGenerator& generator);

} // namespace quarrix
