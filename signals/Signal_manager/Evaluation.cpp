// Term creation and the per-bar evaluation of the four signal slots.
#include "signals/Signal_manager/Manager.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "signals/Signal_manager/Factory.h"

namespace {

// The letters A to O, matching the sizes of terms_ and lengths_, so a valid letter index fits both
// arrays.
constexpr int kLetters = 15;
constexpr int kMaxOperands = 15;

// 'A' gives 0 and 'O' gives 14. Lower case letters, operators and blanks give -1, which the
// callers take as "not a term".
int LetterIndex(char c) { return c >= 'A' && c <= 'O' ? c - 'A' : -1; }


// Bars of a data list: day records, or one value per bar for the terms that read values.
int DayRecords(TZQList* list)
{
    if (!list) return 0;
    TZQList::TItemKind kind = list->Kind();
    return kind == TZQList::ikDayData || kind == TZQList::ikDouble ? list->GetCount() : 0;
}

long long NonNegative(long long v) { return v < 0 ? 0 : v; }

// Bar counts are summed as long long and narrowed here, so huge Lookback or NeedBars values
// saturate instead of wrapping.
int ClampInt(long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); }

}  // namespace

// Frees the lists inside the series list but keeps the series list itself, so CreateData can
// refill it. FreeLetter deletes the container afterwards.
void TSignalManager::FreeSeries(TSignalTerm& t)
{
    if (!t.Series) return;
    // A list reported twice stands in the series list twice; free it once.
    std::vector<TZQList*> seen;
    for (int i = 0; i < t.Series->GetCount(); ++i) {
        TZQList* s = t.Series->ListAt(i);
        if (!s || std::find(seen.begin(), seen.end(), s) != seen.end()) continue;
        seen.push_back(s);
        delete s;
    }
    t.Series->Clear();
}

// The letter owns Series, Jipyo and Calc. Values and DayData belong to the caller, so their
// pointers are just dropped. The index is not checked here; callers pass 0 to 14.
void TSignalManager::FreeLetter(int letter)
{
    TSignalTerm& t = terms_[letter];
    FreeSeries(t);
    delete t.Series;
    delete t.Jipyo;
    delete t.Calc;
    t.Series = nullptr;
    t.Jipyo = nullptr;
    t.Calc = nullptr;
    t.Values = nullptr;
    t.DayData = nullptr;
}

// At most 106 bytes are kept; the last byte stays zero, so the loops over expression_ find their
// end. Null gives an empty expression.
void TSignalManager::RegistExpression(const char* expression)
{
    std::memset(expression_, 0, sizeof expression_);
    if (expression) std::strncpy(expression_, expression, sizeof expression_ - 1);
}

// Returns how many bars the letter needs, or 0 for an index outside 0 to 14. Call it before
// RegistData, because FreeLetter also clears the letter's DayData.
int32_t TSignalManager::RegistSignal(_SearchStructer s, TZQList* values, int32_t letter)
{
    if (letter < 0 || letter >= kLetters) return 0;
    FreeLetter(letter);  // a letter registered again drops its earlier terms
    TSignalTerm& t = terms_[letter];
    t.Search = s;
    t.Values = values;
    t.Series = new TZQList;
    t.Jipyo = CreateJipyoTerm(s.JipyoCode).release();
    t.Calc = CreateCalcTerm(s.CalcCode).release();
    // Search and the starting values must be in place before CalcTerm runs below. A SeriesCount
    // still at -1 later tells CreateData that the term set no count of its own.
    t.Jipyo->Search = s;
    t.Jipyo->NeedBars = 0;
    t.Jipyo->SeriesCount = -1;
    t.Calc->Search = s;
    t.Calc->NeedBars = 0;
    t.Calc->SeriesCount = -1;
    long long need = static_cast<long long>(t.Jipyo->CalcTerm()) + t.Calc->CalcTerm() + s.Lookback;
    return ClampInt(need);
}

void TSignalManager::RegistData(TZQList* dayData, int32_t letter)
{
    if (letter >= 0 && letter < kLetters) terms_[letter].DayData = dayData;
}

