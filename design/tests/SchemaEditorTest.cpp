// The schema property editors and the field definition form, scripted as a developer
// would use them on a placed component.
#include "design/tests/DesignFixture.h"

#include "core/Zqclasses/RecordSet.h"
#include "core/Zqdataset/Query.h"
#include "core/Zqdataset/Real.h"
#include "design/ZQDdeLib/Fieldeditor.h"
#include "platform/testing/InputSim.h"

using namespace DesignIntf;
using namespace designtest;

namespace {

// Drives the field definition form through the property editors of the record-set, real-time and
// query components, then compares the schema lines the component holds afterwards. Each test
// schedules the user's actions first and then calls Edit, which stays in the modal form while they
// run, so every script must end with OK or Cancel. Inside the form the grid page and the text page
// show the same fields, and changing page carries them from one to the other. LinesOf copies the
// lines, so a list taken before an edit does not follow later changes.
std::vector<std::string> LinesOf(TStrings* s)
{
    std::vector<std::string> out;
    for (int i = 0; i < s->Count(); ++i)
        out.push_back(s->Strings(i));
    return out;
}

// Fills the input boxes only; the caller still presses Add. An empty Size keeps whatever size the
// type change has put in the box.
void Type(TfrmFieldEditor* f, const std::string& Name, int Type, const std::string& Size = "")
{
    f->edtName->SetText(Name);
    f->cbType->SetItemIndex(Type);
    // Called by hand, and before the size is set: the handler fills in the size that belongs to
    // the type, so running it later could overwrite the size given here.
    f->cbTypeChange(f->cbType);
    if (!Size.empty())
        f->edtSize->SetText(Size);
}

} // namespace

