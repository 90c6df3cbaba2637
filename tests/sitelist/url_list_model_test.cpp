/*
 * Checks how the URL list model keeps its TAB-separated rows and the edit controls in step. Making
 * a row current loads its fields into the controls and writes the row back in normal form, which
 * does not count as a change by the user. After that an edit in a control goes into the matching
 * field of the current row and marks the list as unsaved. Row commands such as add, delete, move
 * and paste also renumber the rows they shift. Tests load rows, select one, act, and compare rows,
 * controls, mark and recorded notifications.
 */
#include "url_list_fixture.h"

#include "core/clipboard_port.h"
#include "core/run_status.h"

#include <QRegularExpression>

namespace quarrix {
namespace {

using test::emptyRow;
using test::rowOf;

class UrlListModelTest : public test::UrlListFixture {};

TEST_F(UrlListModelTest, SelectingARowNormalisesItWithoutMarkingTheList) {
    // Only the number and two fields are filled; the others are empty, as in a row that has not
    // been selected yet.
    load({rowOf(1, {{FieldRoot, QStringLiteral("http://h.example/")},
                    {FieldFilePattern, QStringLiteral("\\.mp3$")}})});
    model.setCurrentIndex(0);
    const EditControls& c = model.controls;
    EXPECT_EQ(c.cmbDepth.text(), QStringLiteral("1")); // a file pattern needs at least depth 1
    EXPECT_EQ(c.cmbDate.text(), QStringLiteral("   "));
    // The stored row itself has changed: empty fields now hold their defaults, such as "0" for the
    // boxes and "," for the day range, and the depth has been raised to 1.
    EXPECT_EQ(model.rows()[0],
              test::withFields(emptyRow(1), {{FieldRoot, QStringLiteral("http://h.example/")},
                                             {FieldFilePattern, QStringLiteral("\\.mp3$")},
                                             {FieldDepth, QStringLiteral("1")}}));
    // The user has edited nothing, so rewriting the row must not lead to a question about unsaved
    // changes.
    EXPECT_FALSE(model.isDirty());
    EXPECT_EQ(model.changedMark(), QString());
    // The flag has to be off again after loading, or later edits would not mark the list.
    EXPECT_FALSE(model.LoadingRow());
}

TEST_F(UrlListModelTest, SelectingARowWhoseSettingsAreShownAlreadyStillNormalisesIt) {
    load({rowOf(1, {}), rowOf(2, {})});
    model.setCurrentIndex(0);
    // Both rows give the same control values, so no control changes while the second one loads.
    // Its normal form must therefore be stored by the selection itself and not only as an effect
    // of control changes.
    model.setCurrentIndex(1);
    EXPECT_EQ(model.rows()[1], emptyRow(2));
    EXPECT_FALSE(model.isDirty());
}

// The fields are put into a row, the row is selected, and check then looks at the controls.
struct LoadCase {
    const char* name;
    // An initializer_list does not own its elements. They live as long as the local table they are
    // written in, so a case must not be copied out of it for later use.
    std::initializer_list<std::pair<RowField, QString>> fields;
    std::function<void(const EditControls&)> check;
};

TEST_F(UrlListModelTest, RowFieldsBecomeControlValues) {
    const LoadCase cases[] = {
        {"opt 1 is the date mode",
         {{FieldOpt, "1"}},
         [](auto& c) { EXPECT_TRUE(c.Opt.isSelected(1)); }},
        {"opt 1.0 too", {{FieldOpt, "1.0"}}, [](auto& c) { EXPECT_TRUE(c.Opt.isSelected(1)); }},
        {"any other opt crawls",
         {{FieldOpt, "2"}},
         [](auto& c) { EXPECT_TRUE(c.Opt.isSelected(0)); }},
        {"boxes are whole numbers",
         {{FieldSkip, "0.6"},
          {FieldOverWrite, "0.5"},
          {FieldOnlyUnderRoot, "-1"},
          {FieldTreeFolder, "x"}},
         [](auto& c) {
             // The text is read as a number and rounded, and anything but 0 checks the box: 0.6
             // becomes 1 and 0.5 becomes 0. A negative number counts as checked, and text that is
             // no number counts as 0.
             EXPECT_TRUE(c.ChkSkip.checked());
             EXPECT_FALSE(c.ChkOverWrite.checked());
             EXPECT_TRUE(c.ChkOnlyInSite.checked());
             EXPECT_FALSE(c.ChkTreeFolder.checked());
         }},
        {"disp_modify is ChkModify and disp_date ChkDispModify",
         {{FieldDispModify, "1"}, {FieldDispDate, "0"}},
         [](auto& c) {
             // The two fields hold different values, so connecting them to each other's box would
             // fail both checks.
             EXPECT_TRUE(c.ChkModify.checked());
             EXPECT_FALSE(c.ChkDispModify.checked());
         }},
        {"a date alone does not check the filter",
         {{FieldDate, "7"}},
         [](auto& c) {
             // Short dates are padded on the left to three characters, so "7" gets two blanks;
             // longer ones are not cut, as the next case shows.
             EXPECT_EQ(c.cmbDate.text(), QStringLiteral("  7"));
             EXPECT_FALSE(c.ChkModify.checked());
         }},
        {"a long date is kept whole",
         {{FieldDate, "1234"}},
         [](auto& c) { EXPECT_EQ(c.cmbDate.text(), QStringLiteral("1234")); }},
        {"the day range splits at commas",
         {{FieldBefore, "3,5,9"}},
         [](auto& c) {
             // There are two boxes for the range, so the third part of "3,5,9" is dropped.
             EXPECT_EQ(c.cmbBefore[0].text(), QStringLiteral("3"));
             EXPECT_EQ(c.cmbBefore[1].text(), QStringLiteral("5"));
         }},
        {"depth is written as a number",
         {{FieldDepth, "2.50"}},
         [](auto& c) { EXPECT_EQ(c.cmbDepth.text(), QStringLiteral("2.5")); }},
        {"no depth and no file pattern stays 0",
         {{FieldDepth, "abc"}},
         [](auto& c) { EXPECT_EQ(c.cmbDepth.text(), QStringLiteral("0")); }},
        {"texts are copied",
         {{FieldDescription, "d"},
          {FieldRoot, "r"},
          {FieldSubPattern, "s"},
          {FieldSavePath, "p"},
          {FieldFormat, "f"}},
         [](auto& c) {
             // Each field has its own letter, so two texts swapped between controls would show.
             EXPECT_EQ(c.txtDescription.text(), QStringLiteral("d"));
             EXPECT_EQ(c.txtUrl_Root.text(), QStringLiteral("r"));
             EXPECT_EQ(c.cmbUrl_SubPattern.text(), QStringLiteral("s"));
             EXPECT_EQ(c.txtSavePath.text(), QStringLiteral("p"));
             EXPECT_EQ(c.txtFileFormat.text(), QStringLiteral("f"));
         }},
    };
    for (const LoadCase& loadCase : cases) {
        SCOPED_TRACE(loadCase.name);
        load({rowOf(1, {}), rowOf(2, loadCase.fields)});
        // Selecting the row without settings first brings the controls back to their defaults, so
        // values from the previous case cannot make this one pass.
        model.setCurrentIndex(0);
        model.setCurrentIndex(1);
        loadCase.check(model.controls);
    }
}

// The edit runs on the controls of a selected row; field and stored say where the value must
// arrive and in which form. The stored text can differ from the typed one: a depth of "x" is
// stored as "0".
struct EditCase {
    const char* name;
    std::function<void(EditControls&)> edit;
    RowField field;
    const char* stored;
};

// The two day boxes share one field, joined by a comma: 2 in the first gives "2,", 7 in the second
// gives ",7". TAB separates the fields of a row, so a typed one is stored as a blank; otherwise
// the fields after it would move along by one.
TEST_F(UrlListModelTest, EveryEditIsStoredInItsFieldAndMarksTheList) {
    const EditCase cases[] = {
        {"description", [](auto& c) { c.txtDescription.setText("d"); }, FieldDescription, "d"},
        {"root", [](auto& c) { c.txtUrl_Root.setText("http://r/"); }, FieldRoot, "http://r/"},
        {"sub pattern", [](auto& c) { c.cmbUrl_SubPattern.setText("s/"); }, FieldSubPattern, "s/"},
        {"depth", [](auto& c) { c.cmbDepth.setText("3"); }, FieldDepth, "3"},
        {"depth not a number", [](auto& c) { c.cmbDepth.setText("x"); }, FieldDepth, "0"},
        {"file pattern", [](auto& c) { c.cmbFilePattern.setText("f"); }, FieldFilePattern, "f"},
        {"save path", [](auto& c) { c.txtSavePath.setText("a/b"); }, FieldSavePath, "a/b"},
        {"skip", [](auto& c) { c.ChkSkip.setChecked(true); }, FieldSkip, "1"},
        {"only in site", [](auto& c) { c.ChkOnlyInSite.setChecked(true); }, FieldOnlyUnderRoot,
         "1"},
        {"overwrite", [](auto& c) { c.ChkOverWrite.setChecked(true); }, FieldOverWrite, "1"},
        {"tree folder", [](auto& c) { c.ChkTreeFolder.setChecked(true); }, FieldTreeFolder, "1"},
        {"mode", [](auto& c) { c.Opt.select(1); }, FieldOpt, "1"},
        {"format", [](auto& c) { c.txtFileFormat.setText("{yyyy}"); }, FieldFormat, "{yyyy}"},
        {"date", [](auto& c) { c.cmbDate.setText("1.5"); }, FieldDate, "1.5"},
        {"nearest day", [](auto& c) { c.cmbBefore[0].setText("2"); }, FieldBefore, "2,"},
        {"farthest day", [](auto& c) { c.cmbBefore[1].setText("7"); }, FieldBefore, ",7"},
        {"modified filter", [](auto& c) { c.ChkModify.setChecked(true); }, FieldDispModify, "1"},
        {"modified times", [](auto& c) { c.ChkDispModify.setChecked(true); }, FieldDispDate, "1"},
        {"a TAB cannot shift the fields", [](auto& c) { c.txtDescription.setText("a\tb"); },
         FieldDescription, "a b"},
    };
    for (const EditCase& editCase : cases) {
        SCOPED_TRACE(editCase.name);
        load({rowOf(1, {}), rowOf(2, {})});
        // The second row is edited so that the first one can show a write to the wrong place.
        model.setCurrentIndex(1);
        // Stops here if selecting already marked the list, because the check of the mark below
        // would then prove nothing.
        ASSERT_FALSE(model.isDirty());
        editCase.edit(model.controls);
        EXPECT_EQ(field(1, editCase.field), QString::fromUtf8(editCase.stored));
        EXPECT_EQ(SplitRow(model.rows()[1]).mid(0, kRowFieldCount).size(), kRowFieldCount);
        // Numbers are right-aligned to two characters, and storing a field leaves the number
        // alone.
        EXPECT_EQ(field(1, FieldNumber), QStringLiteral(" 2"));
        EXPECT_EQ(model.changedMark(), QStringLiteral("Dirty"));
        // The first row was not selected in this case, so it must still be in its raw loaded form,
        // without even the defaults filled in.
        EXPECT_EQ(model.rows()[0], rowOf(1, {}));
    }
}

TEST_F(UrlListModelTest, EditsWhileARowIsLoadingDoNotMarkTheList) {
    loadNumbered(1);
    model.setCurrentIndex(0);
    // Puts the model by hand into the state it has while a row is being loaded.
    model.setLoadingRow(true);
    model.controls.cmbBefore[0].setText("3");
    // The value is still written to the row; the flag holds back only the mark.
    EXPECT_EQ(field(0, FieldBefore), QStringLiteral("3,"));
    EXPECT_FALSE(model.isDirty());
}

TEST_F(UrlListModelTest, PointingBelowTheLastRowSelectsNone) {
    loadNumbered(2);
    model.setCurrentIndex(1);
    // With two rows the last index is 1, so 2 points just past the end and is turned into -1
    // instead of being held at the last row.
    model.setCurrentIndex(2);
    EXPECT_EQ(model.currentIndex(), -1);
    EXPECT_EQ(model.controls.txtDescription.text(), QString());
    model.copyCurrentRow();
    model.pasteIntoCurrentRow();
    // Deleting must notice that no row is current before it asks; a question would show up in
    // messages.shown.
    model.deleteCurrentRow();
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_FALSE(model.isDirty());
}

TEST_F(UrlListModelTest, EditsWithoutACurrentRowChangeNoRow) {
    loadNumbered(2);
    // The control takes the text, but with no current row there is no place to store it, so the
    // list has not changed either.
    model.controls.txtDescription.setText("typed");
    EXPECT_EQ(model.rows()[0], rowOf(1, {{FieldDescription, QStringLiteral("row 1")}}));
    EXPECT_FALSE(model.isDirty());
}

TEST_F(UrlListModelTest, SelectionTellsTheFileListAndTheDateControls) {
    // The second row is in date mode, which the later half of the test compares with a crawl row.
    load({rowOf(1, {}), rowOf(2, {{FieldOpt, QStringLiteral("1")}})});
    model.setCurrentIndex(0);
    const QStringList crawl = observer.events.filter(QRegularExpression("^(clear|date|loaded)"));
    // Only the end of the sequence is compared, because loading the controls can send further date
    // notifications before it.
    EXPECT_EQ(crawl.mid(crawl.size() - 3),
              (QStringList{"date ChkDispModify", "clear files", "loaded"}));
    // Cleared so that the second selection is looked at alone.
    observer.events.clear();
    model.setCurrentIndex(1);
    const QStringList dateMode = observer.events.filter(QRegularExpression("^(clear|date|loaded)"));
    // A row in date mode adds a notification for the day range after the file list is cleared.
    // "loaded" still comes last, so a view that waits for it finds the controls complete.
    EXPECT_EQ(dateMode.mid(dateMode.size() - 4),
              (QStringList{"date ChkDispModify", "clear files", "date cmbBefore(0)", "loaded"}));
}

TEST_F(UrlListModelTest, ControlsFollowTheModeAndTheBoxes) {
    EditControls& c = model.controls;
    // No row is current in this test: what is visible or enabled follows from the control values
    // alone.
    EXPECT_TRUE(c.frOpt[0].visible());
    EXPECT_FALSE(c.frOpt[1].visible());
    c.Opt.select(1);
    EXPECT_FALSE(c.frOpt[0].visible());
    EXPECT_TRUE(c.frOpt[1].visible());
    // In date mode these two boxes stay in view but cannot be used, while the frame frGo_All
    // disappears altogether.
    EXPECT_FALSE(c.ChkOnlyInSite.enabled());
    EXPECT_FALSE(c.ChkTreeFolder.enabled());
    EXPECT_FALSE(c.frGo_All.visible());
    c.Opt.select(0);
    EXPECT_TRUE(c.ChkOnlyInSite.enabled() && c.ChkTreeFolder.enabled() && c.frGo_All.visible());

    EXPECT_FALSE(c.frDepth.visible() || c.cmdGo_All[1].visible());
    // Depth and the second button depend on there being a sub pattern, so typing one has to bring
    // up both.
    c.cmbUrl_SubPattern.setText("sub/");
    EXPECT_TRUE(c.frDepth.visible() && c.cmdGo_All[1].visible());

    EXPECT_FALSE(c.ChkModify.visible());
    // The boxes form a chain: ChkDispModify shows ChkModify, and only checking that one shows
    // frModify.
    c.ChkDispModify.setChecked(true);
    EXPECT_TRUE(c.ChkModify.visible());
    EXPECT_FALSE(c.frModify.visible());
    c.ChkModify.setChecked(true);
    EXPECT_TRUE(c.frModify.visible());
    // A change of visibility is passed on like a change of value, so views need not work out these
    // rules themselves.
    EXPECT_TRUE(observer.events.contains("control frModify"));
}

TEST_F(UrlListModelTest, ChoosingAPresetLeavesOnlyItsExpression) {
    loadNumbered(1);
    model.setCurrentIndex(0);
    ComboControl& files = model.controls.cmbFilePattern;
    // Choosing a preset takes two steps. The choice is only noted as pending here, and
    // finishPresetChoice then cuts the text down to the part after the colon, without the blanks
    // around it.
    files.choosePresetItem(" MP3  : \\.mp3$ ");
    EXPECT_TRUE(files.presetChoicePending());
    files.finishPresetChoice();
    EXPECT_FALSE(files.presetChoicePending());
    EXPECT_EQ(files.text(), QStringLiteral("\\.mp3$"));
    // The shortened expression must reach the row, not the whole preset with its label.
    EXPECT_EQ(field(0, FieldFilePattern), QStringLiteral("\\.mp3$"));
    EXPECT_TRUE(model.isDirty());
    // A completion with nothing pending, a second colon and no colon at all.
    files.finishPresetChoice();
    EXPECT_EQ(files.text(), QStringLiteral("\\.mp3$"));
    // The cut is at the first colon, so an expression may contain colons itself: "a: b:c " gives
    // "b:c".
    EXPECT_EQ(PresetExpression("a: b:c "), QStringLiteral("b:c"));
    // Without a colon the text is no preset and is returned as it is, blanks included.
    EXPECT_EQ(PresetExpression(" plain "), QStringLiteral(" plain "));
}

TEST_F(UrlListModelTest, BoxesRefuseTheKeysTheirValuesCannotHold) {
    const EditControls& c = model.controls;
    // Backspace arrives as a character like the others; a number box that refused it could not be
    // corrected from the keyboard.
    const QChar backspace(8);
    struct KeyCase {
        // A reference, so the table asks the model's own controls and not copies of them.
        const TextControl& box;
        QString accepted;
        QString refused;
    } cases[] = {
        {c.cmbDepth, QString("0123456789") + backspace, ".-a :"},
        {c.cmbBefore[0], QString("09") + backspace, ".-a"},
        {c.cmbBefore[1], QString("09") + backspace, "."},
        {c.cmbDate, QString("09.") + backspace, "-a,"},
        {c.txtSavePath, "/abc._-日 ", "\\:*?\"|<>"},
        {c.txtDescription, "\\:*?\"|<>/.a", ""},
        {c.txtUrl_Root, ":/?", ""},
    };
    // Depth and day range take digits only, while the date box also takes a point for values such
    // as 1.5. The save path allows "/" for nested folders and refuses the other listed characters.
    // Description and address have no refused keys to try, so their second loop does not run.
    for (const KeyCase& keys : cases) {
        SCOPED_TRACE(keys.box.name().toStdString());
        for (QChar key : keys.accepted)
            EXPECT_TRUE(keys.box.acceptsKey(key)) << int(key.unicode());
        for (QChar key : keys.refused)
            EXPECT_FALSE(keys.box.acceptsKey(key)) << int(key.unicode());
    }
}

TEST_F(UrlListModelTest, AddBelowInTheMiddleInsertsANewRowAndRenumbersTheRest) {
    loadNumbered(3);
    model.setCurrentIndex(1);
    // The new row goes to the current index plus one, here 2, and becomes current; the old third
    // row moves on to index 3.
    model.addRowBelow();
    ASSERT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.currentIndex(), 2);
    EXPECT_EQ(model.rows()[2], emptyRow(3, QStringLiteral("downloads")));
    // Only the number of the shifted row is rewritten. It was not selected, so it has not been
    // brought to normal form either.
    EXPECT_EQ(model.rows()[3], rowOf(4, {{FieldDescription, QStringLiteral("row 3")}}));
    EXPECT_EQ(field(1, FieldDescription), QStringLiteral("row 2"));
    // The controls already show the new row, so the next edit goes there and not into the row that
    // was current before.
    EXPECT_EQ(model.controls.txtDescription.text(), QString());
    EXPECT_EQ(model.controls.txtSavePath.text(), QStringLiteral("downloads"));
    EXPECT_TRUE(model.isDirty());
}

TEST_F(UrlListModelTest, AddBelowWithoutACurrentRowInsertsAtTheTop) {
    loadNumbered(2);
    // The same rule covers this case: the current index is -1, and one below it is 0.
    model.addRowBelow();
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.currentIndex(), 0);
    EXPECT_EQ(model.rows()[0], emptyRow(1, QStringLiteral("downloads")));
    EXPECT_EQ(field(1, FieldNumber), QStringLiteral(" 2"));
    EXPECT_EQ(field(2, FieldNumber), QStringLiteral(" 3"));
}

