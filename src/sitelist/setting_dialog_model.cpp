/*
 * Keeps the settings dialog's controls in step with the application settings and the quarrix.conf
 * page. The constructor captions the controls and registers the model for their events, Form_Load
 * fills them, and cmdClose_Click stores them. In between, valueChanged stores the date prefix and
 * its format at once and keeps the two tool options exclusive, while stateChanged passes changes
 * on to the observers. Form_Load has to run before cmdClose_Click, or the controls' initial values
 * would replace the stored settings.
 */
#include "sitelist/setting_dialog_model.h"

#include "core/application_title.h"
#include "core/message_port.h"
#include "core/numeric_value.h"
#include "sitelist/save_folder.h"

namespace quarrix {

// Tool 0 has the first name and any other number the second. An empty folder means that the tool
// was not found.
QString StreamingToolCaption(int tool, const QString& folder) {
    const QString name =
        tool == 0 ? QStringLiteral("VLC media player") : QStringLiteral("GetASFStream");
    return name + QStringLiteral("（") +
           (folder.isEmpty() ? QStringLiteral("見つかりません") : folder) + QStringLiteral("）");
}
namespace {

// Bounds the list on both sides, which makes 25 items. GmtDiffText does not clamp to it, so a
// stored difference outside the list still gets a text.
constexpr int kGmtDiffLimit = 12;

void describe(Control& control, const QString& caption, const QString& toolTip = QString()) {
    control.setCaption(caption);
    control.setToolTip(toolTip);
}

} // namespace

QStringList GmtDiffItems() {
    QStringList items;
    for (int hours = -kGmtDiffLimit; hours <= kGmtDiffLimit; ++hours)
        items.append(GmtDiffText(hours));
    return items;
}

QString GmtDiffText(int hours) {
    // The sign stands before the padding: "- 5", "  5", "-12".
    const QString digits = QString::number(qAbs(hours));
    // Zero and positive numbers take a blank in place of the sign, so 0 gives "  0" and 12 gives "
    // 12", as wide as "-12".
    const QString sign = hours < 0 ? QStringLiteral("-") : QStringLiteral(" ");
    return sign + digits.rightJustified(2, QLatin1Char(' '));
}

int GmtDiffValue(const QString& text) {
    QString compact = text;
    // Reverses the padding of GmtDiffText: "- 5" becomes "-5" before it is read as a number.
    compact.remove(QLatin1Char(' '));
    return int(WholeNumericValue(compact));
}

// The settings are held by reference and have to outlive the model. all_ holds the addresses of
// the model's own members; a new control has to be entered here too, or its events reach neither
// the model nor its observers.
SettingDialogModel::SettingDialogModel(AppSettings& settings, UninstallLookup lookup)
    : settings_(settings), lookup_(std::move(lookup)), all_{&frOther,
                                                            &frSave,
                                                            &frGmt,
                                                            &frStreaming,
                                                            &frVlc,
                                                            &chkAddDate,
                                                            &frAddDateFormat,
                                                            &lblAddDateFormat,
                                                            &txtAddDateFormat,
                                                            &ChkAutoClose,
                                                            &lblDefaultSavePath,
                                                            &txtDefaultSavePath,
                                                            &cmdSaveFolderPath,
                                                            &chkOpenFolder,
                                                            &ChkGMTDate,
                                                            &frGmtDiff,
                                                            &lblGmtDiff,
                                                            &cmbGmtDiff,
                                                            &OptStreaming[0],
                                                            &OptStreaming[1],
                                                            &ChkVLCShow,
                                                            &ChkWmaToMp3,
                                                            &cmdClose} {
    describe(frOther, QStringLiteral("その他"));
    describe(frSave, QStringLiteral("保存"));
    describe(frGmt, QStringLiteral("GMT"));
    describe(frStreaming, QStringLiteral("ストリーミングツール"));
    describe(frVlc, QStringLiteral("VLCの設定"));
    describe(chkAddDate, QStringLiteral("ファイル名先頭に更新日時を付加"));
    describe(lblAddDateFormat, QStringLiteral("付加日付形式"));
    describe(ChkAutoClose, QStringLiteral("ダウンロード終了後にフォームを閉じる"),
             QStringLiteral("Trawlix終了後にフォームを自動で閉じる"));
    describe(lblDefaultSavePath, QStringLiteral("既定の保存先"));
    describe(cmdSaveFolderPath, QStringLiteral("..."));
    describe(chkOpenFolder, QStringLiteral("ダウンロード終了後にフォルダを開く"));
    describe(ChkGMTDate, QStringLiteral("GMT(グリニッジ標準時)を使用"),
             QStringLiteral("PC側もGMT(グリニッジ標準時)を使用"));
    describe(lblGmtDiff, QStringLiteral("GMTとの時差"));
    cmbGmtDiff.setToolTip(QStringLiteral("GMT（グリニッジ標準時）との時差"));
    cmbGmtDiff.setItems(GmtDiffItems());
    describe(ChkVLCShow, QStringLiteral("実行中にストリーミングアプリを表示"),
             QStringLiteral("最小化状態で表示します"));
    // Although hidden, the box is filled by Form_Load and stored by cmdClose_Click, so the setting
    // is carried through the dialog.
    ChkVLCShow.setVisible(false);
    describe(ChkWmaToMp3, QStringLiteral("WMA → MP3 変換"));
    describe(cmdClose, QStringLiteral("閉じる"));
    // Events are connected last, so the captions and items set above do not call back into the
    // model while it is being built.
    for (Control* control : all_)
        control->setEvents(this);
    // The observers hear the quarrix.conf controls too. valueChanged matches none of them, so
    // their values wait for take().
    for (const auto& row : programSettings.rows())
        for (Control* control :
             {static_cast<Control*>(&row->caption), static_cast<Control*>(&row->value),
              static_cast<Control*>(&row->check)})
            control->setEvents(this);
}

// Disconnects the controls while the model is still whole, so that none can call into it during
// the destruction of its members.
SettingDialogModel::~SettingDialogModel() {
    for (Control* control : all_)
        control->setEvents(nullptr);
    for (const auto& row : programSettings.rows())
        for (Control* control :
             {static_cast<Control*>(&row->caption), static_cast<Control*>(&row->value),
              static_cast<Control*>(&row->check)})
            control->setEvents(nullptr);
}

void SettingDialogModel::Form_Load() {
    txtDefaultSavePath.setText(settings_.defaultSavePath);
    chkOpenFolder.setChecked(settings_.openFolder != 0);
    ChkVLCShow.setChecked(settings_.vlcShow != 0);
    ChkGMTDate.setChecked(settings_.gmtUse != 0);
    ChkWmaToMp3.setChecked(settings_.vlcWmaToMp3 != 0);
    ChkAutoClose.setChecked(settings_.autoClose != 0);
    cmbGmtDiff.setText(GmtDiffText(settings_.gmtDiff));

    // This has to be set before the options change, because valueChanged compares with it. When
    // the dialog is filled again and the choice moves from 0 to 1, clearing option 0 would
    // otherwise choose it again.
    selectedTool_ = settings_.streamingTool;
    for (int tool = 0; tool < 2; ++tool) {
        const QString folder = StreamingToolFolder(tool, lookup_);
        OptStreaming[tool].setCaption(StreamingToolCaption(tool, folder));
        // A tool that was not found is disabled but stays checked if it is the stored one, so
        // opening the dialog does not change the choice.
        OptStreaming[tool].setEnabled(!folder.isEmpty());
        OptStreaming[tool].setChecked(tool == selectedTool_);
    }

    chkAddDate.setChecked(settings_.addDate != 0);
    txtAddDateFormat.setText(settings_.addDateFormat);
    // A box that keeps its value raises no click, so the frames follow here as well.
    frAddDateFormat.setVisible(chkAddDate.checked());
    frGmtDiff.setVisible(ChkGMTDate.checked());
    programSettings.load();
}

// Tests one character against the same string that the message shows, so the check and the
// explanation cannot drift apart.
bool SettingDialogModel::txtAddDateFormat_KeyPress(QChar key) {
    if (!RefusedDateFormatCharacters.contains(key))
        return true;
    messagePort().show(QStringLiteral("[") + RefusedDateFormatCharacters +
                           QStringLiteral("] の各文字は使用不可"),
                       ApplicationTitle(), MessageButtons::Ok, MessageIcon::Warning);
    return false;
}

// Changes the box only; the setting follows in cmdClose_Click.
void SettingDialogModel::cmdSaveFolderPath_Click() {
    ChooseSaveFolder(txtDefaultSavePath);
}

// The date prefix and its format are absent here because valueChanged has stored them already. The
// application settings are stored before the quarrix.conf page is taken, so a refused value there
// does not hold them back.
void SettingDialogModel::cmdClose_Click() {
    settings_.defaultSavePath = txtDefaultSavePath.text();
    settings_.openFolder = chkOpenFolder.value();
    settings_.vlcShow = ChkVLCShow.value();
    settings_.gmtUse = ChkGMTDate.value();
    settings_.vlcWmaToMp3 = ChkWmaToMp3.value();
    settings_.autoClose = ChkAutoClose.value();
    settings_.gmtDiff = GmtDiffValue(cmbGmtDiff.text());
    // Taken from selectedTool_ and not from the options: a stored number such as 5 checks neither
    // option and is written back unchanged.
    settings_.streamingTool = selectedTool_;
    const QStringList problems = programSettings.take();
    if (!problems.isEmpty())
        messagePort().show(QStringLiteral("次の値は使えないため、前の値のままです。\n\n") +
                               problems.join(u'\n'),
                           ApplicationTitle(), MessageButtons::Ok, MessageIcon::Warning);
}

// Observers are called in the order they were added and are not removed, so whatever one captures
// has to stay valid as long as controls can change.
void SettingDialogModel::addObserver(std::function<void(const Control&)> observer) {
    observers_.push_back(std::move(observer));
}

void SettingDialogModel::valueChanged(Control& control) {
    if (&control == &chkAddDate) {
        settings_.addDate = chkAddDate.value();
        frAddDateFormat.setVisible(chkAddDate.checked());
    } else if (&control == &txtAddDateFormat) {
        settings_.addDateFormat = txtAddDateFormat.text();
    } else if (&control == &ChkGMTDate) {
        // Only the frame follows at once; the box's own value is stored on closing.
        frGmtDiff.setVisible(ChkGMTDate.checked());
    } else {
        for (int tool = 0; tool < 2; ++tool) {
            if (&control != &OptStreaming[tool])
                continue;
            // An option is chosen, never cleared: clearing the chosen one chooses it again.
            if (OptStreaming[tool].checked() || tool == selectedTool_) {
                // The new choice is recorded before the other option is cleared. Going from 0 to
                // 1, clearing option 0 comes back here with tool 0 against selectedTool_ 1 and
                // ends there; with the old number still in place, option 0 would be chosen again.
                selectedTool_ = tool;
                OptStreaming[tool].setChecked(true);
                OptStreaming[1 - tool].setChecked(false);
            }
        }
    }
}

void SettingDialogModel::stateChanged(const Control& control) {
    for (const auto& observer : observers_)
        observer(control);
}

} // namespace quarrix
