/*
 * Changes environment variables and undoes it on destruction. set() and unset() both note the
 * present value through remember() before they touch it.
 */
#pragma once
// Environment variables set for the life of a test and put back afterwards.
#include <QByteArray>
#include <QList>
#include <QtGlobal>
#include <optional>

namespace quarrix::test {

class ScopedEnv {
public:
    ScopedEnv() = default;
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    ~ScopedEnv() {
        // Goes backwards because a variable may be noted more than once: changed from A to B to C,
        // it is put back to B, then to A.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->value)
                qputenv(it->name.constData(), *it->value);
            else
                qunsetenv(it->name.constData());
        }
    }
    void set(const char* name, const QByteArray& value) {
        remember(name);
        qputenv(name, value);
    }
    void unset(const char* name) {
        remember(name);
        qunsetenv(name);
    }

private:
    struct Saved {
        QByteArray name;
        std::optional<QByteArray> value;
    };
    void remember(const char* name) {
        // No value means the variable was not set, which is kept apart from set but empty.
        Saved saved{name, std::nullopt};
        if (qEnvironmentVariableIsSet(name))
            saved.value = qgetenv(name);
        saved_.append(saved);
    }
    QList<Saved> saved_;
};

} // namespace quarrix::test
