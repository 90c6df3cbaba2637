#pragma once
// The find dialog over the file list lstUrl_All: its text box, its two buttons and the two
// searches. The rows, the current row and the selection belong to the list; the dialog only reads
// and moves them.
#include "crawl/file_list_box.h"

#include <QString>
#include <array>
#include <functional>
#include <vector>

namespace quarrix {

// The form both sides of a comparison are brought to: letter case and the full-width and
// half-width forms of a character are not told apart.
QString SearchFoldedText(const QString& text);

// The first row at or after `start` whose text contains `text`, -1 when none does. An empty text
// is contained in every row that is not empty.
qsizetype FindRowContaining(const FileListBox& list, const QString& text, qsizetype start);

class FindModel {
public:
    explicit FindModel(FileListBox& list) : list_(list) {}

    // txtStrSearch and cmdSearch(0) "次を検索", cmdSearch(1) "全て検索"
    QString txtStrSearch;
    std::array<bool, 2> cmdSearchEnabled{false, false};

    void txtStrSearch_Change(const QString& text);
    // True when the key was taken: Enter runs find next, even while its button is disabled.
    bool txtStrSearch_KeyPress(QChar key);
    void cmdSearch_Click(int index);

    void findNext();
    void findAll();

    void addObserver(std::function<void()> observer) { observers_.push_back(std::move(observer)); }

private:
    void notify() const;

    FileListBox& list_;
    std::vector<std::function<void()>> observers_;
};

} // namespace quarrix
