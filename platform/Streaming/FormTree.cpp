// Component trees to and from the parsed form of a form file.
#include "platform/Controls.h"
#include "platform/FormFile.h"
#include "platform/TypInfo.h"

#include <algorithm>
#include <map>
#include <memory>

namespace {

// Turns a component and the components it owns into a tree of TFormObject values and back, with
// text, stream and file versions of both directions at the end. Writing goes through WriteObject,
// which gathers properties with WriteProps and asks PlaceOf and OwnChildren under which object a
// component appears. Reading goes through TTreeReader::Read, which checks the whole tree before it
// changes the form, then creates components and sets properties, and resolves component references
// last because they may name something further down. If that fails, the created components are
// deleted and the saved properties of the root are put back.
constexpr int kMaxNesting = 16;   // objects within objects ("Font.Name" is one level)
constexpr std::int64_t kMaxItems = 10000;   // items of one collection

// What DefineProperties declares, gathered by name.
struct TDefined {
    std::string Name;
    // Tells which pair of callbacks counts: Read and Write when false, ReadBin and WriteBin when
    // true. TCollector leaves the other pair null, and a callback of the chosen pair may be null
    // too, so it is tested before the call.
    bool Binary = false;
    bool HasData = false;
    std::function<void(TReader&)> Read;
    std::function<void(TWriter&)> Write;
    std::function<void(TStream&)> ReadBin;
    std::function<void(TStream&)> WriteBin;
};

// Takes the place of a real filer: DefineAll reports an object's extra properties to it, and it
// only stores the callbacks. WriteProps and ReadDefined run them after DefineAll has returned, so
// a callback must not refer to locals of the method that passed it.
class TCollector : public TFiler {
public:
    explicit TCollector(TComponent* ARoot) { FRoot = ARoot; }
    void DefineProperty(const std::string& Name, std::function<void(TReader&)> ReadData,
                        std::function<void(TWriter&)> WriteData, bool HasData) override
    {
        Add({Name, false, HasData, std::move(ReadData), std::move(WriteData), nullptr, nullptr});
    }
    void DefineBinaryProperty(const std::string& Name, std::function<void(TStream&)> ReadData,
                              std::function<void(TStream&)> WriteData, bool HasData) override
    {
        Add({Name, true, HasData, nullptr, nullptr, std::move(ReadData), std::move(WriteData)});
    }
    const TDefined* Find(const std::string& Name) const
    {
        for (const auto& d : Props)
            if (SameText(d.Name, Name))
                return &d;
        return nullptr;
    }
    std::vector<TDefined> Props;

private:
    void Add(TDefined d)
    {
        // A subclass defining a name again replaces the base's definition.
        for (auto& p : Props)
            if (SameText(p.Name, d.Name)) {
                p = std::move(d);
                return;
            }
        Props.push_back(std::move(d));
    }
};

// ---------------------------------------------------------------- writing

TFormValue Ident(const std::string& Name)
{
    TFormValue f;
    f.Kind = TFormValue::vIdent;
    f.Str = Name;
    return f;
}

// Convert is the way back, so a form chosen here has to be one that Convert accepts. Classes,
// collections, component references and methods need an object or a name lookup; WriteProps
// handles them itself and doesn't send them here.
TFormValue ToFormValue(const TPropInfo& p, const TPropValue& v)
{
    TFormValue f;
    switch (p.Kind) {
    case tkInteger:
    case tkInt64:
        f.Kind = TFormValue::vInteger;
        f.Int = std::get<std::int64_t>(v);
        if (p.TypeName == "TColor") {
            const std::string name = ColorToString(TColor(f.Int));
            if (name.rfind("cl", 0) == 0)
                return Ident(name);
            // A colour without a name goes out as its 32 bits in hex. The cast through uint32
            // drops the sign extension: -2147483643 becomes 2147483653, which is 80000005 in hex.
            // Convert takes integers up to UINT32_MAX, so the number can be read back.
            f.Int = std::int64_t(std::uint32_t(f.Int));
            f.Hex = true;
        }
        break;
    case tkBoolean:
    case tkEnumeration: {
        const auto i = std::get<std::int64_t>(v);
        // A value without a name, negative or past the end of ValueNames, is kept as a bare
        // number; Ordinal takes such a number back for an enumeration.
        if (i >= 0 && i < std::int64_t(p.ValueNames.size())) {
            f.Kind = TFormValue::vIdent;
            f.Str = p.ValueNames[std::size_t(i)];
        } else {
            f.Kind = TFormValue::vInteger;
            f.Int = i;
        }
        break;
    }
    case tkSet: {
        f.Kind = TFormValue::vSet;
        const auto bits = std::get<std::int64_t>(v);
        // Bit i stands for ValueNames[i]: with three names, a value of 5 (binary 101) gives the
        // first and the third. Stopping before bit 63 keeps clear of the sign bit, and Convert has
        // the same limit.
        for (std::size_t i = 0; i < p.ValueNames.size() && i < 63; ++i)
            if ((bits >> i) & 1)
                f.Names.push_back(p.ValueNames[i]);
        break;
    }
    case tkFloat: f.Kind = TFormValue::vFloat, f.Float = std::get<double>(v); break;
    case tkString: f.Kind = TFormValue::vString, f.Str = std::get<std::string>(v); break;
    case tkStrings:
        f.Kind = TFormValue::vList;
        for (const auto& line : std::get<std::vector<std::string>>(v)) {
            TFormValue item;
            item.Kind = TFormValue::vString;
            item.Str = line;
            f.Items.push_back(std::move(item));
        }
        break;
    default: break;
    }
    return f;
}

// Appends the properties of Obj to Out under flat dotted paths. Obj is the component at Depth 0
// and a sub-object or collection item further down, while Comp stays the component they belong to,
// because handler names are recorded there under the full path. Prefix is empty or ends in a dot:
// the Font of a component is written with the prefix "Font." at Depth 1.
void WriteProps(TPersistent& Obj, TComponent& Comp, TComponent* Root, const std::string& Prefix,
                std::vector<TFormProperty>& Out, int Depth)
{
    // Ends the recursion even when objects lead back to each other. Deeper properties are left out
    // without an error, whereas ReadProp refuses a path that is too long.
    if (Depth > kMaxNesting)
        return;
    for (const TPropInfo* p : GetPropList(ClassInfoOf(&Obj))) {
        if (!p->IsStored(Obj))
            continue;
        const std::string name = Prefix + p->Name;
        switch (p->Kind) {
        case tkClass:
            if (TPersistent* sub = p->GetObject(Obj))
                WriteProps(*sub, Comp, Root, name + ".", Out, Depth + 1);
            break;
        case tkCollection: {
            const int n = p->ItemCount(Obj);
            TFormValue count;
            count.Kind = TFormValue::vInteger;
            count.Int = n;
            // Count has to come before the items: the reader takes properties in file order and
            // checks an item's index against the number of items present at that moment.
            Out.push_back({name + ".Count", count, 0});
            for (int i = 0; i < n; ++i)
                if (TPersistent* item = p->Item(Obj, i))
                    WriteProps(*item, Comp, Root, name + ".Item" + std::to_string(i) + ".", Out, Depth + 1);
            break;
        }
        case tkComponent: {
            auto* ref = dynamic_cast<TComponent*>(p->GetObject(Obj));
            // Only components of the same form can be named.
            if (ref && !ref->Name().empty() && (ref == Root || ref->Owner() == Root))
                Out.push_back({name, Ident(ref->Name()), 0});
            break;
        }
        case tkMethod: {
            // Both tests are needed. A handler set in code without a recorded name has nothing to
            // be written as, and a recorded name whose handler has since been removed must not
            // come back on the next read.
            const std::string method = Comp.BoundMethod(name);
            if (!method.empty() && p->HasMethod(Obj))
                Out.push_back({name, Ident(method), 0});
            break;
        }
        default: Out.push_back({name, ToFormValue(*p, p->Get(Obj)), 0}); break;
        }
    }
    // The properties from DefineProperties follow the published ones under the same Prefix, so
    // ReadProp reaches their object by the same path, and Assign looks them up when no published
    // property has the name.
    TCollector defined(Root);
    TFiler::DefineAll(Obj, defined);
    for (const TDefined& d : defined.Props) {
        if (!d.HasData)
            continue;
        TFormValue value;
        if (d.Binary) {
            if (!d.WriteBin)
                continue;
            TMemoryStream ms;
            d.WriteBin(ms);
            value.Kind = TFormValue::vBinary;
            const auto* bytes = static_cast<const std::uint8_t*>(ms.Memory());
            value.Bytes.assign(bytes, bytes + ms.Size());
        } else {
            if (!d.Write)
                continue;
            TWriter w(Root);
            d.Write(w);
            value = w.Result();
        }
        Out.push_back({Prefix + d.Name, std::move(value), 0});
    }
}

// Whether a control's children are written inside it.
bool Stores(const TComponent* C)
{
    const TClassInfo* info = ClassInfoOf(C);
    return !info || info->ChildrenStored();
}

// The nearest class of a component that lists children of its own (menu items).
const TClassInfo* ChildrenInfo(const TComponent* C)
{
    // The walk starts at the component's own class, so a GetChildren of a subclass hides that of
    // its base.
    int guard = 0;
    for (const TClassInfo* c = ClassInfoOf(C); c && guard < 64; c = c->Parent(), ++guard)
        if (c->GetChildren)
            return c;
    return nullptr;
}

// The components of the form written inside another component than a control.
std::vector<TComponent*> OwnChildren(TComponent* C, TComponent* Root)
{
    std::vector<TComponent*> out;
    if (const TClassInfo* info = ChildrenInfo(C))
        for (TComponent* child : info->GetChildren(*C))
            if (child && child->Owner() == Root)
                out.push_back(child);
    return out;
}

// Where a control of the form is written: inside its parent (the parent chain leads to
// the form through components of the form), at the form's level (its parent is not
// part of the tree), or not at all (a part of a control that keeps its children).
enum class TPlace { InParent, AtRoot, Skipped };

// Walks the parent chain from Ctrl up to Root. Take a button on a panel on the form, both owned by
// the form: the button gives InParent and is written by the panel's WriteObject, while the panel
// has Root as its parent and gives AtRoot. WriteObject takes AtRoot controls from the form's
// component list and InParent ones from their parent, so no control is written in both places.
TPlace PlaceOf(const TControl* Ctrl, TComponent* Root)
{
    TWinControl* parent = Ctrl->Parent();
    if (!parent || parent == Root)
        return TPlace::AtRoot;
    TPlace place = TPlace::InParent;
    for (int guard = 0; parent && parent != Root && guard < 10000; parent = parent->Parent(), ++guard) {
        // This test returns at once, while the owner test below only notes its result: a control
        // further up that keeps its children still turns AtRoot into Skipped.
        if (!Stores(parent))
            return TPlace::Skipped;
        if (parent->Owner() != Root)
            place = TPlace::AtRoot;
    }
    // A chain that ends without meeting Root, or runs into the guard, has no parent in the tree to
    // be written in, so the control falls back to the form's level.
    return parent == Root ? place : TPlace::AtRoot;
}

TFormObject WriteObject(TComponent* C, TComponent* Root, int Depth, const std::vector<TComponent*>& Nested)
{
    if (Depth > 1000)
        throw EWriteError("controls nested too deeply to write");
    TFormObject o;
    o.Name = C->Name();
    o.ClassName = C->ClassName();
    // The state is set only while the properties are read out and is cleared on both ways out, so
    // a getter that throws doesn't leave the component marked as writing.
    C->SetComponentState(csWriting, true);
    try {
        WriteProps(*C, *C, Root, "", o.Props, 0);
    } catch (...) {
        C->SetComponentState(csWriting, false);
        throw;
    }
    C->SetComponentState(csWriting, false);
    if (C == Root) {
        // The form goes through the components it owns, not its child controls, so components that
        // have no parent are reached too. Controls that stand in another control are passed over
        // here and reached through that parent.
        for (int i = 0; i < Root->ComponentCount(); ++i) {
            TComponent* child = Root->Components(i);
            auto* ctrl = dynamic_cast<TControl*>(child);
            if (std::find(Nested.begin(), Nested.end(), child) != Nested.end())
                continue;   // written inside its menu
            if (!ctrl || PlaceOf(ctrl, Root) == TPlace::AtRoot)
                o.Children.push_back(WriteObject(child, Root, Depth + 1, Nested));
        }
    } else if (auto* wc = dynamic_cast<TWinControl*>(C); wc && Stores(C)) {
        for (int i = 0; i < wc->ControlCount(); ++i) {
            TControl* ctrl = wc->Controls(i);
            // Parts owned by something other than the form aren't written. The PlaceOf test leaves
            // out controls that the form's own loop already takes.
            if (ctrl->Owner() == Root && PlaceOf(ctrl, Root) == TPlace::InParent)
                o.Children.push_back(WriteObject(ctrl, Root, Depth + 1, Nested));
        }
    }
    if (C != Root)
        for (TComponent* child : OwnChildren(C, Root))
            o.Children.push_back(WriteObject(child, Root, Depth + 1, Nested));
    return o;
}

// ---------------------------------------------------------------- reading

struct NoCase {
    // Names that differ only in case become the same key, so Button1 and BUTTON1 count as a
    // duplicate in Check.
    bool operator()(const std::string& a, const std::string& b) const { return CompareText(a, b) < 0; }
};

// Holds the state of one read: Created for the rollback, Refs for references to resolve later,
// Saved for the root's old values and Defined as a cache. Nothing clears these between reads, so
// an instance serves a single call of Read.
class TTreeReader {
public:
    explicit TTreeReader(TComponent* ARoot) : Root(ARoot) {}

