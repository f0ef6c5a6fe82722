// Registration entry of ZQBrevan2DataDcl: the grids and panels on the "ZQ_Component"
// page and their component editors.
#include "design/ZQBrevan2DataDcl/Zqgrideditors.h"

using namespace DesignIntf;

namespace Zqbrevan2datareg {

// The lambda captures nothing, so one Make<E>() per editor class yields a factory that builds a
// new E on the component and designer passed to it.
template <class E>
TComponentEditorFactory Make()
{
    return [](TComponent* c, IDesigner* d) -> TComponentEditor* { return new E(c, d); };
}

void Register()
{
    const std::vector<std::string> classes = {"TZQAccountPanel", "TZQDLLPanel", "TZQCheGrid",
                                              "TZQLabelGrid", "TZQGrid", "TZQOrderGrid"};
    RegisterComponents("ZQ_Component", classes);
    struct TRow {
        const char* Editor;
        TComponentEditorFactory Create;
    };
    // Rows pair with classes by position, so a class added or moved above needs its row here at
    // the same index. The two null rows give TZQAccountPanel and TZQDLLPanel no editor.
    const TRow editors[] = {{nullptr, nullptr},
                            {nullptr, nullptr},
                            {"TZQCheGridComponentEditor", Make<TZQCheGridComponentEditor>()},
                            {"TZQLabelGridComponentEditor", Make<TZQLabelGridComponentEditor>()},
                            {"TZQGridComponentEditor", Make<TZQGridComponentEditor>()},
                            {"TZQOrderGridEditor", Make<TZQOrderGridEditor>()}};
    // The loop runs to the size of classes, so a shorter editors table would be read past its end.
    // A name GetClass doesn't find gets no editor.
    for (std::size_t i = 0; i < classes.size(); ++i)
        if (GetClass(classes[i]) && editors[i].Editor)
            RegisterComponentEditor(classes[i], editors[i].Editor, editors[i].Create);
}

} // namespace Zqbrevan2datareg

extern "C" const char* DesignPackageDescription() { return "ZQBrevan2DataDcl"; }
extern "C" void DesignPackageRegister() { Zqbrevan2datareg::Register(); }