// Runs the indicator term of each registered letter in the expression and leaves its lists in
// Series for CalcData. False means the data is too short for some letter; letters after that one
// are not computed.
bool TSignalManager::CreateData(SignalFlag mode)
{
    mode_ = mode;
    bool done[kLetters] = {};
    for (const char* p = expression_; *p; ++p) {
        int letter = LetterIndex(*p);
        if (letter < 0) continue;
        TSignalTerm& t = terms_[letter];
        if (!t.Jipyo || !t.Calc) continue;
        long long d = DayRecords(t.DayData);
        long long jNeed = NonNegative(t.Jipyo->NeedBars), cNeed = NonNegative(t.Calc->NeedBars);
        long long barsAgo = NonNegative(t.Search.BarsAgo);
        long long lookback = std::min(NonNegative(t.Search.Lookback), d);
        // With 100 bars, needs of 20 and 5 and BarsAgo 1, sfAll gives 74 result bars. The other
        // modes need bar 0 plus the bars its lookback reaches, so Lookback 3 gives 4.
        long long length = mode == sfAll ? d - jNeed - cNeed - barsAgo : lookback + 1;
        lengths_[letter] = ClampInt(length);
        // A letter used again keeps the series of its first use: they are the same.
        if (!done[letter]) {
            done[letter] = true;
            FreeSeries(t);
            if (mode == sfDirect) {
                t.Jipyo->CalcJipyo(t.DayData, t.Series, ClampInt(length + cNeed));
            } else {
                long long end = length + jNeed + cNeed + barsAgo;
                // For length 4, needs 20 and 5 and BarsAgo 1, end is 30 and the window takes bars
                // 1 to 29. Null data also stops here: d is 0 while end is at least 1, so DayData
                // is not dereferenced below.
                if (length <= 0 || end > d) return false;
                TZQList window;
                bool days = t.DayData->Kind() == TZQList::ikDayData;
                for (int i = static_cast<int>(barsAgo); i < end; ++i) {
                    if (days) window.Add(t.DayData->DayAt(i));
                    else window.Add(t.DayData->DoubleAt(i));
                    // The list takes its kind from the first item; reserve for that kind.
                    if (i == barsAgo) window.Reserve(static_cast<int>(end - barsAgo));
                }
                t.Jipyo->CalcJipyo(&window, t.Series, ClampInt(length + cNeed));
            }
            // Removes repeated pointers so each list is counted once in Values. Going from the
            // back keeps the indexes still to be visited valid, and the first occurrence stays.
            for (int i = t.Series->GetCount() - 1; i > 0; --i) {
                TZQList* s = t.Series->ListAt(i);
                for (int j = 0; j < i; ++j)
                    if (t.Series->ListAt(j) == s) {
                        t.Series->Delete(i);
                        break;
                    }
            }
        }
        if (!t.Values) continue;
        t.Values->Clear();
        int series = t.Series->GetCount();
        // -1 takes every series. A count set by the condition term overrides the indicator's,
        // unless that one is 0; the loop below caps the result at the lists present.
        int count = t.Jipyo->SeriesCount == -1 ? series : t.Jipyo->SeriesCount;
        if (t.Calc->SeriesCount >= 0 && count > 0) count = t.Calc->SeriesCount;
        for (int i = 0; i < std::min(count, series); ++i) {
            TZQList* s = t.Series->ListAt(i);
            bool value = s && s->GetCount() > 0 && s->Kind() == TZQList::ikDouble;
            // The last item of each series is reported, or -1.0 for a missing, empty or non-double
            // list.
            t.Values->Add(value ? s->DoubleAt(s->GetCount() - 1) : -1.0);
        }
    }
    return true;
}

// Evaluates the postfix expression with a stack of bool arrays. It relies on the Series and
// lengths_ that CreateData has just filled, so run it only after CreateData returned true.
void TSignalManager::CalcData(bool* out, int32_t n)
{
    struct TOperand {
        std::unique_ptr<bool[]> a;
        int len;
    };
    std::vector<TOperand> stack;
    stack.reserve(kMaxOperands);
    // The first use of a letter is kept: its condition term clears the series it reads.
    std::unique_ptr<bool[]> cache[kLetters];
    int cacheLen[kLetters] = {};
    bool malformed = false;
    for (const char* p = expression_; *p && !malformed; ++p) {
        char c = *p;
        int letter = LetterIndex(c);
        if (letter >= 0) {
            TSignalTerm& t = terms_[letter];
            if (!t.Jipyo || !t.Calc || stack.size() >= kMaxOperands) {
                malformed = true;
                break;
            }
            int len = lengths_[letter] > 0 ? lengths_[letter] : DayRecords(t.DayData);
            TOperand op{std::make_unique<bool[]>(static_cast<size_t>(std::max(len, 0))), len};
            if (!cache[letter]) {
                t.Calc->CalcData(t.Series, len, op.a.get(), true);
                ResultOperator2(op.a.get(), len, ClampInt(std::min<long long>(NonNegative(t.Search.Lookback), len)));
                // The cache needs its own copy, taken after the lookback step, because the
                // operators overwrite their operands in place.
                cache[letter] = std::make_unique<bool[]>(static_cast<size_t>(std::max(len, 0)));
                std::copy_n(op.a.get(), std::max(len, 0), cache[letter].get());
                cacheLen[letter] = len;
            } else {
                std::copy_n(cache[letter].get(), std::max(std::min(len, cacheLen[letter]), 0), op.a.get());
            }
            stack.push_back(std::move(op));
        } else if (c == '!') {
            if (stack.empty()) malformed = true;
            else ResultOperator(stack.back().a.get(), nullptr, '!', stack.back().len);
        } else if (c == '&' || c == '|') {
            if (stack.size() < 2) {
                malformed = true;
                break;
            }
            TOperand top = std::move(stack.back());
            stack.pop_back();
            TOperand& below = stack.back();
            // A bar one operand does not cover is false for it, as a missing value is for
            // every condition: "and" is false there, "or" takes the other operand, in
            // either order of the operands.
            if (c == '|' && top.len > below.len) std::swap(below, top);
            // With lengths 5 and 3, bars 0 to 2 are combined. Bars 3 and 4 then become false for
            // '&' and keep the longer operand's values for '|'.
            int common = std::min(below.len, top.len);
            ResultOperator(below.a.get(), top.a.get(), c, common);
            if (c == '&') std::fill(below.a.get() + common, below.a.get() + below.len, false);
        }
    }
    if (!out || n <= 0) return;
    if (malformed || stack.size() != 1) {
        // An expression that does not reduce to one operand is false on every bar.
        std::fill_n(out, n, false);
        return;
    }
    const TOperand& r = stack.front();
    // Bars past the operand's length are left as the caller set them; Calculate fills them with
    // false beforehand.
    for (int i = 0; i < std::min(n, r.len); ++i) out[i] = r.a[i];
}