    void Read(const TFormObject& O)
    {
        if (!SameText(O.ClassName, Root->ClassName()))
            throw EFormFileError(O.Line, "the file holds a " + O.ClassName + ", not a " + Root->ClassName());
        std::map<std::string, int, NoCase> names;
        // The form's own name is entered first, so a component in the file can't take it. Check
        // then covers the whole tree before anything is changed, so an unknown class or a
        // duplicate name is reported with the form still as it was.
        if (!O.Name.empty())
            names[O.Name] = O.Line;
        for (const auto& child : O.Children)
            Check(child, names, 1);

        // The caller may be in the middle of its own loading. In that case csLoading has to stay
        // set on both ways out, and EndLoading is left to the caller.
        const bool wasLoading = Root->ComponentState().Contains(csLoading);
        const std::string oldName = Root->Name();
        Snapshot();
        Root->SetComponentState(csLoading, true);
        Root->SetComponentState(csReading, true);
        try {
            if (!O.Name.empty())
                Guard(O.Line, "Name", [&] { Root->SetName(O.Name); });
            // ReadProps and Build both add to Refs, so Fixups has to follow them.
            ReadProps(*Root, O);
            Build(O, Root);
            Fixups();
        } catch (...) {
            // Deletes the newest first: Build creates a component before the ones inside it, so
            // the inner ones are gone before what holds them. Restore then runs with csLoading and
            // csReading still set.
            for (auto it = Created.rbegin(); it != Created.rend(); ++it)
                delete *it;
            Restore(oldName);
            Root->SetComponentState(csReading, false);
            if (!wasLoading)
                Root->SetComponentState(csLoading, false);
            throw;
        }
        // The new components and the root lose csReading before EndLoading, so code that runs at
        // the end of loading doesn't see a read still in progress.
        for (TComponent* c : Created)
            c->SetComponentState(csReading, false);
        Root->SetComponentState(csReading, false);
        // Inside a form's own loading protocol the outer EndLoading calls Loaded.
        if (!wasLoading)
            Root->EndLoading();
    }

private:
    // Runs one step and gives a foreign exception the line and name of its place in the file. An
    // EFormFileError passes unchanged, because the code that threw it, often ReadProp deep inside
    // the step, already chose the line. Its handler has to stand first, since a handler for a base
    // class ahead of it would catch it instead.
    template <class F>
    void Guard(int Line, const std::string& What, F&& Fn)
    {
        try {
            Fn();
        } catch (const EFormFileError&) {
            throw;
        } catch (const Exception& e) {
            throw EFormFileError(Line, What + ": " + e.Message);
        } catch (const std::exception& e) {
            throw EFormFileError(Line, What + ": " + e.what());
        }
    }

