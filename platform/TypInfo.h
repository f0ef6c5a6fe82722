#pragma once
// Published properties: a property table per class (name, kind, getter, setter,
// declared storage default, stored or not), inherited by subclasses and found by the
// class name the class registry uses. Form files (platform/FormFile.h) and the
// design-time editors read and write properties through it by name.
//
// A package publishes its classes in one registration file:
//     Publish<TZQLabel>("TZQLabel", "TGraphicControl")
//         .Str("B2evanVersion", &TZQLabel::GetZQVersion, &TZQLabel::SetZQVersion).NotStored()
//         .Bool("Transparent", &TZQLabel::Transparent, &TZQLabel::SetTransparent).Default(true)
//         .Event("OnClick", &TControl::OnClick);
// A property published again under the same name in a subclass replaces the parent's
// entry in place (as a redeclaration changes its default).

#include "platform/Classes.h"

#include <any>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

enum TTypeKind {
    tkInteger,      // 32-bit or narrower signed, colours included
    tkInt64,
    tkFloat,
    tkString,
    tkBoolean,
    tkEnumeration,  // an ordinal with value names
    tkSet,          // a set of named elements, held as a bit mask
    tkStrings,      // a string list, held as its lines
    tkClass,        // an owned persistent object whose properties nest ("Font.Name")
    tkComponent,    // a reference to another component of the form, by name
    tkMethod,       // an event, bound by method name to a published method of the form
    tkCollection,   // owned items of one class: "Columns.Count = 2", "Columns.Item0.Width = 80"
};

// Ordinals (integers, booleans, enumerations, sets) are int64; floats double; texts
// std::string; string lists their lines.
using TPropValue = std::variant<std::monostate, std::int64_t, double, std::string, std::vector<std::string>>;

struct TPropInfo {
    std::string Name;
    TTypeKind Kind = tkInteger;
    std::string TypeName;                 // "Integer", "TColor", "TAlign", "TNotifyEvent", ...
    std::vector<std::string> ValueNames;  // enumeration values and set elements, by ordinal

    std::function<TPropValue(TPersistent&)> Get;
    std::function<void(TPersistent&, const TPropValue&)> Set;   // null: read-only
    // tkClass: the owned object; tkComponent: the referenced component (or null).
    std::function<TPersistent*(TPersistent&)> GetObject;
    std::function<void(TPersistent&, TComponent*)> SetComponent;
    // tkMethod: whether a handler is assigned, and binding (an empty any clears it).
    std::function<bool(TPersistent&)> HasMethod;
    std::function<void(TPersistent&, const std::any&)> SetMethod;
    // tkCollection: the item count, setting it (items added or removed at the end), an item.
    std::function<int(TPersistent&)> ItemCount;
    std::function<void(TPersistent&, int)> SetItemCount;
    std::function<TPersistent*(TPersistent&, int)> Item;

    // The declared storage default: a value equal to it is not written. Without one,
    // ordinals and floats are always written and texts and lists when not empty.
    std::optional<TPropValue> Default;
    bool NeverStored = false;
    std::function<bool(TPersistent&)> Stored;   // null: stored

    bool ReadOnly() const
    {
        switch (Kind) {
        case tkClass: return false;
        case tkCollection: return !SetItemCount;
        case tkMethod: return !SetMethod;
        case tkComponent: return !SetComponent;
        default: return !Set;
        }
    }
    // Whether a form file holds the property of this object.
    bool IsStored(TPersistent& Obj) const;
};

// A published method of a form class: Bind makes the event handler for one object.
struct TMethodInfo {
    std::string Name;
    std::function<std::any(TPersistent& Self)> Bind;
};

class TFiler;

struct TClassInfo {
    std::string Name;
    std::string ParentName;
    std::vector<TPropInfo> Props;                 // own, in declaration order
    std::vector<TMethodInfo> Methods;             // own published methods
    // Pseudo-properties published from outside the class (beside its own
    // DefineProperties), in registration order.
    std::vector<std::function<void(TPersistent&, TFiler&)>> Defines;
    std::function<bool(const TPersistent*)> IsInstance;
    // False for a control whose child controls are its own parts, rebuilt by itself:
    // they are not written inside it.
    bool StoresChildren = true;
    // Components other than controls that are written inside this one (menu items),
    // and how one read inside it joins it (false: it cannot).
    std::function<std::vector<TComponent*>(TComponent&)> GetChildren;
    std::function<bool(TComponent& Parent, TComponent& Child)> AddChild;

    const TClassInfo* Parent() const;
    // StoresChildren of this class or the nearest one that says so.
    bool ChildrenStored() const;
    bool InheritsFrom(const std::string& ClassName) const;
};

