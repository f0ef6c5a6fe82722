/*
 * Draws a flat border over a native edit and, in TZQEdit, limits what may enter it. Border changes
 * are sent as CM_BORDERCHANGED, which repaints, and WndProc lets the native painting finish before
 * DrawBorder goes on top. The guard works at two doors: KeyPress judges single characters against
 * the caret and the current text, while WM_SETTEXT judges a whole text through Filter.
 */
#include "controls/Zqedit.h"

#include "controls/Zqtools.h"

namespace {

bool IsAsciiLetter(char32_t c) { return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z'); }
bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

} // namespace

// ---------------------------------------------------------------- TZQCustomEdit

TZQCustomEdit::TZQCustomEdit(TComponent* AOwner) : TCustomEdit(AOwner), FCanvas(std::make_unique<TControlCanvas>())
{
    Font()->Assign(ZQBrevan2::ZQDefaultFont);
    FCanvas->SetControl(this);
}

TZQCustomEdit::~TZQCustomEdit() = default;

void TZQCustomEdit::CreateParams(TCreateParams& Params)
{
    TCustomEdit::CreateParams(Params);
    // Rows are reading direction, columns the alignment. Right-to-left swaps left and right and
    // leaves the centre alone.
    static constexpr uint32_t kAlign[2][3] = {{ES_LEFT, ES_RIGHT, ES_CENTER}, {ES_RIGHT, ES_LEFT, ES_CENTER}};
    // ES_LEFT is zero, so the other two bits must be cleared first or the old alignment would
    // survive.
    Params.Style = (Params.Style & ~uint32_t(ES_RIGHT | ES_CENTER)) |
                   kAlign[UseRightToLeftAlignment() ? 1 : 0][FAlignment];
}

void TZQCustomEdit::SetAlignment(TAlignment Value)
{
    if (FAlignment == Value)
        return;
    FAlignment = Value;
    RecreateWnd(); // the alignment is a window style
}

void TZQCustomEdit::SetBorderColor(TColor Value)
{
    if (FBorder.SetColor(Value))
        Perform(CM_BORDERCHANGED);
}

void TZQCustomEdit::SetBorderWidth(int Value)
{
    if (FBorder.SetWidth(Value))
        Perform(CM_BORDERCHANGED);
}

void TZQCustomEdit::SetBorderStyle(ZQBrevan2::TZQBorderStyle Value)
{
    if (FBorder.SetStyle(Value))
        Perform(CM_BORDERCHANGED);
}

void TZQCustomEdit::WndProc(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_PAINT:
        // The 3D edge is switched off before the native painting, so that it does not compete with
        // the flat border.
        if (Ctl3D())
            SetCtl3D(false);
        break;
    case CM_BORDERCHANGED:
    case CM_FOCUSCHANGED:
        Invalidate();
        break;
    default:
        break;
    }
    TCustomEdit::WndProc(Message);
    if (Message.Msg == WM_PAINT)
        DrawBorder();
}

void TZQCustomEdit::DrawBorder() { FBorder.Draw(FCanvas.get(), ClientRect(), Color()); }

// ---------------------------------------------------------------- TZQEdit

TZQEdit::TZQEdit(TComponent* AOwner) : TZQCustomEdit(AOwner) { FEditGuard = egNone; }

bool TZQEdit::IsValidChar(char32_t Key)
{
    switch (FEditGuard) {
    case egNone:
        return true;
    case egAlphabet:
        return IsAsciiLetter(Key);
    case egNumber:
        if (IsDigit(Key))
            return true;
        // A minus is accepted only with the caret or selection at the very start.
        if (Key == U'-')
            return SelStart() == 0;
        if (Key == U'.')
            return Text().find('.') == std::string::npos;
        return false;
    }
    return false;
}

// A whole text is judged on its own, not against the edit's caret and current text:
// digits, a minus only in front and at most one point.
bool TZQEdit::IsValid(const std::string& Text) { return FEditGuard == egNone || Filter(Text) == Text; }

std::string TZQEdit::Filter(const std::string& Text)
{
    if (FEditGuard == egNone)
        return Text;
    std::string out;
    bool point = false;
    // With the number guard "1-2.3.4" becomes "12.34": the minus is not in front and the second
    // point is one too many.
    for (char32_t c : Utf8ToUtf32(Text)) {
        bool keep = false;
        if (FEditGuard == egAlphabet)
            keep = IsAsciiLetter(c);
        else if (IsDigit(c))
            keep = true;
        else if (c == U'-')
            keep = out.empty();
        else if (c == U'.')
            keep = !point;
        if (c == U'.' && keep)
            point = true;
        if (keep)
            out += Utf32ToUtf8(std::u32string_view(&c, 1));
    }
    return out;
}

void TZQEdit::KeyPress(char32_t& Key)
{
    // Backspace (8) and Enter (13) pass whatever the guard says.
    if (Key != 8 && Key != 13 && !IsValidChar(Key))
        Key = 0;
    TZQCustomEdit::KeyPress(Key);
}

void TZQEdit::WMSetText(TMessage& Message)
{
    std::string text = Message.LParam ? reinterpret_cast<const char*>(Message.LParam) : "";
    if (IsValid(text)) {
        // Goes straight to the inherited handler, since this class's own WndProc would lead back
        // here.
        TZQCustomEdit::WndProc(Message);
        return;
    }
    if (!Silent())
        ZQBrevan2::ThrowException(this, "Mismatch text");
    Message.Result = 0; // dropped: the old text stays
}

void TZQEdit::WndProc(TMessage& Message)
{
    if (Message.Msg == WM_SETTEXT) {
        WMSetText(Message);
        return;
    }
    TZQCustomEdit::WndProc(Message);
}

void TZQEdit::SetEditGuard(TEditGuard Value)
{
    if (FEditGuard == Value)
        return;
    // The new guard is stored first, because both Filter and the later text check read it.
    FEditGuard = Value;
    std::string text = Text();
    if (!text.empty())
        SetText(Filter(text));
}