    void Check(const TFormObject& O, std::map<std::string, int, NoCase>& Names, int Depth)
    {
        // A component directly on the form has depth 1, so 16 * 8 allows 128 levels. Build goes
        // down the same tree, so the bound limits its recursion too.
        if (Depth > kMaxNesting * 8)
            throw EFormFileError(O.Line, "components nested too deeply");
        // Build relies on this test: it uses the result of GetClass for the same name without
        // looking for null.
        if (!GetClass(O.ClassName))
            throw EFormFileError(O.Line, "unknown class " + O.ClassName + " (only registered classes are created)");
        if (!O.Name.empty()) {
            if (!IsValidIdent(O.Name))
                throw EFormFileError(O.Line, "\"" + O.Name + "\" is not a valid component name");
            auto [it, fresh] = Names.emplace(O.Name, O.Line);
            if (!fresh)
                throw EFormFileError(O.Line, "the name " + O.Name + " is used twice (first at line " +
                                                 std::to_string(it->second) + ")");
            if (Root->FindComponent(O.Name))
                throw EFormFileError(O.Line, "a component named " + O.Name + " already exists on the form");
        }
        for (const auto& child : O.Children)
            Check(child, Names, Depth + 1);
    }

    // Saves those published properties of the root that have a getter and a setter and aren't
    // marked NeverStored. One whose getter throws is left out, and the read goes on.
    void Snapshot()
    {
        for (const TPropInfo* p : GetPropList(ClassInfoOf(Root)))
            if (p->Get && p->Set && !p->NeverStored)
                try {
                    Saved.emplace_back(p, p->Get(*Root));
                } catch (...) {
                }
    }

