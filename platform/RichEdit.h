// The rich edit of the class library, as far as this system uses it: one line of text
// with a colour per character, a caret and a selection set by the mouse, the keys or the
// program, painted by the control itself.
#pragma once

#include "platform/Controls.h"

#include <string>
#include <vector>

class TCustomRichEdit;

// The attributes of the selected characters (only the colour is kept per character).
class TTextAttributes : public TPersistent {
public:
    explicit TTextAttributes(TCustomRichEdit* Owner) : FOwner(Owner) {}
    std::string ClassName() const override { return "TTextAttributes"; }
    // The colour of the first selected character (or of the one before the caret).
    TColor Color() const;
    void SetColor(TColor c);
private:
    TCustomRichEdit* FOwner;
};

class TCustomRichEdit : public TCustomControl {
public:
    explicit TCustomRichEdit(TComponent* AOwner);
    ~TCustomRichEdit() override;
    std::string ClassName() const override { return "TCustomRichEdit"; }

    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool v) { FReadOnly = v; }

    // Caret and selection, in characters.
    int SelStart() const { return FSelStart; }
    void SetSelStart(int v);
    int SelLength() const { return FSelLength; }
    void SetSelLength(int v);
    std::string SelText() const;
    void SelectAll();
    TTextAttributes* SelAttributes() const { return FSelAttributes.get(); }
    // The colour of one character, and the number of characters.
    TColor CharColor(int Index) const;
    int TextLength() const { return int(FChars.size()); }

    // The character nearest to a client point (EM_CHARFROMPOS), and the line of a
    // character (always 0: the text is one line).
    int CharFromPos(TPoint p) const;
    int LineFromChar(int Index) const { return Index < 0 ? -1 : 0; }
    // The client x where a character starts.
    int CharPos(int Index) const;

    TNotifyEvent OnChange;
    TNotifyEvent OnSelectionChange;

    void WndProc(TMessage& Message) override;

protected:
    std::string GetText() const override;
    void TextStored() override;
    void Paint() override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void KeyPress(char32_t& Key) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;

private:
    friend class TTextAttributes;
    void Select(int anchor, int caret);
    void ReplaceSelection(const std::u32string& s);
    void DoChange();
    int TextLeft() const { return 3; }

    std::u32string FChars;
    std::vector<TColor> FColors;
    int FSelStart = 0;
    int FSelLength = 0;
    int FAnchor = 0;
    bool FReadOnly = false;
    bool FDragging = false;
    std::unique_ptr<TTextAttributes> FSelAttributes;
};

class TRichEdit : public TCustomRichEdit {
public:
    using TCustomRichEdit::TCustomRichEdit;
    std::string ClassName() const override { return "TRichEdit"; }
};