TEST_F(UrlListModelTest, DeleteAsksAndKeepsTheRowOnCancel) {
    loadNumbered(2);
    model.setCurrentIndex(0);
    messages.answers = {MessageAnswer::Cancel};
    model.deleteCurrentRow();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("選択行を削除して宜しいですか？"));
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("削除確認"));
    // As with unsaved changes, Cancel is the default, so Enter does not delete anything.
    EXPECT_EQ(messages.shown[0].buttons, MessageButtons::OkCancelDefaultCancel);
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_FALSE(model.isDirty());
}

TEST_F(UrlListModelTest, DeletingTheLastRowSelectsTheNewLastRow) {
    loadNumbered(3);
    model.setCurrentIndex(2);
    messages.answers = {MessageAnswer::Ok};
    model.deleteCurrentRow();
    ASSERT_EQ(model.rowCount(), 2);
    // The deleted row had index 2, which no longer exists among two rows, so the selection moves
    // back to 1.
    EXPECT_EQ(model.currentIndex(), 1);
    EXPECT_EQ(model.controls.txtDescription.text(), QStringLiteral("row 2"));
    EXPECT_TRUE(model.isDirty());
}

TEST_F(UrlListModelTest, DeletingInTheMiddleSelectsTheNextRowAndRenumbers) {
    loadNumbered(3);
    model.setCurrentIndex(0);
    messages.answers = {MessageAnswer::Ok};
    model.deleteCurrentRow();
    ASSERT_EQ(model.rowCount(), 2);
    // The index stays the same and the next row slides into it, so the controls must be loaded
    // again although the index has not changed.
    EXPECT_EQ(model.currentIndex(), 0);
    EXPECT_EQ(model.controls.txtDescription.text(), QStringLiteral("row 2"));
    // The numbers follow the positions, so the rows that were 2 and 3 are now 1 and 2.
    EXPECT_EQ(field(0, FieldNumber), QStringLiteral(" 1"));
    EXPECT_EQ(field(1, FieldNumber), QStringLiteral(" 2"));
}