    // The empty handlers keep one refusing property from stopping the rest, and keep a second
    // failure from replacing the error that Read is about to throw again.
    void Restore(const std::string& OldName)
    {
        // Only what the file changed is set back.
        for (auto& [p, v] : Saved)
            try {
                if (p->Get(*Root) != v)
                    p->Set(*Root, v);
            } catch (...) {
            }
        try {
            Root->SetName(OldName);
        } catch (...) {
        }
    }

    // Goes depth first: a component is created, named, placed and given its properties before the
    // ones inside it are built. The form owns them at whatever level they stand; Enclosing only
    // decides which parent or menu they join.
    void Build(const TFormObject& O, TComponent* Enclosing)
    {
        for (const auto& child : O.Children) {
            const TComponentClass* cls = GetClass(child.ClassName);
            TComponent* c = nullptr;
            Guard(child.Line, child.ClassName, [&] { c = cls->Create(Root); });
            if (!c)
                throw EFormFileError(child.Line, "class " + child.ClassName + " made no component");
            // Entered before the steps below can fail, so the rollback in Read deletes this
            // component too.
            Created.push_back(c);
            if (c->Owner() != Root)
                Root->InsertComponent(c);
            c->BeginLoading();
            c->SetComponentState(csReading, true);
            if (!child.Name.empty())
                Guard(child.Line, "Name", [&] { c->SetName(child.Name); });
            if (auto* ctrl = dynamic_cast<TControl*>(c)) {
                auto* parent = dynamic_cast<TWinControl*>(Enclosing);
                // A root that can't hold controls is let through, and its controls then stay
                // without a parent. Inside another component that holds no controls, a control is
                // refused.
                if (!parent && Enclosing != Root)
                    throw EFormFileError(child.Line, DisplayName(child) + " cannot stand inside " +
                                                         DisplayName(*Enclosing) + ", which holds no controls");
                if (parent && parent == c)
                    throw EFormFileError(child.Line, DisplayName(child) + " cannot be its own parent");
                if (parent)
                    Guard(child.Line, "Parent", [&] { ctrl->SetParent(parent); });
            } else if (Enclosing != Root) {
                // Inside a control a component just belongs to the form; inside a menu
                // or item it joins it; inside anything else it has no place.
                const TClassInfo* info = ChildrenInfo(Enclosing);
                // Starts out true only for a control without a child list of its own. Otherwise
                // AddChild decides, and a list without AddChild leads to the error below.
                bool joined = !info && dynamic_cast<TControl*>(Enclosing);
                if (info && info->AddChild)
                    Guard(child.Line, "Parent", [&] { joined = info->AddChild(*Enclosing, *c); });
                if (!joined)
                    throw EFormFileError(child.Line, DisplayName(child) + " cannot stand inside " + DisplayName(*Enclosing));
            }
            ReadProps(*c, child);
            Build(child, c);
        }
    }