// Lookup. Names compare without case. ClassInfoOf finds the table by the object's
// ClassName, else the most derived published class the object belongs to.
const TClassInfo* GetClassInfo(const std::string& ClassName);
const TClassInfo* ClassInfoOf(const TPersistent* Obj);
const TPropInfo* GetPropInfo(const TClassInfo* Info, const std::string& PropName);
const TPropInfo* GetPropInfo(const TPersistent* Obj, const std::string& PropName);
const TPropInfo* GetPropInfo(const std::string& ClassName, const std::string& PropName);
// Every published property, inherited ones first, in declaration order.
std::vector<const TPropInfo*> GetPropList(const TClassInfo* Info);
const TMethodInfo* FindMethod(const TClassInfo* Info, const std::string& MethodName);

ZQ_EXCEPTION_CLASS(EPropertyError, Exception);

// Reading and writing by name; raise EPropertyError for an unknown or read-only
// property or a value of the wrong kind.
TPropValue GetPropValue(TPersistent* Obj, const std::string& PropName);
void SetPropValue(TPersistent* Obj, const std::string& PropName, const TPropValue& Value);
std::int64_t GetOrdProp(TPersistent* Obj, const std::string& PropName);
void SetOrdProp(TPersistent* Obj, const std::string& PropName, std::int64_t Value);
std::string GetStrProp(TPersistent* Obj, const std::string& PropName);
void SetStrProp(TPersistent* Obj, const std::string& PropName, const std::string& Value);
double GetFloatProp(TPersistent* Obj, const std::string& PropName);
void SetFloatProp(TPersistent* Obj, const std::string& PropName, double Value);
TPersistent* GetObjectProp(TPersistent* Obj, const std::string& PropName);

// Registers (or replaces) a class table. A package that publishes classes withdraws
// their tables when it unloads (the getters and setters live in its code).
TClassInfo& RegisterClassInfo(TClassInfo Info);
void UnRegisterClassInfo(const std::string& ClassName);

// ---------------------------------------------------------------- the builder

namespace typinfo_detail {
template <class T, class G>
using GetResult = std::decay_t<std::invoke_result_t<G, T&>>;
} // namespace typinfo_detail

template <class T>
class Publish {
public:
    Publish(const std::string& Name, const std::string& ParentName)
    {
        TClassInfo info;
        info.Name = Name;
        info.ParentName = ParentName;
        info.IsInstance = [](const TPersistent* p) { return dynamic_cast<const T*>(p) != nullptr; };
        FInfo = &RegisterClassInfo(std::move(info));
    }

    // Signed integers (and colours, TypeName "TColor", written in hex).
    template <class G, class S = std::nullptr_t>
    Publish& Int(const std::string& Name, G Get, S Set = nullptr, const std::string& TypeName = "Integer")
    {
        using V = typinfo_detail::GetResult<T, G>;
        TPropInfo& p = Add(Name, tkInteger, TypeName);
        p.Get = [Get](TPersistent& o) { return TPropValue(std::int64_t(std::invoke(Get, Obj(o)))); };
        if constexpr (!std::is_null_pointer_v<S>)
            p.Set = [Set](TPersistent& o, const TPropValue& v) { std::invoke(Set, Obj(o), V(std::get<std::int64_t>(v))); };
        return *this;
    }
    template <class G, class S = std::nullptr_t>
    Publish& Color(const std::string& Name, G Get, S Set = nullptr) { return Int(Name, Get, Set, "TColor"); }
    template <class G, class S = std::nullptr_t>
    Publish& Int64(const std::string& Name, G Get, S Set = nullptr)
    {
        Int(Name, Get, Set, "Int64");
        FLast->Kind = tkInt64;
        return *this;
    }

    template <class G, class S = std::nullptr_t>
    Publish& Bool(const std::string& Name, G Get, S Set = nullptr)
    {
        TPropInfo& p = Add(Name, tkBoolean, "Boolean");
        p.ValueNames = {"False", "True"};
        p.Get = [Get](TPersistent& o) { return TPropValue(std::int64_t(std::invoke(Get, Obj(o)) ? 1 : 0)); };
        if constexpr (!std::is_null_pointer_v<S>)
            p.Set = [Set](TPersistent& o, const TPropValue& v) { std::invoke(Set, Obj(o), std::get<std::int64_t>(v) != 0); };
        return *this;
    }

    template <class G, class S = std::nullptr_t>
    Publish& Float(const std::string& Name, G Get, S Set = nullptr)
    {
        using V = typinfo_detail::GetResult<T, G>;
        TPropInfo& p = Add(Name, tkFloat, "Double");
        p.Get = [Get](TPersistent& o) { return TPropValue(double(std::invoke(Get, Obj(o)))); };
        if constexpr (!std::is_null_pointer_v<S>)
            p.Set = [Set](TPersistent& o, const TPropValue& v) { std::invoke(Set, Obj(o), V(std::get<double>(v))); };
        return *this;
    }

