#pragma once
// Filers: what a component's DefineProperties sees while a form file is read or
// written. A pseudo-property is a named value beside the published ones:
//     void TZQTabControl::DefineProperties(TFiler& Filer)
//     {
//         Filer.DefineProperty("InitCount",
//             [this](TReader& r) { FInitialised = int(r.ReadInteger()); },
//             [](TWriter& w) { w.WriteInteger(1); }, true);
//     }
// DefineBinaryProperty streams a block of bytes (hex in the file): the read handler
// gets a stream over exactly the bytes of the block; a handler that leaves bytes
// unread, or asks for more than the block holds, makes the file bad.
//
// The values in between: TFormValue holds one value of a form file, TFormObject one
// object with its properties and children (the parsed form of the text, see
// platform/FormFile.h).

#include "platform/Classes.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A bad form file: the message names the line ("Form file line 12: ...").
class EFormFileError : public EReadError {
public:
    EFormFileError(int ALine, const std::string& AText);
    std::string ClassName() const override { return "EFormFileError"; }
    int Line = 0;
    std::string Text;   // the message without the line
};

struct TFormValue {
    enum TKind { vNone, vInteger, vFloat, vString, vIdent, vSet, vList, vBinary };
    TKind Kind = vNone;
    std::int64_t Int = 0;
    double Float = 0;
    std::string Str;                      // vString (UTF-8), vIdent
    std::vector<std::string> Names;       // vSet
    std::vector<TFormValue> Items;        // vList
    std::vector<std::uint8_t> Bytes;      // vBinary
    bool Hex = false;                     // vInteger written as $hex (colours)
    int Line = 0;

    bool operator==(const TFormValue& o) const;
};

struct TFormProperty {
    std::string Name;   // a path: "Left", "Font.Name"
    TFormValue Value;
    int Line = 0;
};

struct TFormObject {
    std::string Name;
    std::string ClassName;
    std::vector<TFormProperty> Props;
    std::vector<TFormObject> Children;
    int Line = 0;
    int EndLine = 0;
};

class TReader;
class TWriter;

// Floats that are not finite stand in a form file as the names NaN, Inf and NegInf.
bool FormFloatIdent(const std::string& Ident, double& Value);

class TFiler {
public:
    virtual ~TFiler() = default;
    // The form being read or written.
    TComponent* Root() const { return FRoot; }
    virtual void DefineProperty(const std::string& Name, std::function<void(TReader&)> ReadData,
                                std::function<void(TWriter&)> WriteData, bool HasData) = 0;
    virtual void DefineBinaryProperty(const std::string& Name, std::function<void(TStream&)> ReadData,
                                      std::function<void(TStream&)> WriteData, bool HasData) = 0;
    // Collects the pseudo-properties of an object: its DefineProperties and those its
    // classes publish (platform/TypInfo.h).
    static void DefineAll(TPersistent& Obj, TFiler& Filer);

protected:
    TComponent* FRoot = nullptr;
};

// Reads the values of one pseudo-property.
class TReader : public TFiler {
public:
    TReader(TComponent* ARoot, const TFormValue& AValue);
    std::int64_t ReadInteger();
    bool ReadBoolean();
    double ReadFloat();            // an integer in the file reads as a float too
    std::string ReadString();
    std::string ReadIdent();
    void ReadListBegin();
    void ReadListEnd();
    bool EndOfList() const;
    // True once every value was read.
    bool AtEnd() const;

    void DefineProperty(const std::string&, std::function<void(TReader&)>, std::function<void(TWriter&)>, bool) override {}
    void DefineBinaryProperty(const std::string&, std::function<void(TStream&)>, std::function<void(TStream&)>, bool) override {}

private:
    const TFormValue& Next(TFormValue::TKind Kind, const char* What);
    struct Level {
        const std::vector<TFormValue>* Items;
        std::size_t Pos;
    };
    std::vector<TFormValue> FTop;
    std::vector<Level> FLevels;
    int FLine = 0;
};

// Writes the values of one pseudo-property.
class TWriter : public TFiler {
public:
    explicit TWriter(TComponent* ARoot, int ALine = 0) : FLine(ALine) { FRoot = ARoot; }
    void WriteInteger(std::int64_t Value);
    void WriteBoolean(bool Value);
    void WriteFloat(double Value);
    void WriteString(const std::string& Value);
    void WriteIdent(const std::string& Value);
    void WriteListBegin();
    void WriteListEnd();
    // The one value written (a list holds several).
    TFormValue Result() const;

    void DefineProperty(const std::string&, std::function<void(TReader&)>, std::function<void(TWriter&)>, bool) override {}
    void DefineBinaryProperty(const std::string&, std::function<void(TStream&)>, std::function<void(TStream&)>, bool) override {}

private:
    void Put(TFormValue V);
    std::vector<TFormValue> FTop;
    std::vector<TFormValue> FOpen;   // lists begun and not ended
    int FLine;
};