    static std::string DisplayName(const TFormObject& O) { return O.Name.empty() ? O.ClassName : O.Name; }
    static std::string DisplayName(const TComponent& C) { return C.Name().empty() ? C.ClassName() : C.Name(); }

    // Collects an object's definitions at the first name that isn't published and keeps them by
    // its address, so DefineAll need not run again for the next such property. The reference stays
    // good while the map grows.
    const TCollector& DefinedOf(TPersistent& Obj)
    {
        auto it = Defined.find(&Obj);
        if (it != Defined.end())
            return *it->second;
        auto collector = std::make_unique<TCollector>(Root);
        TFiler::DefineAll(Obj, *collector);
        return *(Defined[&Obj] = std::move(collector));
    }

    void ReadProps(TComponent& Comp, const TFormObject& O)
    {
        for (const auto& fp : O.Props)
            Guard(fp.Line, fp.Name, [&] { ReadProp(Comp, fp); });
    }

    // Follows the dotted path with obj as the object reached so far and hands the last segment to
    // Assign. For Columns.Item2.Font.Name, with Columns a collection, the first round takes two
    // segments and moves obj to item 2, the second moves it to that item's Font, and the third
    // assigns Name.
    void ReadProp(TComponent& Comp, const TFormProperty& Fp)
    {
        TPersistent* obj = &Comp;
        std::size_t start = 0;
        int depth = 0;
        while (true) {
            const std::size_t dot = Fp.Name.find('.', start);
            const std::string seg = Fp.Name.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
            if (dot == std::string::npos) {
                Assign(Comp, *obj, seg, Fp);
                return;
            }
            if (++depth > kMaxNesting)
                throw EFormFileError(Fp.Line, "property path too long");
            const TPropInfo* p = GetPropInfo(obj, seg);
            if (p && p->Kind == tkCollection) {
                start = dot + 1;
                const std::size_t next = Fp.Name.find('.', start);
                const std::string sub = Fp.Name.substr(start, next == std::string::npos ? std::string::npos : next - start);
                if (next == std::string::npos && SameText(sub, "Count")) {
                    if (Fp.Value.Kind != TFormValue::vInteger)
                        WrongType(Fp, "an integer");
                    // Tested on the 64-bit value, before the cast to int could change it and
                    // before SetItemCount makes the collection grow.
                    if (Fp.Value.Int < 0 || Fp.Value.Int > kMaxItems)
                        throw EFormFileError(Fp.Line, "item count out of range for " + Fp.Name);
                    if (!p->SetItemCount)
                        throw EFormFileError(Fp.Line, Fp.Name + " is read-only");
                    p->SetItemCount(*obj, int(Fp.Value.Int));
                    return;
                }
                const int index = ItemIndex(sub);
                if (next == std::string::npos || index < 0)
                    throw EFormFileError(Fp.Line, "unknown property " + Fp.Name + " of " + Comp.ClassName() +
                                                      " (Count or ItemN expected)");
                if (index >= p->ItemCount(*obj))
                    throw EFormFileError(Fp.Line, seg + " has no item " + std::to_string(index) + " (" + Fp.Name + ")");
                obj = p->Item(*obj, index);
                if (!obj)
                    throw EFormFileError(Fp.Line, seg + " has no item " + std::to_string(index) + " (" + Fp.Name + ")");
                start = next + 1;
                continue;
            }
            if (!p || p->Kind != tkClass)
                throw EFormFileError(Fp.Line, "unknown property " + Fp.Name + " of " + Comp.ClassName());
            obj = p->GetObject(*obj);
            if (!obj)
                throw EFormFileError(Fp.Line, seg + " of " + Comp.ClassName() + " is not there to hold " + Fp.Name);
            start = dot + 1;
        }
    }