// Works in place on a. '!' does not read b, so null is fine there; '&' and '|' need n items in
// both arrays.
void TSignalManager::ResultOperator(bool* a, const bool* b, char op, int32_t n)
{
    if (!a) return;
    for (int i = 0; i < n; ++i) {
        switch (op) {
        case '&': a[i] = a[i] && b[i]; break;
        case '|': a[i] = a[i] || b[i]; break;
        case '!': a[i] = !a[i]; break;
        default: return;
        }
    }
}

// Makes a bar true if it or one of the next lookback bars is true. With lookback 2, F F T F
// becomes T T T F. The last lookback bars keep their own values, since their window would run past
// the end.
void TSignalManager::ResultOperator2(bool* a, int32_t n, int32_t lookback)
{
    if (!a || lookback <= 0 || n <= lookback) return;
    // Trues among the original a[i+1..i+lookback], kept as the window slides.
    int trues = 0;
    for (int j = 1; j <= lookback; ++j) trues += a[j];
    for (int i = 0; i < n - lookback; ++i) {
        // Read now, because the next pass may overwrite a[i + 1] and the count must follow the
        // original values.
        bool leaving = a[i + 1];
        a[i] = a[i] || trues > 0;
        trues -= leaving;
        if (i + lookback + 1 < n) trues += a[i + lookback + 1];
    }
}

void TSignalManager::Calculate(bool all)
{
    TZQList values;
    if (!result_ || result_->GetCount() == 0) return;
    TZQList::TItemKind kind = result_->Kind();
    // Only a list of tagSignal records takes results: writing into day records would
    // overwrite their code words, which later slots and terms read.
    bool writable = kind == TZQList::ikSignal;
    SignalFlag mode = all ? sfAll : sfNewest;
    int n = all ? result_->GetCount() : 1;
    std::unique_ptr<bool[]> bools(new bool[static_cast<size_t>(n)]);
    for (int s = 0; s < 4; ++s) {
        // Needed for each slot: if CreateData fails, CalcData is skipped and these false values
        // become the signal.
        std::fill_n(bools.get(), n, false);
        TSearch_DataInfo& slot = slots_[s];
        // The stored expression may fill all 50 bytes without a terminator, hence the extra zero
        // byte.
        char expression[sizeof slot.Expression + 1] = {};
        std::memcpy(expression, slot.Expression, sizeof slot.Expression);
        RegistExpression(expression);
        for (int k = 1; k <= 14; ++k) {
            if (!slot.Flags[k]) continue;
            // Flag k belongs to letter k - 1, so A to N can be registered here. An expression
            // using an unregistered letter is false on every bar.
            RegistSignal(slot.Slots[k].Search, &values, k - 1);
            RegistData(dayData_, k - 1);
        }
        if (CreateData(mode)) CalcData(bools.get(), n);
        for (int j = 0; writable && j < n; ++j)
            static_cast<tagSignal*>(result_->Items(j))->Signal[s] = bools[j] ? 1 : 0;
        // Terms must not carry over into the next slot's expression, and they hold pointers to the
        // local values list.
        for (int i = 0; i < kLetters; ++i) FreeLetter(i);
    }
    values.Clear();
    if (OnCalculated) OnCalculated();
}
