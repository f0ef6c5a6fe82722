// The merge grid editor's column panel, on a placed merge grid.
#include "design/tests/DesignFixture.h"

#include "controls/Zqcolorbutton.h"
#include "core/Zqcommon/Packet.h"
#include "core/Zqdataset/Query.h"
#include "core/Zqdataset/Real.h"
#include "design/ZQBrevan2DataDcl/_fmzqgrideditor.h"

using namespace DesignIntf;
using namespace designtest;

TEST_F(DesignTest, MergeGridEditorSetsTheSelectedColumnsAndKeepsThemInTheForm)
{
    auto* grid = static_cast<TZQGrid*>(Designer->PlaceComponent("TZQGrid"));
    const int modified = Designer->ModifiedCount();
    std::map<std::string, std::string> values;
    TDialogService::SetAnswer([&](const TDialogRequest& r) {
        Messages.push_back(r.Text);
        if (r.Value && values.count(r.Kind))
            *r.Value = values[r.Kind];
        return r.Kind == "MessageBox" ? int(IDYES) : int(mrOk);
    });
    auto last = [&] { return Messages.empty() ? std::string() : Messages.back(); };
    User.At(30, [&] {
        auto* f = static_cast<TfmZQGridEditor*>(fmZQGridEditor);
        EXPECT_FALSE(f->ZQCbGroup->Enabled());
        // Columns 4 back to 2, from a data row: the titles go to the last fixed row.
        f->SelectCells(4, 1, 2, 1);
        EXPECT_EQ(f->SelectedColumn(), 4);
        EXPECT_EQ(f->PnSelect->Caption(), "선택 열 번호: 4");
        EXPECT_EQ(f->TitleRow(), 0);
        Type(f->ZQEdtCaption, "현재가");
        Pick(f->ZQCbGroup, 1);
        EXPECT_TRUE(f->ZQCbPreCalc->Visible() && f->ZQEdtDefValue->Visible() && f->ZQEdtFormat->Visible());
        Pick(f->ZQCbAlignment, 1);
        Pick(f->ZQCbPreCalc, 2);
        Type(f->ZQEdtWidth, "80");
        Tick(f->ZQChkFixed, true);
        values["FontDialog"] = "굴림;-14;255;2";
        f->ZQClBtnFontClick(nullptr);
        for (int c = 2; c <= 4; ++c) {
            const TZQGridColumn& col = f->Grid()->Column(c);
            EXPECT_EQ(col.Title(0), "현재가") << c;
            EXPECT_EQ(col.Info.CellType, 1);
            EXPECT_EQ(col.Info.Format, "#,##0.00");
            EXPECT_EQ(col.Info.Alignment, 1);
            EXPECT_EQ(col.Info.PreCalcType, 2);
            EXPECT_TRUE(col.Fixed);
            EXPECT_TRUE(col.Font->Style().Contains(fsItalic));
            EXPECT_EQ(f->Grid()->ColWidths(c), 80);
        }
        EXPECT_EQ(f->Grid()->Column(1), TZQGridColumn{});
        Pick(f->ZQCbGroup, 2);
        EXPECT_TRUE(f->ZQEdtFormat->Visible());
        EXPECT_FALSE(f->ZQCbPreCalc->Visible() || f->ZQCbSignType->Visible() || f->ZQEdtDefValue->Visible());
        Pick(f->ZQCbGroup, 1);

        // Widths that are no number or out of range are refused.
        for (auto [typed, why] : {std::pair{"", "'' is not a valid integer value"},
                                  {"8x", "'8x' is not a valid integer value"},
                                  {"0", "값의 범위가 올바르지 않습니다: 0"}}) {
            Type(f->ZQEdtWidth, typed);
            EXPECT_EQ(last(), why);
            EXPECT_EQ(f->ZQEdtWidth->Text(), "80");
        }

        // The base texts of the colour kinds, and the base column.
        EXPECT_EQ(f->ZQEdtDefValue->Text(), "(NULL)");
        Pick(f->ZQCbColorType, 1);
        EXPECT_EQ(f->ZQEdtDefValue->Text(), "(기준 값 없음)");
        Pick(f->ZQCbColorType, 2);
        EXPECT_EQ(f->ZQEdtDefValue->Text(), "(없음)");
        Pick(f->ZQCbColorType, 3);
        EXPECT_EQ(f->ZQEdtDefValue->Text(), "(Column 없음)");
        values["InputQuery"] = " 1 ";
        f->ZQEdtDefValueDblClick(nullptr);
        EXPECT_EQ(f->Grid()->Column(3).Info.DefCol, 1);
        EXPECT_EQ(f->ZQEdtDefValue->Text(), "(1 열)");
        EXPECT_EQ(f->BaseCellText, " 1 ,0");
        values.erase("InputQuery");   // the kept text, accepted again, is no column
        f->ZQEdtDefValueDblClick(nullptr);
        EXPECT_EQ(last(), "' 1 ,0' is not a valid integer value");
        values["InputQuery"] = "9";
        f->ZQEdtDefValueDblClick(nullptr);
        EXPECT_EQ(last(), "값의 범위가 올바르지 않습니다: 9");
        EXPECT_EQ(f->Grid()->Column(3).Info.DefCol, 1);

        // A title in the second of two fixed rows; none without fixed rows.
        Type(f->ZQEdtFixedRows, "2");
        f->SelectCells(2, 1, 2, 1);
        EXPECT_EQ(f->TitleRow(), 1);
        EXPECT_EQ(f->ZQEdtCaption->Text(), "");
        Type(f->ZQEdtCaption, "매도");
        EXPECT_EQ(f->Grid()->Column(2).Title(1), "매도");
        Type(f->ZQEdtFixedRows, "0");
        f->SelectCells(3, 0, 3, 0);
        EXPECT_EQ(f->TitleRow(), -1);
        Type(f->ZQEdtCaption, "x");
        EXPECT_EQ(last(), "The grid has no fixed row to hold a title");
        Type(f->ZQEdtFixedRows, "1");
        Type(f->ZQEdtFixedCols, "2");
        Type(f->ZQEdtFixedCols, "8");
        EXPECT_EQ(last(), "값의 범위가 올바르지 않습니다: 8");
        EXPECT_EQ(f->ZQEdtFixedCols->Text(), "2");
        values["ColorDialog"] = std::to_string(RGB(240, 240, 255));
        f->ZQClBtnClick(f->ZQClBtnColor);
        EXPECT_EQ(f->WorkCopy->Color(), RGB(240, 240, 255));
        EXPECT_EQ(grid->Column(2), TZQGridColumn{}) << "the component changed before OK";
        f->SelectCells(3, 1, 4, 1);
        f->SaveScreenshot(Shot("TfmZQGridEditor-Columns"));
        f->BtnOkClick(nullptr);
    });
    Designer->EditorOf(grid)->Edit();
    EXPECT_EQ(Designer->ModifiedCount(), modified + 1);
    EXPECT_EQ(grid->Column(4).Title(0), "현재가");
    EXPECT_EQ(grid->Column(2).Title(1), "매도");
    EXPECT_EQ(grid->ColWidths(3), 80);
    EXPECT_EQ(grid->Color(), RGB(240, 240, 255));
    EXPECT_EQ(grid->FixedCols(), 2);
    const std::string text = WriteFormText(Designer->Form());
    EXPECT_NE(text.find("ColumnList = "), std::string::npos) << text;
    EXPECT_NE(text.find("ColWidthList = "), std::string::npos) << text;
    EXPECT_EQ(RoundTrip(), text);
}

