/*
 * Measures and paints caption labels, the second class adding a picture and a flat border. Text,
 * font, word wrap and AutoSize changes lead to AdjustBounds, which fits the control to its caption
 * unless it is loading or AutoSize is off. Alignment and layout changes only repaint. Painting and
 * the measuring for vertical layout share DoDrawText, so both use the same flags, while
 * AdjustBounds measures on a small bitmap of its own.
 */
#include "controls/Zqlabel.h"

// ---------------------------------------------------------------- TZQCustomLabel

TZQCustomLabel::TZQCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner)
{
    FAlignment = taLeftJustify;
    FLayout = tlTop;
    FWordWrap = false;
    FTransparentSet = false;
    ControlStyle() << csOpaque << csReplicatable;
    // The qualified call bypasses the override in this class, which would go on to measure the
    // text; the fixed starting size follows instead.
    TControl::SetAutoSize(true);
    SetBounds(Left(), Top(), 83, 21);
}

void TZQCustomLabel::Loaded()
{
    TGraphicControl::Loaded();
    // AdjustBounds does nothing while loading, so the fit is made up for here, after the base has
    // finished.
    AdjustBounds();
}

void TZQCustomLabel::WndProc(TMessage& Message)
{
    switch (Message.Msg) {
    case CM_TEXTCHANGED:
        Invalidate();
        AdjustBounds();
        return TGraphicControl::WndProc(Message);
    case CM_FONTCHANGED:
        TGraphicControl::WndProc(Message);
        AdjustBounds();
        return;
    default:
        // The base raises OnMouseEnter and OnMouseLeave after its own handling.
        return TGraphicControl::WndProc(Message);
    }
}

void TZQCustomLabel::SetAlignment(TAlignment Value)
{
    if (FAlignment == Value)
        return;
    FAlignment = Value;
    Invalidate();
}

void TZQCustomLabel::SetLayout(TTextLayout Value)
{
    if (FLayout == Value)
        return;
    FLayout = Value;
    Invalidate();
}

void TZQCustomLabel::SetAutoSize(bool Value)
{
    if (AutoSize() == Value)
        return;
    // The new value must be stored before AdjustBounds, which tests it. Switching AutoSize off
    // therefore leaves the label at its present size.
    TControl::SetAutoSize(Value);
    AdjustBounds();
}

void TZQCustomLabel::SetWordWrap(bool Value)
{
    if (FWordWrap == Value)
        return;
    FWordWrap = Value;
    AdjustBounds();
    Invalidate();
}

void TZQCustomLabel::SetTransparent(bool Value)
{
    if (Transparent() == Value)
        return;
    if (Value)
        ControlStyle() >> csOpaque;
    else
        ControlStyle() << csOpaque;
    Invalidate();
    // Stays true from the first real change on, even if the label is later made opaque again.
    FTransparentSet = true;
}

void TZQCustomLabel::DoDrawText(TRect& Rect, unsigned Flags)
{
    std::string text = Caption();
    if (Flags & DT_CALCRECT)
        text += ' ';
    // An ampersand in the caption is shown as it is, not turned into an underline.
    Flags |= DT_NOPREFIX;
    // DT_LEFT is 0 and DT_RIGHT is 2, so the toggle swaps left and right for right-to-left
    // reading. Centred text is excluded because the extra bit would spoil its flags.
    if (UseRightToLeftReading() && !(Flags & DT_CENTER))
        Flags ^= DT_RIGHT;
    TCanvas* c = Canvas();
    // Copied on every call, which also undoes the emboss colours a disabled label left on the
    // canvas font.
    c->Font()->Assign(Font());
    // Measuring takes this path even when disabled, so Rect is computed by a single call.
    if (Enabled() || (Flags & DT_CALCRECT)) {
        c->DrawText(text, Rect, Flags);
        return;
    }
    // Disabled: embossed, the highlight one pixel down and right, the shadow on top.
    TRect shifted = Rect;
    OffsetRect(shifted, 1, 1);
    c->Font()->SetColor(clBtnHighlight);
    c->DrawText(text, shifted, Flags);
    c->Font()->SetColor(clBtnShadow);
    c->DrawText(text, Rect, Flags);
}

namespace {

unsigned TextFlags(bool WordWrap, TAlignment Alignment)
{
    // Indexed by TAlignment, so the order must stay left, right, centre.
    static constexpr unsigned kAlign[3] = {DT_LEFT, DT_RIGHT, DT_CENTER};
    return (WordWrap ? unsigned(DT_WORDBREAK) : 0u) | DT_EXPANDTABS | kAlign[Alignment];
}

} // namespace

