/*
 * Builds signal-definition files in memory for the tests, and matching day data. A TTermRecord is
 * a zeroed block of fixed size whose chained setters write at fixed offsets; a TSlot puts a head
 * in front of its term records, and FileBytes joins four slots into one file image that WriteFile
 * stores. Offsets and sizes here must agree with what the loader reads, so a change on one side
 * needs the same change on the other.
 */
#pragma once
// A small writer of signal-definition files for the tests: term records and slots built
// field by field, little-endian, as the loader reads them.

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "outside/ZQBaseLib/Zqbaselib.h"

namespace fixture {

// Starts zero-filled, so a field that is not set reads as 0 or as empty text. Setters return the
// record itself, which allows chains, and a later call overwrites an earlier one at the same
// offset.
class TTermRecord {
public:
    TTermRecord() : b_(7584, 0) {}

    TTermRecord& Codes(int8_t indicator, int8_t cond0, int8_t cond1 = 0)
    {
        I8(0, indicator);
        I8(2, cond0);
        I8(3, cond1);
        return *this;
    }
    // Parameter entry i of an indicator (base 4 / 100) or condition (196 / 292) set.
    TTermRecord& IndParam(int set, int i, int8_t kind, int32_t value) { return Entry(set ? 100 : 4, i, kind, value); }
    // Each set holds twelve 8-byte entries, 96 bytes, so the bases 4, 100, 196 and 292 lie back to
    // back and i must stay within 0 to 11.
    TTermRecord& CondParam(int set, int i, int8_t kind, int32_t value) { return Entry(set ? 292 : 196, i, kind, value); }
    TTermRecord& Text1(int v, const std::string& s) { return Text(408 + 68 * v, s); }
    TTermRecord& Text2(int v, const std::string& s) { return Text(1496 + 64 * v, s); }
    TTermRecord& Name3(int v, int32_t mirror, const std::string& raw)
    {
        I32(2508 + 64 * v, mirror);
        return Text(2520 + 64 * v, raw);
    }
    // The fallback sits 48 bytes after the start of the name, so a longer name would be
    // overwritten by it.
    TTermRecord& Name4(int v, const std::string& raw, int32_t fallback)
    {
        Text(4568 + 176 * v, raw);
        return I32(4616 + 176 * v, fallback);
    }
    TTermRecord& Selector(int8_t s) { return I8(4544, s); }
    TTermRecord& BarsAgo(int8_t n) { return I8(7248, n); }
    TTermRecord& Lookback(int32_t n) { return I32(7252, n); }
    TTermRecord& Extra(int32_t n) { return I32(7256, n); }
    TTermRecord& Byte(int off, uint8_t v)
    {
        b_[static_cast<size_t>(off)] = v;
        return *this;
    }
    const std::vector<uint8_t>& Bytes() const { return b_; }

private:
    TTermRecord& I8(int off, int8_t v) { return Byte(off, static_cast<uint8_t>(v)); }
    // Goes through an unsigned value so that negative numbers shift cleanly; 77 becomes the bytes
    // 77, 0, 0, 0 on any host.
    TTermRecord& I32(int off, int32_t v)
    {
        auto u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i) b_[static_cast<size_t>(off + i)] = static_cast<uint8_t>(u >> (8 * i));
        return *this;
    }
    // An entry is a kind byte, three unused bytes and a 32-bit value; for the text kinds that
    // value is the index of the text to read.
    TTermRecord& Entry(int base, int i, int8_t kind, int32_t value)
    {
        I8(base + 8 * i, kind);
        return I32(base + 8 * i + 4, value);
    }
    // Writes no terminator: the zeros already in the block end the text, and the caller keeps it
    // within its field.
    TTermRecord& Text(int off, const std::string& s)
    {
        std::memcpy(b_.data() + off, s.data(), s.size());
        return *this;
    }
    std::vector<uint8_t> b_;
};

struct TSlot {
    int32_t word = 0;
    std::string expression;
    std::map<int, TTermRecord> terms;  // term number 1-14

    std::vector<uint8_t> Bytes() const
    {
        // The head is 697 bytes, with the term flags in its last 15; flag k is at 682 + k, so term
        // 1 is at 683 and term 14 at 696.
        std::vector<uint8_t> out(4 + 50 + 628 + 15, 0);
        for (int i = 0; i < 4; ++i) out[static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(word) >> (8 * i));
        std::memcpy(out.data() + 4, expression.data(), std::min<size_t>(expression.size(), 50));
        for (auto& [k, t] : terms) {
            out[static_cast<size_t>(682 + k)] = 1;
            (void)t;
        }
        // The map iterates by ascending term number, so records follow the head in the order of
        // their flags however the test added them.
        for (auto& [k, t] : terms) out.insert(out.end(), t.Bytes().begin(), t.Bytes().end());
        return out;
    }
};

inline std::vector<uint8_t> FileBytes(const TSlot (&slots)[4])
{
    std::vector<uint8_t> out;
    for (const TSlot& s : slots) {
        auto b = s.Bytes();
        out.insert(out.end(), b.begin(), b.end());
    }
    return out;
}

inline void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A term comparing the close with a level: close op level (op as the comparison codes).
inline TTermRecord CloseAgainst(int op, const std::string& level)
{
    TTermRecord t;
    t.Codes(0, 1);  // price field, compare with a level
    // The entry values 0 are indexes: parameter 0 takes the operator from the second text table,
    // parameter 1 the level from the first.
    t.CondParam(0, 0, 2, 0).Text2(0, std::to_string(op));
    t.CondParam(0, 1, 1, 0).Text1(0, level);
    return t;
}

// Day data, newest first, with the closes given oldest first.
inline void Days(TZQList& days, const std::vector<double>& closesOldestFirst)
{
    days.Clear();
    // Decrementing inside the condition lets the unsigned index reach 0 without wrapping. The last
    // close is added first and becomes bar 0.
    for (size_t i = closesOldestFirst.size(); i-- > 0;) {
        DAYDATA d;
        d.date = 20240101;
        d.close = d.open = d.high = d.low = closesOldestFirst[i];
        d.volume = 1000;
        days.Add(d);
    }
}

}  // namespace fixture
