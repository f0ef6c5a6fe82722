// Typed tables built from schema lines. A schema line describes one field as
// "NAME;TYPE;SIZE;VISIBLE;TEXT;" (a part counts only when a ';' ends it). TZQRecordSet
// keeps records of TZQField values with a current record and begin/end flags; TZQTable
// adds an edit cycle with states, events, hooks, update bracketing and search.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/Zqclasses/Field.h"
#include "core/Zqclasses/FieldType.h"
#include "core/Zqclasses/Pack.h"
#include "core/Zqclasses/RealReg.h"
#include "platform/Classes.h"

class TZQFieldInfo : public TZQPack {
public:
    std::string ClassName() const override { return "TZQFieldInfo"; }
    TZQPack* Create() override;

    const std::string& FieldName() const { return FFieldName; }
    const std::string& Title() const { return FTitle; }
    const std::string& Script() const { return FScript; }
    // Stored in upper case.
    void SetFieldName(std::string_view name);
    void SetTitle(std::string_view text) { FTitle.assign(text); }
    void SetScript(std::string_view text) { FScript.assign(text); }
    void SetFieldType(EFieldType t) { FieldType = t; }
    void SetVisible(bool v) { Visible = v; }
    void SetWidth(int v) { Width = v; }
    void SetSize(int v) { Size = v; }
    void SetAlignment(int v) { Alignment = v; }

    EFieldType FieldType = EFieldType::UNKNOWN;
    bool Visible = true;
    int Width = 0;
    int Size = 0;
    int Alignment = 0; // the text alignment: 0 left, 1 right, 2 centre

private:
    std::string FFieldName, FTitle, FScript;
};

class TZQRecordInfo : public TZQPack {
public:
    std::string ClassName() const override { return "TZQRecordInfo"; }
    TZQPack* CreateItem() override;
    TZQPack* Create() override;

    TZQFieldInfo* Add() { return static_cast<TZQFieldInfo*>(AddItem()); }
    TZQFieldInfo* GetFieldInfos(int i) const { return static_cast<TZQFieldInfo*>(GetItems(i)); }
    void SetFieldInfos(int i, TZQFieldInfo* info) { SetItems(i, info); }
    // Upper-case exact comparison; first match or -1.
    int FindField(std::string_view name) const;
};

class TZQRecordSet : public TComponent {
public:
    explicit TZQRecordSet(TComponent* AOwner = nullptr);
    ~TZQRecordSet() override;
    std::string ClassName() const override { return "TZQRecordSet"; }

    void Loaded() override;

    virtual TZQRecord* Append();
    virtual void Delete();
    virtual void First();
    virtual void Prior();
    virtual void Next();
    virtual void Last();
    virtual TZQField* FieldByName(std::string_view name);
    virtual TZQField* FieldByIndex(int i);
    // Parses one schema line into a new description; with addToSchema the line (its name
    // upper-cased) is also appended to Schema. A line without any ';' names no field and
    // is passed over.
    virtual void AddField(std::string_view line, bool addToSchema);
    // Rebuilds the descriptions from Schema; drops all records.
    virtual void ApplySchema();

    TStringList* Schema() { return &FSchema; }
    void SetSchema(const TStrings& lines);
    void SetSchema(std::string_view text); // CR LF separated lines

    void Clear() { FNav.Clear(); }
    void ClearAll();
    bool IsEmpty() const { return FNav.Records.GetCount() == 0; }
    int RecordCount() const { return FNav.Records.GetCount(); }
    TZQRecord* GetRecords(int i) const { return FNav.Records.GetRecords(i); }
    void SetRecords(int, TZQRecord*) {} // records are not replaced from outside
    TZQRecordList* Records() { return &FNav.Records; }
    TZQRecordInfo* FieldInfos() { return &FFieldInfos; }
    TZQRecord* Current() const { return FNav.Current; }
    void SetCurrent(TZQRecord* record) { FNav.Current = record; }
    bool Eof() const { return FNav.Eof; }
    bool Bof() const { return FNav.Bof; }

    // A record with one empty field per description; the current record stays.
    TZQRecord* AddRecord();
    int FindField(std::string_view name) const { return FFieldInfos.FindField(name); }
    std::string GetFieldNameList() const;
    // The value as text by the field's type; bad indexes raise.
    std::string FieldText(int record, int field) const;
    std::string FieldText(int field) const;
    // Destination's fields become copies of source's (buffers by their own length,
    // integers and doubles too).
    void CopyRecord(TZQRecord* destination, TZQRecord* source);

protected:
    std::string FieldTextOf(const TZQRecord* record, int field) const;

    TStringList FSchema;
    TZQRecordCursor FNav;
    TZQRecordInfo FFieldInfos;
};

enum EDataSetState { dsInactive = 0, dsBrowse = 1, dsAppend = 2, dsEdit = 3, dsCalcField = 4, dsFilter = 5 };

using TZQRecordEvent = std::function<void(TObject* Sender, TZQRecord* ARecord)>;

class TZQTable : public TZQRecordSet {
public:
    explicit TZQTable(TComponent* AOwner = nullptr);
    ~TZQTable() override;
    std::string ClassName() const override { return "TZQTable"; }

    TZQRecord* Append() override;
    void Delete() override;
    void First() override;
    void Prior() override;
    void Next() override;
    void Last() override;
    // Null for an unknown name; the edit buffer's field while editing.
    TZQField* FieldByName(std::string_view name) override;
    TZQField* FieldByIndex(int i) override;
    virtual void Edit();
    virtual void Post();
    virtual void Cancel();

    std::string Version() const { return "1.0.0.1."; }
    void SetVersion(std::string_view) {}
    EDataSetState State() const { return FState; }
    bool Active() const { return FActive; }
    void SetActive(bool value);
    TZQRecord* EditBuffer() const { return FBuffer.get(); }

    void BeginUpdate();
    void EndUpdate();
    int UpdateDepth() const { return FUpdateDepth; }
    TZQDataLink* AddDataLink() { return FDataLinks.AddLink(); }
    TZQDataLink* DataLinks() { return &FDataLinks; }
    // Fields and values split by ';' (quoted parts together, blanks also separate);
    // the first record whose field texts all equal the values becomes current.
    bool Locate(std::string_view fieldNames, std::string_view values);

    bool CalcField = true;
    bool Filtered = true;
    TZQRecordEvent OnNewRecord, OnCalcRecord, OnFilterRecord;
    TZQRecordEvent OnBeforeAppend, OnAfterAppend, OnBeforeEdit, OnAfterEdit;
    TZQRecordEvent OnBeforeCancel, OnAfterCancel, OnBeforeDelete, OnAfterDelete;

private:
    void Fire(const TZQRecordEvent& event, TZQRecord* record);
    void RunHooks(TZQRecord* buffer);
    void MakeBuffer();
    void RequireBrowse(const char* message) const;
    void Navigate(void (TZQRecordCursor::*step)());

    TZQDataLink FDataLinks;
    EDataSetState FState = dsInactive;
    bool FActive = false;
    std::unique_ptr<TZQRecord> FBuffer;
    int FUpdateDepth = 0;
};
