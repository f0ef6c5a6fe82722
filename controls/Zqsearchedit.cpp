/*
 * Edits a search formula through a table of letter records instead of typed text. An operation
 * reads the current selection, changes states, bracket counts or negation bits in FItems, and
 * EditUpdate then writes the text out anew, so the text is just a view of the table. Operations
 * must read the selection before EditUpdate, because rewriting and colouring move it, and set the
 * new one afterwards. PostFix works apart from the table, on whatever formula string it is given.
 */
#include "controls/Zqsearchedit.h"

#include "controls/Zqtools.h"
#include "platform/Dialogs.h"

#include <algorithm>
#include <cstring>

namespace {

bool IsCapital(char c) { return c >= 'A' && c <= 'Z'; }

int Count(const std::string& s, char c) { return int(std::count(s.begin(), s.end(), c)); }

// Precedence of the postfix conversion's operators.
int Precedence(char op) { return op == '!' ? 2 : (op == '&' || op == '|') ? 1 : 0; }

} // namespace

TZQSearchEdit::TZQSearchEdit(TComponent* AOwner) : TCustomRichEdit(AOwner)
{
    Font()->Assign(ZQBrevan2::ZQDefaultFont);
    // FItems has 26 records, but the formula uses 15. The rest keep their zeroes, which would read
    // as state 0 (in the formula), so loops over the formula stop at LetterCount.
    for (int i = 0; i < LetterCount; ++i) {
        TZQSearchEditItem& it = FItems[i];
        it.letter = char('A' + i);
        it.state = 2;
        it.order = i;
        it.bitValue = 1 << i;
    }
    SetBounds(Left(), Top(), 300, 25);
    SetReadOnly(true);
}

TZQSearchEdit::~TZQSearchEdit() = default;

// ---------------------------------------------------------------- text

void TZQSearchEdit::EditUpdate()
{
    std::string text;
    bool first = true;
    for (int i = 0; i < LetterCount; ++i) {
        const TZQSearchEditItem& it = FItems[i];
        if (it.state < 0 || it.state >= 2)
            continue;
        // The operator belongs to the letter after it, so the first letter shown leaves its own
        // out: B with state 1 shows as "B" alone, but as "A or B" once A is in.
        if (!first)
            text += FOperText[it.state];
        first = false;
        // Each opening bracket, outermost first, with its "!" when its bit is set; bits
        // of brackets the letter no longer has stay in the record but show nothing.
        for (int k = std::min(it.bracket, MaxBrackets); k >= 1; --k) {
            // With bracket 2 and negation 5 (bits 2 and 0), C comes out as "!((!C": bit 2 stands
            // before the outer bracket and bit 0 before the letter.
            if (it.negation & (1 << k))
                text += '!';
            text += '(';
        }
        if (it.negation & 1)
            text += '!';
        text += it.letter;
        if (it.bracket < 0)
            text.append(size_t(std::min(-it.bracket, MaxBrackets)), ')');
    }
    SetText(text);
    Set_TextColor();
}

// Colours one character at a time by selecting it. The start of the selection is put back at the
// end but not its length, so a caller that wants a selection sets it after EditUpdate.
void TZQSearchEdit::Set_TextColor()
{
    std::string t = Text();
    int start = SelStart();
    for (int i = 0; i < int(t.size()); ++i) {
        char c = t[size_t(i)];
        TColor colour = clBlack;
        if ((c >= 'a' && c <= 'z') || c == '!')
            colour = RGB(205, 0, 0);
        else if (c == '(' || c == ')')
            colour = clBlue;
        SetSelStart(i);
        SetSelLength(1);
        SelAttributes()->SetColor(colour);
    }
    SetSelStart(start);
}

std::string TZQSearchEdit::TrimmedSelection(int& Start) const
{
    std::string s = SelText();
    Start = SelStart();
    size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos)
        return {};
    size_t e = s.find_last_not_of(' ');
    // Start moves past the dropped blanks: " A " selected at 4 gives "A" and 5.
    Start += int(b);
    return s.substr(b, e - b + 1);
}

int TZQSearchEdit::Parsing_Text(const std::string& Text, int Kind)
{
    if (Kind == 1) {
        for (int i = int(Text.size()) - 1; i >= 0; --i)
            if (IsCapital(Text[size_t(i)]))
                return Text[size_t(i)] - 'A';
        return -1;
    }
    for (int i = 0; i < int(Text.size()); ++i)
        if (IsCapital(Text[size_t(i)]))
            return Kind == 2 ? i + 1 : Text[size_t(i)] - 'A';
    return -1;
}