TEST_F(UrlListModelTest, DeletingTheOnlyRowEmptiesTheControlsAndMarksTheList) {
    loadNumbered(1);
    model.setCurrentIndex(0);
    // Checked so that the test can see the box being cleared once no row is left.
    model.controls.ChkSkip.setChecked(true);
    // The edit above has marked the list; without this the check at the end could not tell whether
    // the delete marks it.
    model.setDirty(false);
    messages.answers = {MessageAnswer::Ok};
    model.deleteCurrentRow();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.currentIndex(), -1);
    EXPECT_EQ(model.controls.txtDescription.text(), QString());
    EXPECT_FALSE(model.controls.ChkSkip.checked());
    // Emptying the controls is not an edit, but removing the row is a change that has to be saved.
    EXPECT_TRUE(model.isDirty());
    model.deleteCurrentRow(); // nothing left to delete: no question
    EXPECT_EQ(messages.shown.size(), 1);
}

TEST_F(UrlListModelTest, MovesStopAtTheEnds) {
    loadNumbered(3);
    // Without a current row there is nothing to move, and the call must leave the list as it is.
    model.moveCurrentRowUp(); // no current row
    model.setCurrentIndex(0);
    model.moveCurrentRowUp();
    EXPECT_EQ(model.currentIndex(), 0);
    model.setCurrentIndex(2);
    // Copied after the selection, because selecting a row may rewrite it in normal form and the
    // comparison would then fail for that reason.
    const QStringList before = model.rows();
    model.moveCurrentRowDown();
    EXPECT_EQ(model.currentIndex(), 2);
    EXPECT_EQ(model.rows(), before);
    EXPECT_EQ(field(0, FieldDescription), QStringLiteral("row 1"));
    // A move that stops at either end changes no row and so must not mark the list.
    EXPECT_FALSE(model.isDirty());
}