TEST_F(DesignTest, MergeGridEditorBindsColumnsToTheBodyFieldsOfItsQuery)
{
    auto* grid = static_cast<TZQGrid*>(Designer->PlaceComponent("TZQGrid"));
    auto* query = static_cast<TZQQuery*>(Designer->PlaceComponent("TZQQuery"));
    query->SetBodySchema("CODE;INT;4;True;;\r\nPRICE;DOUBLE;8;True;;\r\n");
    grid->SetZQQuery(query);
    User.At(30, [&] {
        auto* f = static_cast<TfmZQGridEditor*>(fmZQGridEditor);
        ASSERT_EQ(f->ZQLvField->Items()->Count(), 3);
        EXPECT_EQ(f->ZQLvField->Items()->Strings(2).rfind("PRICE", 0), 0u);
        EXPECT_EQ(f->ZQLvFieldInfoTip(0), "");
        EXPECT_EQ(f->ZQLvFieldInfoTip(1), query->BodySet()->FieldInfos()->GetFieldInfos(0)->Title());
        EXPECT_EQ(f->WorkCopy->RowCount(), 2) << "the fixed row and the query's row";
        EXPECT_EQ(f->BindingText(1, 1), "(없음)");
        EXPECT_EQ(f->BindingText(1, 0), "") << "the fixed rows are left to the grid";
        f->SelectCells(1, 1, 2, 1);
        f->ZQLvField->SetItemIndex(2);
        f->BtnFieldClick(nullptr);
        EXPECT_EQ(f->Grid()->Column(2).Info.FieldValue, 1);
        EXPECT_EQ(f->BindingText(2, 1), "PRICE");
        Pick(f->ZQCbGroup, 1);
        Pick(f->ZQCbColorType, 2);
        EXPECT_EQ(f->ZQEdtDefValue->Text(), "(없음)");
        f->ZQLvField->SetItemIndex(1);
        f->SetActiveControl(f->ZQEdtDefValue);
        f->ZQLvFieldDblClick(nullptr);
        EXPECT_EQ(f->Grid()->Column(1).Info.FieldBase, 0);
        EXPECT_EQ(f->ZQEdtDefValue->Text(), "[CODE]");
        f->Grid()->Column(1).Info.FieldBase = 7;
        EXPECT_EQ(f->GetBaseText(1, 1), "(Idx range error)");
        f->Grid()->Column(1).Info.FieldBase = 0;
        f->SelectCells(2, 1, 2, 1);
        f->BtnFieldCancelClick(nullptr);
        EXPECT_EQ(f->Grid()->Column(2).Info.FieldValue, -1);
        f->SelectCells(1, 1, 1, 1);
        f->ZQLvField->SetItemIndex(2);
        f->BtnFieldClick(nullptr);
        f->SaveScreenshot(Shot("TfmZQGridEditor-Fields"));
        f->BtnOkClick(nullptr);
    });
    Designer->EditorOf(grid)->Edit();
    EXPECT_EQ(grid->Column(1).Info.FieldValue, 1);
    EXPECT_EQ(grid->Column(1).Info.FieldBase, 0);
    EXPECT_EQ(grid->Column(2).Info.FieldValue, -1);
    const std::string text = WriteFormText(Designer->Form());
    EXPECT_NE(text.find("ZQQuery = ZQQuery1"), std::string::npos) << text;
    EXPECT_EQ(text.find("ZQRealList"), std::string::npos) << "an empty list is not written";
    EXPECT_EQ(RoundTrip(), text);
    delete query;
    EXPECT_EQ(grid->ZQQuery(), nullptr);
}

