// The symbol master tables: one class per master file. A master object is both the list
// (the object the runtime holds) and the record class (its children): every child carries
// one fixed record of its class's size exactly as the file holds it, and the texts the
// lookups use are decoded from it once, when the record bytes are set.
//
// Master files are the bytes of n fixed records and nothing else; a partial record at the
// end is ignored. Integers are little-endian, texts zero-terminated code page 949.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Zqclasses/Pack.h"

// Where one class's fields lie in its record; a text at -1 does not exist.
struct TMasterLayout {
    int RecordSize;
    int JCodeAt, JCodeSize;
    int JNameAt, JNameSize;
};

class TZQMaster : public TZQPack {
public:
    // Compare kinds: short codes as texts, codes, names as texts.
    enum { ckJCode = 10, ckBCode = 11, ckJName = 12 };

    explicit TZQMaster(const TMasterLayout& layout);
    std::string ClassName() const override { return "TZQMaster"; }

    TZQPack* CreateItem() override = 0;
    // Compares the decoded texts (users see names in that order); a record without the
    // text counts as "". Codes give exactly -1, 0 or 1; other kinds -2.
    int CompareItem(int kind, TZQPack* a, TZQPack* b) override;
    // The key is a UTF-8 text for kinds 10 and 12, an int for kind 11.
    int CompareData(int kind, const void* data, TZQPack* item) override;

    virtual int GetBCode() const;
    // Null when the class has no such text.
    virtual const char* GetJCode() const;
    virtual const char* GetJName() const;
    virtual TZQMaster* AddMaster();

    TZQMaster* GetMasters(int index) const { return static_cast<TZQMaster*>(GetItems(index)); }
    // Copies the record bytes of `master` into the child at index.
    void SetMasters(int index, TZQMaster* master);
    void Assign(TPersistent* Source) override;

    // The first child that matches exactly; -1 or null. A record without the text never
    // matches.
    int IndexOfBCode(int code) const;
    int IndexOfJCode(std::string_view text) const;
    int IndexOfJName(std::string_view text) const;
    TZQMaster* FindBCode(int code) const { return GetMasters(IndexOfBCode(code)); }
    TZQMaster* FindJCode(std::string_view text) const { return GetMasters(IndexOfJCode(text)); }
    TZQMaster* FindJName(std::string_view text) const { return GetMasters(IndexOfJName(text)); }

    // The record: RecordSize() bytes, zero for a new one. The list object's own record
    // carries nothing.
    const std::uint8_t* Record() const { return FRecord.data(); }
    int RecordSize() const { return FLayout.RecordSize; }
    // Copies up to RecordSize() bytes (the rest is zeroed) and decodes the texts again.
    void SetRecord(const void* bytes, std::size_t length);
    std::int32_t RecordInt(int at) const;
    std::int16_t RecordShort(int at) const;
    std::uint8_t RecordByte(int at) const;

    // Replaces the children with the records of a file: the number loaded, or -1 when the
    // file does not exist (the list is then unchanged).
    int LoadFromMasterFile(const std::string& path);
    // The same on the bytes of a master file in memory: one record per whole RecordSize()
    // bytes, a cut record at the end left out. Returns the number of records.
    int LoadFromMasterBytes(const void* bytes, std::size_t length);

protected:
    // Called for every record after a file is loaded (names that the file pads or
    // prefixes are cleaned here).
    virtual void LoadedRecord(TZQMaster*) {}
    // The raw code page 949 name field, and its replacement (zero-padded).
    std::string_view RawName() const;
    void SetRawName(std::string_view cp949);
    void DecodeTexts();
    // First match of a text getter; shared by every text lookup.
    template <class Getter>
    int IndexOfText(std::string_view text, Getter get) const;

    TMasterLayout FLayout;
    std::vector<std::uint8_t> FRecord;
    std::optional<std::string> FJCode, FJName;
};

class TStockMaster : public TZQMaster {
public:
    static constexpr TMasterLayout Layout{524, 12, 9, 44, 32};
    // Fields read beyond code and texts.
    static constexpr int MarketAt = 21, IndustryAt = 22, RegVolumeAt = 164, FaceValueAt = 168,
                         CapitalAt = 176, OpenValueAt = 184, ExchangeSectorAt = 264,
                         KosdaqSectorAt = 266;

    TStockMaster() : TZQMaster(Layout) {}
    std::string ClassName() const override { return "TStockMaster"; }
    TZQPack* CreateItem() override { return new TStockMaster(); }
    TZQPack* Create() override { return new TStockMaster(); }