TEST_F(DesignTest, FieldEditorAddsReplacesAndDeletesFieldsAndWritesThemBackOnOk)
{
    auto* set = static_cast<TZQRecordSet*>(Designer->PlaceComponent("TZQRecordSet"));
    set->SetSchema(std::string_view("CODE;INT;4;True;;\r\nNAME;STRING;20;True;;\r\n"));
    set->ApplySchema();
    const int modified = Designer->ModifiedCount();
    auto ed = Designer->PropertyEditorOf(set, "Schema");
    ASSERT_NE(ed, nullptr);
    EXPECT_EQ(ed->GetValue(), "(Schema)");
    EXPECT_TRUE(ed->GetAttributes().Contains(paDialog));

    User.At(30, [&] {
        TfrmFieldEditor* f = TSchemaEditorBase::ActiveForm();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f, frmFieldEditor);
        EXPECT_EQ(f->Caption(), "Field Definition");
        // The heading takes row 0, so two fields make three rows and the field with index n stands
        // in row n + 1.
        EXPECT_EQ(f->sgFields->RowCount(), 3);
        EXPECT_EQ(f->sgFields->Cells(1, 2), "NAME");
        // The keys move the row; its field shows when the key is let go.
        f->sgFields->Perform(WM_KEYDOWN, VK_DOWN);
        f->sgFields->Perform(WM_KEYUP, VK_DOWN);
        EXPECT_EQ(f->edtName->Text(), "NAME");
        f->sgFields->Perform(WM_KEYDOWN, VK_HOME);
        f->sgFields->Perform(WM_KEYUP, VK_HOME);
        EXPECT_EQ(f->edtName->Text(), "CODE");
        // A STRING field shows its size in an enabled box; another type takes its own size.
        f->sgFields->SetRow(2);
        // The test moves the row from code and then calls the select handler itself, which loads
        // that row's field into the boxes.
        f->sgFieldsSelect();
        EXPECT_EQ(f->edtSize->Text(), "20");
        EXPECT_TRUE(f->edtSize->Enabled());
        // The items of the type box stand in the order of EFieldType, so the enum value serves as
        // the item index.
        f->cbType->SetItemIndex(int(EFieldType::DOUBLE));
        f->cbTypeChange(f->cbType);
        EXPECT_EQ(f->edtSize->Text(), "8");
        EXPECT_FALSE(f->edtSize->Enabled());
        // Empties the boxes, so that the Add below meets the missing name first.
        f->ClearEdit();

        f->btnAddClick(f->btnAdd);
        EXPECT_EQ(f->Note(), "필드명을 입력하세요.");
        // "code" differs from the existing CODE in case and in type, and is still refused: names
        // are compared without regard to case.
        Type(f, "code", int(EFieldType::SHORT));
        f->btnAddClick(f->btnAdd);
        EXPECT_EQ(f->Note(), "종복되는 필드명 입니다.");
        // No size is passed, so PRICE gets the 8 that belongs to DOUBLE, as the stored line at the
        // end shows.
        Type(f, "PRICE", int(EFieldType::DOUBLE));
        f->btnAddClick(f->btnAdd);
        EXPECT_EQ(f->Note(), "필드를 추가 하였습니다.");
        EXPECT_EQ(f->sgFields->Cells(1, 3), "PRICE");

        f->sgFields->SetRow(2);
        f->sgFieldsSelect();
        // Replace works on the selected row: NAME, in row 2, goes from size 20 to 30 and keeps its
        // place.
        f->edtSize->SetText("30");
        f->btnReplaceClick(f->btnReplace);
        EXPECT_EQ(f->Note(), "필드를 수정 하였습니다.");
        f->sgFields->SetRow(1);
        f->sgFieldsSelect();
        f->btnDeleteClick(f->btnDelete);
        EXPECT_EQ(f->Note(), "필드를 삭제 하였습니다.");
        // With CODE gone, NAME moves up to row 1 and the index column is numbered again from 0.
        EXPECT_EQ(f->sgFields->Cells(0, 1), "0");
        EXPECT_EQ(f->sgFields->Cells(1, 1), "NAME");

        // The text page by its tab; a field typed at the end of the lines shows in the
        // grid once the field list's tab is clicked.
        const TRect textTab = f->pcMain->TabRect(1);
        SimulateClick(f->pcMain, {textTab.Left + 4, textTab.Top + 6});
        ASSERT_EQ(f->pcMain->ActivePage(), f->TabSheet2);
        f->memFields->SetFocus();
        // 1000 lies far past the end of the two short lines, so the caret lands at the end of the
        // text and Enter opens a third line.
        f->memFields->SetSelStart(1000);
        SimulateKey(f->memFields, VK_RETURN, U'\r');
        SimulateCommit(f->memFields, "QTY;INT;4;True;수량;");
        // NAME and PRICE came over from the grid when the tab was clicked; the typed QTY makes
        // three.
        EXPECT_EQ(f->memFields->Lines()->Count(), 3);
        EXPECT_EQ(f->ModalResult(), mrNone) << "Enter in the text pressed OK";
        f->SaveScreenshot(Shot("TfrmFieldEditor"));
        const TRect listTab = f->pcMain->TabRect(0);
        SimulateClick(f->pcMain, {listTab.Left + 4, listTab.Top + 6});
        ASSERT_EQ(f->pcMain->ActivePage(), f->TabSheet1);
        EXPECT_EQ(f->sgFields->Cells(1, 3), "QTY");
        // Column 0 holds the index, so the fifth part of a schema line shows in column 5.
        EXPECT_EQ(f->sgFields->Cells(5, 3), "수량");
        f->SaveScreenshot(Shot("TfrmFieldEditor-FieldList"));
        f->btnOKClick(f->btnOK);
    });
    ed->Edit();

    EXPECT_EQ(LinesOf(set->Schema()),
              (std::vector<std::string>{"NAME;STRING;30;True;;", "PRICE;DOUBLE;8;True;;", "QTY;INT;4;True;수량;"}));
    // The test does not call ApplySchema again, so the new count and size show that OK brought the
    // field infos up to date as well as the text.
    ASSERT_EQ(set->FieldInfos()->GetCount(), 3);
    EXPECT_EQ(set->FieldInfos()->GetFieldInfos(0)->Size, 30);
    // An add, a replace, a delete and a typed line still count as one change, reported on OK.
    EXPECT_EQ(Designer->ModifiedCount(), modified + 1) << "the designer was not told";
    EXPECT_EQ(TSchemaEditorBase::ActiveForm(), nullptr);

    // Saved and read back, the record set has the same schema.
    const std::string text = WriteFormText(Designer->Form());
    EXPECT_EQ(RoundTrip(), text);
    EXPECT_NE(text.find("PRICE;DOUBLE;8;True;;"), std::string::npos);
}