    template <class G, class S = std::nullptr_t>
    Publish& Str(const std::string& Name, G Get, S Set = nullptr)
    {
        TPropInfo& p = Add(Name, tkString, "String");
        p.Get = [Get](TPersistent& o) { return TPropValue(std::string(std::invoke(Get, Obj(o)))); };
        if constexpr (!std::is_null_pointer_v<S>)
            p.Set = [Set](TPersistent& o, const TPropValue& v) { std::invoke(Set, Obj(o), std::get<std::string>(v)); };
        return *this;
    }

    // An enumeration whose values are 0..Names.size()-1 in order.
    template <class G, class S = std::nullptr_t>
    Publish& Enum(const std::string& Name, const std::string& TypeName, std::vector<std::string> Names, G Get, S Set = nullptr)
    {
        using V = typinfo_detail::GetResult<T, G>;
        TPropInfo& p = Add(Name, tkEnumeration, TypeName);
        p.ValueNames = std::move(Names);
        p.Get = [Get](TPersistent& o) { return TPropValue(std::int64_t(std::invoke(Get, Obj(o)))); };
        if constexpr (!std::is_null_pointer_v<S>)
            p.Set = [Set](TPersistent& o, const TPropValue& v) { std::invoke(Set, Obj(o), V(std::get<std::int64_t>(v))); };
        return *this;
    }

    // A TSet<E> whose elements are 0..Names.size()-1.
    template <class E, class G, class S = std::nullptr_t>
    Publish& Set(const std::string& Name, const std::string& TypeName, std::vector<std::string> Names, G Get, S Set = nullptr)
    {
        TPropInfo& p = Add(Name, tkSet, TypeName);
        const std::size_t count = Names.size();
        p.ValueNames = std::move(Names);
        p.Get = [Get, count](TPersistent& o) {
            auto s = std::invoke(Get, Obj(o));
            std::int64_t bits = 0;
            for (std::size_t i = 0; i < count; ++i)
                if (s.Contains(E(i)))
                    bits |= std::int64_t{1} << i;
            return TPropValue(bits);
        };
        if constexpr (!std::is_null_pointer_v<S>)
            p.Set = [Set, count](TPersistent& o, const TPropValue& v) {
                TSet<E> s;
                const auto bits = std::get<std::int64_t>(v);
                for (std::size_t i = 0; i < count; ++i)
                    if ((bits >> i) & 1)
                        s.Include(E(i));
                std::invoke(Set, Obj(o), s);
            };
        return *this;
    }

    // A string list: Get answers the TStrings*, Set (optional) takes one to copy from;
    // without Set the lines are assigned into the object's own list.
    template <class G, class S = std::nullptr_t>
    Publish& Strings(const std::string& Name, G Get, S Set = nullptr)
    {
        TPropInfo& p = Add(Name, tkStrings, "TStrings");
        p.Get = [Get](TPersistent& o) {
            std::vector<std::string> lines;
            if (TStrings* s = std::invoke(Get, Obj(o)))
                for (int i = 0; i < s->Count(); ++i)
                    lines.push_back(s->Strings(i));
            return TPropValue(std::move(lines));
        };
        p.Set = [Get, Set](TPersistent& o, const TPropValue& v) {
            (void)Get; // one of the two is used, by the kind of S
            (void)Set;
            TStringList list;
            for (const auto& line : std::get<std::vector<std::string>>(v))
                list.Add(line);
            if constexpr (!std::is_null_pointer_v<S>)
                std::invoke(Set, Obj(o), &list);
            else if (TStrings* s = std::invoke(Get, Obj(o)))
                s->Assign(&list);
        };
        return *this;
    }

    // An owned persistent object (a font, a bitmap, a padding): its own published
    // properties are written nested under this name.
    template <class G>
    Publish& Object(const std::string& Name, const std::string& TypeName, G Get)
    {
        TPropInfo& p = Add(Name, tkClass, TypeName);
        p.GetObject = [Get](TPersistent& o) -> TPersistent* { return std::invoke(Get, Obj(o)); };
        return *this;
    }

    // A collection: Count answers the item count, SetCount(obj, n) makes it n items,
    // GetItem(obj, i) answers item i.
    template <class C, class S, class I>
    Publish& Collection(const std::string& Name, const std::string& ItemType, C Count, S SetCount, I GetItem)
    {
        TPropInfo& p = Add(Name, tkCollection, ItemType);
        p.ItemCount = [Count](TPersistent& o) { return int(Count(Obj(o))); };
        p.SetItemCount = [SetCount](TPersistent& o, int n) { SetCount(Obj(o), n); };
        p.Item = [GetItem](TPersistent& o, int i) -> TPersistent* { return GetItem(Obj(o), i); };
        return *this;
    }

