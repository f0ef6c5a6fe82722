/*
 * Turns property values into trees of TFormValue and reads them back with their kinds checked.
 * TFiler::DefineAll lets an object's classes, and then the object itself, declare the values they
 * store. TReader walks a tree with a stack of levels, each a list and a position in it, and throws
 * EFormFileError at the first value that does not fit. TWriter builds a tree with a stack of open
 * lists, and Result() hands it over once each list is ended and exactly one value stands at the
 * top.
 */
#include "platform/Filer.h"
#include "platform/TypInfo.h"

#include <limits>

EFormFileError::EFormFileError(int ALine, const std::string& AText)
    : EReadError("Form file line " + std::to_string(ALine) + ": " + AText), Line(ALine), Text(AText)
{
}

bool TFormValue::operator==(const TFormValue& o) const
{
    // NaN counts as equal to NaN here, so a value holding it equals its own copy. Line and Hex are
    // not compared.
    return Kind == o.Kind && Int == o.Int && (Float == o.Float || (Float != Float && o.Float != o.Float)) &&
           Str == o.Str && Names == o.Names && Items == o.Items && Bytes == o.Bytes;
}

bool FormFloatIdent(const std::string& Ident, double& Value)
{
    if (SameText(Ident, "NaN"))
        Value = std::numeric_limits<double>::quiet_NaN();
    else if (SameText(Ident, "Inf"))
        Value = std::numeric_limits<double>::infinity();
    else if (SameText(Ident, "NegInf"))
        Value = -std::numeric_limits<double>::infinity();
    else
        return false;
    return true;
}

void TFiler::DefineAll(TPersistent& Obj, TFiler& Filer)
{
    // The classes' published pseudo-properties, base classes first, then the object's own.
    std::vector<const TClassInfo*> chain;
    // Inserting at the front turns the walk from class to parent into base-first order. The cap of
    // 64 ends the walk even if the parent links form a loop.
    for (const TClassInfo* c = ClassInfoOf(&Obj); c && chain.size() < 64; c = c->Parent())
        chain.insert(chain.begin(), c);
    for (const TClassInfo* c : chain)
        for (const auto& define : c->Defines)
            define(Obj, Filer);
    Obj.DefineProperties(Filer);
}

// ---------------------------------------------------------------- TReader

TReader::TReader(TComponent* ARoot, const TFormValue& AValue) : FLine(AValue.Line)
{
    FRoot = ARoot;
    // The reader keeps its own copy, and the bottom level points at FTop, not at the caller's
    // value.
    FTop.push_back(AValue);
    FLevels.push_back({&FTop, 0});
}

const TFormValue& TReader::Next(TFormValue::TKind Kind, const char* What)
{
    Level& l = FLevels.back();
    if (l.Pos >= l.Items->size())
        throw EFormFileError(FLine, std::string("a value is missing: ") + What + " expected");
    const TFormValue& v = (*l.Items)[l.Pos];
    double dummy;
    // A float may also be given as an integer or as NaN, Inf or NegInf, so ReadFloat has to look
    // at the kind again. The position moves only after this check, so a refused value stays the
    // next one.
    if (v.Kind != Kind && !(Kind == TFormValue::vFloat && v.Kind == TFormValue::vInteger) &&
        !(Kind == TFormValue::vFloat && v.Kind == TFormValue::vIdent && FormFloatIdent(v.Str, dummy)))
        throw EFormFileError(v.Line ? v.Line : FLine, std::string("wrong type: ") + What + " expected");
    ++l.Pos;
    return v;
}

std::int64_t TReader::ReadInteger() { return Next(TFormValue::vInteger, "an integer").Int; }

bool TReader::ReadBoolean()
{
    const TFormValue& v = Next(TFormValue::vIdent, "True or False");
    if (SameText(v.Str, "True"))
        return true;
    if (SameText(v.Str, "False"))
        return false;
    throw EFormFileError(v.Line, "wrong type: True or False expected");
}

double TReader::ReadFloat()
{
    const TFormValue& v = Next(TFormValue::vFloat, "a number");
    double d = v.Float;
    // Next() lets through only names that FormFloatIdent knows, so its result needs no test here.
    if (v.Kind == TFormValue::vInteger)
        d = double(v.Int);
    else if (v.Kind == TFormValue::vIdent)
        FormFloatIdent(v.Str, d);
    return d;
}

std::string TReader::ReadString() { return Next(TFormValue::vString, "a text").Str; }
std::string TReader::ReadIdent() { return Next(TFormValue::vIdent, "a name").Str; }

void TReader::ReadListBegin()
{
    const TFormValue& v = Next(TFormValue::vList, "a list");
    // The bottom level counts too: 64 lists can be open at once, and the 65th is refused.
    if (FLevels.size() > 64)
        throw EFormFileError(v.Line, "lists nested too deeply");
    FLevels.push_back({&v.Items, 0});
}

void TReader::ReadListEnd()
{
    if (FLevels.size() < 2)
        throw EFormFileError(FLine, "no list to end");
    if (!EndOfList())
        throw EFormFileError(FLine, "the list holds more values than were read");
    FLevels.pop_back();
}

bool TReader::EndOfList() const
{
    const Level& l = FLevels.back();
    return l.Pos >= l.Items->size();
}

bool TReader::AtEnd() const { return FLevels.size() == 1 && EndOfList(); }

// ---------------------------------------------------------------- TWriter

void TWriter::Put(TFormValue V)
{
    V.Line = FLine;
    if (FOpen.empty())
        FTop.push_back(std::move(V));
    else
        FOpen.back().Items.push_back(std::move(V));
}

void TWriter::WriteInteger(std::int64_t Value)
{
    TFormValue v;
    v.Kind = TFormValue::vInteger;
    v.Int = Value;
    Put(std::move(v));
}

void TWriter::WriteBoolean(bool Value) { WriteIdent(Value ? "True" : "False"); }

void TWriter::WriteFloat(double Value)
{
    TFormValue v;
    v.Kind = TFormValue::vFloat;
    v.Float = Value;
    Put(std::move(v));
}

void TWriter::WriteString(const std::string& Value)
{
    TFormValue v;
    v.Kind = TFormValue::vString;
    v.Str = Value;
    Put(std::move(v));
}

void TWriter::WriteIdent(const std::string& Value)
{
    TFormValue v;
    v.Kind = TFormValue::vIdent;
    v.Str = Value;
    Put(std::move(v));
}

void TWriter::WriteListBegin()
{
    TFormValue v;
    v.Kind = TFormValue::vList;
    v.Line = FLine;
    FOpen.push_back(std::move(v));
}

void TWriter::WriteListEnd()
{
    if (FOpen.empty())
        throw EWriteError("no list to end");
    // The list has to leave FOpen before Put(), which would otherwise add it to the entry it came
    // from instead of the enclosing list.
    TFormValue v = std::move(FOpen.back());
    FOpen.pop_back();
    Put(std::move(v));
}

TFormValue TWriter::Result() const
{
    if (!FOpen.empty())
        throw EWriteError("a list was not ended");
    if (FTop.size() != 1)
        throw EWriteError("a defined property writes exactly one value (a list holds several)");
    return FTop.front();
}
