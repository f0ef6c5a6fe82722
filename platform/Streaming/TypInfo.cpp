/*
 * Holds one process-wide table of published classes, looked up by name without regard to case, and
 * reads and writes the properties of live objects through the accessors in those tables. An access
 * by name runs from Need through ClassInfoOf and the merged list of GetPropList to one entry,
 * whose Get, Set or GetObject does the work. Parents are linked by name and resolved on each walk,
 * so a parent may be registered after its child. Two caches derived from the tables are emptied at
 * each registration or removal, and one lock guards all three maps.
 */
#include "platform/TypInfo.h"

#include <map>
#include <memory>
#include <mutex>

namespace {

struct NoCase {
    bool operator()(const std::string& a, const std::string& b) const { return CompareText(a, b) < 0; }
};

// Shared state of the registry. ByName owns the class tables; Lists and Fallback hold plain
// pointers into them and must be cleared whenever ByName changes.
struct Tables {
    // Recursive because ClassInfoOf and GetPropList hold it while Parent() enters GetClassInfo,
    // which locks again; a plain mutex would deadlock there.
    std::recursive_mutex Lock;
    std::map<std::string, std::unique_ptr<TClassInfo>, NoCase> ByName;
    std::map<const TClassInfo*, std::vector<const TPropInfo*>> Lists;
    std::map<std::string, const TClassInfo*> Fallback;   // exact ClassName -> table found by type
};

Tables& TheTables()
{
    // Built on first use, so a registration that runs during static initialization of another unit
    // finds the maps ready.
    static Tables t;
    return t;
}

// Counts the class and its registered ancestors: 0 for null, 1 for a root. The limit of 64, used
// by the other walks too, ends a chain whose parent names form a loop.
int Depth(const TClassInfo* c)
{
    int d = 0;
    for (; c && d < 64; c = c->Parent())
        ++d;
    return d;
}

} // namespace

bool TPropInfo::IsStored(TPersistent& Obj) const
{
    if (NeverStored || (Stored && !Stored(Obj)))
        return false;
    // Decided before the Set test, so these kinds count as stored even without a setter, and their
    // value is not fetched here.
    if (Kind == tkClass || Kind == tkMethod || Kind == tkComponent || Kind == tkCollection)
        return true;
    if (!Set)
        return false;   // read-only values are not written
    const TPropValue v = Get(Obj);
    // A declared default decides alone: with default "x" an empty text is stored, while without a
    // default an empty text or list is left out and a number is stored even when 0.
    if (Default)
        return v != *Default;
    if (const auto* s = std::get_if<std::string>(&v))
        return !s->empty();
    if (const auto* l = std::get_if<std::vector<std::string>>(&v))
        return !l->empty();
    return true;
}

// Null means either that there is no parent or that the named parent is not registered at the
// moment.
const TClassInfo* TClassInfo::Parent() const { return ParentName.empty() ? nullptr : GetClassInfo(ParentName); }

// One class in the chain with StoresChildren off switches it off for all its descendants.
bool TClassInfo::ChildrenStored() const
{
    int guard = 0;
    for (const TClassInfo* c = this; c && guard < 64; c = c->Parent(), ++guard)
        if (!c->StoresChildren)
            return false;
    return true;
}

// The walk starts at the class itself, so a class inherits from its own name. A parent that is
// named but not registered is not matched.
bool TClassInfo::InheritsFrom(const std::string& ClassName) const
{
    int guard = 0;
    for (const TClassInfo* c = this; c && guard < 64; c = c->Parent(), ++guard)
        if (SameText(c->Name, ClassName))
            return true;
    return false;
}

TClassInfo& RegisterClassInfo(TClassInfo Info)
{
    auto& t = TheTables();
    std::lock_guard lock(t.Lock);
    // A new table can change the merged list of any descendant and can be a closer match for a
    // cached object type, so both caches go as a whole.
    t.Lists.clear();
    t.Fallback.clear();
    // The slot is found while Info.Name is still intact; the move comes after. Registering a name
    // again destroys the earlier table, and with it the pointers callers took from it.
    auto& slot = t.ByName[Info.Name];
    slot = std::make_unique<TClassInfo>(std::move(Info));
    return *slot;
}

