/*
 * Builds the part of the main window where one site is edited, with the list of its files below. A
 * short-lived builder creates the widgets from top to bottom: the header, the two mode frames, the
 * save row, the buttons and the list. Widgets that show model state are bound to their controls;
 * fixed labels and plain frames are only registered by name. The widgets the caller needs
 * afterwards are put into a SiteArea as they are made. Everything ends up inside frSite, so the
 * builder itself can go once build() returns.
 */
#include "ui/site_editor_area.h"

#include "ui/file_list_view.h"
#include "ui/unseen_platform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace quarrix {
namespace {

// Holds references only and owns no widget. The helpers create widgets without a parent; they get
// one when their layout is attached to a widget, so whatever a helper returns has to be put into a
// layout, or it leaks.
class AreaBuilder {
public:
    AreaBuilder(MainWindowModel& model, MainWindowBindings& bindings, NamedWidgets& names)
        : model_(model), c_(model.urlList.controls), bindings_(bindings), names_(names) {}

    // For a caption that stays as it is written here. A label whose text comes from the model is
    // made with boundLabel instead.
    QLabel* label(const QString& name, const QString& caption, const QString& toolTip = {}) {
        auto* label = new QLabel(caption);
        label->setToolTip(toolTip);
        names_.add(name, label);
        return label;
    }

    // Groups widgets under a name through which the whole group can be reached; no control of the
    // model stands behind it, unlike boundFrame.
    QWidget* frame(const QString& name) {
        auto* frame = new QWidget;
        names_.add(name, frame);
        return frame;
    }

    QWidget* boundFrame(Control& control) {
        auto* frame = new QWidget;
        bindings_.bindPlain(control, frame);
        return frame;
    }

    // The text can be selected with the mouse, so that a computed date or count can be copied.
    QLabel* boundLabel(Control& control) {
        auto* label = new QLabel;
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        bindings_.bindPlain(control, label);
        return label;
    }

    QLineEdit* text(TextControl& control) {
        auto* edit = new QLineEdit;
        bindings_.bindText(control, edit);
        return edit;
    }

    // `presets` is handed on to the binding; the two pattern boxes set it. The returned box can
    // still be narrowed by the caller, as those for days and depth are.
    QComboBox* combo(ComboControl& control, bool presets = false) {
        auto* combo = new QComboBox;
        // A long preset must not hold the window wide: the minimum comes from a few characters.
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        // Eight characters is the default for patterns; callers with short values lower it
        // afterwards, to 3 or 4.
        combo->setMinimumContentsLength(8);
        bindings_.bindCombo(control, combo, presets);
        return combo;
    }

    QCheckBox* check(CheckControl& control) {
        auto* box = new QCheckBox;
        bindings_.bindCheck(control, box);
        return box;
    }

    // Two rows: the description with its check boxes above, the root URL below. The URL spans
    // columns 1 to 3 and so ends level with the check boxes, while the option frame in column 4
    // covers both rows.
    QWidget* siteHeader() {
        auto* grid = new QGridLayout;
        grid->addWidget(label(QStringLiteral("Label5"), QStringLiteral("サイト")), 0, 0);
        grid->addWidget(text(c_.txtDescription), 0, 1);
        grid->addWidget(check(c_.ChkSkip), 0, 2);
        grid->addWidget(check(c_.ChkOnlyInSite), 0, 3);
        grid->addWidget(optionFrame(), 0, 4, 2, 1, Qt::AlignTop);
        grid->addWidget(label(QStringLiteral("Label1"), QStringLiteral("ルートURL")), 1, 0);
        grid->addWidget(text(c_.txtUrl_Root), 1, 1, 1, 3);
        grid->setColumnStretch(1, 1);
        grid->setContentsMargins(0, 0, 0, 0);
        auto* header = new QWidget;
        // The grid had no widget until now; setLayout makes all widgets added to it children of
        // `header`.
        header->setLayout(grid);
        return header;
    }