    // "Item12" -> 12; -1 for anything else.
    static int ItemIndex(const std::string& Seg)
    {
        // Nine characters at most leave five digits, so n can't pass 99999 or overflow. "Item"
        // without a digit is too short, and leading zeros are allowed: Item007 gives 7.
        if (Seg.size() < 5 || Seg.size() > 9 || !SameText(Seg.substr(0, 4), "Item"))
            return -1;
        int n = 0;
        for (std::size_t i = 4; i < Seg.size(); ++i) {
            if (Seg[i] < '0' || Seg[i] > '9')
                return -1;
            n = n * 10 + (Seg[i] - '0');
        }
        return n;
    }

    // Reports the value's own line when it has one and the property's line otherwise. It never
    // returns, so Convert and Ordinal can end a branch with it and need no value there.
    [[noreturn]] static void WrongType(const TFormProperty& Fp, const std::string& Expected)
    {
        throw EFormFileError(Fp.Value.Line ? Fp.Value.Line : Fp.Line, "wrong type for " + Fp.Name + ": " + Expected + " expected");
    }

    static std::int64_t Ordinal(const TPropInfo& p, const TFormProperty& Fp)
    {
        const TFormValue& v = Fp.Value;
        if (v.Kind == TFormValue::vIdent) {
            for (std::size_t i = 0; i < p.ValueNames.size(); ++i)
                if (SameText(p.ValueNames[i], v.Str))
                    return std::int64_t(i);
            throw EFormFileError(v.Line, "unknown value " + v.Str + " for " + Fp.Name + " (" + p.TypeName + ")");
        }
        if (v.Kind == TFormValue::vInteger && p.Kind == tkEnumeration)
            return v.Int;
        WrongType(Fp, p.Kind == tkBoolean ? "True or False" : "a value of " + p.TypeName);
    }

    TPropValue Convert(const TPropInfo& p, const TFormProperty& Fp)
    {
        const TFormValue& v = Fp.Value;
        switch (p.Kind) {
        case tkInteger:
            if (p.TypeName == "TColor" && v.Kind == TFormValue::vIdent) {
                try {
                    return std::int64_t(StringToColor(v.Str));
                } catch (const EConvertError&) {
                    throw EFormFileError(v.Line, "unknown colour " + v.Str + " for " + Fp.Name);
                }
            }
            if (v.Kind != TFormValue::vInteger)
                WrongType(Fp, "an integer");
            if (v.Int < INT32_MIN || v.Int > std::int64_t(UINT32_MAX))
                throw EFormFileError(v.Line, "integer out of range for " + Fp.Name);
            return v.Int;
        case tkInt64:
            if (v.Kind != TFormValue::vInteger)
                WrongType(Fp, "an integer");
            return v.Int;
        case tkBoolean:
        case tkEnumeration: return Ordinal(p, Fp);
        case tkSet: {
            if (v.Kind != TFormValue::vSet)
                WrongType(Fp, "a set [...]");
            std::int64_t bits = 0;
            for (const auto& name : v.Names) {
                std::size_t i = 0;
                while (i < p.ValueNames.size() && !SameText(p.ValueNames[i], name))
                    ++i;
                // When the name is unknown, the search runs to the end and i equals the size. A
                // name given twice sets the same bit again and changes nothing.
                if (i == p.ValueNames.size() || i >= 63)
                    throw EFormFileError(v.Line, "unknown element " + name + " for " + Fp.Name);
                bits |= std::int64_t{1} << i;
            }
            return bits;
        }
        case tkFloat: {
            double d = 0;
            if (v.Kind == TFormValue::vFloat)
                return v.Float;
            // A float property also takes a whole number that arrives as vInteger: 12 gives 12.0.
            if (v.Kind == TFormValue::vInteger)
                return double(v.Int);
            if (v.Kind == TFormValue::vIdent && FormFloatIdent(v.Str, d))
                return d;
            WrongType(Fp, "a number");
        }
        case tkString:
            if (v.Kind != TFormValue::vString)
                WrongType(Fp, "a text");
            return v.Str;
        case tkStrings: {
            if (v.Kind != TFormValue::vList)
                WrongType(Fp, "a list of texts");
            std::vector<std::string> lines;
            for (const auto& item : v.Items) {
                if (item.Kind != TFormValue::vString)
                    WrongType(Fp, "a list of texts");
                lines.push_back(item.Str);
            }
            return lines;
        }
        default: WrongType(Fp, "a value");
        }
    }