void UnRegisterClassInfo(const std::string& ClassName)
{
    auto& t = TheTables();
    std::lock_guard lock(t.Lock);
    t.Lists.clear();
    t.Fallback.clear();
    t.ByName.erase(ClassName);
}

// The lock covers just the lookup. The returned pointer stays good until the same name is
// registered again or removed.
const TClassInfo* GetClassInfo(const std::string& ClassName)
{
    auto& t = TheTables();
    std::lock_guard lock(t.Lock);
    auto it = t.ByName.find(ClassName);
    return it == t.ByName.end() ? nullptr : it->second.get();
}

const TClassInfo* ClassInfoOf(const TPersistent* Obj)
{
    if (!Obj)
        return nullptr;
    const std::string name = Obj->ClassName();
    // The name alone is not enough: IsInstance must confirm the type, otherwise the search by type
    // below decides.
    if (const TClassInfo* c = GetClassInfo(name); c && c->IsInstance && c->IsInstance(Obj))
        return c;
    // A class that is not published itself (a form class of a program, say) gets the
    // table of the most derived published class it belongs to.
    auto& t = TheTables();
    std::lock_guard lock(t.Lock);
    // The entry is tested again because the key is just a name, and objects of different types may
    // report the same one. On a mismatch the search runs and overwrites the entry.
    if (auto it = t.Fallback.find(name); it != t.Fallback.end() && it->second->IsInstance(Obj))
        return it->second;
    const TClassInfo* best = nullptr;
    int bestDepth = -1;
    for (auto& [key, info] : t.ByName)
        if (info->IsInstance && info->IsInstance(Obj)) {
            const int d = Depth(info.get());
            // Strictly greater, so of two matching classes at the same depth the first in name
            // order wins.
            if (d > bestDepth)
                best = info.get(), bestDepth = d;
        }
    if (best)
        t.Fallback[name] = best;
    return best;
}

std::vector<const TPropInfo*> GetPropList(const TClassInfo* Info)
{
    if (!Info)
        return {};
    auto& t = TheTables();
    std::lock_guard lock(t.Lock);
    if (auto it = t.Lists.find(Info); it != t.Lists.end())
        return it->second;
    // Each parent goes in at the front, which leaves the chain ordered from root to most derived
    // class.
    std::vector<const TClassInfo*> chain;
    for (const TClassInfo* c = Info; c && chain.size() < 64; c = c->Parent())
        chain.insert(chain.begin(), c);
    std::vector<const TPropInfo*> list;
    for (const TClassInfo* c : chain)
        for (const TPropInfo& p : c->Props) {
            bool replaced = false;
            for (auto& q : list)
                if (SameText(q->Name, p.Name)) {
                    // A redeclared property takes the place of the inherited one: a base with A, B
                    // and a child with B, C give A, the child's B, C. The order of the base is
                    // kept and each name occurs once.
                    q = &p;
                    replaced = true;
                    break;
                }
            if (!replaced)
                list.push_back(&p);
        }
    // Cached until the next registration change, so properties added to a registered table after
    // this point do not show up.
    t.Lists[Info] = list;
    return list;
}

// A null Info yields an empty list and so a null result, which lets the overloads below pass on a
// failed class lookup unchecked.
const TPropInfo* GetPropInfo(const TClassInfo* Info, const std::string& PropName)
{
    for (const TPropInfo* p : GetPropList(Info))
        if (SameText(p->Name, PropName))
            return p;
    return nullptr;
}

const TPropInfo* GetPropInfo(const TPersistent* Obj, const std::string& PropName)
{
    return GetPropInfo(ClassInfoOf(Obj), PropName);
}

const TPropInfo* GetPropInfo(const std::string& ClassName, const std::string& PropName)
{
    return GetPropInfo(GetClassInfo(ClassName), PropName);
}