void TZQCustomLabel::Paint()
{
    TCanvas* c = Canvas();
    TRect client = ClientRect();
    if (!Transparent()) {
        c->Brush()->SetColor(Color());
        c->Brush()->SetStyle(bsSolid);
        c->FillRect(client);
    }
    c->Brush()->SetStyle(bsClear);
    TRect r = client;
    r.Left += 2;
    r.Right -= 2;
    unsigned flags = TextFlags(FWordWrap, FAlignment);
    if (FLayout != tlTop) {
        // Measuring overwrites its rectangle, so a copy is used and r keeps the full area.
        TRect calc = r;
        DoDrawText(calc, flags | DT_CALCRECT);
        // The rectangle starts at 0, so its bottom is the text height. In a label 40 high, text 13
        // high moves down by 27 for bottom layout and by 13 for centre.
        int dy = Height() - calc.Bottom;
        if (FLayout == tlCenter)
            dy >>= 1;
        OffsetRect(r, 0, dy);
    }
    DoDrawText(r, flags);
}

void TZQCustomLabel::AdjustBounds()
{
    if (IsLoading(this) || !AutoSize())
        return;
    // Measured off-screen, as on a screen device context.
    TBitmap screen(1, 1);
    TRect r = ClientRect();
    // The added space gives an empty caption the height of one line, so the label does not
    // collapse.
    std::string text = Caption() + ' ';
    screen.Canvas()->Font()->Assign(Font());
    screen.Canvas()->DrawText(text, r, (FWordWrap ? unsigned(DT_WORDBREAK) : 0u) | DT_EXPANDTABS | DT_CALCRECT |
                                           DT_NOPREFIX);
    int x = Left();
    TAlignment a = FAlignment;
    if (UseRightToLeftAlignment() && a != taCenter)
        a = a == taLeftJustify ? taRightJustify : taLeftJustify;
    // Keeps the right edge in place: at Left 10 and Width 83, a new width of 60 moves Left to 33,
    // and the edge stays at 93.
    if (a == taRightJustify)
        x += Width() - r.Right;
    SetBounds(x, Top(), r.Right, r.Bottom);
}

// ---------------------------------------------------------------- TZQLabel

TZQLabel::TZQLabel(TComponent* AOwner) : TZQCustomLabel(AOwner), FPicture(std::make_unique<TPicture>())
{
    FBorder = ZQBrevan2::TZQFlatBorder{};
    SetColor(clWhite);
    FPicture->OnChange = [this](TObject*) { Invalidate(); };
    // A new label keeps its 83 by 21 until its text first changes.
    bool autoSize = AutoSize();
    // With AutoSize off, assigning the font cannot trigger a refit, and the qualified calls avoid
    // the override that would measure on restoring it.
    TControl::SetAutoSize(false);
    Font()->Assign(ZQBrevan2::ZQDefaultFont);
    TControl::SetAutoSize(autoSize);
}

// The handler captures this, so it is detached before the picture is destroyed.
TZQLabel::~TZQLabel() { FPicture->OnChange = nullptr; }

void TZQLabel::SetBorderWidth(int Value)
{
    // Any value is kept; the drawing treats widths below 1 as a one-pixel edge.
    if (FBorder.Width == Value)
        return;
    FBorder.Width = Value;
    Perform(CM_BORDERCHANGED);
}

void TZQLabel::SetBorderColor(TColor Value)
{
    if (FBorder.SetColor(Value))
        Perform(CM_BORDERCHANGED);
}

void TZQLabel::SetBorderStyle(ZQBrevan2::TZQBorderStyle Value)
{
    if (FBorder.SetStyle(Value))
        Perform(CM_BORDERCHANGED);
}

void TZQLabel::SetPicture(TPicture* Value)
{
    if (Value != FPicture.get())
        FPicture->Assign(Value);
}

void TZQLabel::SetStretch(bool Value)
{
    if (FStretch == Value)
        return;
    FStretch = Value;
    Invalidate();
}

void TZQLabel::WndProc(TMessage& Message)
{
    if (Message.Msg == CM_BORDERCHANGED)
        Invalidate();
    TZQCustomLabel::WndProc(Message);
}

void TZQLabel::DrawBorder() { FBorder.Draw(Canvas(), ClientRect(), Color()); }

void TZQLabel::Paint()
{
    TBitmap* picture = FPicture->Bitmap();
    if (!picture->Empty()) {
        int bw = FBorder.Width;
        TRect dest = Rect(bw, bw, Width() - bw, Height() - bw);
        if (FStretch) {
            Canvas()->StretchDraw(dest, picture);
        } else {
            // The source is as large as the target, so the picture is cropped from its top left
            // and not scaled. A 100 by 40 label with border width 2 shows 96 by 36 pixels of it.
            TRect src = Rect(0, 0, dest.Width(), dest.Height());
            Canvas()->CopyRect(dest, picture->Canvas(), src);
        }
    }
    TZQCustomLabel::Paint();
    // The border comes last so that neither picture nor text covers it.
    DrawBorder();
}