TEST_F(UrlListModelTest, MovingARowKeepsItSelectedAndRenumbersBoth) {
    loadNumbered(3);
    model.setCurrentIndex(2);
    // The row at index 2 changes places with its neighbour and the selection goes with it to index
    // 1. Numbers belong to positions and not to rows, so both rows get theirs rewritten.
    model.moveCurrentRowUp();
    EXPECT_EQ(model.currentIndex(), 1);
    EXPECT_EQ(model.controls.txtDescription.text(), QStringLiteral("row 3"));
    EXPECT_EQ(field(1, FieldNumber), QStringLiteral(" 2"));
    EXPECT_EQ(field(2, FieldDescription), QStringLiteral("row 2"));
    EXPECT_EQ(field(2, FieldNumber), QStringLiteral(" 3"));
    EXPECT_TRUE(model.isDirty());
    // Moving down undoes the step, which checks the other direction from a row in the middle.
    model.moveCurrentRowDown();
    EXPECT_EQ(model.currentIndex(), 2);
    EXPECT_EQ(field(2, FieldDescription), QStringLiteral("row 3"));
}

TEST_F(UrlListModelTest, CopyAndPasteMoveWholeRows) {
    loadNumbered(2);
    model.setCurrentIndex(0);
    // Gives the copied row a box that differs from the default, so the paste can be seen to carry
    // more than the description.
    model.controls.ChkOverWrite.setChecked(true);
    model.copyCurrentRow();
    // The clipboard holds the whole row as text, with its TABs and its number.
    EXPECT_EQ(clipboardPort().text(), model.rows()[0]);
    // Removes the mark left by the edit, so that the check below is about the paste.
    model.setDirty(false);
    model.setCurrentIndex(1);
    model.pasteIntoCurrentRow();
    // The pasted row brought " 1" along; the target's own position replaces it.
    EXPECT_EQ(field(1, FieldNumber), QStringLiteral(" 2"));
    EXPECT_EQ(field(1, FieldDescription), QStringLiteral("row 1"));
    // Pasting must also load the controls again. If they kept the old values, the next edit would
    // act on settings the row no longer has.
    EXPECT_TRUE(model.controls.ChkOverWrite.checked());
    EXPECT_TRUE(model.isDirty());
}

