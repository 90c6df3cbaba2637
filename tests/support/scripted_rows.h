/*
 * Holds rows in memory with text fixed at construction, while the current row and the selection
 * change through the SearchableRows calls and can be read back afterwards. The two are
 * independent: moving the current row selects nothing, and selecting a row does not make it
 * current.
 */
#pragma once
// A list of rows with a current row and a selection, standing in for the file list.
#include "desktop/find_model.h"

#include <QStringList>
#include <set>

namespace quarrix::test {

class ScriptedRows final : public SearchableRows {
public:
    explicit ScriptedRows(QStringList rows, int current = -1)
        : rows_(std::move(rows)), current_(current) {}
    int rowCount() const override { return int(rows_.size()); }
    QString rowText(int row) const override { return rows_.at(row); }
    int currentRow() const override { return current_; }
    void setCurrentRow(int row) override { current_ = row; }
    void setRowSelected(int row, bool selected) override {
        if (selected)
            selected_.insert(row);
        else
            selected_.erase(row);
    }
    // Clearing first means true leaves exactly rows 0 to rowCount() - 1 selected, whatever was in
    // the set before.
    void setAllSelected(bool selected) override {
        selected_.clear();
        if (selected)
            for (int row = 0; row < rowCount(); ++row)
                selected_.insert(row);
    }
    const std::set<int>& selected() const { return selected_; }

private:
    QStringList rows_;
    int current_;
    std::set<int> selected_;
};

} // namespace quarrix::test