    // The two radio buttons become children of `group` when they are added to its layout, and that
    // common parent makes them exclude each other.
    QWidget* optionFrame() {
        auto* group = new QGroupBox;
        names_.add(QStringLiteral("frOptPattern"), group);
        auto* first = new QRadioButton;
        auto* second = new QRadioButton;
        bindings_.bindOptions(c_.Opt, first, second);
        auto* layout = new QHBoxLayout(group);
        layout->setContentsMargins(6, 2, 6, 2);
        layout->addWidget(first);
        layout->addWidget(second);
        return group;
    }

    // The frame for frOpt[0], on a grid of four columns: caption, pattern, depth and the hint on
    // regular expressions. The hint covers rows 0 and 1 because it applies to both pattern boxes;
    // row 2 holds the date conditions across the whole width. Fills cmbUrl_SubPattern, lblRegHelp
    // and cmbFilePattern of `area`.
    QWidget* crawlFrame(SiteArea& area) {
        QWidget* frOpt = boundFrame(c_.frOpt[0]);
        auto* grid = new QGridLayout(frOpt);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->addWidget(label(QStringLiteral("Label2"), QStringLiteral("子URL"),
                              QStringLiteral("正規表現を使用してサブURLパターンを指定")),
                        0, 0);
        area.cmbUrl_SubPattern = combo(c_.cmbUrl_SubPattern, true);
        grid->addWidget(area.cmbUrl_SubPattern, 0, 1);

        QWidget* frDepth = boundFrame(c_.frDepth);
        auto* depth = new QHBoxLayout(frDepth);
        depth->setContentsMargins(0, 0, 0, 0);
        depth->addWidget(label(QStringLiteral("lblDepth"), QStringLiteral("深度")));
        QComboBox* cmbDepth = combo(c_.cmbDepth);
        cmbDepth->setMinimumContentsLength(3);
        depth->addWidget(cmbDepth);
        grid->addWidget(frDepth, 0, 2);

        QWidget* frReg = frame(QStringLiteral("frReg"));
        auto* reg = new QGridLayout(frReg);
        reg->setContentsMargins(0, 0, 0, 0);
        reg->addWidget(label(QStringLiteral("lblArrow(0)"), QStringLiteral("←")), 0, 0);
        reg->addWidget(label(QStringLiteral("lblReg"), QStringLiteral("正規表現で指定可")), 0, 1, 2,
                       1);
        // QLabel recognises the tag as rich text and underlines the word, so that with the hand
        // cursor it looks like a link.
        area.lblRegHelp = label(QStringLiteral("lblRegHelp"), QStringLiteral("<u>使用例</u>"));
        area.lblRegHelp->setCursor(Qt::PointingHandCursor);
        reg->addWidget(area.lblRegHelp, 0, 2, 2, 1);
        reg->addWidget(label(QStringLiteral("lblArrow(1)"), QStringLiteral("←")), 1, 0);
        grid->addWidget(frReg, 0, 3, 2, 1);

        const QString filePatternTip = QStringLiteral("正規表現を使用してファイルLパターンを指定");
        grid->addWidget(label(QStringLiteral("Label3"), QStringLiteral("ファイル"), filePatternTip),
                        1, 0);
        area.cmbFilePattern = combo(c_.cmbFilePattern, true);
        // Spans columns 1 and 2, since no depth box stands in this row; column 3 is already taken
        // by the hint from the row above.
        grid->addWidget(area.cmbFilePattern, 1, 1, 1, 2);

        auto* modify = new QHBoxLayout;
        modify->addWidget(check(c_.ChkDispModify));
        modify->addWidget(check(c_.ChkModify));
        QWidget* frModify = boundFrame(c_.frModify);
        auto* inModify = new QHBoxLayout(frModify);
        inModify->setContentsMargins(0, 0, 0, 0);
        QComboBox* cmbDate = combo(c_.cmbDate);
        cmbDate->setMinimumContentsLength(4);
        inModify->addWidget(cmbDate);
        inModify->addWidget(label(QStringLiteral("Label9"), QStringLiteral("日前以降")));
        // Nested in frModify, so hiding or disabling frModify does the same to the threshold,
        // whatever this frame's own state is. Its control belongs to model_.dates and not to the
        // edit controls.
        QWidget* frDateEnable = boundFrame(model_.dates.frDateEnable);
        auto* threshold = new QHBoxLayout(frDateEnable);
        threshold->setContentsMargins(0, 0, 0, 0);
        threshold->addWidget(boundLabel(model_.dates.lblDateEnable));
        threshold->addWidget(
            label(QStringLiteral("Label10"), QStringLiteral("以降の更新日のみ対象")));
        inModify->addWidget(frDateEnable);
        modify->addWidget(frModify);
        // Takes the spare width, so the check boxes and date fields stay together on the left.
        modify->addStretch(1);
        grid->addLayout(modify, 2, 0, 1, 4);
        grid->setColumnStretch(1, 1);
        return frOpt;
    }

