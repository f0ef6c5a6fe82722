/*
 * Paints a push button whose face shows its Color, with that colour's text as caption on request.
 * The window is made owner-drawn, so measuring and drawing requests come back to WndProc, and
 * DrawItem paints everything. A new colour may change the caption, and a new caption may change
 * the width.
 */
#include "controls/Zqcolorbutton.h"

TZQColorButton::TZQColorButton(TComponent* AOwner) : TCustomButton(AOwner), FCanvas(std::make_unique<TControlCanvas>())
{
    FCanvas->SetControl(this);
    Font()->Assign(ZQBrevan2::ZQDefaultFont);
    SetHeight(20);
    TControl::SetColor(clNone); // so that the first SetColor below counts as a change
    SetColor(clBtnFace);
}

TZQColorButton::~TZQColorButton() = default;

void TZQColorButton::CreateParams(TCreateParams& Params)
{
    TCustomButton::CreateParams(Params);
    // The low four bits hold the button type as a number, not as flags, so the old type has to be
    // cleared first: 4 combined with 0xB would give 0xF.
    Params.Style = (Params.Style & ~0xFu) | BS_OWNERDRAW;
}

void TZQColorButton::SetColor(TColor Value)
{
    if (Color() == Value)
        return;
    TCustomButton::SetColor(Value);
    // Runs before the event, so the handler finds both the new colour and its caption.
    DoCaptionView();
    if (OnColorChange)
        OnColorChange(this);
}

void TZQColorButton::SetText(const std::string& Value)
{
    if (GetText() == Value)
        return;
    TCustomButton::SetText(Value);
    DoAutoSize();
    Invalidate();
}

void TZQColorButton::DoCaptionView()
{
    if (FCaptionView)
        SetText(ColorToString(Color()));
}

void TZQColorButton::DoAutoSize()
{
    if (!FAutoSize)
        return;
    // The canvas needs the button's current font before measuring. A text 40 pixels wide makes the
    // button 56 wide.
    FCanvas->Font()->Assign(Font());
    SetWidth(FCanvas->TextWidth(GetText()) + 16);
}

void TZQColorButton::SetAutoSize(bool Value)
{
    if (FAutoSize == Value)
        return;
    FAutoSize = Value;
    DoAutoSize();
}

void TZQColorButton::SetCaptionView(bool Value)
{
    if (FCaptionView == Value)
        return;
    FCaptionView = Value;
    // Turning the view off leaves the last colour text as the caption.
    DoCaptionView();
}

void TZQColorButton::SetHideFocus(bool Value)
{
    if (FHideFocus == Value)
        return;
    FHideFocus = Value;
    Invalidate();
}

void TZQColorButton::SetAlignment(TAlignment Value)
{
    if (FAlignment == Value)
        return;
    FAlignment = Value;
    Invalidate();
}

void TZQColorButton::SetPadding(int Index, int Value)
{
    // Index 0 is the left padding; any other value means the right.
    int& field = Index == 0 ? FPaddingLeft : FPaddingRight;
    if (field == Value)
        return;
    field = Value;
    Invalidate();
}

void TZQColorButton::SetButtonStyle(bool ADefault)
{
    // The default flag is not stored; it only leads to a repaint when it differs from the focus.
    if (ADefault != Focused())
        Refresh();
}

void TZQColorButton::WndProc(TMessage& Message)
{
    switch (Message.Msg) {
    case CN_MEASUREITEM:
        if (auto* mis = reinterpret_cast<TMeasureItemStruct*>(Message.LParam)) {
            mis->itemWidth = Width();
            mis->itemHeight = Height();
        }
        return;
    case CN_DRAWITEM:
        if (auto* dis = reinterpret_cast<TDrawItemStruct*>(Message.LParam))
            DrawItem(*dis);
        return;
    default:
        TCustomButton::WndProc(Message);
    }
}

void TZQColorButton::DrawItem(const TDrawItemStruct& dis)
{
    TCanvas* c = FCanvas.get();
    c->Font()->Assign(Font());
    TRect r = ClientRect();
    bool selected = dis.itemState & ODS_SELECTED;
    bool focus = Focused() || (dis.itemState & ODS_FOCUS);
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(Color());
    c->FillRect(r);
    if (focus) {
        c->Pen()->SetColor(clWindowFrame);
        c->Pen()->SetWidth(1);
        c->Pen()->SetStyle(psSolid);
        c->Brush()->SetStyle(bsClear);
        c->Rectangle(r);
        // Moves the bevel inside the focus frame just drawn, which it would otherwise cover.
        InflateRect(r, -1, -1);
    }
    DrawEdge(c, r, selected ? BDR_SUNKENINNER : EDGE_RAISED, BF_RECT | BF_ADJUST);
    TRect text = ClientRect();
    // The pressed button's text moves one pixel right and down with the sunken edge.
    if (selected)
        OffsetRect(text, 1, 1);
    text.Left += 3;
    text.Right -= 3;
    c->Brush()->SetStyle(bsClear);
    if (!Enabled() || (dis.itemState & ODS_DISABLED)) {
        int mode = c->SetBkMode(TRANSPARENT);
        // The light copy, one pixel right and down, has to be drawn first so that the grey text
        // lies on top and looks engraved. Disabled text is centred whatever the alignment and
        // padding.
        TRect shadow = text;
        OffsetRect(shadow, 1, 1);
        c->Font()->SetColor(clWindow);
        c->DrawText(GetText(), shadow, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        c->Font()->SetColor(clGray);
        c->DrawText(GetText(), text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        c->SetBkMode(mode);
    } else {
        unsigned align = FAlignment == taLeftJustify ? DT_LEFT : FAlignment == taRightJustify ? DT_RIGHT : DT_CENTER;
        // Padding adds to the 3-pixel margin: a left padding of 5 starts the text at x = 8, or 9
        // while pressed.
        text.Left += FPaddingLeft;
        text.Right -= FPaddingRight;
        c->DrawText(GetText(), text, align | DT_VCENTER | DT_SINGLELINE);
    }
    if (!FHideFocus && (dis.itemState & ODS_FOCUS) && Focused()) {
        TRect f = ClientRect();
        InflateRect(f, -3, -3);
        c->Pen()->SetColor(clWindowFrame);
        // Inverts the font colour channel by channel: 0x0000FF gives 0xFFFF00. ColorToRGB has to
        // come first, as system colour constants are not RGB values.
        c->Brush()->SetColor(clWhite - ColorToRGB(Font()->Color()));
        c->DrawFocusRect(f);
    }
}