    TStockMaster* GetMasters(int index) const { return static_cast<TStockMaster*>(GetItems(index)); }

    // '1' in the market byte: the exchange, anything else KOSDAQ.
    bool IsExchange() const { return RecordByte(MarketAt) == '1'; }
    int Industry() const { return static_cast<std::int8_t>(RecordByte(IndustryAt)); }
    int RegVolume() const { return RecordInt(RegVolumeAt); }
    int FaceValue() const { return RecordInt(FaceValueAt); }
    int Capital() const { return RecordInt(CapitalAt); }
    int OpenValue() const { return RecordInt(OpenValueAt); }
    int ExchangeSector() const { return RecordShort(ExchangeSectorAt); }
    int KosdaqSector() const { return RecordShort(KosdaqSectorAt); }

protected:
    void LoadedRecord(TZQMaster* record) override;
};

class TJisuMaster : public TZQMaster {
public:
    static constexpr TMasterLayout Layout{96, 12, 10, 22, 74};
    TJisuMaster() : TZQMaster(Layout) {}
    std::string ClassName() const override { return "TJisuMaster"; }
    TZQPack* CreateItem() override { return new TJisuMaster(); }
    TZQPack* Create() override { return new TJisuMaster(); }
};

class TFutureMaster : public TZQMaster {
public:
    static constexpr TMasterLayout Layout{268, 28, 8, 36, 52};
    static constexpr int PriceAt = 88;
    TFutureMaster() : TZQMaster(Layout) {}
    std::string ClassName() const override { return "TFutureMaster"; }
    TZQPack* CreateItem() override { return new TFutureMaster(); }
    TZQPack* Create() override { return new TFutureMaster(); }

    int GetPrice() const { return RecordInt(PriceAt); }
    // The smallest expiry number among the names holding "F", 0 when none.
    int FindNearExpire() const;
    // The nearest contract's price rounded to a multiple of 250; 0 when it is missing.
    int Price() const;

protected:
    void LoadedRecord(TZQMaster* record) override;
};

class TOptionMaster : public TZQMaster {
public:
    static constexpr TMasterLayout Layout{268, 32, 8, 40, 228};
    TOptionMaster() : TZQMaster(Layout) {}
    std::string ClassName() const override { return "TOptionMaster"; }
    TZQPack* CreateItem() override { return new TOptionMaster(); }
    TZQPack* Create() override { return new TOptionMaster(); }

    int FindNearExpire() const;
    // Strikes of the call names of one expiry; 0 when none. A malformed strike raises
    // EConvertError.
    double FindMaxStrike(int expire) const;
    double FindMinStrike(int expire) const;

protected:
    void LoadedRecord(TZQMaster* record) override;

private:
    double FindStrike(int expire, bool larger) const;
};

class TInvestMaster : public TZQMaster {
public:
    static constexpr TMasterLayout Layout{356, -1, 0, 16, 340};
    TInvestMaster() : TZQMaster(Layout) {}
    std::string ClassName() const override { return "TInvestMaster"; }
    TZQPack* CreateItem() override { return new TInvestMaster(); }
    TZQPack* Create() override { return new TInvestMaster(); }
};

// US stocks: a short code and two names, no JName.
class TUsMaster : public TZQMaster {
public:
    static constexpr TMasterLayout Layout{184, 8, 12, -1, 0};
    static constexpr int EngNameAt = 20, EngNameSize = 48, HanNameAt = 68, HanNameSize = 116;
    TUsMaster() : TZQMaster(Layout) {}
    std::string ClassName() const override { return "TUsMaster"; }
    TZQPack* CreateItem() override { return new TUsMaster(); }
    TZQPack* Create() override { return new TUsMaster(); }

    std::string GetJHanName() const;
    std::string GetJEngName() const;
    int IndexOfJHanName(std::string_view text) const;
    int IndexOfJEngName(std::string_view text) const;
    TZQMaster* FindJHanName(std::string_view text) const { return GetMasters(IndexOfJHanName(text)); }
    TZQMaster* FindJEngName(std::string_view text) const { return GetMasters(IndexOfJEngName(text)); }
};

class TPcrMaster : public TZQMaster {
public:
    static constexpr TMasterLayout Layout{116, -1, 0, 12, 104};
    TPcrMaster() : TZQMaster(Layout) {}
    std::string ClassName() const override { return "TPcrMaster"; }
    TZQPack* CreateItem() override { return new TPcrMaster(); }
    TZQPack* Create() override { return new TPcrMaster(); }
};

