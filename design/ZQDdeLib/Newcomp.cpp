// Registration entry of ZQDdeLib: the data and link components on the "ZQ_Platform"
// page, and the schema property editors.
#include "design/ZQDdeLib/Fieldeditor.h"

#include "core/Zqclasses/RecordSet.h"
#include "core/Zqdataset/Query.h"
#include "core/Zqdataset/Real.h"
#include "core/Zqglobal/Global.h"
#include "core/Zqglobal/Manager.h"

using namespace DesignIntf;

namespace Newcomp {

template <class E>
TPropertyEditorFactory Make()
{
    return [](IDesigner* d, TPersistent* c, const TPropInfo* p) -> TPropertyEditor* { return new E(d, c, p); };
}

// The property's type as published on the class.
std::string OwnType(const std::string& ClassName, const std::string& PropName)
{
    const TPropInfo* p = GetPropInfo(ClassName, PropName);
    if (!p)
        throw EDesignPackageError(ClassName + " has no published property " + PropName);
    return p->TypeName;
}

void Register()
{
    // The runtime and the screen manager are made only in code elsewhere; the palette
    // creates them by class name.
    if (!GetClass("TZQGlobal"))
        RegisterComponentClass<TZQGlobal>("TZQGlobal");
    if (!GetClass("TZQManager"))
        RegisterComponentClass<TZQManager>("TZQManager");
    std::vector<std::string> classes = {"TZQGlobal", "TZQLoginCom", "TZQRealCom", "TZQQueryCom", "TZQManager",
                                        "TZQRecordSet", "TZQTable", "TZQReal", "TZQQuery", "TZQTRMonitor"};
    // The symbol code box joins the page once the runtime's controls provide it.
    if (GetClass("TZQJongmokComboBox"))
        classes.push_back("TZQJongmokComboBox");
    classes.push_back("TZQSpeed");
    classes.push_back("TZQLogManager");
    RegisterComponents("ZQ_Platform", classes);

    RegisterPropertyEditor("TStrings", "TZQRecordSet", "Schema", "TFieldEditor", Make<TFieldEditor>());
    RegisterPropertyEditor(OwnType("TZQRecordSet", "Schema"), "TZQRecordSet", "Schema", "TFieldEditor", Make<TFieldEditor>());
    RegisterPropertyEditor(OwnType("TZQReal", "BodySchema"), "TZQReal", "BodySchema", "TRealBodyEditor", Make<TRealBodyEditor>());
    RegisterPropertyEditor(OwnType("TZQReal", "DataSchema"), "TZQReal", "DataSchema", "TRealDataEditor", Make<TRealDataEditor>());
    RegisterPropertyEditor(OwnType("TZQQuery", "HeadSchema"), "TZQQuery", "HeadSchema", "TQueryHeadEditor", Make<TQueryHeadEditor>());
    RegisterPropertyEditor(OwnType("TZQQuery", "BodySchema"), "TZQQuery", "BodySchema", "TQueryBodyEditor", Make<TQueryBodyEditor>());
    RegisterPropertyEditor(OwnType("TZQQuery", "ParamSchema"), "TZQQuery", "ParamSchema", "TQueryParamEditor", Make<TQueryParamEditor>());
}

} // namespace Newcomp

extern "C" const char* DesignPackageDescription() { return "ZQDdeLib"; }
extern "C" void DesignPackageRegister() { Newcomp::Register(); }
