#pragma once
// What the URL list and the file list views do alike with the mouse and the keyboard: a right press
// makes the row under the pointer current and asks for the context menu, a double click and the
// Delete key go to the list's own commands.
#include <QTreeView>

namespace quarrix {

class ListViewBase : public QTreeView {
    Q_OBJECT
public:
    explicit ListViewBase(QWidget* parent = nullptr);

    // The row under a point of the view, -1 below the last row.
    int rowAt(QPoint viewportPoint) const;

Q_SIGNALS:
    // A right-button press made the row under the pointer current; the menu goes at this point.
    void contextMenuWanted(QPoint globalPoint);
    void rowDoubleClicked();

protected:
    // The row under a right press, -1 for none.
    virtual void rightPressed(int row) = 0;
    // Whether the context menu may open now.
    virtual bool contextMenuAvailable() const { return true; }
    virtual void deletePressed() = 0;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace quarrix
