#include "crawl/file_list.h"

#include "core/address_password.h"
#include "core/application_title.h"
#include "core/clipboard_port.h"
#include "core/message_port.h"
#include "core/numeric_value.h"
#include "core/space_trim.h"
#include "core/yield_port.h"
#include "crawl/file_list_row.h"
#include "crawl/url_resolution.h"

#include <algorithm>
#include <vector>

namespace quarrix {
namespace {

using namespace Qt::Literals::StringLiterals;

bool isAbsoluteForPlaying(const QString& link) {
    for (const QString& scheme : {u"mms://"_s, u"http://"_s, u"https://"_s}) {
        if (link.startsWith(scheme, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// The field at the column first, then every other field in order: rows equal in the column order
// by their remaining fields, and only identical rows are equal. This is the order of the texts the
// fields make joined by TABs, the column's field first, since no field holds a character below TAB:
// a missing field in the column reads as empty, and a row whose fields end sorts before one that
// goes on.
// `keyA` and `keyB` are the rows' fields at the column.
bool rowBefore(const FileListRow& a, const QString& keyA, const FileListRow& b, const QString& keyB,
               int column) {
    const auto field = [](const FileListRow& row, int position) {
        return position >= 0 && position < kFileRowFieldCount ? row[position] : QString();
    };
    if (const int order = keyA.compare(keyB))
        return order < 0;
    const int last = std::max(a.textFields, b.textFields);
    for (int i = 0; i < last; ++i) {
        if (i == column)
            continue;
        const bool inA = i < a.textFields;
        const bool inB = i < b.textFields;
        if (inA != inB)
            return inB;
        if (const int order = field(a, i).compare(field(b, i)))
            return order < 0;
    }
    return false;
}

} // namespace

QString RowAddress(const FileListRow& row, RowAddressRule rule, const QString& rootUrl) {
    const QString& link = row[FileRowLink];
    const QString& base = row[FileRowBase];
    if (rule == RowAddressRule::Site)
        return ResolveLink(base, link);
    if (isAbsoluteForPlaying(link))
        return link;
    return ResolveLink(base.isEmpty() ? rootUrl : base, link);
}

QStringList FileListHeaderCaptions() {
    return {u"  "_s,      u"更新日時(GMT)"_s,
            u"KByte"_s,   u"FileUrl\u3000\u3000     \u3000\u3000        \u3000     BaseUrl"_s,
            u"BaseUrl"_s, u"ParentUrl"_s};
}

QString FileListHeaderToolTip() {
    return u"クリックで昇順/降順 基準列 の並べ替え可"_s;
}

FileList::FileList() {
    mnuContext_List_Download_Kobetu.setCaption(u"ダウンロード"_s);
    mnuContext_List_Play.setCaption(u"再生／閲覧"_s);
}

QList<FileListMenuEntry> FileList::contextMenuEntries() const {
    return {
        {u"mnuSelectAll"_s, u"全て選択"_s},
        {mnuContext_List_Download_Kobetu.name(), mnuContext_List_Download_Kobetu.caption(),
         mnuContext_List_Download_Kobetu.enabled()},
        {u"mnuContext_List_Download_All"_s, u"ダウンロード\u3000一括"_s},
        {u"mnuContext_List_Spc1"_s, QString()},
        {u"mnuContext_List_OpenSite"_s, u"サイトを開く"_s},
        {u"mnuContext_List_OpenSource"_s, u"ソース"_s},
        {mnuContext_List_Play.name(), mnuContext_List_Play.caption(),
         mnuContext_List_Play.enabled()},
        {u"mnuContext_List_Spc2"_s, QString()},
        {u"mnuContext_List_Copy"_s, u"コピー"_s},
        {u"mnuContext_List_Search"_s, u"検索"_s},
        {u"mnuContext_List_Spc3"_s, QString()},
        {u"mnuContext_List_Delete"_s, u"削除"_s},
    };
}

QString FileList::toolTipText() const {
    if (lstUrl_All.isEmpty())
        return QString();
    return QString::number(lstUrl_All.count()) + u"個"_s;
}

void FileList::SortFileList(int column) {
    lstUrl_All.Tag = QString::number(1 - WholeNumericValue(lstUrl_All.Tag));
    const bool descending = lstUrl_All.Tag != u"0";

    QList<FileListRow> rows = lstUrl_All.rows();
    lstUrl_All.setRows({NoteRow(u"・・・ソート中・・・"_s)});
    yieldPort().yield(0);

    // Each row's field at the column is read once, not at every comparison.
    struct Keyed {
        QString key;
        qsizetype index;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(size_t(rows.size()));
    for (qsizetype i = 0; i < rows.size(); ++i)
        keyed.push_back(
            {column >= 0 && column < kFileRowFieldCount ? rows[i][column] : QString(), i});
    std::sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) {
        const FileListRow& rowA = rows[a.index];
        const FileListRow& rowB = rows[b.index];
        return descending ? rowBefore(rowB, b.key, rowA, a.key, column)
                          : rowBefore(rowA, a.key, rowB, b.key, column);
    });
    QList<FileListRow> sorted;
    sorted.reserve(rows.size());
    for (const Keyed& k : keyed)
        sorted.append(std::move(rows[k.index]));
    rows.clear();
    lstUrl_All.setRows(std::move(sorted));
}

void FileList::CopySelectedRows() {
    QString text;
    for (qsizetype index : lstUrl_All.selectedRows())
        text += lstUrl_All.rowText(index) + u"\r\n"_s;
    clipboardPort().setText(text);
}

void FileList::DeleteFileRows() {
    const qsizetype current = lstUrl_All.ListIndex();
    if (current < 0)
        return;
    const MessageAnswer answer =
        messagePort().show(u"選択行を削除して宜しいですか？"_s, u"削除確認"_s,
                           MessageButtons::OkCancelDefaultCancel, MessageIcon::Question);
    if (answer != MessageAnswer::Ok)
        return;
    QList<qsizetype> doomed = lstUrl_All.selectedRows();
    doomed.append(current);
    lstUrl_All.removeRows(doomed);
}

void FileList::PlayFileRow(const QString& rootUrl) {
    if (lstUrl_All.selectedCount() > 1) {
        messagePort().show(u"選択は１個にして下さい。"_s, ApplicationTitle(), MessageButtons::Ok,
                           MessageIcon::None);
        return;
    }
    // Without a current row there is no link; resolving "" would give the root address.
    if (lstUrl_All.ListIndex() < 0)
        return;
    const FileListRow& row = lstUrl_All.row(lstUrl_All.ListIndex());
    const QString address = TrimSpaces(RowAddress(row, RowAddressRule::Play, rootUrl));
    // A base taken from a page can name a local folder (<base href="/usr/bin">); what a web page
    // points at is opened as a web address, never started as a local program.
    if (!row[FileRowBase].isEmpty() && !isAbsoluteForPlaying(address))
        return;
    if (!address.isEmpty() && actions_.LaunchProgram)
        actions_.LaunchProgram(address);
}

void FileList::OpenFileRowSite() {
    if (actions_.OpenInBrowserWindow)
        actions_.OpenInBrowserWindow(RowAddress(currentRow(), RowAddressRule::Site, {}));
}

void FileList::OpenFileRowSource() {
    const FileListRow row = currentRow();
    const QString address = RowAddress(row, RowAddressRule::Site, {});
    QString text;
    const int result = actions_.FetchPage ? actions_.FetchPage(address, text) : -1;
    if (result == 0) {
        if (actions_.ShowTextInNotepad)
            actions_.ShowTextInNotepad(text, address);
        return;
    }
    messagePort().show(u"このＵＲＬは無効です。\r\n\r\n"_s + TextWithoutPasswords(row[FileRowLink]),
                       ApplicationTitle(), MessageButtons::Ok, MessageIcon::None);
}

FileListRow FileList::currentRow() const {
    const qsizetype current = lstUrl_All.ListIndex();
    return current >= 0 ? lstUrl_All.row(current) : FileListRow{};
}

} // namespace quarrix
