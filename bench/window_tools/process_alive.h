#pragma once
// Whether a process the window helpers watch still runs. A zombie counts as ended: its parent may
// wait for it only after the helper is done.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/types.h>

inline bool processAlive(long pid) {
    if (::kill(pid_t(pid), 0) != 0)
        return false;
    const std::string path = "/proc/" + std::to_string(pid) + "/stat";
    std::FILE* stat = std::fopen(path.c_str(), "r");
    if (stat == nullptr)
        return false;
    char line[512] = {};
    const size_t length = std::fread(line, 1, sizeof line - 1, stat);
    std::fclose(stat);
    const char* close = std::strrchr(line, ')');
    return length > 0 && close != nullptr && close[1] == ' ' && close[2] != 'Z';
}
