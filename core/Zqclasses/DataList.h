// TZQDataList: a small in-memory table (not a component) with field descriptions, a
// current record, text access to every value by its type, search by field values and a
// plain text file. The file is code page 949, lines ended by CR LF: a header
// "NAME=12;QTY=5;FLAG;" (the type number after '=' unless it is 0) and one line per
// record, each value followed by ';'. The format has no escaping, so values holding
// ';', '=' or a line break are refused on save.
#pragma once

#include <string>
#include <string_view>

#include "core/Zqclasses/Field.h"
#include "core/Zqclasses/FieldType.h"
#include "core/Zqclasses/Pack.h"

class TZQFieldInfoA : public TZQPack {
public:
    std::string ClassName() const override { return "TZQFieldInfoA"; }
    TZQPack* Create() override;

    const std::string& FieldName() const { return FFieldName; }
    void SetFieldName(std::string_view name); // stored in upper case
    void SetFieldType(EFieldType t) { FieldType = t; }
    void SetSize(int v) { Size = v; }

    EFieldType FieldType = EFieldType::UNKNOWN;
    int Size = 0;

private:
    std::string FFieldName;
};

class TZQRecordInfoA : public TZQPack {
public:
    std::string ClassName() const override { return "TZQRecordInfoA"; }
    TZQPack* CreateItem() override;
    TZQPack* Create() override;

    TZQFieldInfoA* Add() { return static_cast<TZQFieldInfoA*>(AddItem()); }
    TZQFieldInfoA* GetFieldInfos(int i) const { return static_cast<TZQFieldInfoA*>(GetItems(i)); }
    void SetFieldInfos(int i, TZQFieldInfoA* info) { SetItems(i, info); }
    int FindField(std::string_view name) const;
};

class TZQDataList {
public:
    TZQDataList();
    virtual ~TZQDataList();
    TZQDataList(const TZQDataList&) = delete;
    TZQDataList& operator=(const TZQDataList&) = delete;

    virtual TZQRecord* Append();
    virtual void Delete(int index);
    virtual void Delete();
    virtual void First();
    virtual void Prior();
    virtual void Next();
    virtual void Last();
    // Raises "Can't find %s field." for an unknown name.
    virtual TZQField* FieldByName(std::string_view name);
    virtual TZQField* FieldByIndex(int i);
    // Type names match without regard to case here; existing records are not extended.
    virtual TZQFieldInfoA* AddField(std::string_view name, std::string_view typeName);
    // -1 when unknown, else the removed index; records keep their fields.
    virtual int DeleteField(std::string_view name);

    int FindField(std::string_view name) const { return FFieldInfos.FindField(name); }
    // Every field name followed by the separator (CR LF when null).
    std::string GetFieldNameList(const char* separator = nullptr) const;

    TZQRecord* AddRecord();
    int RecordCount() const { return FNav.Records.GetCount(); }
    bool IsEmpty() const { return RecordCount() == 0; }
    TZQRecord* GetRecords(int i) const { return FNav.Records.GetRecords(i); }
    void SetRecords(int, TZQRecord*) {}
    int LowIDToIndex(int id) const { return FNav.Records.LowIDToIndex(id); }
    int IndexToLowID(int i) const { return FNav.Records.IndexToLowID(i); }
    TZQRecord* Current() const { return FNav.Current; }
    bool Eof() const { return FNav.Eof; }
    bool Bof() const { return FNav.Bof; }
    TZQRecordInfoA* FieldInfos() { return &FFieldInfos; }
    TZQRecordList* Records() { return &FNav.Records; }

    void Clear() { FNav.Clear(); }
    void ClearAll();

    std::string GetTextValue(int record, int field) const;
    void SetTextValue(int record, int field, std::string_view text);
    std::string GetTextValues(int field) const;
    void SetTextValues(int field, std::string_view text);
    // Destination's fields become copies of source's, numbers included.
    void CopyRecord(TZQRecord* destination, TZQRecord* source);

    void SaveToFile(const std::string& fileName);
    void LoadFromFile(const std::string& fileName);
    // The same on the file's bytes in memory (code page 949, read up to a zero byte).
    void LoadFromBytes(std::string_view bytes);

    // Names split by ';' (unknown names dropped); the first record whose values, joined
    // by ';', equal `values` exactly. Raises "Fields is empty." without names.
    int LocationIndex(std::string_view fieldNames, std::string_view values) const;
    bool Locate(std::string_view fieldNames, std::string_view values);

private:
    void CheckIndexes(int record, int field) const;

    TZQRecordInfoA FFieldInfos;
    TZQRecordCursor FNav;
};
