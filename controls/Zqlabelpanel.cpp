/*
 * Implements a container panel and the small object that holds its four edge switches. A change to
 * the edges or the padding reaches PaddingChange, which forces a realignment, and the children are
 * then placed within the reduced ClientRect. Paint composes everything in FBitmap, giving one
 * event the chance to replace the standard drawing and another the chance to add to it, and then
 * copies the buffer to the control.
 */
#include "controls/Zqlabelpanel.h"

#include <utility>

// ---------------------------------------------------------------- TZQPanelEdge

void TZQPanelEdge::Assign(TPersistent* Source)
{
    if (auto* s = dynamic_cast<TZQPanelEdge*>(Source)) {
        FLeft = s->FLeft;
        FRight = s->FRight;
        FTop = s->FTop;
        FBottom = s->FBottom;
        // The fields are copied directly and not through the setters, so listeners hear of one
        // change instead of four.
        Changed();
        return;
    }
    TPersistent::Assign(Source);
}

void TZQPanelEdge::SetLeft(bool Value)
{
    FLeft = Value;
    Changed();
}

void TZQPanelEdge::SetRight(bool Value)
{
    FRight = Value;
    Changed();
}

void TZQPanelEdge::SetTop(bool Value)
{
    FTop = Value;
    Changed();
}

void TZQPanelEdge::SetBottom(bool Value)
{
    FBottom = Value;
    Changed();
}

void TZQPanelEdge::Changed()
{
    if (OnChange)
        OnChange(this);
}

// ---------------------------------------------------------------- TZQCustomLabelPanel

TZQCustomLabelPanel::TZQCustomLabelPanel(TComponent* AOwner) : TCustomControl(AOwner)
{
    OnMouseEnter = nullptr;
    OnMouseLeave = nullptr;
    OnBeforePaint = nullptr;
    OnPaint = nullptr;
    FBorderColor = RGB(116, 116, 116);
    FShowCaption = false;
    Font()->Assign(ZQBrevan2::ZQDefaultFont);
    FBitmap = std::make_unique<TBitmap>();
    FEdge = std::make_unique<TZQPanelEdge>(this);
    FEdge->OnChange = [this](TObject* Sender) { PaddingChange(Sender); };
    FPadding = std::make_unique<ZQBrevan2::TZQRect>(0, 0, 0, 0);
    FPadding->OnChange = [this](TObject* Sender) { PaddingChange(Sender); };
    SetColor(clSilver);
    ControlStyle() << csAcceptsControls;
}

TZQCustomLabelPanel::~TZQCustomLabelPanel()
{
    // Both handlers capture this, so they are detached before the members they belong to are
    // destroyed.
    FEdge->OnChange = nullptr;
    FPadding->OnChange = nullptr;
}

TRect TZQCustomLabelPanel::ClientRect() const
{
    TRect r = TCustomControl::ClientRect();
    // The constructor assigns the font before creating these two, so a call made in between gets
    // the plain rectangle.
    if (!FEdge || !FPadding)
        return r;
    if (FEdge->Left())
        ++r.Left;
    if (FEdge->Top())
        ++r.Top;
    if (FEdge->Right())
        --r.Right;
    if (FEdge->Bottom())
        --r.Bottom;
    // Padding adds to the edge pixel, and negative values are ignored. In a 100 by 50 panel with
    // left and top edges on and a left padding of 4, the result is (5, 1, 100, 50).
    if (FPadding->Left() > 0)
        r.Left += FPadding->Left();
    if (FPadding->Top() > 0)
        r.Top += FPadding->Top();
    if (FPadding->Right() > 0)
        r.Right -= FPadding->Right();
    if (FPadding->Bottom() > 0)
        r.Bottom -= FPadding->Bottom();
    return r;
}