    // A reference to another component of the form, found by name after reading.
    template <class C, class G, class S>
    Publish& Component(const std::string& Name, const std::string& TypeName, G Get, S Set)
    {
        TPropInfo& p = Add(Name, tkComponent, TypeName);
        p.GetObject = [Get](TPersistent& o) -> TPersistent* { return std::invoke(Get, Obj(o)); };
        p.SetComponent = [Set, TypeName](TPersistent& o, TComponent* c) {
            C* typed = c ? dynamic_cast<C*>(c) : nullptr;
            if (c && !typed)
                throw EPropertyError(c->Name() + " is not a " + TypeName);
            std::invoke(Set, Obj(o), typed);
        };
        return *this;
    }

    // An event held in a public std::function member.
    template <class C, class F>
    Publish& Event(const std::string& Name, F C::*Member, const std::string& TypeName = "TNotifyEvent")
    {
        return EventAt<F>(Name, [Member](T& o) { return &(static_cast<C&>(o).*Member); }, TypeName);
    }
    // An event held elsewhere (in a part of the object): Slot(obj) answers the F* that
    // holds it, or null while there is none (binding then does nothing).
    template <class F, class S>
    Publish& EventAt(const std::string& Name, S Slot, const std::string& TypeName = "TNotifyEvent")
    {
        TPropInfo& p = Add(Name, tkMethod, TypeName);
        p.HasMethod = [Slot](TPersistent& o) {
            F* slot = Slot(Obj(o));
            return slot && bool(*slot);
        };
        p.SetMethod = [Slot](TPersistent& o, const std::any& m) {
            F* slot = Slot(Obj(o));
            const F* f = m.has_value() ? std::any_cast<F>(&m) : nullptr;
            if (m.has_value() && !f)
                throw EPropertyError("the method does not fit the event");
            if (slot)
                *slot = f ? *f : F();
        };
        return *this;
    }

    // A published method of a form: events of the matching type bind to it by name.
    template <class C, class R, class... A>
    Publish& Method(const std::string& Name, R (C::*M)(A...))
    {
        FInfo->Methods.push_back({Name, [M](TPersistent& self) -> std::any {
            C* obj = &static_cast<C&>(Obj(self));
            return std::function<R(A...)>([obj, M](A... a) { return (obj->*M)(std::forward<A>(a)...); });
        }});
        return *this;
    }

    // Pseudo-properties of the class, added beside its own DefineProperties.
    template <class D>
    Publish& Define(D Fn)
    {
        FInfo->Defines.push_back([Fn](TPersistent& o, TFiler& f) { Fn(Obj(o), f); });
        return *this;
    }

    // Modifiers of the property added last.
    Publish& Default(std::int64_t V) { FLast->Default = TPropValue(V); return *this; }
    Publish& Default(bool V) { FLast->Default = TPropValue(std::int64_t(V ? 1 : 0)); return *this; }
    Publish& Default(int V) { return Default(std::int64_t(V)); }
    Publish& Default(unsigned V) { return Default(std::int64_t(V)); }
    Publish& Default(double V) { FLast->Default = TPropValue(V); return *this; }
    Publish& Default(const char* V) { FLast->Default = TPropValue(std::string(V)); return *this; }
    template <class E, std::enable_if_t<std::is_enum_v<E>, int> = 0>
    Publish& Default(E V) { return Default(std::int64_t(V)); }
    Publish& NoDefault() { FLast->Default.reset(); return *this; }
    Publish& ChildrenNotStored() { FInfo->StoresChildren = false; return *this; }
    template <class G, class A>
    Publish& Children(G Get, A AddOne)
    {
        FInfo->GetChildren = [Get](TComponent& c) { return std::vector<TComponent*>(Get(Obj(c))); };
        FInfo->AddChild = [AddOne](TComponent& parent, TComponent& child) { return bool(AddOne(Obj(parent), child)); };
        return *this;
    }
    Publish& NotStored() { FLast->NeverStored = true; return *this; }
    template <class P>
    Publish& StoredIf(P Pred) { FLast->Stored = [Pred](TPersistent& o) { return bool(Pred(Obj(o))); }; return *this; }

private:
    static T& Obj(TPersistent& o) { return static_cast<T&>(o); }
    TPropInfo& Add(const std::string& Name, TTypeKind Kind, const std::string& TypeName)
    {
        for (auto& p : FInfo->Props)
            if (SameText(p.Name, Name)) {
                p = TPropInfo{};
                p.Name = Name, p.Kind = Kind, p.TypeName = TypeName;
                return *(FLast = &p);
            }
        FInfo->Props.push_back(TPropInfo{});
        FLast = &FInfo->Props.back();
        FLast->Name = Name, FLast->Kind = Kind, FLast->TypeName = TypeName;
        return *FLast;
    }

    TClassInfo* FInfo = nullptr;
    TPropInfo* FLast = nullptr;
};
