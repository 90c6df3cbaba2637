#pragma once
// How a fuzz target reports a broken property: what broke and the input that broke it, then an
// abort, which libFuzzer keeps as a crash with its input.
#include <QByteArray>
#include <QString>
#include <cstdio>
#include <cstdlib>

namespace quarrix::fuzz {

[[noreturn]] inline void fail(const char* what, const QString& detail) {
    std::fprintf(stderr, "%s: %s\n", what, detail.toUtf8().constData());
    std::abort();
}

// Bytes are shown in hex: they need not be text.
[[noreturn]] inline void fail(const char* what, const QByteArray& value) {
    std::fprintf(stderr, "%s: %s\n", what, value.toHex().constData());
    std::abort();
}

} // namespace quarrix::fuzz