void TZQSearchEdit::SetBit(int Index, int Bit, bool On)
{
    // Bits above 30 are refused, so the shift stays within a positive 32-bit integer.
    if (Index < 0 || Index >= LetterCount || Bit < 0 || Bit > 30)
        return;
    if (On)
        FItems[Index].negation |= 1 << Bit;
    else
        FItems[Index].negation &= ~(1 << Bit);
}

// ---------------------------------------------------------------- letters

void TZQSearchEdit::Add(int Index)
{
    if (Index < 0 || Index >= LetterCount || FItems[Index].state != 2)
        return;
    FItems[Index].state = 0;
    EditUpdate();
}

void TZQSearchEdit::Delete(int Index)
{
    if (Index >= 0 && Index < LetterCount)
        UnCheck(Index);
    EditUpdate();
}

void TZQSearchEdit::Delete_SelectedIndex()
{
    for (char c : SelText())
        if (IsCapital(c) && c - 'A' < LetterCount)
            UnCheck(c - 'A');
    EditUpdate();
}

// Takes the letter out of the table and settles its brackets with the other letters, so a balanced
// formula stays balanced. The caller checks Index beforehand and runs EditUpdate afterwards.
void TZQSearchEdit::UnCheck(int Index)
{
    TZQSearchEditItem& it = FItems[Index];
    int q = it.bracket;
    if (q > 0) {
        int sum = 0;
        // Walks right to the letters that close the q brackets opened here. Inner pairs cancel out
        // in sum, so a negative sum means a closer of one of those q. "((A and B) and C)" has the
        // counts 2, -1, -1; removing A raises B and then C to 0 and leaves "B and C".
        for (int k = Index + 1; k < LetterCount && q > 0; ++k) {
            sum += FItems[k].bracket;
            if (sum < 0) {
                int m = std::min(-sum, q);
                FItems[k].bracket += m;
                q -= m;
                sum = 0;
            }
        }
    } else if (q < 0) {
        int sum = 0;
        // Walks left to the nearest letter with an unmatched opening bracket and adds the whole of
        // q there, which may turn its count into a closing one. "(A and (B and C))" has the counts
        // 1, 1, -2; removing C makes B 1 - 2 = -1 and gives "(A and B)".
        for (int k = Index - 1; k >= 0; --k) {
            sum += FItems[k].bracket;
            if (sum > 0) {
                FItems[k].bracket += q;
                break;
            }
        }
    }
    it.state = 2;
    it.negation = 0;
    it.bracket = 0;
}

// ---------------------------------------------------------------- groups and negation

int TZQSearchEdit::Grouping(bool Make)
{
    // Returns 0 for an empty or malformed selection, 1 when the table was changed and 2 when there
    // was nothing to change. Rebuilding the text is left to the caller.
    int start = 0;
    std::string s = TrimmedSelection(start);
    if (s.empty())
        return 0;
    char first = s.front(), last = s.back();
    int a = Parsing_Text(s, 0), b = Parsing_Text(s, 1);
    if (!Make) {
        if (first != '(' || last != ')') {
            Show_Error(0);
            return 0;
        }
        if (Count(s, '(') != Count(s, ')')) {
            Show_Error(1);
            return 0;
        }
        if (a == b || a < 0)
            return 2;
        --FItems[a].bracket;
        ++FItems[b].bracket;
        return 1;
    }
    if (!(first == '!' || first == '(' || IsCapital(first)) || !(last == ')' || IsCapital(last))) {
        Show_Error(0);
        return 0;
    }
    // Finds where the leading bracket closes. In "(A and B)" that is the last character, so the
    // selection is a group already; in "(A and B) and C" it is index 8 of 14, and another pair may
    // go around the whole.
    if (first == '(') {
        int depth = 0;
        size_t close = std::string::npos;
        for (size_t i = 0; i < s.size() && close == std::string::npos; ++i) {
            depth += s[i] == '(' ? 1 : s[i] == ')' ? -1 : 0;
            if (depth == 0)
                close = i;
        }
        if (close == s.size() - 1)
            return 2;
    }
    if (Count(s, '(') != Count(s, ')')) {
        Show_Error(1);
        return 0;
    }
    if (a == b || a < 0)
        return 2;
    if (FItems[a].bracket >= MaxBrackets)
        return 2;
    // A pair is kept as +1 on the first letter and -1 on the last, so the sum over the table stays
    // the same.
    ++FItems[a].bracket;
    --FItems[b].bracket;
    return 1;
}

