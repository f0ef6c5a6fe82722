/*
 * Keeps the text as code points in FChars with a parallel FColors entry for each, so an index
 * means one character in both. Keys edit through ReplaceSelection, which also rewrites the UTF-8
 * copy in FText, while a text set from outside arrives in TextStored and resets colours and caret.
 * Both end in Select, which clamps the range, repaints and raises OnSelectionChange before
 * DoChange raises OnChange. Mouse input turns x into an index with CharFromPos, and Paint redraws
 * everything from this state.
 */
#include "platform/RichEdit.h"

#include <algorithm>

namespace {

// Text metrics outside a paint cycle come from a small bitmap's canvas.
TCanvas* Measure(const TFont* f)
{
    // One canvas is shared by all callers and its font is replaced on each call, so measure before
    // calling again with another font.
    static TBitmap bmp(1, 1);
    bmp.Canvas()->Font()->Assign(const_cast<TFont*>(f));
    return bmp.Canvas();
}

} // namespace

TColor TTextAttributes::Color() const
{
    const TCustomRichEdit* e = FOwner;
    // A selection starting at 4 reads colour 4; a bare caret at 4 reads colour 3, and at 0 the
    // index is -1, which falls back to the font's colour.
    int i = e->FSelLength > 0 ? e->FSelStart : e->FSelStart - 1;
    return i >= 0 && i < e->TextLength() ? e->FColors[size_t(i)] : e->Font()->Color();
}

void TTextAttributes::SetColor(TColor c)
{
    TCustomRichEdit* e = FOwner;
    int end = std::min(e->FSelStart + e->FSelLength, e->TextLength());
    for (int i = e->FSelStart; i < end; ++i)
        e->FColors[size_t(i)] = c;
    e->Invalidate();
}

TCustomRichEdit::TCustomRichEdit(TComponent* AOwner)
    : TCustomControl(AOwner), FSelAttributes(std::make_unique<TTextAttributes>(this))
{
    SetBounds(0, 0, 185, 89);
    SetTabStop(true);
    SetColor(clWindow);
    SetParentColor(false);
    ControlStyle() >> csSetCaption;
    SetCursor(crIBeam);
}

TCustomRichEdit::~TCustomRichEdit() = default;

std::string TCustomRichEdit::GetText() const { return Utf32ToUtf8(FChars); }

void TCustomRichEdit::TextStored()
{
    FChars = Utf8ToUtf32(FText);
    FColors.assign(FChars.size(), Font()->Color());
    Select(0, 0);
    // Select returns early when the caret is already at 0, so the new text needs its own repaint.
    Invalidate();
    DoChange();
}

void TCustomRichEdit::DoChange()
{
    if (OnChange)
        OnChange(this);
}

TColor TCustomRichEdit::CharColor(int Index) const
{
    return Index >= 0 && Index < TextLength() ? FColors[size_t(Index)] : Font()->Color();
}

void TCustomRichEdit::Select(int anchor, int caret)
{
    int n = TextLength();
    anchor = std::clamp(anchor, 0, n);
    caret = std::clamp(caret, 0, n);
    // Stored before the early return: going from Select(2, 5) to Select(5, 2) keeps the range but
    // moves the caret to the other end.
    FAnchor = anchor;
    int start = std::min(anchor, caret), length = std::abs(caret - anchor);
    if (start == FSelStart && length == FSelLength)
        return;
    FSelStart = start;
    FSelLength = length;
    Invalidate();
    if (OnSelectionChange)
        OnSelectionChange(this);
}

void TCustomRichEdit::SetSelStart(int v)
{
    v = std::clamp(v, 0, TextLength());
    Select(v, v);
}

void TCustomRichEdit::SetSelLength(int v)
{
    // A negative length extends backwards: start 5 with -2 gives end 3, so the selection becomes
    // start 3, length 2.
    int end = v < 0 ? std::max(0, FSelStart + v) : FSelStart + v;
    Select(FSelStart, end);
    // Puts the caret at the end of the range, whichever way it was given.
    FAnchor = FSelStart;
}

std::string TCustomRichEdit::SelText() const
{
    return Utf32ToUtf8(std::u32string_view(FChars).substr(size_t(FSelStart), size_t(FSelLength)));
}

void TCustomRichEdit::SelectAll() { Select(0, TextLength()); }

int TCustomRichEdit::CharPos(int Index) const
{
    Index = std::clamp(Index, 0, TextLength());
    return TextLeft() + Measure(Font())->TextWidth(Utf32ToUtf8(std::u32string_view(FChars).substr(0, size_t(Index))));
}

int TCustomRichEdit::CharFromPos(TPoint p) const
{
    int n = TextLength();
    TCanvas* c = Measure(Font());
    int x = TextLeft();
    // Sums single widths as Paint does. With characters 10 wide and the text starting at 3, x = 12
    // gives 0 and x = 13 gives 1; beyond the last one the result is the text length.
    for (int i = 0; i < n; ++i) {
        int w = c->TextWidth(Utf32ToUtf8(std::u32string_view(FChars).substr(size_t(i), 1)));
        if (p.X < x + w)
            return i;
        x += w;
    }
    return n;
}

