#include "platform/RichEdit.h"

#include <algorithm>

namespace {

// Text metrics outside a paint cycle come from a small bitmap's canvas.
TCanvas* Measure(const TFont* f)
{
    static TBitmap bmp(1, 1);
    bmp.Canvas()->Font()->Assign(const_cast<TFont*>(f));
    return bmp.Canvas();
}

} // namespace

TColor TTextAttributes::Color() const
{
    const TCustomRichEdit* e = owner_;
    int i = e->selLength_ > 0 ? e->selStart_ : e->selStart_ - 1;
    return i >= 0 && i < e->TextLength() ? e->colors_[size_t(i)] : e->Font()->Color();
}

void TTextAttributes::SetColor(TColor c)
{
    TCustomRichEdit* e = owner_;
    int end = std::min(e->selStart_ + e->selLength_, e->TextLength());
    for (int i = e->selStart_; i < end; ++i)
        e->colors_[size_t(i)] = c;
    e->Invalidate();
}

TCustomRichEdit::TCustomRichEdit(TComponent* AOwner)
    : TCustomControl(AOwner), selAttributes_(std::make_unique<TTextAttributes>(this))
{
    SetBounds(0, 0, 185, 89);
    SetTabStop(true);
    SetColor(clWindow);
    SetParentColor(false);
    ControlStyle() >> csSetCaption;
    SetCursor(crIBeam);
}

TCustomRichEdit::~TCustomRichEdit() = default;

std::string TCustomRichEdit::GetText() const { return Utf32ToUtf8(chars_); }

void TCustomRichEdit::TextStored()
{
    chars_ = Utf8ToUtf32(text_);
    colors_.assign(chars_.size(), Font()->Color());
    Select(0, 0);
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
    return Index >= 0 && Index < TextLength() ? colors_[size_t(Index)] : Font()->Color();
}

void TCustomRichEdit::Select(int anchor, int caret)
{
    int n = TextLength();
    anchor = std::clamp(anchor, 0, n);
    caret = std::clamp(caret, 0, n);
    anchor_ = anchor;
    int start = std::min(anchor, caret), length = std::abs(caret - anchor);
    if (start == selStart_ && length == selLength_)
        return;
    selStart_ = start;
    selLength_ = length;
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
    int end = v < 0 ? std::max(0, selStart_ + v) : selStart_ + v;
    Select(selStart_, end);
    anchor_ = selStart_;
}

std::string TCustomRichEdit::SelText() const
{
    return Utf32ToUtf8(std::u32string_view(chars_).substr(size_t(selStart_), size_t(selLength_)));
}

void TCustomRichEdit::SelectAll() { Select(0, TextLength()); }

int TCustomRichEdit::CharPos(int Index) const
{
    Index = std::clamp(Index, 0, TextLength());
    return TextLeft() + Measure(Font())->TextWidth(Utf32ToUtf8(std::u32string_view(chars_).substr(0, size_t(Index))));
}

int TCustomRichEdit::CharFromPos(TPoint p) const
{
    int n = TextLength();
    TCanvas* c = Measure(Font());
    int x = TextLeft();
    for (int i = 0; i < n; ++i) {
        int w = c->TextWidth(Utf32ToUtf8(std::u32string_view(chars_).substr(size_t(i), 1)));
        if (p.X < x + w)
            return i;
        x += w;
    }
    return n;
}

void TCustomRichEdit::ReplaceSelection(const std::u32string& s)
{
    chars_.replace(size_t(selStart_), size_t(selLength_), s);
    colors_.erase(colors_.begin() + selStart_, colors_.begin() + selStart_ + selLength_);
    colors_.insert(colors_.begin() + selStart_, s.size(), Font()->Color());
    text_ = Utf32ToUtf8(chars_);
    int caret = selStart_ + int(s.size());
    selLength_ = 0;
    Select(caret, caret);
    Invalidate();
    DoChange();
}

void TCustomRichEdit::KeyDown(uint16_t& Key, TShiftState Shift)
{
    TCustomControl::KeyDown(Key, Shift);
    int caret = anchor_ == selStart_ ? selStart_ + selLength_ : selStart_;
    auto move = [&](int to) {
        Select(Shift.Contains(ssShift) ? anchor_ : to, to);
        if (!Shift.Contains(ssShift))
            anchor_ = std::clamp(to, 0, TextLength());
        Key = 0;
    };
    switch (Key) {
    case VK_LEFT: move(caret - 1); break;
    case VK_RIGHT: move(caret + 1); break;
    case VK_HOME: move(0); break;
    case VK_END: move(TextLength()); break;
    case VK_DELETE:
        if (readOnly_)
            break;
        if (selLength_ == 0 && selStart_ < TextLength())
            Select(selStart_, selStart_ + 1);
        ReplaceSelection({});
        Key = 0;
        break;
    default: break;
    }
}

void TCustomRichEdit::KeyPress(char32_t& Key)
{
    TCustomControl::KeyPress(Key);
    if (readOnly_ || Key == 0)
        return;
    if (Key == U'\b') {
        if (selLength_ == 0 && selStart_ > 0)
            Select(selStart_ - 1, selStart_);
        ReplaceSelection({});
    } else if (Key >= 0x20) {
        ReplaceSelection(std::u32string(1, Key));
    }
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
    Select(Shift.Contains(ssShift) ? anchor_ : i, i);
    dragging_ = true;
}

void TCustomRichEdit::MouseMove(TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseMove(Shift, X, Y);
    if (dragging_ && Shift.Contains(ssLeft))
        Select(anchor_, CharFromPos({X, Y}));
    else
        dragging_ = false;
}

void TCustomRichEdit::WndProc(TMessage& Message)
{
    if (Message.Msg == WM_LBUTTONUP)
        dragging_ = false;
    if (Message.Msg == WM_ERASEBKGND) {
        Message.Result = 1;
        return;
    }
    TCustomControl::WndProc(Message);
}

void TCustomRichEdit::Paint()
{
    TBitmap buffer(std::max(1, Width()), std::max(1, Height()));
    TCanvas* c = buffer.Canvas();
    c->Font()->Assign(Font());
    FillRect(c, ClientRect(), Color());
    c->Pen()->SetColor(clGray);
    c->Brush()->SetStyle(bsClear);
    c->Rectangle(ClientRect());
    int th = c->TextHeight("Ag");
    int y = (Height() - th) / 2;
    int x = TextLeft();
    c->SetBkMode(TRANSPARENT);
    for (int i = 0; i < TextLength(); ++i) {
        std::string ch = Utf32ToUtf8(std::u32string_view(chars_).substr(size_t(i), 1));
        int w = c->TextWidth(ch);
        bool selected = i >= selStart_ && i < selStart_ + selLength_;
        if (selected)
            FillRect(c, TRect{x, y, x + w, y + th}, clHighlight);
        c->Font()->SetColor(selected ? clHighlightText : colors_[size_t(i)]);
        c->TextOut(x, y, ch);
        x += w;
    }
    if (Focused() && selLength_ == 0) {
        int cx = CharPos(selStart_);
        c->Pen()->SetColor(clWindowText);
        c->MoveTo(cx, y);
        c->LineTo(cx, y + th);
    }
    Canvas()->Draw(0, 0, &buffer);
}
