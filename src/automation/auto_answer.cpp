#include "automation/auto_answer.h"

#include "automation/accessible_text.h"
#include "automation/answer_condition.h"
#include "automation/window_search.h"
#include "automation/window_text.h"
#include "core/numeric_value.h"
#include "core/run_state.h"
#include "core/yield_port.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace quarrix {
namespace {

AnswerState state;

QString withoutEnclosingQuotes(const QString& field) {
    for (const QChar quote : {QLatin1Char('"'), QLatin1Char('\'')}) {
        // The size check keeps a lone quote from counting as both its own start and end. One pair
        // at most is removed.
        if (field.size() >= 2 && field.startsWith(quote) && field.endsWith(quote))
            return field.mid(1, field.size() - 2);
    }
    return field;
}

bool isOwnWindow(WindowHandle window) {
    return windowSystemPort().processId(TopOwnerWindow(window)) ==
           QCoreApplication::applicationPid();
}

// The process or one it started, at any depth (bounded: a broken table could hold a cycle).
bool isProcessOrDescendant(qint64 process, qint64 ancestor) {
    WindowSystemPort& windows = windowSystemPort();
    for (int depth = 0; depth < 64 && process > 1; ++depth) {
        if (process == ancestor)
            return true;
        process = windows.parentProcess(process);
    }
    return false;
}

// With a tool process, only the windows of that process and of those it started; a tool whose
// process is unknown (0) has none.
bool inScope(WindowHandle window, qint64 toolProcess) {
    return toolProcess == kAnyProcess ||
           (toolProcess > 0 &&
            isProcessOrDescendant(windowSystemPort().processId(window), toolProcess));
}

// Collects the title and then each control's text in turn; the first control at which the
// collected text meets the condition is the target.
bool searchWindow(WindowHandle window, const QString& condition, bool withAccessibleTexts) {
    // The title counts towards the match, so "はい&&確認" is met at the button はい of a window titled
    // 確認. A window without controls never matches, whatever its title.
    QString collected = WindowTitle(window);
    for (const WindowHandle control : FindChildWindows(window, QString(), QString())) {
        // A caption's mnemonic marker is no part of what the dialog shows: はい(&Y) reads はい(Y).
        QString text = WindowText(control).replace(QLatin1String("(&"), QLatin1String("("));
        if (withAccessibleTexts) {
            const QString accessible = AllAccessibleText(control);
            if (accessible != text)
                text += accessible;
        }
        collected += text;
        if (TestCondition(collected, condition)) {
            state.control = control;
            // The text of this control alone, not all that was collected on the way to it.
            state.text = text;
            return true;
        }
    }
    return false;
}

} // namespace

QStringList AnswerRuleFields(const QString& rule) {
    QStringList fields;
    QString field;
    bool quoted = false;
    for (const QChar c : rule) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        // Every blank ends a field, so " 確認" is an empty condition with the selector 確認.
        if (c == QLatin1Char(' ') && !quoted) {
            fields.append(field);
            field.clear();
            continue;
        }
        field += c;
    }
    fields.append(field);
    while (fields.size() < 3)
        fields.append(QString());
    fields = fields.mid(0, 3);
    for (QString& each : fields)
        each = withoutEnclosingQuotes(each);
    return fields;
}

const AnswerState& answerState() {
    return state;
}

bool FindAnswerTarget(const QString& rule, qint64 toolProcess) {
    state = AnswerState();
    if (rule.isEmpty())
        return false;
    const QStringList fields = AnswerRuleFields(rule);
    const QString& condition = fields.at(0);
    const QString& selector = fields.at(1);
    WindowSystemPort& windows = windowSystemPort();

    if (selector.compare(QLatin1String("point"), Qt::CaseInsensitive) == 0) {
        const QPoint cursor = windows.mousePosition();
        if (!inScope(windows.windowAt(cursor), toolProcess))
            return false;
        // The window under the cursor is the answer; nothing is pressed.
        return TestCondition(TextAtPoint(cursor.x(), cursor.y(), false), condition);
    }
    if (selector.isEmpty()) {
        const WindowHandle foreground = windows.foregroundWindow();
        return inScope(foreground, toolProcess) && searchWindow(foreground, condition, true);
    }
    if (selector == u"*") {
        for (const WindowHandle window : FindWindows(QString(), QString(), false)) {
            if (!isOwnWindow(window) && inScope(window, toolProcess) &&
                searchWindow(window, condition, false))
                return true;
        }
        return false;
    }
    for (const WindowHandle window : FindWindows(QString(), selector, false)) {
        if (inScope(window, toolProcess) && searchWindow(window, condition, true))
            return true;
    }
    return false;
}

void AutoAnswer(const QString& limitMs, const QString& /*pauseMs*/, const QString& rule,
                const QString& /*keys*/, qint64 toolProcess) {
    const double limit = NumericValue(limitMs);
    QElapsedTimer started;
    started.start();
    for (;;) {
        yieldPort().yield(0);
        const bool found = FindAnswerTarget(rule, toolProcess);
        yieldPort().yield(0);
        if (found) {
            if (state.control != 0)
                ClickButton(state.control);
            yieldPort().yield(10);
            break;
        }
        if (runState().CancelRequested)
            break;
        if (limit >= 1 && static_cast<double>(started.elapsed()) > limit)
            break;
    }
    yieldPort().yield(100);
}

} // namespace quarrix