// Searches from the most derived class upwards, so a method redeclared in a child hides the
// inherited one.
const TMethodInfo* FindMethod(const TClassInfo* Info, const std::string& MethodName)
{
    int guard = 0;
    for (const TClassInfo* c = Info; c && guard < 64; c = c->Parent(), ++guard)
        for (const TMethodInfo& m : c->Methods)
            if (SameText(m.Name, MethodName))
                return &m;
    return nullptr;
}

// ---------------------------------------------------------------- by name

namespace {

const TPropInfo& Need(TPersistent* Obj, const std::string& PropName)
{
    if (!Obj)
        throw EPropertyError("no object for property " + PropName);
    const TPropInfo* p = GetPropInfo(Obj, PropName);
    if (!p)
        throw EPropertyError("Property " + PropName + " does not exist on " + Obj->ClassName());
    return *p;
}

// Checks the alternative held by the variant and converts nothing: an integer is refused for a
// tkFloat property. Kinds not named here cannot be set by value at all.
bool Fits(TTypeKind Kind, const TPropValue& V)
{
    switch (Kind) {
    case tkInteger: case tkInt64: case tkBoolean: case tkEnumeration: case tkSet:
        return std::holds_alternative<std::int64_t>(V);
    case tkFloat: return std::holds_alternative<double>(V);
    case tkString: return std::holds_alternative<std::string>(V);
    case tkStrings: return std::holds_alternative<std::vector<std::string>>(V);
    default: return false;
    }
}

} // namespace

TPropValue GetPropValue(TPersistent* Obj, const std::string& PropName)
{
    const TPropInfo& p = Need(Obj, PropName);
    if (!p.Get)
        throw EPropertyError("Property " + PropName + " has no simple value");
    return p.Get(*Obj);
}

void SetPropValue(TPersistent* Obj, const std::string& PropName, const TPropValue& Value)
{
    const TPropInfo& p = Need(Obj, PropName);
    if (!p.Set)
        throw EPropertyError("Property " + PropName + " is read-only");
    if (!Fits(p.Kind, Value))
        throw EPropertyError("Invalid property value for " + PropName);
    // The number of value names sets the range: three names allow 0 to 2. Other ordinal kinds pass
    // to the setter without a range check.
    if (p.Kind == tkEnumeration || p.Kind == tkBoolean) {
        const auto v = std::get<std::int64_t>(Value);
        if (v < 0 || v >= std::int64_t(p.ValueNames.size()))
            throw EPropertyError("Invalid property value for " + PropName);
    }
    p.Set(*Obj, Value);
}

std::int64_t GetOrdProp(TPersistent* Obj, const std::string& PropName)
{
    TPropValue v = GetPropValue(Obj, PropName);
    if (auto* i = std::get_if<std::int64_t>(&v))
        return *i;
    throw EPropertyError("Property " + PropName + " is not an ordinal");
}

void SetOrdProp(TPersistent* Obj, const std::string& PropName, std::int64_t Value)
{
    SetPropValue(Obj, PropName, TPropValue(Value));
}

std::string GetStrProp(TPersistent* Obj, const std::string& PropName)
{
    TPropValue v = GetPropValue(Obj, PropName);
    if (auto* s = std::get_if<std::string>(&v))
        return *s;
    throw EPropertyError("Property " + PropName + " is not a text");
}

void SetStrProp(TPersistent* Obj, const std::string& PropName, const std::string& Value)
{
    SetPropValue(Obj, PropName, TPropValue(Value));
}

double GetFloatProp(TPersistent* Obj, const std::string& PropName)
{
    TPropValue v = GetPropValue(Obj, PropName);
    if (auto* d = std::get_if<double>(&v))
        return *d;
    throw EPropertyError("Property " + PropName + " is not a float");
}

void SetFloatProp(TPersistent* Obj, const std::string& PropName, double Value)
{
    SetPropValue(Obj, PropName, TPropValue(Value));
}

// Uses its own accessor, GetObject; a property that has just Get is refused here.
TPersistent* GetObjectProp(TPersistent* Obj, const std::string& PropName)
{
    const TPropInfo& p = Need(Obj, PropName);
    if (!p.GetObject)
        throw EPropertyError("Property " + PropName + " is not an object");
    return p.GetObject(*Obj);
}
