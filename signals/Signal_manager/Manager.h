#pragma once
// The signal manager: loads a signal-definition file of up to four signals, each a postfix
// expression over lettered terms, and evaluates them bar by bar into one byte per signal
// and bar.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <iosfwd>
#include <string>
#include <string_view>

#include "signals/Newsignaltype/Expression.h"

// A number text in a term record that is not a number.
class ESignalConvertError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// One term record as stored in the file. Fields are read little-endian by offset.
struct TSearch_TermInfo {
    static constexpr int Size = 7584;
    uint8_t Bytes[Size];
};

// A term as evaluated: letter index, the record's extra word and its parameter record.
struct TSearch_TermSlot {
    int32_t Letter;
    int32_t Extra;
    uint8_t Zero;
    uint8_t Unused1[7];
    _SearchStructer Search;
    uint8_t Unused2[224 - 16 - sizeof(_SearchStructer)];
};

// One signal slot, the layout callers hand to Set_SignalData.
struct TSearch_DataInfo {
    int32_t TermCount;
    int32_t Word;
    char Expression[50];
    uint8_t Flags[15];
    uint8_t Unused[3];
    uint8_t Block[628];
    TSearch_TermInfo Terms[15];
    TSearch_TermSlot Slots[15];
};

static_assert(sizeof(TSearch_TermSlot) == 224 && offsetof(TSearch_TermSlot, Search) == 16);
static_assert(offsetof(TSearch_DataInfo, Flags) == 58 && offsetof(TSearch_DataInfo, Block) == 76);
static_assert(offsetof(TSearch_DataInfo, Terms) == 704 && offsetof(TSearch_DataInfo, Slots) == 114464);
static_assert(sizeof(TSearch_DataInfo) == 117824);

enum SignalFlag : uint8_t { sfDirect = 0, sfAll = 1, sfNewest = 2 };

// Kind of one parameter entry of a term record.
enum ObjectFlag : int { ofNone = 0, ofText1 = 1, ofText2 = 2, ofName = 3, ofNameOr = 4, ofSelector = 5 };

// One letter of the working expression with its two terms.
struct TSignalTerm {
    _SearchStructer Search{};
    TZQList* DayData = nullptr;
    TZQList* Series = nullptr;
    TZQList* Values = nullptr;
    TJipyoExpression* Jipyo = nullptr;
    TCalcExpression* Calc = nullptr;
};

class TSignalManager {
public:
    using TCalculatedEvent = std::function<void()>;

    // programFolder: where "Data/Search/ParamData.dat" is looked for; empty means the
    // folder of the running program (a trailing "Bin" folder left out).
    explicit TSignalManager(std::filesystem::path programFolder = {});
    ~TSignalManager();
    TSignalManager(const TSignalManager&) = delete;
    TSignalManager& operator=(const TSignalManager&) = delete;

    // Signal file and parameters.
    void Load_SignalFile(const std::string& path);
    // The same on the signal file's bytes and the parameter table's bytes in memory.
    void Load_SignalBytes(std::string_view signalFile, std::string_view paramTable);
    void Set_SignalData(const TSearch_DataInfo* slots);
    void Set_Data(TZQList* dayData, TZQList* result);
    void Set_SearchData(int32_t k);
    void Set_SearchStructer(_SearchStructer* s, int32_t k);
    double Get_Param(ObjectFlag kind, int32_t value, int32_t k);
    void Set_TextParam();
    // name is UTF-8; it is matched on its code page 949 bytes, exactly.
    double Get_TextParam(const std::string& name) const;

    // Evaluation.
    void Calculate(bool all);
    void RegistExpression(const char* expression);
    int32_t RegistSignal(_SearchStructer s, TZQList* values, int32_t letter);
    void RegistData(TZQList* dayData, int32_t letter);
    bool CreateData(SignalFlag mode);
    void CalcData(bool* out, int32_t n);
    static void ResultOperator(bool* a, const bool* b, char op, int32_t n);
    static void ResultOperator2(bool* a, int32_t n, int32_t lookback);

    TSearch_DataInfo& Slot(int s) { return slots_[s]; }
    int CurrentSlot() const { return current_; }
    int ParamCount() const { return paramCount_; }
    // Raw code page 949 bytes of a table name, and its value.
    const std::string& ParamName(int i) const { return paramNames_[i]; }
    int ParamValue(int i) const { return paramValues_[i]; }
    const int32_t* Lengths() const { return lengths_; }

    TCalculatedEvent OnCalculated;
    std::filesystem::path SignalFolder;

private:
    void LoadSignalStream(std::istream& f);
    void SetTextParamText(const std::string& text);
    double TextParamBytes(const char* name, size_t len) const;
    void FreeLetter(int letter);
    void FreeSeries(TSignalTerm& t);
    int DayCount() const;

    std::filesystem::path programFolder_;
    int32_t lengths_[15] = {};
    SignalFlag mode_ = sfDirect;
    char expression_[107] = {};
    TSignalTerm terms_[15];
    std::unique_ptr<TSearch_DataInfo[]> slots_;
    std::string paramNames_[100];
    int32_t paramValues_[100] = {};
    int32_t paramCount_ = 0;
    int32_t current_ = 0;
    TZQList* result_ = nullptr;
    TZQList* dayData_ = nullptr;
};
