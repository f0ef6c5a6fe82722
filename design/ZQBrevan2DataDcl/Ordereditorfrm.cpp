#include "design/ZQBrevan2DataDcl/Ordereditorfrm.h"

#include "design/ZQBrevan2DataDcl/Zqgrideditors.h"
#include "platform/Dialogs.h"
#include "platform/Graphics.h"

#include <algorithm>

TfrmOrderEditor* frmOrderEditor = nullptr;

TRect TOrderPreview::PivotCell(int Row) const
{
    const int x = 1 + ColPairCount * (ColWidth + 1);
    const int y = HeadHeight + 2 + Row * (BodyHeight + 1);
    return Rect(x, y, x + ColWidth, y + BodyHeight);
}

void TOrderPreview::Paint()
{
    TCanvas* c = Canvas();
    FillRect(c, Rect(0, 0, Width(), Height()), clWhite);
    const int cols = 2 * ColPairCount + 1, pivot = ColPairCount;
    // Sample rows: high 1, open 2, low 3, current 4.
    static const char* marks[] = {"", "H", "O", "L", ""};
    static const TColor colours[] = {clBlack, clBlue, clGreen, clRed, clBlack};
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
            FillRect(c, cell, i == pivot ? (r == 4 ? TColor(0x00C0FFFF) : r >= 1 && r <= 3 ? TColor(0x00E0F0E0) : TColor(0x00F0F0F0)) : clWindow);
            if (i == pivot && marks[r][0]) {
                c->Font()->SetColor(colours[r]);
                c->Brush()->SetStyle(bsClear);
                c->TextOut(cell.Right - 10, cell.Top + 2, marks[r]);
                c->Brush()->SetStyle(bsSolid);
                c->Font()->SetColor(clBlack);
            }
        }
        x += ColWidth + 1;
    }
    DrawMarkers(c);
}

void TOrderPreview::DrawMarkers(TCanvas* c)
{
    // The average-price circle on row 2; the profit-taking bar runs up from it to the top
    // of row 0 and the stop-loss bar down from it to the bottom of row 4.
    const int d = MarkerDiameter, margin = 2;
    const TRect p = PivotCell(2);
    const int cx = p.Left + margin, cy = p.Top + (p.Bottom - p.Top - d) / 2;
    c->Brush()->SetColor(clFuchsia);
    c->Pen()->SetColor(clFuchsia);
    c->Ellipse(cx, cy, cx + d, cy + d);
    const int x0 = p.Left + d / 2 + margin - 1;
    const int top = PivotCell(0).Top, bottom = PivotCell(4).Bottom;
    FillRect(c, Rect(x0, top, x0 + 2, cy - 2), clRed);
    FillRect(c, Rect(x0 - 2, top, x0 + 3, top + 2), clRed);
    FillRect(c, Rect(x0, cy + d + 2, x0 + 2, bottom), clBlue);
    FillRect(c, Rect(x0 - 2, bottom - 2, x0 + 3, bottom), clBlue);
    c->Brush()->SetColor(clWhite);
    c->Pen()->SetColor(clBlack);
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
    // The field holds 1 to 5 pairs, as a spin field would; a text that is no number keeps
    // the last count.
    if (n == 0 && edtColPairCount->Text().find_first_not_of("0") != std::string::npos)
        n = Preview->ColPairCount;
    n = std::clamp(n, 1, 5);
    edtColPairCount->SetText(std::to_string(n));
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
    // Every verb index opens the editor.
    (void)Index;
    auto* grid = dynamic_cast<TZQOrderGrid*>(Component());
    if (!grid)
        return;
    TfrmOrderEditor form(grid, Designer());
    frmOrderEditor = &form;
    struct TClear {
        ~TClear() { frmOrderEditor = nullptr; }
    } clear;
    form.ShowModal();
}