    // Name is the last segment and is looked up in Obj; Fp.Name is the whole path and serves
    // messages and the record of handlers. A published property wins over a name from
    // DefineProperties, which is tried only when GetPropInfo finds nothing.
    void Assign(TComponent& Comp, TPersistent& Obj, const std::string& Name, const TFormProperty& Fp)
    {
        const TPropInfo* p = GetPropInfo(&Obj, Name);
        if (!p) {
            const TDefined* d = DefinedOf(Obj).Find(Name);
            if (!d)
                throw EFormFileError(Fp.Line, "unknown property " + Fp.Name + " of " + Comp.ClassName());
            ReadDefined(*d, Fp);
            return;
        }
        const TFormValue& v = Fp.Value;
        switch (p->Kind) {
        case tkCollection:
            throw EFormFileError(Fp.Line, Fp.Name + " is a collection; give " + Fp.Name + ".Count and its items");
        case tkClass:
            throw EFormFileError(Fp.Line, Fp.Name + " is an object; its properties are given one by one (" + Fp.Name + ".Name = ...)");
        case tkComponent:
            if (v.Kind != TFormValue::vIdent)
                WrongType(Fp, "a component name");
            if (!p->SetComponent)
                throw EFormFileError(Fp.Line, Fp.Name + " is read-only");
            // nil can be set at once. Another name may belong to a component that Build has yet to
            // create, so it is queued with its line and path for Fixups.
            if (SameText(v.Str, "nil"))
                p->SetComponent(Obj, nullptr);
            else
                Refs.push_back({&Obj, p, v.Str, Fp.Line, Fp.Name});
            return;
        case tkMethod: {
            if (v.Kind != TFormValue::vIdent)
                WrongType(Fp, "a method name");
            if (SameText(v.Str, "nil")) {
                p->SetMethod(Obj, std::any());
                Comp.SetBoundMethod(Fp.Name, "");
                return;
            }
            // Handlers are looked up in the form's class, not the component's, and bound to the
            // form. The form exists before its components are built, so a handler needs no queue
            // as a reference does.
            const TMethodInfo* m = FindMethod(ClassInfoOf(Root), v.Str);
            if (!m)
                throw EFormFileError(v.Line, "the form " + Root->ClassName() + " has no published method " + v.Str);
            try {
                p->SetMethod(Obj, m->Bind(*Root));
            } catch (const EPropertyError&) {
                throw EFormFileError(v.Line, "method " + v.Str + " does not fit " + Fp.Name + " (" + p->TypeName + ")");
            }
            // Records the name as the class spells it, under the full path that WriteProps asks
            // for. This comes after SetMethod, so a handler that was refused leaves no name
            // behind.
            Comp.SetBoundMethod(Fp.Name, m->Name);
            return;
        }
        default:
            if (!p->Set)
                throw EFormFileError(Fp.Line, Fp.Name + " is read-only");
            p->Set(Obj, Convert(*p, Fp));
        }
    }

