#pragma once
// The program's own answers to the file list's commands: its launcher, browser window, text viewer
// and page fetch.
#include "crawl/file_list.h"

namespace quarrix {

FileRowActions DefaultFileRowActions();

} // namespace quarrix