    // The frame for frOpt[1], on eight columns. Row 1 reads as a sentence with two day boxes in
    // it, which is why the grid has so many narrow columns; the URL format above spans columns 1
    // to 6 and the preview below spans all eight. Fills lblFormat of `area`.
    QWidget* dateFrame(SiteArea& area) {
        QWidget* frOpt = boundFrame(c_.frOpt[1]);
        auto* grid = new QGridLayout(frOpt);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->addWidget(label(QStringLiteral("Label12"), QStringLiteral("URL 書式")), 0, 0);
        grid->addWidget(text(c_.txtFileFormat), 0, 1, 1, 6);
        area.lblFormat = label(QStringLiteral("lblFormat"), QStringLiteral("<u>書式</u>"));
        area.lblFormat->setCursor(Qt::PointingHandCursor);
        grid->addWidget(area.lblFormat, 0, 7);

        // The numbers in these names do not follow the order on screen: from left to right the
        // labels are lblBefore(0), lblBefore(2) and lblBefore(1). Code that looks them up by name
        // depends on the numbers.
        grid->addWidget(
            label(QStringLiteral("lblBefore(0)"), QStringLiteral("ダウンロード実行日時の")), 1, 0,
            1, 2);
        // cmbBefore[0] stands left of the "～" and cmbBefore[1] right of it.
        QComboBox* nearDay = combo(c_.cmbBefore[0]);
        nearDay->setMinimumContentsLength(3);
        grid->addWidget(nearDay, 1, 2);
        grid->addWidget(label(QStringLiteral("lblBefore(2)"), QStringLiteral("～")), 1, 3);
        QComboBox* farDay = combo(c_.cmbBefore[1]);
        farDay->setMinimumContentsLength(3);
        grid->addWidget(farDay, 1, 4);
        grid->addWidget(label(QStringLiteral("lblBefore(1)"), QStringLiteral("日前迄")), 1, 5);
        grid->addWidget(boundLabel(model_.dates.lblBeforeDate), 1, 6, 1, 2);
        QLabel* preview = boundLabel(model_.dates.lblFileFormat);
        preview->setMinimumWidth(0);
        grid->addWidget(preview, 2, 0, 1, 8);
        // Only column 6 stretches: the URL format, which reaches into it, grows with the window,
        // while the pieces of the sentence in row 1 stay close together.
        grid->setColumnStretch(6, 1);
        return frOpt;
    }