    void ReadDefined(const TDefined& D, const TFormProperty& Fp)
    {
        const TFormValue& v = Fp.Value;
        if (D.Binary) {
            if (v.Kind != TFormValue::vBinary)
                WrongType(Fp, "a binary block {...}");
            if (!D.ReadBin)
                return;
            TMemoryStream ms;
            if (!v.Bytes.empty())
                ms.WriteBuffer(v.Bytes.data(), int(v.Bytes.size()));
            // Filling the stream left its position at the end; without this the callback would
            // find nothing to read.
            ms.SetPosition(0);
            try {
                D.ReadBin(ms);
            } catch (const EReadError&) {
                throw EFormFileError(v.Line, "the binary block " + Fp.Name + " is too short (" +
                                                 std::to_string(v.Bytes.size()) + " bytes)");
            }
            // Bytes left over are an error just like missing ones: a callback that stops early
            // shows that the block doesn't have the layout it expects.
            if (ms.Position() != ms.Size())
                throw EFormFileError(v.Line, "the binary block " + Fp.Name + " has the wrong length (" +
                                                 std::to_string(v.Bytes.size()) + " bytes, " +
                                                 std::to_string(ms.Position()) + " read)");
            return;
        }
        if (!D.Read)
            return;
        TReader r(Root, v);
        D.Read(r);
        if (!r.AtEnd())
            throw EFormFileError(v.Line, Fp.Name + " holds more values than were read");
    }

    void Fixups()
    {
        for (const auto& ref : Refs) {
            // The form is compared separately because it isn't among its own components. Its name
            // is already the one from the file, if the file gives one.
            TComponent* target = SameText(ref.Target, Root->Name()) ? Root : Root->FindComponent(ref.Target);
            if (!target)
                throw EFormFileError(ref.Line, "no component named " + ref.Target + " on the form (" + ref.Path + ")");
            Guard(ref.Line, ref.Path, [&] { ref.Prop->SetComponent(*ref.Obj, target); });
        }
    }

    struct TRef {
        TPersistent* Obj;
        const TPropInfo* Prop;
        std::string Target;
        int Line;
        std::string Path;
    };

    TComponent* Root;
    std::vector<TComponent*> Created;
    std::vector<TRef> Refs;
    std::vector<std::pair<const TPropInfo*, TPropValue>> Saved;
    std::map<TPersistent*, std::unique_ptr<TCollector>> Defined;
};

// This is 268435456 bytes, which fits an int, so the cast of the text size in ReadForm loses
// nothing.
constexpr std::int64_t kMaxFormFileSize = 256 * 1024 * 1024;

} // namespace

TFormObject WriteComponentTree(TComponent* Root)
{
    // Gathered before the walk, because the form's loop in WriteObject must know that an item is
    // written inside its menu before it meets that item. Items within items are found too when the
    // form owns them, as they are then in its component list themselves.
    std::vector<TComponent*> nested;
    for (int i = 0; i < Root->ComponentCount(); ++i)
        for (TComponent* child : OwnChildren(Root->Components(i), Root))
            nested.push_back(child);
    return WriteObject(Root, Root, 0, nested);
}

void ReadComponentTree(TComponent* Root, const TFormObject& Object) { TTreeReader(Root).Read(Object); }

std::string WriteFormText(TComponent* Root) { return FormObjectToText(WriteComponentTree(Root)); }

void ReadFormText(TComponent* Root, std::string_view Text) { ReadComponentTree(Root, ParseFormText(Text)); }

void WriteForm(TComponent* Root, TStream& Stream)
{
    const std::string text = WriteFormText(Root);
    Stream.WriteBuffer(text.data(), int(text.size()));
}

void ReadForm(TComponent* Root, TStream& Stream)
{
    // Takes what lies between the current position and the end, so form text may follow other data
    // in the stream. A position past the end gives a negative number and is treated as empty text.
    const std::int64_t left = Stream.Size() - Stream.Position();
    if (left > kMaxFormFileSize)
        throw EFormFileError(1, "the form file is too large");
    std::string text(std::size_t(left > 0 ? left : 0), '\0');
    if (!text.empty())
        Stream.ReadBuffer(text.data(), int(text.size()));
    ReadFormText(Root, text);
}

void WriteFormFile(TComponent* Root, const std::string& FileName)
{
    const std::string text = WriteFormText(Root);   // rendered first: a failure leaves the file alone
    TFileStream fs(FileName, fmCreate);
    fs.WriteBuffer(text.data(), int(text.size()));
}

void ReadFormFile(TComponent* Root, const std::string& FileName)
{
    TFileStream fs(FileName, fmOpenRead | fmShareDenyWrite);
    ReadForm(Root, fs);
}

TComponent* CreateFormFromText(std::string_view Text, TComponent* Owner)
{
    const TFormObject o = ParseFormText(Text);
    const TComponentClass* cls = GetClass(o.ClassName);
    if (!cls)
        throw EFormFileError(o.Line, "unknown class " + o.ClassName + " (only registered classes are created)");
    // Holds the new form until it is complete: if reading throws, the form is deleted, and only
    // release hands it to the caller.
    std::unique_ptr<TComponent> root(cls->Create(Owner));
    if (!root)
        throw EFormFileError(o.Line, "class " + o.ClassName + " made no component");
    ReadComponentTree(root.get(), o);
    return root.release();
}
