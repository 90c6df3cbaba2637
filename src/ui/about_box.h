#pragma once
// The about box "Quarrixのバージョン情報": modal, fixed size, kept on top.
#include "desktop/about_box_model.h"

#include <QDialog>

namespace quarrix {

class AboutBox final : public QDialog {
    Q_OBJECT
public:
    // `lookup` finds the system information program among the installed ones.
    explicit AboutBox(UninstallLookup lookup, QWidget* parent = nullptr);

    const AboutBoxModel& model() const { return model_; }

private:
    AboutBoxModel model_;
    UninstallLookup lookup_;
};

} // namespace quarrix
