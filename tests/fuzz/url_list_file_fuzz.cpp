// URL list file bytes to rows: a crafted file stays within the row bound, the rows it gives read
// back the same once written, and whatever root and save folder a row holds, its files are saved
// in that folder.
#include "core/path_rules.h"
#include "core/program_folder.h"
#include "core/text_file.h"
#include "fuzz/property_failure.h"
#include "sitelist/url_list_entry.h"
#include "sitelist/url_list_file.h"
#include "support/save_path_property.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace quarrix;

using quarrix::fuzz::fail;

QStringList readBack(const QStringList& rows) {
    return UrlListRowsFromText(UrlListFileLines(rows).join(QStringLiteral("\r\n")));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        SetProgramFolderOverride(QStringLiteral("/nonexistent-quarrix-fuzz/program"));
        return true;
    }();
    (void)ready;
    if (size > 64 * 1024)
        return 0;
    const QString text = DecodeFileText(QByteArray(reinterpret_cast<const char*>(data), int(size)));
    const QStringList rows = UrlListRowsFromText(text);
    if (rows.size() > kMaxUrlListRowNumber)
        fail("too many rows", QString::number(rows.size()));
    // One line may name row 100,000; writing that many rows back is work for a benchmark.
    if (rows.size() > 1000)
        return 0;
    const QStringList once = readBack(rows);
    if (readBack(once) != once)
        fail("rows do not read back the same", once.join(u'\n'));
    for (const QString& row : rows) {
        const QStringList fields = SplitRow(row);
        const QString root = fields[FieldRoot];
        const QString savePath = fields[FieldSavePath];
        const QString saveRoot = SaveRootOf(savePath);
        if (!IsAbsolutePath(saveRoot) || root.isEmpty())
            continue;
        for (const QString& link :
             {QStringLiteral("x\\..\\..\\y/f.mp3"), QStringLiteral(".. /f.mp3"),
              QStringLiteral("://x/f.mp3"), QStringLiteral("f.mp3")}) {
            const QString url = root + u'/' + link;
            const QString fault = test::SavePathFault(url, savePath, saveRoot, root, root);
            if (!fault.isEmpty())
                fail("save path escapes", url + QStringLiteral(": ") + fault);
        }
    }
    return 0;
}
