#pragma once
// The command lines of the window helpers: "--name NUMBER" pairs only.
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <utility>

// Sets each named number given; false on an unknown name or a name without its number.
inline bool parseNumberOptions(int argc, char** argv,
                               std::initializer_list<std::pair<const char*, long*>> names) {
    if (argc % 2 == 0)
        return false;
    for (int i = 1; i + 1 < argc; i += 2) {
        bool known = false;
        for (const auto& [name, value] : names) {
            if (std::strcmp(argv[i], name) == 0) {
                *value = std::strtol(argv[i + 1], nullptr, 10);
                known = true;
            }
        }
        if (!known)
            return false;
    }
    return true;
}
