/*
 * Looks up the request for a caption word and hands it to the power port. The lookup has no side
 * effect, so a word can be tested without starting anything.
 */
#include "download/power_action.h"

namespace quarrix {

std::optional<PowerRequest> PowerRequestForWord(const QString& word) {
    if (word == QStringLiteral("スタンバイ"))
        return PowerRequest::Suspend;
    if (word == QStringLiteral("休止"))
        return PowerRequest::Hibernate;
    if (word == QStringLiteral("ログオフ"))
        return PowerRequest::LogOff;
    if (word == QStringLiteral("再起動"))
        return PowerRequest::Reboot;
    if (word == QStringLiteral("シャットダウン"))
        return PowerRequest::PowerOff;
    return std::nullopt;
}

bool PowerAction(const QString& word, bool force) {
    if (const std::optional<PowerRequest> request = PowerRequestForWord(word))
        return powerPort().request(*request, force);
    // A word without a request counts as success, which leaves false to mean a refusal.
    return true;
}

} // namespace quarrix
