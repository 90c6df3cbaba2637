/*
 * Moves a URL list row between its text fields and the controls, and keeps dependent controls in
 * step. loadRow and rowFields are counterparts: a field added to one needs its line in the other,
 * or its value is lost when the row is stored. loadRow does not call followValue itself but relies
 * on the change events that its writes raise. The order of all_ carries meaning, because
 * holdsRowSetting looks at its leading part only.
 */
#include "sitelist/edit_controls.h"

#include "core/numeric_value.h"
#include "sitelist/url_list_entry.h"

namespace quarrix {
namespace {

// all() lists the controls that hold the row's settings first.
constexpr size_t kRowSettingControls = 17;

// Any whole value other than 0 checks the box, not just 1.
bool checkedFromText(const QString& text) {
    return WholeNumericValue(text) != 0;
}

QString numberText(const QString& text) {
    return NumberText(NumericValue(text));
}

QString checkText(const CheckControl& box) {
    return QString::number(box.value());
}

// A row has no escaping: a TAB typed or pasted into a box would shift every later field, and a
// line break would split the file line that holds the field.
QString fieldText(const QString& text) {
    // Each such character becomes one blank, so "a", TAB, "b" is stored as "a b" and the length
    // stays the same.
    QString field = text;
    // Indexed writes copy the text only when one of them occurs.
    for (qsizetype i = 0; i < field.size(); ++i) {
        const QChar c = field.at(i);
        if (c == u'\t' || c == u'\r' || c == u'\n')
            field[i] = u' ';
    }
    return field;
}

void describe(Control& control, const QString& caption, const QString& toolTip) {
    control.setCaption(caption);
    control.setToolTip(toolTip);
}

} // namespace

// The first 17 entries, txtDescription to ChkDispModify, are the row's settings. A new setting
// belongs before frOpt[0], with kRowSettingControls and the array size raised; placed later,
// holdsRowSetting would not recognize it.
EditControls::EditControls()
    : all_{&txtDescription,
           &txtUrl_Root,
           &cmbUrl_SubPattern,
           &cmbDepth,
           &cmbFilePattern,
           &txtSavePath,
           &ChkSkip,
           &ChkOnlyInSite,
           &ChkOverWrite,
           &ChkTreeFolder,
           &Opt,
           &txtFileFormat,
           &cmbDate,
           &cmbBefore[0],
           &cmbBefore[1],
           &ChkModify,
           &ChkDispModify,
           &frOpt[0],
           &frOpt[1],
           &frGo_All,
           &cmdGo_All[0],
           &cmdGo_All[1],
           &frDepth,
           &frModify} {
    describe(ChkSkip, QStringLiteral("Skip"), QStringLiteral("Trawlixスキップ（対象外）"));
    describe(ChkOnlyInSite, QStringLiteral("OnlyUnderRoot"),
             QStringLiteral("ルートURL以下のみ探索対象"));
    describe(ChkOverWrite, QStringLiteral("OverWrite"),
             QStringLiteral("既存のファイルが在っても上書きダウンロードします。"));
    describe(ChkTreeFolder, QStringLiteral("TreeFolder"),
             QStringLiteral("Webと同じ構造のフォルダを作成する"));
    describe(ChkDispModify, QStringLiteral("更新日表示"), QString());
    describe(ChkModify, QStringLiteral("更新日時指定"), QString());
    Opt.optionCaption[0] = QStringLiteral("パターン");
    Opt.optionCaption[1] = QStringLiteral("日付書式");
    Opt.optionToolTip[0] = QStringLiteral("ファイル名が特定パターンで表現できる場合");
    Opt.optionToolTip[1] = QStringLiteral("ファイル名に日時が入っているような場合");
    describe(cmdGo_All[0], QStringLiteral("ファイルリスト生成"),
             QStringLiteral("ダウンロードするファイルのリストを作成します"));
    describe(cmdGo_All[1], QStringLiteral("子URLリスト"),
             QStringLiteral("確認用にサブURLリスト一覧を表示します"));
    cmbDepth.setToolTip(QStringLiteral("探索深度"));
    cmbFilePattern.setToolTip(QStringLiteral("正規表現を使用してファイルLパターンを指定"));
    cmbDate.setToolTip(QStringLiteral("ファイル更新日時指定 － 0.5(12時間)前から 1(24時間)前 "
                                      "1.5(36時間)前 2(2日)前　空白:全て"));

    cmbDepth.setItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    cmbDate.setItems({QStringLiteral(" 0.5"), QStringLiteral(" 1"), QStringLiteral(" 1.5"),
                      QStringLiteral(" 2"), QStringLiteral(" 3"), QStringLiteral(" 4"),
                      QStringLiteral(" 5"), QStringLiteral(" 6"), QStringLiteral(" 7"),
                      QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30")});
    const QStringList farDays{QStringLiteral(" 1"), QStringLiteral(" 2"), QStringLiteral(" 3"),
                              QStringLiteral(" 4"), QStringLiteral(" 5"), QStringLiteral(" 6"),
                              QStringLiteral(" 7"), QStringLiteral("10"), QStringLiteral("15"),
                              QStringLiteral("20"), QStringLiteral("25"), QStringLiteral("30")};
    // The first box also offers 0; the second begins at 1.
    cmbBefore[0].setItems(QStringList{QStringLiteral(" 0")} + farDays);
    cmbBefore[1].setItems(farDays);

    // Brings the dependent controls into line with the initial values, as no change event has done
    // so yet. The casts give the braced list a single element type, without which the loop would
    // not compile.
    for (const Control* control :
         {static_cast<const Control*>(&cmbUrl_SubPattern), static_cast<const Control*>(&Opt),
          static_cast<const Control*>(&ChkDispModify), static_cast<const Control*>(&ChkModify)})
        followValue(*control);
}

bool EditControls::holdsRowSetting(const Control& control) const {
    for (size_t i = 0; i < kRowSettingControls; ++i) {
        // Compares addresses, so a control counts only if it is this object's own.
        if (all_[i] == &control)
            return true;
    }
    return false;
}

// The list must reach every Field index used here, because indexing a QStringList past its end is
// not allowed.
void EditControls::loadRow(const QStringList& f) {
    txtDescription.setText(f[FieldDescription]);
    txtUrl_Root.setText(f[FieldRoot]);
    cmbUrl_SubPattern.setText(f[FieldSubPattern]);
    cmbFilePattern.setText(f[FieldFilePattern]);
    txtSavePath.setText(f[FieldSavePath]);
    // Pads to three characters: "1" gets two blanks in front, and an empty field becomes three
    // blanks. The test for an empty day count below therefore looks at the field, not at the box.
    cmbDate.setText(f[FieldDate].rightJustified(3, u' '));
    // Set twice, as the row loading is defined: from the days here, then from disp_modify below,
    // which decides. Each change raises the box's event, so the days frame follows both.
    ChkModify.setChecked(!f[FieldDate].isEmpty());
    txtFileFormat.setText(f[FieldFormat]);
    // "7,1" fills the boxes with 7 and 1. Without a comma value(1) yields an empty text, so the
    // second box is emptied.
    const QStringList before = f[FieldBefore].split(u',');
    cmbBefore[0].setText(before.value(0));
    cmbBefore[1].setText(before.value(1));
    // Only a value of exactly 1 selects option 1: "1" gives 1 - 1 = 0, while "0" gives 1 and "2"
    // gives -1, both option 0.
    Opt.select(1 - NumericValue(f[FieldOpt]) != 0 ? 0 : 1);
    ChkSkip.setChecked(checkedFromText(f[FieldSkip]));
    ChkOverWrite.setChecked(checkedFromText(f[FieldOverWrite]));
    ChkOnlyInSite.setChecked(checkedFromText(f[FieldOnlyUnderRoot]));
    // The names cross: FieldDispModify belongs to ChkModify and FieldDispDate to ChkDispModify.
    // rowFields pairs them the same way, and the two must stay matched or the boxes swap on each
    // store and load.
    ChkModify.setChecked(checkedFromText(f[FieldDispModify]));
    cmbDepth.setText(numberText(f[FieldDepth]));
    ChkTreeFolder.setChecked(checkedFromText(f[FieldTreeFolder]));
    ChkDispModify.setChecked(checkedFromText(f[FieldDispDate]));
    // A row that names files but no depth would find nothing on its root page.
    if (NumericValue(cmbDepth.text()) == 0 && !cmbFilePattern.text().isEmpty())
        cmbDepth.setText(QStringLiteral("1"));
}

QStringList EditControls::rowFields(int index) const {
    QStringList f(kRowFieldCount);
    // The index counts from 0 and the stored number from 1.
    f[FieldNumber] = RowNumberText(index + 1);
    f[FieldDescription] = fieldText(txtDescription.text());
    f[FieldRoot] = fieldText(txtUrl_Root.text());
    f[FieldSubPattern] = fieldText(cmbUrl_SubPattern.text());
    f[FieldFilePattern] = fieldText(cmbFilePattern.text());
    f[FieldSavePath] = fieldText(txtSavePath.text());
    f[FieldDate] = fieldText(cmbDate.text());
    f[FieldFormat] = fieldText(txtFileFormat.text());
    // The comma is written even when both boxes are empty, which loadRow splits back into two
    // empty texts.
    f[FieldBefore] = fieldText(cmbBefore[0].text()) + u',' + fieldText(cmbBefore[1].text());
    f[FieldOpt] = dateFormatMode() ? QStringLiteral("1") : QStringLiteral("0");
    f[FieldSkip] = checkText(ChkSkip);
    f[FieldOverWrite] = checkText(ChkOverWrite);
    f[FieldOnlyUnderRoot] = checkText(ChkOnlyInSite);
    f[FieldDispModify] = checkText(ChkModify);
    // Stored as a normalized number, the same form loadRow gives the box.
    f[FieldDepth] = numberText(cmbDepth.text());
    f[FieldTreeFolder] = checkText(ChkTreeFolder);
    f[FieldDispDate] = checkText(ChkDispModify);
    return f;
}

// Identifies the control by address; one without dependents matches no branch and changes nothing.
void EditControls::followValue(const Control& changed) {
    if (&changed == &cmbUrl_SubPattern) {
        const bool hasSubPattern = !cmbUrl_SubPattern.text().isEmpty();
        cmdGo_All[1].setVisible(hasSubPattern);
        frDepth.setVisible(hasSubPattern);
    } else if (&changed == &Opt) {
        // Date-format mode disables the two boxes without unchecking them, so rowFields still
        // stores their values and they return with crawl mode.
        const bool crawl = !dateFormatMode();
        frOpt[0].setVisible(crawl);
        frOpt[1].setVisible(!crawl);
        ChkOnlyInSite.setEnabled(crawl);
        ChkTreeFolder.setEnabled(crawl);
        frGo_All.setVisible(crawl);
    } else if (&changed == &ChkDispModify) {
        // Hides the box without changing its check, which rowFields goes on storing.
        ChkModify.setVisible(ChkDispModify.checked());
    } else if (&changed == &ChkModify) {
        frModify.setVisible(ChkModify.checked());
    }
}

} // namespace quarrix