void TCustomRichEdit::ReplaceSelection(const std::u32string& s)
{
    FChars.replace(size_t(FSelStart), size_t(FSelLength), s);
    // Erasing and inserting at the same place as in FChars keeps both arrays equally long, which
    // the indexing elsewhere relies on.
    FColors.erase(FColors.begin() + FSelStart, FColors.begin() + FSelStart + FSelLength);
    FColors.insert(FColors.begin() + FSelStart, s.size(), Font()->Color());
    FText = Utf32ToUtf8(FChars);
    int caret = FSelStart + int(s.size());
    FSelLength = 0;
    Select(caret, caret);
    // Deleting can leave the caret where it was, and Select then repaints nothing.
    Invalidate();
    DoChange();
}

void TCustomRichEdit::KeyDown(uint16_t& Key, TShiftState Shift)
{
    TCustomControl::KeyDown(Key, Shift);
    // The caret is not stored; it is the end opposite the anchor. For the range 2 to 5, anchor 2
    // means caret 5 and anchor 5 means caret 2.
    int caret = FAnchor == FSelStart ? FSelStart + FSelLength : FSelStart;
    auto move = [&](int to) {
        Select(Shift.Contains(ssShift) ? FAnchor : to, to);
        if (!Shift.Contains(ssShift))
            FAnchor = std::clamp(to, 0, TextLength());
        Key = 0;
    };
    switch (Key) {
    case VK_LEFT: move(caret - 1); break;
    case VK_RIGHT: move(caret + 1); break;
    case VK_HOME: move(0); break;
    case VK_END: move(TextLength()); break;
    case VK_DELETE:
        if (FReadOnly)
            break;
        // Without a selection, the next character is selected first so that ReplaceSelection
        // removes it.
        if (FSelLength == 0 && FSelStart < TextLength())
            Select(FSelStart, FSelStart + 1);
        ReplaceSelection({});
        Key = 0;
        break;
    default: break;
    }
}

void TCustomRichEdit::KeyPress(char32_t& Key)
{
    TCustomControl::KeyPress(Key);
    if (FReadOnly || Key == 0)
        return;
    if (Key == U'\b') {
        if (FSelLength == 0 && FSelStart > 0)
            Select(FSelStart - 1, FSelStart);
        ReplaceSelection({});
    } else if (Key >= 0x20) {
        ReplaceSelection(std::u32string(1, Key));
    }
    // Control characters below 0x20 insert nothing but are consumed too.
    Key = 0;
}

void TCustomRichEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft || Shift.Contains(ssDouble))
        return;
    if (CanFocus())
        SetFocus();
    int i = CharFromPos({X, Y});
    Select(Shift.Contains(ssShift) ? FAnchor : i, i);
    FDragging = true;
}

void TCustomRichEdit::MouseMove(TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseMove(Shift, X, Y);
    // A move without the left button ends a drag whose release did not arrive here.
    if (FDragging && Shift.Contains(ssLeft))
        Select(FAnchor, CharFromPos({X, Y}));
    else
        FDragging = false;
}

void TCustomRichEdit::WndProc(TMessage& Message)
{
    if (Message.Msg == WM_LBUTTONUP)
        FDragging = false;
    // Paint covers the whole client area, so erasing first would only cause flicker.
    if (Message.Msg == WM_ERASEBKGND) {
        Message.Result = 1;
        return;
    }
    TCustomControl::WndProc(Message);
}

void TCustomRichEdit::Paint()
{
    // Keeps the bitmap at least 1 by 1 when the control has no size.
    TBitmap buffer(std::max(1, Width()), std::max(1, Height()));
    TCanvas* c = buffer.Canvas();
    c->Font()->Assign(Font());
    FillRect(c, ClientRect(), Color());
    c->Pen()->SetColor(clGray);
    // A clear brush lets Rectangle draw the border without covering the background.
    c->Brush()->SetStyle(bsClear);
    c->Rectangle(ClientRect());
    int th = c->TextHeight("Ag");
    int y = (Height() - th) / 2;
    int x = TextLeft();
    c->SetBkMode(TRANSPARENT);
    for (int i = 0; i < TextLength(); ++i) {
        std::string ch = Utf32ToUtf8(std::u32string_view(FChars).substr(size_t(i), 1));
        int w = c->TextWidth(ch);
        bool selected = i >= FSelStart && i < FSelStart + FSelLength;
        if (selected)
            FillRect(c, TRect{x, y, x + w, y + th}, clHighlight);
        c->Font()->SetColor(selected ? clHighlightText : FColors[size_t(i)]);
        c->TextOut(x, y, ch);
        x += w;
    }
    if (Focused() && FSelLength == 0) {
        int cx = CharPos(FSelStart);
        c->Pen()->SetColor(clWindowText);
        c->MoveTo(cx, y);
        c->LineTo(cx, y + th);
    }
    Canvas()->Draw(0, 0, &buffer);
}
