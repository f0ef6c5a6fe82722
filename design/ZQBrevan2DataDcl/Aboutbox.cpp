/*
 * Builds the About box in code and keeps one shared instance. GetAboutBox creates the form when
 * there is none, fills in the product texts and returns it through the global AboutBox. Closing or
 * destroying that form clears the global, so the next call builds a new one.
 */
#include "design/ZQBrevan2DataDcl/Aboutbox.h"

#include "controls/Zqcommonvcl.h"
#include "design/ZQBrevan2DataDcl/Zqgrideditors.h"
#include "platform/Graphics.h"

TAboutBox* AboutBox = nullptr;

void TProgramIcon::Paint()
{
    TCanvas* c = Canvas();
    FillRect(c, Rect(0, 0, Width(), Height()), clWhite);
    // A grid of three by three cells with a blue head row and a red pivot column.
    const int cell = std::max(4, (std::min(Width(), Height()) - 4) / 3);
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col) {
            // Each box stops one pixel short of its cell, which leaves a white line between
            // neighbours. At 66 by 66 a cell is (66 - 4) / 3 = 20 wide, so the first box runs from
            // 2 to 21 and the next starts at 22.
            const TRect box = Rect(2 + col * cell, 2 + r * cell, 2 + (col + 1) * cell - 1, 2 + (r + 1) * cell - 1);
            FillRect(c, box, r == 0 ? clNavy : col == 1 ? TColor(0x00C0C0FF) : clSilver);
        }
}

TAboutBox::TAboutBox() : TForm(nullptr)
{
    BeginLoading();
    SetName("AboutBox");
    SetCaption("About");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(331);
    SetClientHeight(201);
    ProgramIcon = new TProgramIcon(this);
    ProgramIcon->SetParent(this);
    ProgramIcon->SetBounds(16, 16, 66, 66);
    auto label = [this](int x, int y) {
        auto* t = new TCaptionText(this);
        t->SetParent(this);
        t->SetBounds(x, y, 327 - x, 18);
        return t;
    };
    ProductName = label(96, 26);
    Version = label(96, 52);
    Copyright = label(8, 100);
    Comments = label(8, 124);
    OKButton = new TButton(this);
    OKButton->SetParent(this);
    OKButton->SetBounds(128, 162, 75, 25);
    OKButton->SetCaption("OK");
    OKButton->SetDefault(true);
    OKButton->SetModalResult(mrOk);
    OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
    EndLoading();
}

TAboutBox::~TAboutBox()
{
    // A form that is not the shared one must leave the global alone.
    if (AboutBox == this)
        AboutBox = nullptr;
}

void TAboutBox::FormClose(TObject*, TCloseAction& Action)
{
    // caFree has the form released after closing, so the global is cleared at once; otherwise
    // GetAboutBox could hand out a form about to go.
    Action = caFree;
    AboutBox = nullptr;
}

TAboutBox* GetAboutBox()
{
    if (!AboutBox) {
        AboutBox = new TAboutBox();
        AboutBox->ProductName->SetCaption(ZQBrevan2::ZQProductName);
        AboutBox->Version->SetCaption(ZQBrevan2::ZQVersion);
        AboutBox->Copyright->SetCaption(ZQBrevan2::ZQCopyright);
        AboutBox->Comments->SetCaption(ZQBrevan2::ZQComments);
    }
    return AboutBox;
}