class TPositionMaster : public TZQMaster {
public:
    static constexpr TMasterLayout Layout{120, -1, 0, 12, 108};
    TPositionMaster() : TZQMaster(Layout) {}
    std::string ClassName() const override { return "TPositionMaster"; }
    TZQPack* CreateItem() override { return new TPositionMaster(); }
    TZQPack* Create() override { return new TPositionMaster(); }
};

// The eight master lists of the runtime. Market kinds select lists as 1 stock, 2 index,
// 3 futures, 4 options (then old options), 5 investor, 6 put/call ratio, 7 position.
class TMasterList {
public:
    TMasterList();
    virtual ~TMasterList();
    TMasterList(const TMasterList&) = delete;
    TMasterList& operator=(const TMasterList&) = delete;

    // Stock, index, futures, options, old options, searched in that order.
    TZQMaster* FindBCode(int code) const;
    TZQMaster* FindJCode(std::string_view text) const;
    TZQMaster* FindJName(std::string_view text) const;
    // Only kinds 1 to 4; kind 4 looks in OldOption when Option has no match.
    TZQMaster* FindBCode(int kind, int code) const;
    TZQMaster* FindJCode(int kind, std::string_view text) const;
    TZQMaster* FindJName(int kind, std::string_view text) const;

    // Null texts and 0 codes for a symbol no list holds.
    const char* BCodeToJCode(int code) const;
    const char* BCodeToJName(int code) const;
    int JCodeToBCode(std::string_view text) const;
    int JNameToBCode(std::string_view text) const;
    const char* JCodeToJName(std::string_view text) const;
    const char* JNameToJCode(std::string_view text) const;
    const char* BCodeToJCode(int kind, int code) const;
    const char* BCodeToJName(int kind, int code) const;
    int JCodeToBCode(int kind, std::string_view text) const;
    int JNameToBCode(int kind, std::string_view text) const;
    const char* JCodeToJName(int kind, std::string_view text) const;
    const char* JNameToJCode(int kind, std::string_view text) const;

    // The code before / after `code` in its kind's list, wrapping at the ends; 0 when the
    // list is empty or does not hold the code. The flag is not used.
    int GetPriorBCode(int kind, int code, bool wrap = false) const;
    int GetNextBCode(int kind, int code, bool wrap = false) const;

    // The list of a market kind (kind 4: Option), null for other kinds.
    TZQMaster* MasterOfKind(int kind) const;

    // Loaders: the file `fileName` in the program's "../Data/Master" folder. The number
    // of records loaded, or -1 when the file does not exist or the name would leave that
    // folder (the list is then unchanged).
    int SetupStockMaster(const std::string& execPath, const std::string& fileName);
    int SetupJisuMaster(const std::string& execPath, const std::string& fileName);
    int SetupFutureMaster(const std::string& execPath, const std::string& fileName);
    int SetupOptionMaster(const std::string& execPath, const std::string& fileName);
    int SetupOldOptionMaster(const std::string& execPath, const std::string& fileName);
    int SetupInvestMaster(const std::string& execPath, const std::string& fileName);
    int SetupPcrMaster(const std::string& execPath, const std::string& fileName);
    int SetupPositionMaster(const std::string& execPath, const std::string& fileName);
    // The same into a list of the caller's.
    static int SetupFutureMaster(const std::string& execPath, const std::string& fileName,
                                 TFutureMaster* list) { return SetupMaster(list, execPath, fileName); }
    static int SetupOptionMaster(const std::string& execPath, const std::string& fileName,
                                 TOptionMaster* list) { return SetupMaster(list, execPath, fileName); }
    static int SetupMaster(TZQMaster* list, const std::string& execPath, const std::string& fileName);
    // The master file's path, or empty when the name is not a plain file name.
    static std::string MasterFilePath(const std::string& execPath, const std::string& fileName);

    std::unique_ptr<TStockMaster> Stock;
    std::unique_ptr<TJisuMaster> Jisu;
    std::unique_ptr<TFutureMaster> Future;
    std::unique_ptr<TOptionMaster> Option;
    std::unique_ptr<TOptionMaster> OldOption;
    std::unique_ptr<TInvestMaster> Invest;
    std::unique_ptr<TPcrMaster> Pcr;
    std::unique_ptr<TPositionMaster> Position;

private:
    // The lists a finder searches, in order; unused places are null.
    using TSearched = std::array<TZQMaster*, 5>;
    TSearched Searched() const;
    TSearched SearchedOfKind(int kind) const;
    template <class Find>
    static TZQMaster* FindIn(const TSearched& lists, Find find);
    int StepBCode(int kind, int code, int step) const;
};