void TZQSearchEdit::Set_Group()
{
    // The raw selection is kept for putting back when no group is made; the trimmed one gives the
    // place of the new group, two characters longer.
    int start = SelStart(), length = SelLength(), tStart = 0;
    std::string s = TrimmedSelection(tStart);
    if (Grouping(true) == 1) {
        EditUpdate();
        SetSelStart(tStart);
        SetSelLength(int(s.size()) + 2);
        return;
    }
    SetSelStart(start);
    SetSelLength(length);
}

void TZQSearchEdit::Delete_Group()
{
    int tStart = 0;
    std::string s = TrimmedSelection(tStart);
    int r = Grouping(false);
    if (r != 1)
        return;
    EditUpdate();
    SetSelStart(tStart);
    SetSelLength(int(s.size()) - 2);
}

void TZQSearchEdit::Set_Not()
{
    int tStart = 0;
    std::string s = TrimmedSelection(tStart);
    if (!s.empty() && s.front() == '!') {
        int pos = Parsing_Text(s, 2);
        if (pos < 1)
            return Show_Error(0);
        // The number of "(" between the "!" and the letter is the bit to clear: 0 for "!A", 1 for
        // "!(A and B)".
        int j = Count(s.substr(0, size_t(pos - 1)), '(');
        SetBit(s[size_t(pos - 1)] - 'A', j, false);
        EditUpdate();
        SetSelStart(tStart);
        SetSelLength(int(s.size()) - 1);
        return;
    }
    int a = Parsing_Text(s, 0);
    if (a < 0 || a >= LetterCount)
        return Show_Error(0);
    int before = FItems[a].bracket;
    int r = Grouping(true);
    if (r == 0)
        return;
    bool grouped = FItems[a].bracket != before;
    // Without new brackets the "!" goes before what is selected: bit 0 for "A", bit 1 for "(A and
    // B)".
    if (!grouped) {
        int pos = Parsing_Text(s, 2);
        SetBit(a, Count(s.substr(0, size_t(pos - 1)), '('), true);
    } else {
        // For a plain "A and B", A's count has just gone from 0 to 1, so bit 1 puts the "!" before
        // the new bracket. The selection then grows from 7 to 7 + 1 + 2 = 10 characters.
        SetBit(a, std::max(0, FItems[a].bracket), true);
    }
    EditUpdate();
    SetSelStart(tStart);
    SetSelLength(int(s.size()) + 1 + (grouped ? 2 : 0));
}

void TZQSearchEdit::Delete_AllCheck()
{
    int tStart = 0;
    std::string s = TrimmedSelection(tStart);
    if (Count(s, '(') != Count(s, ')'))
        return Show_Error(1);
    int removed = 0;
    // Works on the text taken beforehand, so positions hold while the table changes. "!" and "("
    // belong to the next capital, ")" to the one before it. "!(A and B)" clears A's bit 1, brings
    // both counts to 0 and leaves 10 - 3 = 7 characters selected.
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '!') {
            size_t l = i + 1;
            while (l < s.size() && !IsCapital(s[l]))
                ++l;
            if (l < s.size())
                SetBit(s[l] - 'A', Count(s.substr(i, l - i), '('), false);
            ++removed;
        } else if (c == '(') {
            size_t l = s.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ", i);
            if (l != std::string::npos && s[l] - 'A' < LetterCount)
                --FItems[s[l] - 'A'].bracket;
            ++removed;
        } else if (c == ')') {
            size_t l = s.find_last_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ", i);
            if (l != std::string::npos && s[l] - 'A' < LetterCount)
                ++FItems[s[l] - 'A'].bracket;
            ++removed;
        }
    }
    EditUpdate();
    SetSelStart(tStart);
    SetSelLength(int(s.size()) - removed);
}

// ---------------------------------------------------------------- postfix