TEST_F(DesignTest, FieldEditorRefusesBadAndRepeatedLinesAndCancelChangesNothing)
{
    auto* query = static_cast<TZQQuery*>(Designer->PlaceComponent("TZQQuery"));
    query->SetHeadSchema("A;INT;4;True;;\r\n");
    const auto before = LinesOf(query->HeadSchema());
    const int modified = Designer->ModifiedCount();
    auto ed = Designer->PropertyEditorOf(query, "HeadSchema");
    ASSERT_NE(ed, nullptr);
    EXPECT_EQ(ed->GetValue(), "(Head Schema)");

    User.At(30, [&] {
        TfrmFieldEditor* f = TSchemaEditorBase::ActiveForm();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->Caption(), "Query Head Definition");
        EXPECT_EQ(frmFieldEditor, nullptr) << "only the record-set editor keeps the form variable";
        f->SaveScreenshot(Shot("TfrmFieldEditor-QueryHead"));
        struct TCase {
            std::vector<std::string> Lines;
            std::string Message;
        };
        // Line numbers in the messages count from 0, so the bad second line of the third case is
        // "1 line". In the second case it is the STRING size of 1 that is refused, not the leading
        // blanks: the same line with size 2 passes further down. The last case has too few parts.
        const TCase cases[] = {
            {{"A;INT;4;True;;", "a;CHAR;1;True;;"}, "A 필드가 중복되었습니다"},
            {{"  B;STRING;1;True;;"}, "0 line 포맷이 틀립니다."},
            {{"A;INT;4;True;;", "B;NOTYPE;4;True;;"}, "1 line 포맷이 틀립니다."},
            {{"A;INT;"}, "0 line 포맷이 틀립니다."},
        };
        for (const auto& c : cases) {
            // A refused case leaves its lines in the form, so each round goes to the text page and
            // clears it before adding its own.
            f->SelectPage(1);
            f->memFields->Lines()->Clear();
            for (const auto& l : c.Lines)
                f->memFields->Lines()->Add(l);
            try {
                f->btnOKClick(f->btnOK);
                // ADD_FAILURE records the failure and goes on, so the remaining cases still run
                // and the script still reaches Cancel; otherwise Edit would not return.
                ADD_FAILURE() << "accepted " << c.Lines.back();
            } catch (const Exception& e) {
                EXPECT_EQ(e.Message, c.Message);
            }
            // No modal result after a refusal means the form stays open, which the next case
            // relies on.
            EXPECT_EQ(f->ModalResult(), mrNone);
            // Switching to the field list is refused the same way (with a full stop), and
            // the text page stays.
            try {
                f->SelectPage(0);
                ADD_FAILURE() << "switched with " << c.Lines.back();
            } catch (const Exception& e) {
                // The wording after the start may differ between the two paths, so only the first
                // two bytes are compared: the field name or line number and the blank after it,
                // such as "A " or "1 ".
                EXPECT_EQ(e.Message.substr(0, 2), c.Message.substr(0, 2));
            }
            EXPECT_EQ(f->pcMain->ActivePage(), f->TabSheet2);
        }
        // The leading blanks of a good line go.
        f->memFields->Lines()->Clear();
        f->memFields->Lines()->Add("  B;STRING;2;True;;");
        EXPECT_NO_THROW(f->SelectPage(0));
        // Leaving the page also writes the trimmed line back into the text, not only into the
        // grid.
        EXPECT_EQ(f->memFields->Lines()->Strings(0), "B;STRING;2;True;;");
        f->btnCancel->Click();
    });
    ed->Edit();
    EXPECT_EQ(LinesOf(query->HeadSchema()), before);
    EXPECT_EQ(Designer->ModifiedCount(), modified);
}

TEST_F(DesignTest, EveryDataSchemaEditorStoresItsOwnLayout)
{
    auto* real = static_cast<TZQReal*>(Designer->PlaceComponent("TZQReal"));
    auto* query = static_cast<TZQQuery*>(Designer->PlaceComponent("TZQQuery"));
    struct TCase {
        TComponent* Comp;
        const char* Prop;
        const char* Value;
        const char* Caption;
        // A function and not a pointer, so the list is fetched after the edit and stays right even
        // if the component replaces it.
        std::function<TStrings*()> Lines;
    };
    const TCase cases[] = {
        {real, "BodySchema", "(Body Schema)", "Real Body Definition", [&] { return real->BodySchema(); }},
        {real, "DataSchema", "(Data Schema)", "Real Data Definition", [&] { return real->DataSchema(); }},
        {query, "BodySchema", "(Body Schema)", "Query Body Definition", [&] { return query->BodySchema(); }},
        {query, "ParamSchema", "(Param Schema)", "Query Param Definition", [&] { return query->ParamSchema(); }},
    };
    for (const auto& c : cases) {
        auto ed = Designer->PropertyEditorOf(c.Comp, c.Prop);
        ASSERT_NE(ed, nullptr) << c.Prop;
        EXPECT_EQ(ed->GetValue(), c.Value);
        // Copied out of the script because the form is closed by the time it is compared.
        // Capturing it by reference works since Edit runs the script before this round of the loop
        // ends.
        std::string caption;
        User.At(20, [&] {
            TfrmFieldEditor* f = TSchemaEditorBase::ActiveForm();
            caption = f->Caption();
            f->SelectPage(1);
            f->memFields->Lines()->Clear();
            f->memFields->Lines()->Add("X;INT;4;True;;");
            f->btnOKClick(f->btnOK);
        });
        ed->Edit();
        EXPECT_EQ(caption, c.Caption);
        EXPECT_EQ(LinesOf(c.Lines()), std::vector<std::string>{"X;INT;4;True;;"}) << c.Prop;
    }
    // The parameter set got its empty record after the new layout.
    EXPECT_EQ(query->ParamSchema()->Count(), 1);
    // An empty text page passes and empties the schema.
    auto ed = Designer->PropertyEditorOf(real, "BodySchema");
    User.At(20, [&] {
        TfrmFieldEditor* f = TSchemaEditorBase::ActiveForm();
        f->SelectPage(1);
        f->memFields->Lines()->Clear();
        f->btnOKClick(f->btnOK);
    });
    ed->Edit();
    // The loop above left one line in this schema, so 0 shows that OK on an empty page really
    // cleared it.
    EXPECT_EQ(real->BodySchema()->Count(), 0);
}
