#pragma once
// The design host's interface for design packages: palette registration, component and
// property editors, the designer's modified notice and the registry key the editors keep
// their settings under. A design package is a shared library that exports
//     extern "C" const char* DesignPackageDescription();
//     extern "C" void DesignPackageRegister();
// and calls the registration functions below from its registration entry.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Classes.h"
#include "platform/TypInfo.h"

namespace DesignIntf {

ZQ_EXCEPTION_CLASS(EDesignPackageError, Exception);

// What the editors ask of the form being designed.
class IDesigner {
public:
    virtual void Modified() = 0;
    // The registry key below which editors keep their settings (under HKEY_CURRENT_USER).
    virtual std::string GetBaseRegKey() const = 0;
    virtual TComponent* Root() const = 0;

protected:
    ~IDesigner() = default;
};

class TComponentEditor : public TObject {
public:
    TComponentEditor(TComponent* AComponent, IDesigner* ADesigner) : FComponent(AComponent), FDesigner(ADesigner) {}
    std::string ClassName() const override { return "TComponentEditor"; }
    // The double-click action: the first verb, when there is one.
    virtual void Edit();
    virtual void ExecuteVerb(int) {}
    virtual std::string GetVerb(int) { return ""; }
    virtual int GetVerbCount() { return 0; }
    TComponent* Component() const { return FComponent; }
    IDesigner* Designer() const { return FDesigner; }

private:
    TComponent* FComponent;
    IDesigner* FDesigner;
};

// The editor every component gets without one of its own.
class TDefaultEditor : public TComponentEditor {
public:
    using TComponentEditor::TComponentEditor;
    std::string ClassName() const override { return "TDefaultEditor"; }
};

enum TPropertyAttribute { paValueList, paSubProperties, paDialog, paMultiSelect, paReadOnly, paRevertable };
using TPropertyAttributes = TSet<TPropertyAttribute>;

class TPropertyEditor : public TObject {
public:
    TPropertyEditor(IDesigner* ADesigner, TPersistent* AComponent, const TPropInfo* AProp)
        : FDesigner(ADesigner), FComponent(AComponent), FProp(AProp) {}
    std::string ClassName() const override { return "TPropertyEditor"; }
    virtual void Edit() {}
    // The value as the inspector shows it.
    virtual std::string GetValue();
    virtual TPropertyAttributes GetAttributes();
    TPersistent* GetComponent() const { return FComponent; }
    const TPropInfo* GetPropInfo() const { return FProp; }
    IDesigner* Designer() const { return FDesigner; }
    // Tells the designer the component changed.
    void Modified();

private:
    IDesigner* FDesigner;
    TPersistent* FComponent;
    const TPropInfo* FProp;
};

using TComponentEditorFactory = std::function<TComponentEditor*(TComponent*, IDesigner*)>;
using TPropertyEditorFactory = std::function<TPropertyEditor*(IDesigner*, TPersistent*, const TPropInfo*)>;

// Registration calls, made from a package's registration entry. A class must be in the
// class registry; a page keeps its classes in the order given.
void RegisterComponents(const std::string& Page, const std::vector<std::string>& ClassNames);
void RegisterComponentEditor(const std::string& ClassName, const std::string& EditorName, TComponentEditorFactory Factory);
// PropertyType is a property's type name (TPropInfo::TypeName); the editor serves that
// property of the class and of its subclasses.
void RegisterPropertyEditor(const std::string& PropertyType, const std::string& ClassName,
                            const std::string& PropertyName, const std::string& EditorName,
                            TPropertyEditorFactory Factory);

struct TPalettePage {
    std::string Name;
    std::string Package;
    std::vector<std::string> Classes;
};
struct TComponentEditorEntry {
    std::string ClassName, EditorName, Package;
    TComponentEditorFactory Create;
};
struct TPropertyEditorEntry {
    std::string PropertyType, ClassName, PropertyName, EditorName, Package;
    TPropertyEditorFactory Create;
};

// What the packages loaded so far registered.
const std::vector<TPalettePage>& PalettePages();
const TPalettePage* FindPalettePage(const std::string& Name);
const std::vector<TComponentEditorEntry>& ComponentEditors();
const std::vector<TPropertyEditorEntry>& PropertyEditors();
std::vector<std::string> LoadedPackages();

// Loads a design package and runs its registration entry once. Raises
// EDesignPackageError for a file that cannot be loaded, a package without both entries,
// and a package already loaded; a registration that fails leaves nothing of it behind.
void LoadDesignPackage(const std::string& FileName);

// The editor of the nearest class of the component that has one; the default editor
// otherwise.
std::unique_ptr<TComponentEditor> CreateComponentEditor(TComponent* AComponent, IDesigner* ADesigner);
// The registered editor of a published property, or null.
std::unique_ptr<TPropertyEditor> CreatePropertyEditor(TPersistent* AComponent, const std::string& PropName, IDesigner* ADesigner);

} // namespace DesignIntf
