#pragma once
// Answering the dialogs of a driven program: find the control an answer rule names and press it.
#include "core/window_system_port.h"

#include <QString>
#include <QStringList>

namespace quarrix {

// An answer rule is up to three blank-separated fields (double quotes keep blanks inside one;
// enclosing double or single quotes are removed): the condition, the window selector, and a third
// that is not used. Selectors: a part of the windows' titles; "*" every top-level window not of
// this program; "point" the control under the mouse cursor; "" the foreground window.
QStringList AnswerRuleFields(const QString& rule);

// The rules that press "はい" in a window whose title contains 確認 or 注意.
inline const QString kConfirmAnswerRule = QStringLiteral("はい 確認");
inline const QString kCautionAnswerRule = QStringLiteral("はい 注意");

// What the last FindAnswerTarget found; reset by each search.
struct AnswerState {
    WindowHandle control = 0; // 0: nothing to press
    QString text;
};
const AnswerState& answerState();

// No limit to the windows of one program.
inline constexpr qint64 kAnyProcess = -1;

// Whether some window the rule selects holds a text that meets its condition; the control found
// goes into the answer state. With `toolProcess`, only windows of that process and of the
// processes it started are looked at, so another program's dialog is never answered; 0 (a tool
// whose process is unknown) looks at none.
bool FindAnswerTarget(const QString& rule, qint64 toolProcess = kAnyProcess);

// Searches with the rule until a target is found (and pressed), the run is cancelled, or more than
// `limitMs` milliseconds have passed (a limit below 1: no limit). `pauseMs` and `keys` have no
// effect; `toolProcess` as for FindAnswerTarget.
void AutoAnswer(const QString& limitMs, const QString& pauseMs, const QString& rule,
                const QString& keys, qint64 toolProcess = kAnyProcess);

} // namespace quarrix