TEST_F(DesignTest, MergeGridEditorLinksColumnsToTheFieldsOfEachRealTimeComponent)
{
    auto* grid = static_cast<TZQGrid*>(Designer->PlaceComponent("TZQGrid"));
    auto* real1 = static_cast<TZQReal*>(Designer->PlaceComponent("TZQReal"));
    auto* real2 = static_cast<TZQReal*>(Designer->PlaceComponent("TZQReal"));
    real1->SetTR(ZQCommon::REAL_S1);
    real1->SetBodySchema("CODE;INT;4;True;;\r\nPRICE;DOUBLE;8;True;;\r\nVOLUME;DOUBLE;8;True;;\r\n");
    real2->SetTR(ZQCommon::REAL_F1);
    real2->SetBodySchema("A;INT;4;True;;\r\nB;INT;4;True;;\r\n");
    grid->ZQRealList()->Add(real1);
    grid->ZQRealList()->Add();   // an entry without a component
    grid->ZQRealList()->Add(real2);
    grid->SetRowCount(8);        // one fixed row and seven data rows
    grid->SetRowHeights(6, 33);  // on a row the editor does not show
    const int modified = Designer->ModifiedCount();

    // Cancel: the link set while editing never reaches the component.
    User.At(30, [&] {
        auto* f = static_cast<TfmZQGridEditor*>(fmZQGridEditor);
        f->ZQTabDataSetChange(1);
        f->SelectCells(1, 1, 1, 1);
        f->ZQLvField->SetItemIndex(1);
        f->BtnFieldClick(nullptr);
        EXPECT_TRUE(f->Grid()->Column(1).Links.HasItem(1, 0, ZQCommon::REAL_S1));
        f->BtnCancelClick(nullptr);
    });
    Designer->EditorOf(grid)->Edit();
    EXPECT_EQ(grid->Column(1).Links.Count(), 0);
    EXPECT_EQ(grid->RowCount(), 8);
    EXPECT_EQ(Designer->ModifiedCount(), modified);

    User.At(30, [&] {
        auto* f = static_cast<TfmZQGridEditor*>(fmZQGridEditor);
        // The fixed row, the query's row and one row per entry of the list.
        EXPECT_EQ(f->WorkCopy->RowCount(), 5);
        EXPECT_EQ(f->DataRowCount(), 7);
        ASSERT_EQ(f->LvZQReal->Items()->Count(), 3);
        EXPECT_EQ(f->LvZQReal->Items()->Strings(0), "ZQReal1  REAL_S1");
        EXPECT_EQ(f->LvZQReal->Items()->Strings(1), "(NULL)");
        EXPECT_EQ(f->LvZQReal->Items()->Objects(2), real2);
        EXPECT_FALSE(f->LvZQReal->Visible());
        EXPECT_TRUE(f->ZQTabDataSet->ChangePage(1)) << "a click on the tab";
        EXPECT_EQ(f->TabIndex(), 1);
        EXPECT_TRUE(f->LvZQReal->Visible());
        EXPECT_EQ(f->LvZQReal->ItemIndex(), 0) << "the first component is chosen";
        ASSERT_EQ(f->ZQLvField->Items()->Count(), 4);
        EXPECT_EQ(f->ZQLvFieldInfoTip(3), real1->BodySet()->FieldInfos()->GetFieldInfos(2)->Title());

        // Value and base fields of the first component on columns 1 and 2.
        f->SelectCells(1, 1, 2, 1);
        f->ZQLvField->SetItemIndex(2);
        f->BtnFieldClick(nullptr);
        EXPECT_EQ(f->BindingText(1, 2), "PRICE");
        EXPECT_EQ(f->BindingText(2, 2), "PRICE");
        EXPECT_EQ(f->BindingText(1, 1), "(없음)") << "the query's row";
        EXPECT_EQ(f->BindingText(1, 4), "(없음)") << "the second component's row";
        Pick(f->ZQCbGroup, 1);
        Pick(f->ZQCbColorType, 2);
        EXPECT_EQ(f->ZQEdtDefValue->Text(), "(연결 끊김)");
        f->ZQLvField->SetItemIndex(3);
        f->BtnBaseClick(nullptr);
        EXPECT_EQ(f->ZQEdtDefValue->Text(), "[VOLUME]");
        f->Grid()->Column(1).Links.GetItem(1, 0, ZQCommon::REAL_S1).FieldBase = 9;
        EXPECT_EQ(f->GetBaseText(1, 1), "(Idx range error)");
        f->Grid()->Column(1).Links.GetItem(1, 0, ZQCommon::REAL_S1).FieldBase = 2;

        // The entry without a component: no fields, nothing stored.
        f->LvZQReal->SetItemIndex(1);
        f->LvZQRealChange(f->LvZQReal);
        EXPECT_EQ(f->ZQLvField->Items()->Count(), 1);
        EXPECT_EQ(f->ZQEdtDefValue->Text(), "(ZQReal 끊김)");
        f->ZQLvField->SetItemIndex(0);
        f->BtnFieldClick(nullptr);
        EXPECT_EQ(f->Grid()->Column(1).Links.Count(), 1);

        // The second component: its own links, by its TR kind.
        f->LvZQReal->SetItemIndex(2);
        f->LvZQRealChange(f->LvZQReal);
        ASSERT_EQ(f->ZQLvField->Items()->Count(), 3);
        EXPECT_EQ(f->ZQEdtDefValue->Text(), "(없음)") << "no link for this kind yet";
        f->ZQLvField->SetItemIndex(1);
        f->BtnFieldClick(nullptr);
        EXPECT_EQ(f->BindingText(2, 4), "A");
        EXPECT_EQ(f->BindingText(2, 2), "PRICE");

        // "(없음)" on a link with a value field clears the field; again, it deletes the link.
        f->LvZQReal->SetItemIndex(0);
        f->LvZQRealChange(f->LvZQReal);
        f->SelectCells(2, 1, 2, 1);
        f->BtnFieldCancelClick(nullptr);
        ASSERT_TRUE(f->Grid()->Column(2).Links.HasItem(2, 0, ZQCommon::REAL_S1));
        EXPECT_EQ(f->Grid()->Column(2).Links.GetItem(2, 0, ZQCommon::REAL_S1).FieldValue, -1);
        EXPECT_EQ(f->BindingText(2, 2), "(없음)");
        f->BtnFieldCancelClick(nullptr);
        EXPECT_FALSE(f->Grid()->Column(2).Links.HasItem(2, 0, ZQCommon::REAL_S1));

        // Back on the query's tab the list hides and the query's fields are shown.
        f->ZQTabDataSetChange(0);
        EXPECT_FALSE(f->LvZQReal->Visible());
        EXPECT_EQ(f->ZQLvField->Items()->Count(), 1) << "the grid has no query";
        EXPECT_EQ(f->ZQEdtDefValue->Text(), "(없음)");
        f->ZQTabDataSetChange(1);

        // Two fixed rows: still one row each for the query and the components; the
        // component keeps its seven data rows.
        Type(f->ZQEdtFixedRows, "2");
        EXPECT_EQ(f->WorkCopy->RowCount(), 6);
        EXPECT_EQ(f->BindingText(1, 3), "PRICE");
        EXPECT_EQ(f->BindingText(1, 1), "");
        f->BtnApplyClick(nullptr);
        EXPECT_EQ(grid->RowCount(), 9);
        EXPECT_EQ(grid->FixedRows(), 2);
        EXPECT_EQ(f->WorkCopy->RowCount(), 6) << "the editor keeps its rows after Apply";
        f->SelectCells(1, 2, 2, 2);
        f->SaveScreenshot(Shot("TfmZQGridEditor-Real"));
        f->BtnOkClick(nullptr);
    });
    Designer->EditorOf(grid)->Edit();
    EXPECT_EQ(Designer->ModifiedCount(), modified + 2);
    EXPECT_EQ(grid->RowCount(), 9);
    EXPECT_EQ(grid->RowHeights(6), 33) << "the editor sets no row heights";
    const TZQFieldLinks& links1 = grid->Column(1).Links;
    ASSERT_TRUE(links1.HasItem(1, 0, ZQCommon::REAL_S1));
    EXPECT_EQ(*links1.Find(1, 0, ZQCommon::REAL_S1), (TZQFieldLink{1, 2}));
    EXPECT_EQ(*links1.Find(1, 0, ZQCommon::REAL_F1), (TZQFieldLink{0, -1}));
    EXPECT_EQ(grid->Column(2).Links.Count(), 1);

    const std::string text = WriteFormText(Designer->Form());
    EXPECT_NE(text.find("ZQRealList.Item0.ZQReal = ZQReal1"), std::string::npos) << text;
    EXPECT_NE(text.find("ZQRealList.Item2.ZQReal = ZQReal2"), std::string::npos) << text;
    EXPECT_NE(text.find("FieldLinkList = "), std::string::npos) << text;
    EXPECT_EQ(RoundTrip(), text);
    delete real1;
    EXPECT_EQ(grid->ZQRealList()->Items(0)->ZQReal(), nullptr);
    EXPECT_EQ(grid->ZQRealList()->Items(2)->ZQReal(), real2);
}

TEST_F(DesignTest, MergeGridRefusesFieldLinksItCannotHold)
{
    TZQGrid grid(nullptr);
    grid.SetFieldLinkText("1,0,2,3,-1;4,0,5,0,1");
    EXPECT_EQ(grid.Column(4).Links.Find(4, 0, 5)->FieldBase, 1);
    for (const char* bad : {"5,0,2,3,-1", "1,0,2,3", "1,0,2,3,-1x", "1,0,-2,3,-1", "1,0,2,-5,0", "a"})
        EXPECT_THROW(grid.SetFieldLinkText(bad), EInvalidOperation) << bad;
    EXPECT_EQ(grid.FieldLinkText(), "1,0,2,3,-1;4,0,5,0,1") << "a refused text changes nothing";
}