void TZQCustomLabelPanel::WndProc(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_ERASEBKGND:
        // Paint fills the panel from its buffer, so erasing is reported as done to avoid flicker.
        Message.Result = 1;
        return;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE: {
        // Raised here, before the base handling, which must not raise it a second time.
        TNotifyEvent& event = Message.Msg == CM_MOUSEENTER ? OnMouseEnter : OnMouseLeave;
        // The handler may destroy the panel, and event refers to one of its members, so the token
        // is checked before either is used again.
        auto life = LifeToken();
        if (event)
            event(this);
        if (life.expired())
            return;
        // The handler is taken out so that the base finds none to call. It is put back only if the
        // panel still exists and no new handler was set meanwhile.
        TNotifyEvent kept = std::exchange(event, nullptr);
        TCustomControl::WndProc(Message);
        if (!life.expired() && !event)
            event = std::move(kept);
        return;
    }
    case WM_WINDOWPOSCHANGED:
    case CM_COLORCHANGED:
    case CM_TEXTCHANGED:
        Invalidate();
        break;
    default:
        break;
    }
    TCustomControl::WndProc(Message);
}

void TZQCustomLabelPanel::PaddingChange(TObject*)
{
    // A width change realigns the children and repaints.
    int w = Width();
    // The width goes from, say, 100 to 101 and back, so the panel ends at its old size although a
    // real size change took place.
    SetWidth(w + 1);
    SetWidth(w);
}

void TZQCustomLabelPanel::SetEdge(TZQPanelEdge* Value)
{
    if (Value != FEdge.get())
        FEdge->Assign(Value);
}

void TZQCustomLabelPanel::SetPadding(ZQBrevan2::TZQRect* Value)
{
    if (Value != FPadding.get())
        FPadding->Assign(Value);
}

void TZQCustomLabelPanel::SetBorderColor(TColor Value)
{
    FBorderColor = Value;
    // WndProc answers this message with a repaint and passes it on to the base.
    Perform(CM_COLORCHANGED);
}

void TZQCustomLabelPanel::SetShowCaption(bool Value)
{
    FShowCaption = Value;
    Invalidate();
}

void TZQCustomLabelPanel::SetFontColor(TColor Value)
{
    FFontColor = Value;
    Invalidate();
}

void TZQCustomLabelPanel::SetAlignment(TAlignment Value)
{
    FAlignment = Value;
    Invalidate();
}

void TZQCustomLabelPanel::Paint()
{
    int w = Width(), h = Height();
    FBitmap->SetSize(w, h);
    TCanvas* c = FBitmap->Canvas();
    c->Font()->Assign(Font());
    c->Brush()->SetColor(Color());
    c->Brush()->SetStyle(bsSolid);
    c->Pen()->SetColor(FBorderColor);
    bool doDraw = true;
    // The handler gets the buffer's canvas with font, brush and pen already set. Clearing doDraw
    // keeps its own drawing and skips everything below including OnPaint; leaving it true lets the
    // fill cover what it drew.
    if (OnBeforePaint)
        OnBeforePaint(this, c, doDraw);
    if (doDraw) {
        c->FillRect(Rect(0, 0, w, h));
        if (FShowCaption) {
            static constexpr unsigned kAlign[3] = {DT_LEFT, DT_RIGHT, DT_CENTER};
            c->Font()->SetColor(FFontColor);
            // The caption respects edges and padding like a child control does, with one more
            // pixel free on each side.
            TRect r = ClientRect();
            InflateRect(r, -1, -1);
            c->Brush()->SetStyle(bsClear);
            c->DrawText(Caption(), r, DT_SINGLELINE | DT_VCENTER | kAlign[FAlignment]);
            // Restored so that an OnPaint handler starts with a solid brush.
            c->Brush()->SetStyle(bsSolid);
        }
        if (FEdge->Left()) {
            c->MoveTo(0, 0);
            // LineTo leaves out its end point, so the lines run past the panel to be sure of
            // covering the last pixel.
            c->LineTo(0, h + 1);
        }
        if (FEdge->Right()) {
            c->MoveTo(w - 1, 0);
            c->LineTo(w - 1, h + 1);
        }
        if (FEdge->Top()) {
            c->MoveTo(0, 0);
            c->LineTo(w + 1, 0);
        }
        if (FEdge->Bottom()) {
            c->MoveTo(0, h - 1);
            c->LineTo(w + 1, h - 1);
        }
        // Runs after the standard drawing, so the handler paints over the caption and edges, still
        // off-screen.
        if (OnPaint)
            OnPaint(this, c);
    }
    Canvas()->Draw(0, 0, FBitmap.get());
}
