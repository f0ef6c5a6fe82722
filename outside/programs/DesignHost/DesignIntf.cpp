// The registrations of the loaded design packages. Registration runs inside one package's
// entry at a time; what it adds is tagged with that package, so a failed entry can be
// taken back whole.
#include "outside/programs/DesignHost/DesignIntf.h"

#include "platform/Packages.h"

#include <algorithm>
#include <filesystem>

namespace DesignIntf {

namespace {

// Entries stay in the order they were registered, and the editor lookups depend on that: they
// search from the back to find the newest first.
struct TState {
    std::vector<TPalettePage> Pages;
    std::vector<TComponentEditorEntry> Editors;
    std::vector<TPropertyEditorEntry> PropEditors;
    std::vector<std::string> Packages;
    std::string Loading;   // the package whose entry runs now
};

// A function-local static is built on the first call, so the state is ready however early that
// call comes. All functions here share this one instance.
TState& State()
{
    static TState s;
    return s;
}

// Loading is filled only while LoadDesignPackage runs a package's entry, so an empty name means
// the call came from elsewhere and there would be no package to tag the entry with.
void RequireLoading(const char* Call)
{
    if (State().Loading.empty())
        throw EDesignPackageError(std::string(Call) + " is called only from a package's registration entry");
}

void RequireClass(const std::string& ClassName)
{
    if (!GetClass(ClassName))
        throw EDesignPackageError("Class " + ClassName + " is not registered");
}

// Works on all three lists because each entry type has a Package field.
template <class V>
void DropPackage(V& Items, const std::string& Package)
{
    Items.erase(std::remove_if(Items.begin(), Items.end(), [&](const auto& e) { return e.Package == Package; }), Items.end());
}

} // namespace

void TComponentEditor::Edit()
{
    if (GetVerbCount() > 0)
        ExecuteVerb(0);
}

// Tries the value's possible types in turn. An integer with value names shows the name at that
// index: with names {"Left", "Right"}, 1 shows "Right", but 5 is out of range and shows "5". A
// set's integer is not an index, so it is shown as a number. What is left shows its type name in
// parentheses.
std::string TPropertyEditor::GetValue()
{
    if (!FProp || !FComponent)
        return "";
    const TPropValue v = FProp->Get ? FProp->Get(*FComponent) : TPropValue{};
    if (auto* s = std::get_if<std::string>(&v))
        return *s;
    if (auto* i = std::get_if<std::int64_t>(&v)) {
        if (!FProp->ValueNames.empty() && *i >= 0 && *i < std::int64_t(FProp->ValueNames.size()) && FProp->Kind != tkSet)
            return FProp->ValueNames[std::size_t(*i)];
        return std::to_string(*i);
    }
    if (auto* d = std::get_if<double>(&v))
        return std::to_string(*d);
    return "(" + FProp->TypeName + ")";
}

TPropertyAttributes TPropertyEditor::GetAttributes()
{
    TPropertyAttributes a;
    a.Include(paRevertable);
    if (FProp && FProp->ReadOnly())
        a.Include(paReadOnly);
    return a;
}

// An editor may have no designer; the notice is then dropped.
void TPropertyEditor::Modified()
{
    if (FDesigner)
        FDesigner->Modified();
}

void RegisterComponents(const std::string& Page, const std::vector<std::string>& ClassNames)
{
    RequireLoading("RegisterComponents");
    // All classes are checked before the page list is touched, so an unknown class throws without
    // leaving a new page or part of the list.
    for (const auto& c : ClassNames)
        RequireClass(c);
    auto& pages = State().Pages;
    // Page names match without regard to case, and a later package joins the existing page, which
    // keeps its first spelling and its first package.
    auto it = std::find_if(pages.begin(), pages.end(), [&](const TPalettePage& p) { return SameText(p.Name, Page); });
    if (it == pages.end()) {
        pages.push_back({Page, State().Loading, {}});
        // The push may have moved the vector's storage, so the iterator is taken anew.
        it = pages.end() - 1;
    }
    for (const auto& c : ClassNames)
        if (std::find(it->Classes.begin(), it->Classes.end(), c) == it->Classes.end())
            it->Classes.push_back(c);
}

void RegisterComponentEditor(const std::string& ClassName, const std::string& EditorName, TComponentEditorFactory Factory)
{
    RequireLoading("RegisterComponentEditor");
    RequireClass(ClassName);
    // Duplicates are not refused: a later registration for the same class takes precedence in
    // CreateComponentEditor.
    State().Editors.push_back({ClassName, EditorName, State().Loading, std::move(Factory)});
}

void RegisterPropertyEditor(const std::string& PropertyType, const std::string& ClassName,
                            const std::string& PropertyName, const std::string& EditorName,
                            TPropertyEditorFactory Factory)
{
    RequireLoading("RegisterPropertyEditor");
    RequireClass(ClassName);
    const TPropInfo* p = GetPropInfo(ClassName, PropertyName);
    if (!p)
        throw EDesignPackageError(ClassName + " has no published property " + PropertyName);
    // The type must agree with the published one, since CreatePropertyEditor compares it again and
    // an entry with another type would not match this property.
    if (!SameText(p->TypeName, PropertyType))
        throw EDesignPackageError(ClassName + "." + PropertyName + " is not of type " + PropertyType);
    State().PropEditors.push_back({PropertyType, ClassName, PropertyName, EditorName, State().Loading, std::move(Factory)});
}

const std::vector<TPalettePage>& PalettePages() { return State().Pages; }

// The pointer goes into the live list, so it holds only until another load adds or removes pages.
const TPalettePage* FindPalettePage(const std::string& Name)
{
    for (const auto& p : State().Pages)
        if (SameText(p.Name, Name))
            return &p;
    return nullptr;
}

const std::vector<TComponentEditorEntry>& ComponentEditors() { return State().Editors; }
const std::vector<TPropertyEditorEntry>& PropertyEditors() { return State().PropEditors; }
std::vector<std::string> LoadedPackages() { return State().Packages; }

// Runs in a fixed order: load the library, find both entries, refuse a duplicate, then register.
// The duplicate check comes before the entry is run, so a second load adds no second set of
// editors.
void LoadDesignPackage(const std::string& FileName)
{
    const std::string name = std::filesystem::path(FileName).filename().string();
    HMODULE lib = nullptr;
    try {
        lib = LoadPackage(std::filesystem::absolute(FileName).lexically_normal().string());
    } catch (const EPackageError& e) {
        // Loader errors are turned into the design package error, so callers see one type for both
        // kinds of refusal.
        throw EDesignPackageError(e.Message);
    }
    using TDescription = const char* (*)();
    using TRegister = void (*)();
    auto describe = reinterpret_cast<TDescription>(GetProcAddress(lib, "DesignPackageDescription"));
    auto reg = reinterpret_cast<TRegister>(GetProcAddress(lib, "DesignPackageRegister"));
    if (!describe || !reg) {
        UnloadPackage(lib);
        throw EDesignPackageError("Package " + name + " has no registration entry");
    }
    const std::string description = describe() ? describe() : "";
    auto& s = State();
    for (const auto& p : s.Packages)
        if (SameText(p, description)) {
            UnloadPackage(lib);   // the loader counts loads: the first one stays
            throw EDesignPackageError("Package " + description + " is already loaded");
        }
    // A package with a null or empty description goes by its file name. From here the registration
    // calls are accepted and tagged with this name.
    s.Loading = description.empty() ? name : description;
    try {
        reg();
    } catch (...) {
        // The tag is still needed to find the entries, so Loading is cleared only after the three
        // lists are cut back. The exception then goes on unchanged to the caller.
        DropPackage(s.Pages, s.Loading);
        DropPackage(s.Editors, s.Loading);
        DropPackage(s.PropEditors, s.Loading);
        s.Loading.clear();
        throw;
    }
    // Listed only once the entry has returned normally.
    s.Packages.push_back(s.Loading);
    s.Loading.clear();
    // The package stays loaded for the life of the host: its classes and editors are in use.
}

// The outer loop climbs from the component's own class to its ancestors, the inner one goes from
// newest to oldest. An editor for the class itself therefore beats one registered later for its
// parent.
std::unique_ptr<TComponentEditor> CreateComponentEditor(TComponent* AComponent, IDesigner* ADesigner)
{
    for (const TClassInfo* info = ClassInfoOf(AComponent); info; info = info->Parent())
        for (auto it = State().Editors.rbegin(); it != State().Editors.rend(); ++it)
            if (SameText(it->ClassName, info->Name))
                return std::unique_ptr<TComponentEditor>(it->Create(AComponent, ADesigner));
    return std::make_unique<TDefaultEditor>(AComponent, ADesigner);
}

// Null means either that the property is not published or that no editor fits, so callers must
// check. Class, property name and type must all match: a subclass that publishes the property with
// another type does not get its parent's editor.
std::unique_ptr<TPropertyEditor> CreatePropertyEditor(TPersistent* AComponent, const std::string& PropName, IDesigner* ADesigner)
{
    const TPropInfo* prop = GetPropInfo(AComponent, PropName);
    if (!prop)
        return nullptr;
    // The last registration for the nearest class wins.
    for (const TClassInfo* info = ClassInfoOf(AComponent); info; info = info->Parent())
        for (auto it = State().PropEditors.rbegin(); it != State().PropEditors.rend(); ++it)
            if (SameText(it->ClassName, info->Name) && SameText(it->PropertyName, PropName) &&
                SameText(it->PropertyType, prop->TypeName))
                return std::unique_ptr<TPropertyEditor>(it->Create(ADesigner, AComponent, prop));
    return nullptr;
}

} // namespace DesignIntf
