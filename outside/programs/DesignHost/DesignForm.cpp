/*
 * Keeps the form under design and fills it with components chosen by class name. PlaceComponent
 * takes a class on a palette page, creates it owned by the form, gives it a free name and counts a
 * modification. Saving and loading pass the whole form through the form file functions, and the
 * editor calls hand the designer itself to the editors so they can report changes.
 */
#include "outside/programs/DesignHost/DesignForm.h"

#include "platform/FormFile.h"
#include "platform/TypInfo.h"

namespace DesignIntf {

namespace {
bool OnPalette(const std::string& ClassName)
{
    for (const auto& page : PalettePages())
        for (const auto& c : page.Classes)
            if (SameText(c, ClassName))
                return true;
    return false;
}

bool Registered = [] {
    RegisterComponentClass<TDesignForm>("TDesignForm");
    Publish<TDesignForm>("TDesignForm", "TForm");
    return true;
}();
} // namespace

TDesignForm::TDesignForm(TComponent* AOwner) : TForm(AOwner)
{
    SetName("DesignForm");
    SetCaption("DesignForm");
    SetBounds(0, 0, 640, 480);
}

TDesigner::TDesigner(std::string BaseRegKey) : FForm(std::make_unique<TDesignForm>(nullptr)), FBaseRegKey(std::move(BaseRegKey))
{
    FForm->SetDesigning(true);
}

TDesigner::~TDesigner() = default;

TComponent* TDesigner::PlaceComponent(const std::string& ClassName, int Left, int Top)
{
    if (!OnPalette(ClassName))
        throw EDesignPackageError(ClassName + " is on no palette page");
    const TComponentClass& cls = FindClass(ClassName);
    TComponent* c = cls.Create(FForm.get());
    // A leading T is dropped: "TZQGrid" gives the base "ZQGrid", and the first free name is
    // "ZQGrid1", then "ZQGrid2".
    const std::string base = ClassName.size() > 1 && (ClassName[0] == 'T' || ClassName[0] == 't') ? ClassName.substr(1) : ClassName;
    for (int n = 1;; ++n)
        if (!FForm->FindComponent(base + std::to_string(n))) {
            c->SetName(base + std::to_string(n));
            break;
        }
    c->SetDesigning(true);
    if (auto* ctl = dynamic_cast<TControl*>(c)) {
        ctl->SetParent(FForm.get());
        ctl->SetLeft(Left);
        ctl->SetTop(Top);
    }
    Modified();
    return c;
}

std::unique_ptr<TComponentEditor> TDesigner::EditorOf(TComponent* AComponent)
{
    return CreateComponentEditor(AComponent, this);
}

std::unique_ptr<TPropertyEditor> TDesigner::PropertyEditorOf(TComponent* AComponent, const std::string& PropName)
{
    return CreatePropertyEditor(AComponent, PropName, this);
}

void TDesigner::SaveForm(const std::string& FileName)
{
    WriteFormFile(FForm.get(), FileName);
}

void TDesigner::LoadForm(const std::string& FileName)
{
    auto form = std::make_unique<TDesignForm>(nullptr);
    form->SetDesigning(true);
    ReadFormFile(form.get(), FileName);
    form->SetDesigning(true);
    // Reached only when reading succeeded, so an exception leaves the current form in place. The
    // old form is destroyed here, so component pointers taken from it are no longer valid.
    FForm = std::move(form);
}

} // namespace DesignIntf
