// Test fixtures of the runtime tables: an installation folder in /tmp (Bin, Data/Master,
// Data/Menu, User) and master records written field by field.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/Zqglobal/Masters.h"
#include "platform/Codec.h"
#include "platform/Endian.h"
#include "platform/testing/TempDir.h"

namespace RuntimeFixtures {

namespace fs = std::filesystem;

struct TInstall {
    TempDir Dir;
    fs::path Root = Dir.Root();
    TInstall()
    {
        fs::create_directories(Root / "Bin");
        fs::create_directories(Root / "Data/Master");
        fs::create_directories(Root / "Data/Menu");
    }

    std::string Exec() const { return (Root / "Bin").string(); }
    void Write(const fs::path& rel, const std::string& bytes) const { Dir.Write(rel, bytes); }
};

// One record of a master class, zero bytes unless set.
class TRecord {
public:
    explicit TRecord(int size) : FBytes(std::size_t(size), 0) {}
    TRecord& Int(int at, std::int32_t v) { LE::PutI32(&FBytes[std::size_t(at)], v); return *this; }
    TRecord& Short(int at, std::int16_t v) { LE::PutI16(&FBytes[std::size_t(at)], v); return *this; }
    TRecord& Byte(int at, std::uint8_t v) { FBytes[std::size_t(at)] = v; return *this; }
    // A UTF-8 text stored as code page 949 bytes (no terminator added beyond the zeros).
    TRecord& Text(int at, const std::string& utf8)
    {
        std::string raw = ToCp949(utf8);
        std::copy(raw.begin(), raw.end(), FBytes.begin() + at);
        return *this;
    }
    TRecord& Code(int code) { return Int(4, code); }
    std::string Bytes() const { return std::string(FBytes.begin(), FBytes.end()); }

private:
    std::vector<std::uint8_t> FBytes;
};

inline TRecord Stock(int code, const std::string& jcode, const std::string& name, char market = '1')
{
    TRecord r(TStockMaster::Layout.RecordSize);
    r.Code(code).Text(12, jcode).Text(44, name).Byte(TStockMaster::MarketAt, std::uint8_t(market));
    return r;
}

inline TRecord Jisu(int code, const std::string& jcode, const std::string& name)
{
    TRecord r(TJisuMaster::Layout.RecordSize);
    r.Code(code).Text(12, jcode).Text(22, name);
    return r;
}

inline TRecord Future(int code, const std::string& jcode, const std::string& name, int price = 0)
{
    TRecord r(TFutureMaster::Layout.RecordSize);
    r.Code(code).Text(28, jcode).Text(36, name).Int(TFutureMaster::PriceAt, price);
    return r;
}

inline TRecord Option(int code, const std::string& jcode, const std::string& name)
{
    TRecord r(TOptionMaster::Layout.RecordSize);
    r.Code(code).Text(32, jcode).Text(40, name);
    return r;
}

inline TRecord Named(int size, int code, const std::string& name)
{
    TRecord r(size);
    r.Code(code).Text(size == TInvestMaster::Layout.RecordSize ? 16 : 12, name);
    return r;
}

// The records one after another, as a master file holds them.
inline std::string File(const std::vector<TRecord>& records)
{
    std::string bytes;
    for (const TRecord& r : records)
        bytes += r.Bytes();
    return bytes;
}

// Appends the records as children of a master list.
inline void Fill(TZQMaster* list, const std::vector<TRecord>& records)
{
    for (const TRecord& r : records) {
        std::string b = r.Bytes();
        list->AddMaster()->SetRecord(b.data(), b.size());
    }
}

} // namespace RuntimeFixtures
