#pragma once
// The URL list (lstTargetUrl): a view over the rows of the URL list model showing each row's
// number, description and root URL. Selecting a row makes it the model's current row.
#include "sitelist/url_list_model.h"
#include "ui/list_view_base.h"

#include <QAbstractTableModel>

namespace quarrix {

class UrlListItemModel final : public QAbstractTableModel, private UrlListObserver {
    Q_OBJECT
public:
    explicit UrlListItemModel(UrlListModel& list, QObject* parent = nullptr);
    ~UrlListItemModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    void rowChanged(int index) override;
    void rowsReset() override;

    UrlListModel& list_;
};

class UrlListView final : public ListViewBase, private UrlListObserver {
    Q_OBJECT
public:
    explicit UrlListView(UrlListModel& list, QWidget* parent = nullptr);
    ~UrlListView() override;

protected:
    void rightPressed(int row) override;
    void deletePressed() override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void currentRowChanged(int index) override;
    void rowsReset() override;
    void showCurrentRow();

    UrlListModel& list_;
    UrlListItemModel items_;
    bool mirroring_ = false;
};

} // namespace quarrix
