/*
 * Evaluates the small condition language of the answer rules against one text. TestCondition tries
 * the forms in a fixed order; a form helper returns nullopt when the condition is not written in
 * its form, which passes it on to the next, and any other result is final. Joins and negations
 * call TestCondition again on a shorter part of the condition, and the plain search comes last.
 */
#include "automation/answer_condition.h"

#include "core/space_trim.h"

#include <QRegularExpression>
#include <QStringList>

#include <array>
#include <optional>

namespace quarrix {
namespace {

// Longer operators first, so "<=" is not read as "<".
constexpr std::array<const char*, 8> kComparisons{"<=", ">=", "<>", "!=", "==", "<", ">", "="};

std::optional<double> numberOf(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

bool compare(const QString& left, const QString& op, const QString& right) {
    const std::optional<double> a = numberOf(left);
    const std::optional<double> b = numberOf(right);
    int order = 0;
    // Two numbers compare by value, so "10" is above "9"; as texts "10" would sort before "9". One
    // side that is not a number makes both count as texts.
    if (a && b)
        order = *a < *b ? -1 : (*a > *b ? 1 : 0);
    else
        order = left.compare(right, Qt::CaseInsensitive);
    if (op == u"<")
        return order < 0;
    if (op == u">")
        return order > 0;
    if (op == u"<=")
        return order <= 0;
    if (op == u">=")
        return order >= 0;
    if (op == u"<>" || op == u"!=")
        return order != 0;
    return order == 0;
}

std::optional<bool> listForm(const QString& text, const QString& condition) {
    if (!condition.contains(QLatin1Char('[')))
        return std::nullopt;
    // The match is greedy, from the first "[" to the last "]". Whatever stands outside the
    // brackets is ignored, except a "^" at the very start.
    static const QRegularExpression list(QStringLiteral("\\[(.*)\\]"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = list.match(condition);
    if (!match.hasMatch())
        return std::nullopt;
    bool holds = false;
    // Items are not trimmed: "[yes, no]" looks for "yes" or for " no" with its blank.
    for (const QString& item : match.captured(1).split(QLatin1Char(',')))
        holds = holds || text.contains(item, Qt::CaseInsensitive);
    return condition.startsWith(QLatin1Char('^')) ? !holds : holds;
}

std::optional<bool> rangeForm(const QString& text, const QString& condition) {
    const qsizetype at = condition.indexOf(QLatin1String("<<"));
    if (at < 0)
        return std::nullopt;
    const std::optional<double> low = numberOf(condition.left(at));
    const std::optional<double> high = numberOf(condition.mid(at + 2));
    const std::optional<double> value = numberOf(text);
    // Once "<<" is present the answer is final: "5<<10" holds for "7", and for "abc" it is false
    // rather than nullopt, so no later form gets a try.
    return low && high && value && *low <= *value && *value <= *high;
}

std::optional<bool> comparisonForm(const QString& text, const QString& condition) {
    for (const char* op : kComparisons) {
        const QString symbol = QString::fromLatin1(op);
        if (condition.startsWith(symbol))
            return compare(text, symbol, condition.mid(symbol.size()));
        // With the operator at the end the sides swap: "5<" asks whether 5 is below the text, so
        // "7" meets it and "3" does not.
        if (condition.endsWith(symbol))
            return compare(condition.chopped(symbol.size()), symbol, text);
    }
    return std::nullopt;
}

bool plainForm(const QString& text, const QString& condition) {
    if (condition.isEmpty())
        return TrimSpaces(text).isEmpty();
    return text.contains(condition, Qt::CaseInsensitive);
}

} // namespace

bool TestCondition(const QString& text, const QString& condition) {
    if (condition == u"*")
        return true;
    if (condition == u"^*")
        return false;
    // "||" is split first and so binds more loosely than "&&": "a||b&&c" reads as a, or both b and
    // c. The split is at the first join, and the call for the right part deals with further ones.
    // It happens before brackets are looked at, so a join inside "[...]" splits the list too.
    for (const QLatin1String join : {QLatin1String("||"), QLatin1String("&&")}) {
        const qsizetype at = condition.indexOf(join);
        if (at < 0)
            continue;
        const bool left = TestCondition(text, condition.left(at));
        const bool right = TestCondition(text, condition.mid(at + 2));
        return join == QLatin1String("||") ? left || right : left && right;
    }
    if (const std::optional<bool> holds = listForm(text, condition))
        return *holds;
    if (const std::optional<bool> holds = rangeForm(text, condition))
        return *holds;
    if (const std::optional<bool> holds = comparisonForm(text, condition))
        return *holds;
    // This has to follow the comparisons, or "!=5" would be read as the negation of "=5" and never
    // reach its own operator.
    if (condition.startsWith(QLatin1Char('^')) || condition.startsWith(QLatin1Char('!')))
        return !TestCondition(text, condition.mid(1));
    return plainForm(text, condition);
}

} // namespace quarrix
