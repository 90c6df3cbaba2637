/*
 * Supplies the pattern lists from reglist.txt, creating that file from the built-in lists when it
 * does not exist. The file holds two marked sections with one entry per line;
 * PatternPresetFileLines writes this layout and ParsePatternPresetLines reads it, so a change of
 * layout concerns both. When reading or writing fails, LoadPatternPresets returns the built-in
 * lists with the failed flag set.
 */
#include "crawl/pattern_presets.h"

#include "core/program_folder.h"
#include "core/text_file.h"

#include <QFileInfo>

namespace quarrix {
namespace {

using namespace Qt::Literals::StringLiterals;

// Markers are compared with whole lines, case and spaces included: "[File]", or a marker with a
// space after it, is read as ordinary text.
const QString kSubUrlMarker = u"[sub url]"_s;
const QString kFileMarker = u"[file]"_s;
const QString kEndMarker = u"[end]"_s;

} // namespace

const PatternPresets& BuiltInPatternPresets() {
    // Each pattern has a single capturing group, the link, and uses (?:...) elsewhere, because
    // TagCandidates takes the first group. The MP3 entry gives x/a.mp3 for a link tag with
    // href="x/a.mp3"; with a plain group around href|url it would give "href" instead.
    static const PatternPresets presets{
        {
            uR"x(child url : (?:href|url|src)=["']?(.+?)["' >])x"_s,
            uR"x(  href    : href=["']?(.+?)["' >])x"_s,
            uR"x(  url     : url=["']?(.+?)["' >])x"_s,
            uR"x(  src     : src=["']?(.+?)["' >])x"_s,
        },
        {
            uR"x(全音声: <.+?(?:href|url)=["']?(.+\.(?:mp3|wav|wma|asx|mid))["' >])x"_s,
            uR"x( MP3  : <.+?(?:href|url)=["']?(.+?\.mp3)["' >])x"_s,
            uR"x( ASX  : <.+?(?:href|url)=["']?(.+?\.asx)["' >])x"_s,
            QString(),
            uR"x(全画像: <.+?(?:src|href)=["']?(.+?\.(?:gif|jpg|png|bmp))["' >])x"_s,
            uR"x( GIF  : <.+?(?:src|href)=["']?(.+?\.gif)["' >])x"_s,
            uR"x( JPG  : <.+?(?:src|href)=["']?(.+?\.jpg)["' >])x"_s,
            uR"x( PNG  : <.+?(?:src|href)=["']?(.+?\.png)["' >])x"_s,
            uR"x( BMP  : <.+?(?:src|href)=["']?(.+?\.bmp)["' >])x"_s,
            QString(),
            uR"x(全ドキュメント: <.+?(?:href|url)=["']?(.+?\.(?:csv|pdf|xls|doc))["' >])x"_s,
            uR"x( CSV  : <.+?(?:href|url)=["']?(.+?\.csv)["' >])x"_s,
            uR"x( PDF  : <.+?(?:href|url)=["']?(.+?\.pdf)["' >])x"_s,
            uR"x( XLS  : <.+?(?:href|url)=["']?(.+?\.xls)["' >])x"_s,
            uR"x( DOC  : <.+?(?:href|url)=["']?(.+?\.doc)["' >])x"_s,
            QString(),
            uR"x(全アーカイブ: <.+?(?:href|url)=["']?(.+?\.(?:lzh|zip|rar|tar))[ >]?)x"_s,
            uR"x( LZH  : <.+?(?:href|url)=["']?(.+?\.lzh)[ >]?)x"_s,
            uR"x( ZIP  : <.+?(?:href|url)=["']?(.+?\.zip)[ >]?)x"_s,
            uR"x( RAR  : <.+?(?:href|url)=["']?(.+?\.rar)[ >]?)x"_s,
            uR"x( TAR  : <.+?(?:href|url)=["']?(.+?\.tar)[ >]?)x"_s,
        },
    };
    return presets;
}

QString PatternPresetPath() {
    return ProgramFolder() + u"/reglist.txt"_s;
}

QStringList PatternPresetFileLines(const PatternPresets& presets) {
    QStringList lines;
    lines << kSubUrlMarker << presets.cmbUrl_SubPattern << QString();
    lines << kFileMarker << presets.cmbFilePattern << QString();
    lines << kEndMarker;
    return lines;
}

PatternPresets ParsePatternPresetLines(const QStringList& lines) {
    PatternPresets presets;
    // Null means outside both sections: lines before the first marker and after the end marker are
    // skipped. A repeated marker goes on filling the same list.
    QStringList* section = nullptr;
    // Blank lines within a section are kept as entries, since "" separates groups in the combo
    // box.
    for (const QString& line : lines) {
        if (line == kSubUrlMarker)
            section = &presets.cmbUrl_SubPattern;
        else if (line == kFileMarker)
            section = &presets.cmbFilePattern;
        else if (line == kEndMarker)
            section = nullptr;
        else if (section)
            section->append(line);
    }
    return presets;
}

PatternPresetLoad LoadPatternPresets() {
    const QString path = PatternPresetPath();
    if (!QFileInfo::exists(path)) {
        const bool written = WriteTextLines(path, PatternPresetFileLines(BuiltInPatternPresets()));
        // The lists are the same whether or not the write succeeds; the flag only tells that no
        // file could be created.
        return {BuiltInPatternPresets(), !written};
    }
    const std::optional<QStringList> lines = ReadTextLines(path);
    // A file that exists but cannot be read is not rewritten, so the user's own lists are not
    // replaced by the built-in ones.
    if (!lines)
        return {BuiltInPatternPresets(), true};
    return {ParsePatternPresetLines(*lines), false};
}

} // namespace quarrix