std::string TZQSearchEdit::PostFix(const std::string& Formula)
{
    // Letters go straight to the output while operators wait on a stack: "A and !(B or C)" becomes
    // "ABC|!&".
    std::string out, stack;
    auto pop = [&] {
        char op = stack.back();
        stack.pop_back();
        if (op == '&' || op == '|' || op == '!')
            out += op;
    };
    auto handle = [&](char op) {
        if (op == ')') {
            while (!stack.empty() && stack.back() != '(')
                pop();
            if (!stack.empty())
                stack.pop_back();
            return;
        }
        if (stack.empty() || op == '(') {
            stack += op;
            return;
        }
        // "&" and "|" have equal precedence and are taken from left to right: "A or B and C" gives
        // "AB|C&". An open bracket has precedence 0 and stops the popping.
        while (!stack.empty() && Precedence(stack.back()) >= Precedence(op))
            pop();
        stack += op;
    };
    for (size_t i = 0; i < Formula.size(); ++i) {
        char c = Formula[i];
        if (c == ' ')
            continue;
        if (IsCapital(c)) {
            out += c;
        } else if (c == 'a' || c == 'o') {
            handle(c == 'a' ? '&' : '|');
            while (i + 1 < Formula.size() && Formula[i + 1] != ' ')
                ++i;
        } else if (c == '!' || c == '(' || c == ')') {
            handle(c);
        }
    }
    while (!stack.empty())
        pop();
    FPostFix = out;
    return out;
}

// ---------------------------------------------------------------- saving

void TZQSearchEdit::Save_Info(TZQSearchEditInfo* Info) const
{
    if (!Info)
        return;
    std::memcpy(Info->item, FItems, sizeof FItems);
    Info->count = 0;
    for (int i = 0; i < LetterCount; ++i)
        Info->count += FItems[i].state == 0 || FItems[i].state == 1;
}

void TZQSearchEdit::Load_Info(TZQSearchEditInfo Info)
{
    // Info.count is not read, as Save_Info counts anew. The records are put into range before
    // EditUpdate builds the text from them.
    std::memcpy(FItems, Info.item, sizeof FItems);
    for (int i = 0; i < LetterCount; ++i) {
        TZQSearchEditItem& it = FItems[i];
        it.letter = char('A' + i);
        it.order = i;
        it.bitValue = 1 << i;
        if (it.state != 0 && it.state != 1)
            it.state = 2;
        it.bracket = std::clamp(it.bracket, -MaxBrackets, MaxBrackets);
    }
    EditUpdate();
}

// ---------------------------------------------------------------- mouse and messages

void TZQSearchEdit::Event_DblClick(TObject*)
{
    TPoint p = ZQBrevan2::GetCursorPos(this);
    int i = CharFromPos(p);
    std::string t = Text();
    if (i < 0 || i >= int(t.size()) || std::strchr("andor", t[size_t(i)]) == nullptr)
        return;
    // A click on the operator in "A and (B" finds B, the letter whose state holds that operator.
    size_t l = t.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ", size_t(i));
    if (l == std::string::npos || t[l] - 'A' >= LetterCount)
        return;
    TZQSearchEditItem& it = FItems[t[l] - 'A'];
    it.state = it.state == 0 ? 1 : 0;
    EditUpdate();
}

int TZQSearchEdit::Event_MouseMove(TObject*, TShiftState, int X, int Y)
{
    if (X < 0 || Y < 0 || Y >= Height())
        return -1;
    int i = CharFromPos({X, Y});
    std::string t = Text();
    if (i < 0 || i >= int(t.size()))
        return -1;
    char c = t[size_t(i)];
    if (c == 'a' || c == 'n' || c == 'd')
        return 1;
    if (c == 'o' || c == 'r')
        return 2;
    return 0;
}

void TZQSearchEdit::Show_Error(int Kind)
{
    std::string text = Kind == 1 ? "여는괄호와 닫는괄호의 수가 같아야 합니다.\n\n선택영역을 확인해주세요."
                                 : "수식이 잘못되었습니다.\n\n선택영역을 확인해주세요.";
    MessageBox(text, "수식 오류", MB_OK | MB_ICONWARNING);
}

void TZQSearchEdit::DoMouseDBClickEvent()
{
    if (OnDblClick)
        OnDblClick(this);
}

void TZQSearchEdit::WndProc(TMessage& Message)
{
    if (Message.Msg == WM_LBUTTONDBLCLK) {
        // The handler may free the editor; the base class must then not be called on it.
        auto life = LifeToken();
        DoMouseDBClickEvent();
        if (life.expired())
            return;
    }
    TCustomRichEdit::WndProc(Message);
}
