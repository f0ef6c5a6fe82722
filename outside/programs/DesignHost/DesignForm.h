#pragma once
// The form being designed in the host: components placed on it by class name (in design
// state), their editors reached through the registrations of the loaded packages, the
// modified notice counted, and the form saved and read back as a form file.

#include <memory>
#include <string>

#include "outside/programs/DesignHost/DesignIntf.h"
#include "platform/FormsCtl.h"

namespace DesignIntf {

class TDesignForm : public TForm {
public:
    explicit TDesignForm(TComponent* AOwner);
    std::string ClassName() const override { return "TDesignForm"; }
};

class TDesigner : public IDesigner {
public:
    // BaseRegKey: the host's own key; the editors keep theirs below it.
    explicit TDesigner(std::string BaseRegKey = "Software\\Dovantrix\\DesignHost");
    ~TDesigner();

    TComponent* Root() const override { return FForm.get(); }
    TDesignForm* Form() const { return FForm.get(); }
    void Modified() override { ++FModifiedCount; }
    std::string GetBaseRegKey() const override { return FBaseRegKey; }
    int ModifiedCount() const { return FModifiedCount; }

    // Creates a component of a class on the palette, named after its class with a
    // number ("ZQGrid1"), controls placed on the form at (Left, Top).
    TComponent* PlaceComponent(const std::string& ClassName, int Left = 8, int Top = 8);

    std::unique_ptr<TComponentEditor> EditorOf(TComponent* AComponent);
    std::unique_ptr<TPropertyEditor> PropertyEditorOf(TComponent* AComponent, const std::string& PropName);

    void SaveForm(const std::string& FileName);
    // Replaces the form by the one in the file.
    void LoadForm(const std::string& FileName);

private:
    std::unique_ptr<TDesignForm> FForm;
    std::string FBaseRegKey;
    int FModifiedCount = 0;
};

} // namespace DesignIntf
