/*
 * Builds and runs a small borderless message window. A client-aligned face control paints the
 * background and icon through PaintFace, and the labels are its children, so they appear above the
 * pictures. SetStyle and SetIcon copy a picture out of the image lists and ask the face to
 * repaint. Nothing here starts the hide timer; once the user of the window enables it, its tick
 * plays the closing animation in a loop that keeps processing messages.
 */
#include "app/Zqpopmessage.h"

#include "controls/Zqlabel.h"
#include "platform/Clock.h"
#include "platform/ExtCtrls.h"
#include "platform/Graphics.h"
#include "platform/ImgList.h"

namespace {

class TPopFace : public TCustomControl {
public:
    explicit TPopFace(TZQPopMessage* AOwner) : TCustomControl(AOwner), FOwner(AOwner) {}
    std::string ClassName() const override { return "TPopFace"; }

protected:
    void Paint() override { FOwner->PaintFace(Canvas()); }

private:
    TZQPopMessage* FOwner;
};

TZQLabel* NewLabel(TZQPopMessage* Owner, TWinControl* Parent, const char* Name, int L, int T, int W, int H, const std::string& Text)
{
    auto* Lb = new TZQLabel(Owner);
    Lb->SetName(Name);
    Lb->SetParent(Parent);
    Lb->SetBounds(L, T, W, H);
    Lb->SetCaption(Text);
    Lb->SetBorderStyle(ZQBrevan2::bsNone);
    Lb->SetTransparent(true);
    return Lb;
}

} // namespace

TZQPopMessage::TZQPopMessage(TComponent* AOwner) : TForm(AOwner)
{
    BeginLoading();
    SetName("ZQPopMessage");
    SetBorderStyle(bsNone);
    SetFormStyle(fsStayOnTop);
    SetBounds(0, 0, FormWidth, FormHeight);
    SetColor(RGB(250, 250, 235));
    auto* F = new TPopFace(this);
    F->SetName("Face");
    F->SetParent(this);
    F->SetAlign(alClient);
    FFace = F;
    ImgListStyles = new TImageList(this);
    ImgListStyles->SetName("ImgListStyles");
    // Background pictures have the size of the whole form, because PaintFace draws them at 0,0
    // without scaling.
    ImgListStyles->SetWidth(FormWidth);
    ImgListStyles->SetHeight(FormHeight);
    ImgListIcon = new TImageList(this);
    ImgListIcon->SetName("ImgListIcon");
    ImgListIcon->SetWidth(32);
    ImgListIcon->SetHeight(32);
    // The icon is 32 wide and drawn at 8, so it ends at 40 and the texts start at 48. The title
    // ends at 188, clear of the close mark at 211 - 14 = 197.
    LbTitle = NewLabel(this, F, "LbTitle", 48, 8, 140, 16, "");
    LbTitle->Font()->SetStyle({fsBold});
    LbMessage = NewLabel(this, F, "LbMessage", 48, 28, 156, 80, "");
    LbMessage->SetWordWrap(true);
    LbClose = NewLabel(this, F, "LbClose", FormWidth - 14, 2, 10, 14, "x");
    LbClose->OnClick = [this](TObject* S) { LbCloseClick(S); };
    TmHide = new TTimer(this);
    TmHide->SetName("TmHide");
    TmHide->SetEnabled(false);
    TmHide->SetInterval(2000);
    TmHide->OnTimer = [this](TObject* S) { TmHideTimer(S); };
    EndLoading();
}

// Defined here because the header only forward-declares TBitmap, and destroying the unique_ptr
// members needs the full type.
TZQPopMessage::~TZQPopMessage() = default;

void TZQPopMessage::SetStyle(int Value)
{
    FStyle = Value;
    auto B = std::make_unique<TBitmap>();
    // The new bitmap replaces the old one only when the list delivered a picture; otherwise the
    // previous background stays.
    if (ImgListStyles->GetBitmap(Value, B.get())) {
        FBackground = std::move(B);
        FFace->Invalidate();
    }
}

void TZQPopMessage::SetIcon(int Value)
{
    FIcon = Value;
    auto B = std::make_unique<TBitmap>();
    if (ImgListIcon->GetBitmap(Value, B.get())) {
        FIconPicture = std::move(B);
        FFace->Invalidate();
    }
}

void TZQPopMessage::PaintFace(TCanvas* C)
{
    if (FBackground) {
        C->Draw(0, 0, FBackground.get());
    } else {
        C->Brush()->SetColor(Color());
        C->FillRect(ClientRect());
        C->Pen()->SetColor(RGB(140, 140, 120));
        C->Rectangle(ClientRect());
    }
    if (FIconPicture) {
        FIconPicture->SetTransparent(true);
        C->Draw(8, 8, FIconPicture.get());
    }
}

void TZQPopMessage::LbCloseClick(TObject*) { Hide(); }

void TZQPopMessage::TmHideTimer(TObject*)
{
    // A tick that arrives while the timer is off is ignored.
    if (!TmHide->Enabled())
        return;
    // Turned off before the animation, since its message processing could deliver another tick and
    // start a second loop inside the first.
    TmHide->SetEnabled(false);
    // Messages handled during a pause may destroy this window. Pause then gives false, and the
    // method must return without touching a member again.
    auto Life = LifeToken();
    auto Pause = [&] {
        Clock().Sleep(1);
        Application->ProcessMessages();
        return !Life.expired();
    };
    if (Tag() == 0) {
        // 51 steps, from 250 down to 0; the loop leaves FAlpha at -5, which the end of the method
        // sets back to 255.
        for (FAlpha = 250; FAlpha >= 0; FAlpha -= 5) {
            Invalidate();
            if (!Pause())
                return;
        }
    } else if (Tag() == 1) {
        // Moves one pixel per step: from a top of 652 to the default 768 takes 116 steps. A window
        // already at or below ScreenHeight does not move.
        for (int Y = Top(); Y < ScreenHeight; ++Y) {
            SetTop(Y + 1);
            if (!Pause())
                return;
        }
    }
    Hide();
    FAlpha = 255;
}
