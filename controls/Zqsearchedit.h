// The condition-formula editor: the letters A to O of a condition search joined in
// alphabetical order by " and " or " or ", grouped in brackets and negated with "!".
// The text is read-only and rebuilt from the letter table after every operation;
// PostFix turns a formula into the letters-and-operators form the signal evaluation
// reads ("&", "|", "!").
#pragma once

#include "controls/Zqcommonvcl.h"
#include "platform/RichEdit.h"

#include <cstdint>
#include <string>

// One letter of the formula; also the unit of a saved formula, so its layout is fixed
// (24 bytes, 32-bit integers little-endian).
struct TZQSearchEditItem {
    char letter;          // "A" + index
    uint8_t reserved[3];
    int32_t state;        // 0 joined by " and ", 1 by " or ", 2 not in the formula
    int32_t order;        // the record's own index
    int32_t bracket;      // k > 0 opens k brackets before the letter, k < 0 closes -k after it
    int32_t negation;     // bit j >= 1: "!" before the j-th bracket outwards; bit 0: before the letter
    int32_t bitValue;     // 2 to the power of the index
};

struct TZQSearchEditInfo {
    int32_t count;
    TZQSearchEditItem item[26];
};
static_assert(sizeof(TZQSearchEditItem) == 24 && sizeof(TZQSearchEditInfo) == 628);

class TZQSearchEdit : public TCustomRichEdit, public ZQBrevan2::TZQVersioned {
public:
    static constexpr int LetterCount = 15; // A to O
    static constexpr int MaxBrackets = 14;

    explicit TZQSearchEdit(TComponent* AOwner);
    ~TZQSearchEdit() override;
    std::string ClassName() const override { return "TZQSearchEdit"; }

    // Puts a letter (0..14) into the formula, joined by " and ".
    void Add(int Index);
    // Takes a letter out, keeping the brackets balanced.
    void Delete(int Index);
    // Takes out every letter of the selection.
    void Delete_SelectedIndex();
    // Brackets the selection and selects the new group.
    void Set_Group();
    // Removes the outer brackets of a selected group.
    void Delete_Group();
    // Negates the selection, or removes the negation it begins with.
    void Set_Not();
    // Removes every "!", "(" and ")" inside the selection.
    void Delete_AllCheck();
    std::string Get_PostFix() { return PostFix(Text()); }
    // The postfix form of a formula whose brackets balance.
    std::string PostFix(const std::string& Formula);
    // Counts the letters in the formula.
    void Save_Info(TZQSearchEditInfo* Info) const;
    // Letter, order and bit value follow the record's index; unknown states leave a
    // letter out and bracket counts beyond 14 are cut to 14.
    void Load_Info(TZQSearchEditInfo Info);
    const TZQSearchEditItem& Item(int Index) const { return FItems[Index]; }

    // A double click on a letter of an operator word switches it between " and " and " or ".
    void Event_DblClick(TObject* Sender);
    // 1 over a letter of " and ", 2 over one of " or ", 0 elsewhere, -1 outside the text.
    int Event_MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    // 0: a malformed selection; 1: unequal numbers of "(" and ")".
    void Show_Error(int Kind);

    // The editor's own double-click event, raised before the default handling.
    TNotifyEvent OnDblClick;

    void WndProc(TMessage& Message) override;

protected:
    virtual void DoMouseDBClickEvent();

private:
    void EditUpdate();
    void Set_TextColor();
    // The selection without its surrounding blanks, and where it starts.
    std::string TrimmedSelection(int& Start) const;
    // Kind 0: index of the first capital; 1: index of the last; 2: 1-based position
    // of the first. -1 for none.
    static int Parsing_Text(const std::string& Text, int Kind);
    int Grouping(bool Make);
    void UnCheck(int Index);
    void SetBit(int Index, int Bit, bool On);

    std::string FOperText[2] = {" and ", " or "};
    TZQSearchEditItem FItems[26] = {};
    std::string FPostFix;
};
