#include "crawl/compiled_pattern.h"

#include "crawl/regex_dialect.h"
#include "crawl/regex_operations.h"

#include <QHash>

#include <memory>
#include <utility>

namespace quarrix {
namespace {

// Enough for the handful of patterns a crawl and the disk operations use at once.
constexpr qsizetype kCacheCapacity = 64;
// Backtracking bounds per start position: far above any sane pattern on a page, low enough that
// a runaway pattern such as "(a+)+$" fails within a moment instead of hanging the window.
constexpr uint32_t kMatchLimit = 5'000'000;
constexpr uint32_t kDepthLimit = 100'000;
// One stack serves every pattern, since matches never overlap; it grows on use up to a size that
// lets a repeated alternation run over several hundred thousand characters.
constexpr PCRE2_SIZE kJitStackStart = 32 * 1024;
constexpr PCRE2_SIZE kJitStackMax = 16 * 1024 * 1024;

pcre2_jit_stack* sharedJitStack() {
    static const std::unique_ptr<pcre2_jit_stack, decltype(&pcre2_jit_stack_free)> stack(
        pcre2_jit_stack_create(kJitStackStart, kJitStackMax, nullptr), &pcre2_jit_stack_free);
    return stack.get();
}

QString engineMessage(int code) {
    PCRE2_UCHAR16 buffer[256];
    const int length = pcre2_get_error_message(code, buffer, std::size(buffer));
    if (length < 0) {
        return QStringLiteral("regular expression error %1").arg(code);
    }
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer), length);
}

std::shared_ptr<CompiledPattern> compile(const QString& pattern, bool ignoreCase, bool multiLine) {
    auto compiled = std::make_shared<CompiledPattern>();
    const QString engineText = ToEngineSyntax(pattern, multiLine);
    // ALT_CIRCUMFLEX: a multi-line "^" also matches after a line feed that ends the text.
    // UTF: ignoring case covers every letter with a case ("Ä", full-width "Ａ"), not only ASCII;
    // "\d", "\w" and "\s" stay ASCII. A stray surrogate in a page matches nothing rather than
    // failing the search.
    uint32_t options = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | PCRE2_ALT_BSUX |
                       PCRE2_ALLOW_EMPTY_CLASS | PCRE2_MATCH_UNSET_BACKREF | PCRE2_DOLLAR_ENDONLY |
                       PCRE2_ALT_CIRCUMFLEX;
    if (ignoreCase) {
        options |= PCRE2_CASELESS;
    }
    if (multiLine) {
        options |= PCRE2_MULTILINE;
    }
    pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
    pcre2_set_newline(context, PCRE2_NEWLINE_LF);
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    compiled->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(engineText.utf16()),
                                   engineText.size(), options, &errorCode, &errorOffset, context);
    pcre2_compile_context_free(context);
    if (compiled->code == nullptr) {
        // No offset: it would count in the rewritten pattern, not in the one the user wrote.
        compiled->error = engineMessage(errorCode);
        return compiled;
    }
    uint32_t captures = 0;
    pcre2_pattern_info(compiled->code, PCRE2_INFO_CAPTURECOUNT, &captures);
    compiled->groupCount = static_cast<int>(captures);
    compiled->matchData = pcre2_match_data_create_from_pattern(compiled->code, nullptr);
    compiled->matchContext = pcre2_match_context_create(nullptr);
    pcre2_set_match_limit(compiled->matchContext, kMatchLimit);
    pcre2_set_depth_limit(compiled->matchContext, kDepthLimit);
    // Without JIT support the interpreter runs the same pattern, only slower.
    if (pcre2_jit_compile(compiled->code, PCRE2_JIT_COMPLETE) == 0) {
        pcre2_jit_stack_assign(compiled->matchContext, nullptr, sharedJitStack());
    }
    return compiled;
}

struct CacheKey {
    QString pattern;
    bool ignoreCase;
    bool multiLine;
    bool operator==(const CacheKey&) const = default;
};

size_t qHash(const CacheKey& key, size_t seed) {
    return qHashMulti(seed, key.pattern, key.ignoreCase, key.multiLine);
}

struct CacheEntry {
    std::shared_ptr<const CompiledPattern> compiled;
    quint64 lastUse = 0;
};

class PatternCache {
public:
    std::shared_ptr<const CompiledPattern> get(const QString& pattern, bool ignoreCase,
                                               bool multiLine) {
        CacheKey key{pattern, ignoreCase, multiLine};
        ++clock_;
        if (auto found = entries_.find(key); found != entries_.end()) {
            found->lastUse = clock_;
            return found->compiled;
        }
        if (entries_.size() >= kCacheCapacity) {
            evictOldest();
        }
        CacheEntry entry{compile(pattern, ignoreCase, multiLine), clock_};
        auto compiled = entry.compiled;
        entries_.insert(std::move(key), std::move(entry));
        return compiled;
    }

private:
    void evictOldest() {
        auto oldest = entries_.begin();
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->lastUse < oldest->lastUse) {
                oldest = it;
            }
        }
        entries_.erase(oldest);
    }

    QHash<CacheKey, CacheEntry> entries_;
    quint64 clock_ = 0;
};

} // namespace

CompiledPattern::~CompiledPattern() {
    pcre2_match_data_free(matchData);
    pcre2_match_context_free(matchContext);
    pcre2_code_free(code);
}

std::shared_ptr<const CompiledPattern> CompiledPatternFor(const QString& pattern, bool ignoreCase,
                                                          bool multiLine) {
    static PatternCache cache;
    return cache.get(pattern, ignoreCase, multiLine);
}

bool MatchFrom(const CompiledPattern& compiled, const QString& text, qsizetype start) {
    if (compiled.code == nullptr) {
        throw RegexError(compiled.error.toStdString());
    }
    const int rc = pcre2_match(compiled.code, reinterpret_cast<PCRE2_SPTR>(text.utf16()),
                               text.size(), start, 0, compiled.matchData, compiled.matchContext);
    if (rc == PCRE2_ERROR_NOMATCH) {
        return false;
    }
    if (rc < 0) {
        throw RegexError(engineMessage(rc).toStdString());
    }
    return true;
}

qsizetype GroupStart(const CompiledPattern& compiled, int group) {
    const PCRE2_SIZE* offsets = pcre2_get_ovector_pointer(compiled.matchData);
    const PCRE2_SIZE start = offsets[2 * group];
    return start == PCRE2_UNSET ? -1 : static_cast<qsizetype>(start);
}

qsizetype GroupEnd(const CompiledPattern& compiled, int group) {
    const PCRE2_SIZE* offsets = pcre2_get_ovector_pointer(compiled.matchData);
    const PCRE2_SIZE end = offsets[2 * group + 1];
    return end == PCRE2_UNSET ? -1 : static_cast<qsizetype>(end);
}

QString GroupText(const CompiledPattern& compiled, const QString& text, int group) {
    const qsizetype start = GroupStart(compiled, group);
    if (start < 0) {
        return QString();
    }
    return text.mid(start, GroupEnd(compiled, group) - start);
}

qsizetype NextSearchStart(const QString& text, qsizetype start, qsizetype end) {
    if (end > start) {
        return end;
    }
    qsizetype next = end + 1;
    if (next < text.size() && text[end].isHighSurrogate() && text[next].isLowSurrogate()) {
        ++next;
    }
    return next;
}

} // namespace quarrix