TEST_F(UrlListModelTest, PastedTextThatIsNoRowLeavesTheRowAsItWas) {
    loadNumbered(1);
    model.setCurrentIndex(0);
    // Text without TABs would be all number field: storing the controls into it would lose the
    // row's settings.
    const QStringList pasted = SplitRow("just some text");
    // SplitRow fills up missing fields with empty ones, so text without any TAB gives a first
    // field with everything in it and kRowFieldCount - 1 empty ones.
    EXPECT_EQ(pasted[FieldNumber], QStringLiteral("just some text"));
    EXPECT_EQ(pasted.mid(FieldDescription, kRowFieldCount - 1),
              QStringList(kRowFieldCount - 1, QString()));
    const QString before = model.rows()[0];
    clipboardPort().setText("just some text");
    model.pasteIntoCurrentRow();
    EXPECT_EQ(model.rows(), QStringList{before});
    EXPECT_FALSE(model.isDirty());
    // The user is told in the status line; a message box would interrupt for something that
    // changed nothing.
    EXPECT_EQ(runStatus().statusText,
              QStringLiteral("ＵＲＬリストの行でもＵＲＬでもないため、変更しませんでした。"));
    EXPECT_TRUE(messages.shown.isEmpty());
}

// An address copied from a browser adds a site; it does not write over the row.
TEST_F(UrlListModelTest, PastedAddressesBecomeNewRowsBelowTheCurrentOne) {
    loadNumbered(3);
    model.setCurrentIndex(1);
    const QString second = model.rows()[1];
    // The line break at the end does not make a third, empty address.
    clipboardPort().setText("https://a.example/dir/\r\nhttp://b.example/\r\n");
    model.pasteIntoCurrentRow();
    ASSERT_EQ(model.rowCount(), 5);
    // The current row keeps its content, as the addresses are inserted below it.
    EXPECT_EQ(test::withFields(model.rows()[1], {{FieldNumber, " 2"}}), second);
    // Each new row gets the defaults and the save folder from the settings, the same as a row
    // added by hand; only the address is filled in as well.
    EXPECT_EQ(model.rows()[2],
              test::withFields(emptyRow(3, "downloads"), {{FieldRoot, "https://a.example/dir/"}}));
    EXPECT_EQ(model.rows()[3],
              test::withFields(emptyRow(4, "downloads"), {{FieldRoot, "http://b.example/"}}));
    // Two rows were inserted at index 2, so the old third row is now at index 4 with number 5.
    EXPECT_EQ(field(4, FieldDescription), QStringLiteral("row 3"));
    EXPECT_EQ(field(4, FieldNumber), QStringLiteral(" 5"));
    // The last address pasted becomes current: index 1 plus two new rows gives 3.
    EXPECT_EQ(model.currentIndex(), 3);
    EXPECT_EQ(model.controls.txtUrl_Root.text(), QStringLiteral("http://b.example/"));
    EXPECT_TRUE(model.isDirty());

    // With no row current, the new row comes first, as 追加（下） puts it.
    model.setCurrentIndex(-1);
    // Takes the text directly instead of from the clipboard. One more row on top of the five makes
    // six.
    model.pasteText("http://c.example/");
    EXPECT_EQ(field(0, FieldRoot), QStringLiteral("http://c.example/"));
    EXPECT_EQ(model.rowCount(), 6);
}

