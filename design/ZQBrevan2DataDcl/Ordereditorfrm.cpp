#include "design/ZQBrevan2DataDcl/Ordereditorfrm.h"

#include "design/ZQBrevan2DataDcl/Zqgrideditors.h"
#include "platform/Dialogs.h"
#include "platform/Graphics.h"

TfrmOrderEditor* frmOrderEditor = nullptr;

void TOrderPreview::Paint()
{
    TCanvas* c = Canvas();
    FillRect(c, Rect(0, 0, Width(), Height()), clWhite);
    const int cols = 2 * ColPairCount + 1, pivot = ColPairCount;
    int x = 1;
    for (int i = 0; i < cols; ++i) {
        const TRect head = Rect(x, 1, x + ColWidth, HeadHeight + 1);
        FillRect(c, head, clBtnFace);
        c->Brush()->SetStyle(bsClear);
        c->TextOut(head.Left + 4, head.Top + 3, i == pivot ? "호가" : i < pivot ? "매도" : "매수");
        c->Brush()->SetStyle(bsSolid);
        for (int r = 0; r < 5; ++r) {
            const int y = HeadHeight + 2 + r * (BodyHeight + 1);
            const TRect cell = Rect(x, y, x + ColWidth, y + BodyHeight);
            FillRect(c, cell, i == pivot ? (r == 2 ? TColor(0x00C0FFFF) : TColor(0x00F0F0F0)) : clWindow);
            if (i == pivot) {
                // The open, high and low markers of the pivot column's sample rows.
                static const char* marks[] = {"H", "", "O", "", "L"};
                static const TColor colours[] = {clBlue, clBlack, clGreen, clBlack, clRed};
                c->Font()->SetColor(colours[r]);
                c->Brush()->SetStyle(bsClear);
                c->TextOut(cell.Right - 10, cell.Top + 2, marks[r]);
                c->Brush()->SetStyle(bsSolid);
                c->Font()->SetColor(clBlack);
            }
        }
        x += ColWidth + 1;
    }
}

TfrmOrderEditor::TfrmOrderEditor(TZQOrderGrid* AGrid, DesignIntf::IDesigner* ADesigner)
    : TForm(nullptr), FGrid(AGrid), FDesigner(ADesigner)
{
    SetName("frmOrderEditor");
    SetCaption("Order Editor - " + AGrid->Name());
    SetBounds(0, 0, 720, 300);
    Preview = new TOrderPreview(this);
    Preview->SetParent(this);
    Preview->ColPairCount = AGrid->ColPairCount();
    Preview->ColWidth = AGrid->DefaultColWidth();
    Preview->SetBounds(8, 8, 704, 130);
    edtColPairCount = new TEdit(this);
    edtColPairCount->SetParent(this);
    edtColPairCount->SetBounds(8, 150, 60, 22);
    edtColPairCount->SetText(std::to_string(Preview->ColPairCount));
    auto button = [this](const char* text, int x, int y) {
        auto* b = new TButton(this);
        b->SetParent(this);
        b->SetBounds(x, y, 90, 26);
        b->SetCaption(text);
        return b;
    };
    btnApplyGrid = button("그리드 설정", 76, 148);
    btnApplyGrid->OnClick = [this](TObject* s) { btnApplyGridClick(s); };
    btnOK = button("OK", 520, 264);
    btnOK->OnClick = [this](TObject* s) { btnOKClick(s); };
    btnCancel = button("Cancel", 616, 264);
    btnCancel->SetModalResult(mrCancel);
}

void TfrmOrderEditor::btnApplyGridClick(TObject*)
{
    int n = 0;
    try {
        n = std::stoi(edtColPairCount->Text());
    } catch (const std::exception&) {
        n = 0;
    }
    if (n < 1 || n > 20) {
        LastError = "컬럼 쌍의 수는 1에서 20 사이여야 합니다.";
        ShowMessage(LastError);
        edtColPairCount->SetText(std::to_string(Preview->ColPairCount));
        return;
    }
    Preview->ColPairCount = n;
    Preview->Invalidate();
}

void TfrmOrderEditor::btnOKClick(TObject*)
{
    FGrid->SetColPairCount(Preview->ColPairCount);
    FGrid->SetBounds(FGrid->Left(), FGrid->Top(), FGrid->ColCount() * (FGrid->DefaultColWidth() + 1) + 1,
                     FGrid->Height());
    if (FDesigner)
        FDesigner->Modified();
    SetModalResult(mrOk);
}

void TZQOrderGridEditor::ExecuteVerb(int Index)
{
    auto* grid = dynamic_cast<TZQOrderGrid*>(Component());
    if (Index != 0 || !grid)
        return;
    TfrmOrderEditor form(grid, Designer());
    frmOrderEditor = &form;
    struct TClear {
        ~TClear() { frmOrderEditor = nullptr; }
    } clear;
    form.ShowModal();
}
