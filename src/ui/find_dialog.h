#pragma once
// The find dialog "検索" over the file list: modeless, kept on top, one at a time.
#include "shell/find_model.h"

#include <QWidget>

class QLineEdit;
class QPushButton;

namespace quarrix {

class FindDialog final : public QWidget {
    Q_OBJECT
public:
    // The dialog of the "検索" command: the open one brought forward with its text, else a new one.
    static FindDialog* open(FileListBox& list);

    explicit FindDialog(FileListBox& list, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void mirror();

    FindModel model_;
    QLineEdit* txtStrSearch_;
    QPushButton* cmdSearch_[2];
};

} // namespace quarrix