TEST_F(UrlListModelTest, RenumberKeepsEveryOtherField) {
    load({rowOf(1, {{FieldDispDate, QStringLiteral("1")}})});
    model.RenumberRow(0);
    model.RenumberRow(5); // no such row
    // The second argument is the index, so 99 becomes number 100. The number may grow beyond two
    // characters, and what follows the first TAB is taken over untouched.
    EXPECT_EQ(RenumberedRow("x\ta\tb\tc\td\te\tf\tg\th\ti\tj\tk\tl\tm\tn\to\tp\tq\tr\ts", 99),
              "100\ta\tb\tc\td\te\tf\tg\th\ti\tj\tk\tl\tm\tn\to\tp\tq\tr\ts");
    // Without a TAB the whole text counts as the number field and is replaced; index 0 gives " 1".
    EXPECT_EQ(RenumberedRow("no tabs", 0), " 1");
    EXPECT_EQ(model.rows()[0], rowOf(1, {{FieldDispDate, QStringLiteral("1")}}));
}

TEST_F(UrlListModelTest, ViewsHearRowAndSelectionChanges) {
    loadNumbered(2);
    model.setCurrentIndex(1);
    // The new index is announced before the controls and the row, so a view already knows which
    // row the following changes belong to. Indexes in these texts count from 0.
    EXPECT_EQ(observer.events.value(0), QStringLiteral("current 1"));
    EXPECT_TRUE(observer.events.contains("control txtDescription"));
    // Sent because selecting the row stored it in normal form.
    EXPECT_TRUE(observer.events.contains("row 1"));
    observer.events.clear();
    model.controls.txtDescription.setText("new");
    // The whole list is compared, so further notifications would fail the test too. The control
    // comes first, then the row that took the value, then the mark.
    EXPECT_EQ(observer.events, (QStringList{"control txtDescription", "row 1", "mark"}));
}

} // namespace
} // namespace quarrix
