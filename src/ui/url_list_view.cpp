#include "ui/url_list_view.h"

#include "core/cell_text.h"
#include "sitelist/url_list_entry.h"
#include "ui/unseen_platform.h"

#include <QFontMetrics>
#include <QHeaderView>

namespace quarrix {
namespace {

// The row number, the description and the root URL; the other fields are settings of the row.
constexpr int kShownFields = 3;
// Where the columns end, in average character widths.
constexpr int kColumnEnds[kShownFields] = {3, 50, 200};

} // namespace

UrlListItemModel::UrlListItemModel(UrlListModel& list, QObject* parent)
    : QAbstractTableModel(parent), list_(list) {
    list_.addObserver(this);
}

UrlListItemModel::~UrlListItemModel() {
    list_.removeObserver(this);
}

int UrlListItemModel::rowCount(const QModelIndex& parent) const {
    // Rows have no children; a valid parent must give 0, or the tree would repeat the list below
    // each row.
    return parent.isValid() ? 0 : list_.rowCount();
}

int UrlListItemModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kShownFields;
}

QVariant UrlListItemModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= list_.rowCount())
        return {};
    if (role == Qt::DisplayRole)
        return CellText(list_.rows()[index.row()], index.column());
    if (role == Qt::ToolTipRole && index.column() == FieldRoot)
        return CellText(list_.rows()[index.row()], FieldRoot);
    return {};
}

void UrlListItemModel::rowChanged(int index) {
    // Both corners are inclusive, hence the last shown column.
    Q_EMIT dataChanged(this->index(index, 0), this->index(index, kShownFields - 1));
}

void UrlListItemModel::rowsReset() {
    // Nothing happens between the two calls because the rows live in list_; the pair makes views
    // read everything again. It also drops their current row, which UrlListView::rowsReset
    // restores.
    beginResetModel();
    endResetModel();
}

UrlListView::UrlListView(UrlListModel& list, QWidget* parent)
    : ListViewBase(parent), list_(list), items_(list) {
    setModel(&items_);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setItemsExpandable(false);
    setAllColumnsShowFocus(true);
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    WhenSeen(this, [this] {
        // Both size the columns from the font.
        header()->setStretchLastSection(false);
        const int charWidth = fontMetrics().averageCharWidth();
        int start = 0;
        for (int column = 0; column < kShownFields; ++column) {
            setColumnWidth(column, (kColumnEnds[column] - start) * charWidth);
            start = kColumnEnds[column];
        }
    });
    list_.addObserver(this);
}

UrlListView::~UrlListView() {
    list_.removeObserver(this);
}

void UrlListView::rightPressed(int row) {
    list_.setCurrentIndex(row);
}

void UrlListView::deletePressed() {
    list_.deleteCurrentRow();
}

void UrlListView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    // The base class does the view's own work for a new current row, so it runs even while
    // mirroring.
    QTreeView::currentChanged(current, previous);
    if (!mirroring_)
        list_.setCurrentIndex(current.isValid() ? current.row() : -1);
}

void UrlListView::currentRowChanged(int) {
    showCurrentRow();
}

void UrlListView::rowsReset() {
    // The item model has reset the view; show the model's current row again.
    showCurrentRow();
}

void UrlListView::showCurrentRow() {
    // Changing the selection below calls currentChanged, which would otherwise write the row, or
    // -1 after clear(), back into the list.
    mirroring_ = true;
    const int row = list_.currentIndex();
    if (row < 0) {
        selectionModel()->clear();
    } else {
        const QModelIndex index = items_.index(row, 0);
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                     QItemSelectionModel::Rows);
        scrollTo(index);
    }
    mirroring_ = false;
}

} // namespace quarrix