    QWidget* saveRow(SiteArea& area) {
        auto* row = new QHBoxLayout;
        area.lblSavePath = label(QStringLiteral("lblSavePath"), QStringLiteral("ファイル保存先"),
                                 QStringLiteral("ダブルクリックでフォルダを開きます"));
        row->addWidget(area.lblSavePath);
        row->addWidget(text(c_.txtSavePath), 1);
        area.cmdSavePath = new QPushButton;
        // The lambda copies the button's pointer instead of capturing `area`, which is a local of
        // build() and would be gone if the lambda ran later.
        WhenSeen(area.cmdSavePath, [button = area.cmdSavePath] {
            button->setIcon(button->style()->standardIcon(QStyle::SP_DirOpenIcon));
        });
        names_.add(QStringLiteral("cmdSavePath"), area.cmdSavePath);
        row->addWidget(area.cmdSavePath);
        row->addSpacing(5);
        QWidget* frSave = frame(QStringLiteral("FrSave"));
        auto* save = new QHBoxLayout(frSave);
        save->setContentsMargins(0, 0, 0, 0);
        save->addWidget(check(c_.ChkOverWrite));
        save->addWidget(check(c_.ChkTreeFolder));
        // The two check boxes sit in a frame of their own, so that they can be reached together as
        // "FrSave".
        row->addWidget(frSave);
        row->setContentsMargins(0, 0, 0, 0);
        auto* widget = new QWidget;
        widget->setLayout(row);
        return widget;
    }

    QWidget* generateRow(SiteArea& area) {
        QWidget* frGo_All = boundFrame(c_.frGo_All);
        auto* row = new QHBoxLayout(frGo_All);
        row->setContentsMargins(0, 0, 0, 0);
        // Index i is the same in the model's controls and in `area`, so a button the caller takes
        // from `area` belongs to the control with that index.
        for (int i = 0; i < 2; ++i) {
            area.cmdGo_All[i] = new QPushButton;
            bindings_.bindPlain(c_.cmdGo_All[i], area.cmdGo_All[i]);
            row->addWidget(area.cmdGo_All[i]);
        }
        row->addStretch(1);
        return frGo_All;
    }

    // Each step both adds its widgets to the layout and fills its fields of `area`; the fields are
    // complete only when the last step is done. The order of the steps is the order on screen.
    SiteArea build() {
        SiteArea area;
        auto* frSite = new QGroupBox;
        names_.add(QStringLiteral("frSite"), frSite);
        area.frSite = frSite;
        auto* layout = new QVBoxLayout(frSite);
        layout->setContentsMargins(8, 4, 10, 0);
        layout->addWidget(siteHeader());

        // Both mode frames share one place; the model shows one of them.
        auto* modes = new QGridLayout;
        modes->setContentsMargins(0, 0, 0, 0);
        // A hidden widget takes no room in a layout, so the shared cell has the size of the mode
        // shown. If both were visible they would lie on top of each other.
        modes->addWidget(crawlFrame(area), 0, 0);
        modes->addWidget(dateFrame(area), 0, 0);
        layout->addLayout(modes);
        layout->addSpacing(5);
        layout->addWidget(saveRow(area));
        layout->addWidget(generateRow(area));

        // The list is given model_.fileList directly instead of going through the bindings. With
        // stretch 1 it is the one row here that grows with the window's height; the count below it
        // comes from the same model.
        area.lstUrl_All = new FileListView(model_.fileList);
        names_.add(QStringLiteral("lstUrl_All"), area.lstUrl_All);
        layout->addWidget(area.lstUrl_All, 1);
        area.lblUrl_All_Cnt = boundLabel(model_.fileList.lblUrl_All_Cnt);
        area.lblUrl_All_Cnt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        layout->addWidget(area.lblUrl_All_Cnt);
        return area;
    }

private:
    MainWindowModel& model_;
    EditControls& c_;
    MainWindowBindings& bindings_;
    NamedWidgets& names_;
};

} // namespace

// frSite comes back without a parent: the caller has to put it into a window, which then owns it.
// The other widgets in the result are inside frSite and are destroyed with it.
SiteArea BuildSiteArea(MainWindowModel& model, MainWindowBindings& bindings, NamedWidgets& names) {
    return AreaBuilder(model, bindings, names).build();
}

} // namespace quarrix
