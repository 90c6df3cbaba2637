#pragma once
// The text viewer over a pattern combo: no title bar, a sizable border, kept on top, dragged by its
// own surface; "OK" writes the text back into the combo that opened it.
#include "desktop/text_viewer_model.h"

#include <QFont>
#include <QWidget>
#include <functional>
#include <optional>

class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace quarrix {

class TextViewerWindow final : public QWidget {
    Q_OBJECT
public:
    // The platform's font dialog; tests answer in its place.
    using FontChooser = std::function<std::optional<QFont>(QWidget* owner)>;

    // The pattern editor of a combo: the window in use, now on this target, or a new one, placed by
    // the pointer.
    static TextViewerWindow* openOn(TextControl& target, QPoint pointer, int comboHeight);

    explicit TextViewerWindow(QWidget* parent = nullptr);

    // Fills the window from the target; "OK" writes there from now on.
    void setTarget(TextControl& target);
    void setFontChooser(FontChooser chooser) { fontChooser_ = std::move(chooser); }
    const TextViewerModel& model() const { return model_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void mnuEditFont_Click();
    void cmdClose_Click(int index);
    void layOut();

    TextViewerModel model_;
    QPlainTextEdit* txtInput_;
    QPushButton* cmdClose_[2];
    QMenu* mnuEdit_;
    FontChooser fontChooser_;
    std::optional<QPoint> dragOffset_; // where the left button took the window, for the fallback
};

} // namespace quarrix
