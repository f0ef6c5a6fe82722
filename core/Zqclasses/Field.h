// The typed values every table of the system holds: TZQField (one value with a byte
// buffer, an integer and a double slot), TZQRecord (a list of fields) and TZQRecordList.
// A field has no type of its own: the table's field description gives it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/Zqclasses/Pack.h"

class TZQField : public TZQPack {
public:
    TZQField();
    ~TZQField() override;
    std::string ClassName() const override { return "TZQField"; }
    TZQPack* Create() override;
    // The base Clear, then the buffer is freed; the integer and the double stay.
    void Clear() override;

    // The buffer as the original kept it: a code page 949 text with its terminator, the
    // 64-bit integer (8 bytes and a zero) or the binary value. Null until set.
    bool HasBuffer() const { return FHasBuffer; }
    const char* Buffer() const { return FHasBuffer ? FBuffer.data() : nullptr; }
    int BufferSize() const { return FHasBuffer ? int(FBuffer.size()) : 0; }
    // Replaces the buffer by a copy of exactly these bytes (no terminator added).
    void SetBuffer(const void* bytes, int length);
    void FreeBuffer();

    // Text: UTF-8 outside, code page 949 in the buffer. A text that code page 949 cannot
    // hold is refused with an exception. An unset buffer reads as "".
    std::string GetAsString() const;
    void SetAsString(std::string_view text);
    // The buffer's text bytes as they are (up to the first zero), for parsers and
    // packet builders that work on the wire bytes.
    std::string_view GetAsRawString() const;
    void SetAsRawString(std::string_view bytes);

    char GetAsChar() const { return char(FIntValue); }
    unsigned char GetAsUChar() const { return (unsigned char)FIntValue; }
    bool GetAsBool() const { return FIntValue != 0; }
    short GetAsShort() const { return short(FIntValue); }
    unsigned short GetAsUShort() const { return (unsigned short)FIntValue; }
    int GetAsInt() const { return FIntValue; }
    unsigned GetAsUInt() const { return unsigned(FIntValue); }
    std::int64_t GetAsInt64() const;
    double GetAsDouble() const { return FFloatValue; }
    double GetAsDate() const { return FFloatValue; }
    double GetAsTime() const { return FFloatValue; }
    double GetAsDateTime() const { return FFloatValue; }
    const char* GetAsBinary() const { return Buffer(); }

    void SetAsChar(char v) { FIntValue = (signed char)v; }
    void SetAsUChar(unsigned char v) { FIntValue = v; }
    void SetAsBool(bool v) { FIntValue = v ? 1 : 0; }
    void SetAsShort(short v) { FIntValue = v; }
    void SetAsUShort(unsigned short v) { FIntValue = v; }
    void SetAsInt(int v) { FIntValue = v; }
    void SetAsUInt(unsigned v) { FIntValue = int(v); }
    void SetAsInt64(std::int64_t v);
    void SetAsDouble(double v) { FFloatValue = v; }
    void SetAsDate(double v) { FFloatValue = v; }
    void SetAsTime(double v) { FFloatValue = v; }
    void SetAsDateTime(double v) { FFloatValue = v; }
    void SetAsBinary(const void* bytes, int length) { SetBuffer(bytes, length); }

    // Buffer, integer and double all copied.
    void CopyValue(const TZQField& source);

private:
    std::string FBuffer; // reused across sets, so refilling a field rarely allocates
    bool FHasBuffer = false;
    int FIntValue = 0;
    double FFloatValue = 0;
};

class TZQRecord : public TZQPack {
public:
    std::string ClassName() const override { return "TZQRecord"; }
    TZQPack* CreateItem() override;
    TZQPack* Create() override;

    TZQField* GetFields(int i) const { return static_cast<TZQField*>(GetItems(i)); }
    void SetFields(int i, TZQField* field) { SetItems(i, field); }
    TZQField* Add() { return static_cast<TZQField*>(AddItem()); }
    void SetVisible(bool value) { Visible = value; }

    void* Data = nullptr; // the caller's; the core package never reads it
    bool Visible = true;
};

class TZQRecordList : public TZQPack {
public:
    std::string ClassName() const override { return "TZQRecordList"; }
    TZQPack* CreateItem() override;
    TZQPack* Create() override;

    TZQRecord* GetRecords(int i) const { return static_cast<TZQRecord*>(GetItems(i)); }
    void SetRecords(int i, TZQRecord* record) { SetItems(i, record); }
    TZQRecord* Add() { return static_cast<TZQRecord*>(AddItem()); }
};

// Makes destination's fields copies of source's: the buffer by its own length, the
// integer and the double. Fields already there are reused, so pointers to them stay
// valid. (Copying only the buffer, by a declared size, lost numbers and over-read
// short texts.)
void CopyRecordValues(TZQRecord* destination, const TZQRecord* source);

// Index of the first description whose (upper-case) name equals name upper-cased, -1
// when none; nameOf reads a child's name.
int FindInfoByName(const TZQPack& infos, std::string_view name,
                   const std::string& (*nameOf)(const TZQPack*));

// Records with a current one and begin/end flags, shared by the in-memory tables.
// The flags go back to false only when a record is added; Clear sets both.
class TZQRecordCursor {
public:
    TZQRecord* AddRecord(int fieldCount);
    // Frees record i; the record now at i (or the one before) becomes current, and an
    // emptied list is cleared.
    void Delete(int index);
    void Clear();
    void First();
    void Last();
    void Next();
    void Prior();
    // Index of Current, -1 without one. A walk over the records stays linear: the last
    // index found is tried first.
    int CurrentIndex() const;

    TZQRecordList Records;
    TZQRecord* Current = nullptr;
    bool Eof = true;
    bool Bof = true;

private:
    mutable int FHint = -1;
};
