// The forms package's shared windows: the symbol search window, the stock memo windows and
// the two option dialogs. The package is loaded once per program from the program folder;
// its classes are looked up by name.
#include "core/Zqglobal/FormsPackage.h"
#include "core/Zqglobal/Global.h"
#include "core/Zqglobal/SafePath.h"
#include "core/Zqutils.h"
#include "platform/Application.h"
#include "platform/Packages.h"
#include "platform/SysUtils.h"

#include <cstring>

// Static, so all runtimes share one search window. It is null until the first JongmokQuery and
// again once the window is gone.
TCustomForm* TZQGlobal::fmJongmok = nullptr;

namespace {
// The package is the program's, whichever runtime loaded it.
bool formsPackageLoaded = false;
} // namespace

// Can be called before each use; once the package is loaded it returns at once. The flag is set
// after LoadPackage returns, so a load that throws leaves it false and the next call tries again.
// With no program folder set there is no path, and it throws.
void TZQGlobal::LoadFormsPackage()
{
    if (formsPackageLoaded)
        return;
    const std::string path = ExecPath() ? ZQGlobalPaths::ChildPath(ExecPath(), FormsPackageName, false) : "";
    if (path.empty())
        throw EPackageError(std::string("Can't load package ") + FormsPackageName + ".");
    PackageList.push_back(LoadPackage(path));
    formsPackageLoaded = true;
}

void TZQGlobal::UnloadPackages()
{
    if (PackageList.empty())
        return;
    // The package's windows run its code: they go before it does.
    delete fmJongmok;
    fmJongmok = nullptr;
    for (int i = 0; i < MemoList->RecordCount(); ++i)
        if (TZQRecord* r = MemoList->GetRecords(i); r && r->Data) {
            auto* form = static_cast<TComponent*>(r->Data);
            // The link is cleared before the delete, so the removal notice that reaches
            // ForgetPackageForm during it no longer finds this row.
            r->Data = nullptr;
            delete form;
        }
    for (HMODULE h : PackageList)
        UnloadPackage(h);
    PackageList.clear();
    formsPackageLoaded = false;
}

// Called from Notification when a component is being destroyed. It drops each pointer to that
// component, so a later query makes a new window instead of using a freed one. It only compares
// addresses and never uses the component.
void TZQGlobal::ForgetPackageForm(TComponent* AComponent)
{
    if (AComponent == fmJongmok)
        fmJongmok = nullptr;
    if (!MemoList)
        return;
    for (int i = 0; i < MemoList->RecordCount(); ++i)
        if (TZQRecord* r = MemoList->GetRecords(i); r && r->Data == AComponent)
            r->Data = nullptr;
}

// Has two ways to fail: it throws when the package cannot be loaded, and returns null when the
// class is not registered or is not a form. Application owns the new window.
TCustomForm* TZQGlobal::CreatePackageForm(const char* AClassName)
{
    LoadFormsPackage();
    const TComponentClass* cls = GetClass(AClassName);
    if (!cls)
        return nullptr;
    TComponent* c = cls->Create(Application);
    auto* form = dynamic_cast<TCustomForm*>(c);
    if (!form)
        delete c;
    return form;
}

int TZQGlobal::JongmokQuery(HWND ACaller, int AKinds, bool AFlag)
{
    if (!fmJongmok) {
        TCustomForm* form = CreatePackageForm("TfmJongmok");
        if (!form)
            return -1;
        fmJongmok = form;
        // Asks for the removal notice that resets fmJongmok when the window is destroyed.
        form->FreeNotification(this);
        SendMessage(form->Handle(), ZQFormsPackage::UM_SETGLOBAL, 0, reinterpret_cast<LPARAM>(this));
    } else if (!GetClass("TfmJongmok")) {
        return -1;
    }
    // The request lives on this stack frame. SendMessage returns only after the window has handled
    // it, so the window must copy what it needs later.
    ZQFormsPackage::TJongmokRequest request{AKinds, AFlag ? 1 : 0, ACaller};
    SendMessage(fmJongmok->Handle(), ZQFormsPackage::UM_QUERY, 0, reinterpret_cast<LPARAM>(&request));
    // Handling the request may have destroyed the window, in which case the notification has
    // already cleared the pointer.
    if (fmJongmok)
        fmJongmok->Show();
    return 1;
}

std::string TZQGlobal::MemoText(int ACode)
{
    std::string text;
    if (OnGetMemo)
        OnGetMemo(this, text, ACode);
    return text;
}

// Keeps one memo window per record, linked through the record's Data. The record is located, or
// appended and filled from the stock master, and becomes the current one; a window already linked
// is only shown and focused, without a new UM_QUERY.
void TZQGlobal::MemoQuery(TPoint APoint, int ACode)
{
    if (ZQUtils::ZQGetMarketKind(ACode) != 1)
        return;
    if (!MemoList->Locate("BCode", IntToStr(ACode))) {
        auto* stock = static_cast<TStockMaster*>(MasterList->Stock->FindBCode(ACode));
        if (!stock)
            throw Exception(Format("%d 를 찾을 수 없습니다.", ACode));
        MemoList->Append();
        ZQGlobalMemo::FillStockMemo(MemoList.get(), stock, MasterList.get());
    }
    TZQRecord* row = MemoList->Current();
    if (!row)
        return;
    if (row->Data) {
        auto* form = static_cast<TCustomForm*>(row->Data);
        if (!form->Visible())
            form->Show();
        if (form->CanFocus())
            form->SetFocus();
        return;
    }
    TCustomForm* form = CreatePackageForm("TfmMemo");
    if (!form)
        return;
    // Linked and registered before the message below, so a window destroyed while handling it is
    // also removed from the record.
    row->Data = form;
    form->FreeNotification(this);
    // A negative coordinate means no position was asked for: the window is then centred on the
    // main form. With a main form at left 100, 800 wide, a window 300 wide goes to 100 + 500 / 2 =
    // 350.
    const bool placed = APoint.X >= 0 && APoint.Y >= 0;
    if (placed) {
        form->SetBounds(APoint.X, APoint.Y, form->Width(), form->Height());
    } else if (TCustomForm* main = Application->MainForm()) {
        form->SetBounds(main->Left() + (main->Width() - form->Width()) / 2,
                        main->Top() + (main->Height() - form->Height()) / 2, form->Width(), form->Height());
    }
    auto life = form->LifeToken();
    SendMessage(form->Handle(), ZQFormsPackage::UM_QUERY, WPARAM(ACode), reinterpret_cast<LPARAM>(this));
    if (life.expired())
        return;
    form->Show();
    // Set once more in case showing the window moved it; the token is checked again because Show
    // can run handlers that free it.
    if (placed && !life.expired())
        form->SetBounds(APoint.X, APoint.Y, form->Width(), form->Height());
}

namespace {

// Modal dialogs of the package are freed however they end.
template <class Step>
int RunDialog(TCustomForm* form, TPoint at, Step before, Step after)
{
    std::unique_ptr<TCustomForm> owned(form);
    form->SetLeft(at.X);
    form->SetTop(at.Y);
    before(form);
    if (form->ShowModal() != mrOk)
        return 0;
    // Runs while the dialog still exists, since the step reads the chosen values from it. Any
    // result other than mrOk skips it, so cancelling changes no settings.
    after(form);
    return 1;
}

} // namespace

int TZQGlobal::EqualDayQuery(TPoint APoint)
{
    TCustomForm* form = CreatePackageForm("TfmEqualDayOption");
    if (!form)
        return 0;
    using Step = std::function<void(TCustomForm*)>;
    // Each lambda has a type of its own, but RunDialog takes one type for both steps, so they are
    // wrapped in the same std::function.
    return RunDialog(
        form, APoint,
        Step([this](TCustomForm* f) {
            SendMessage(f->Handle(), ZQFormsPackage::UM_SETOPTION, WPARAM(LE::GetI32(AnalTools + 20)),
                        LPARAM(LE::GetI32(AnalTools + 24)));
        }),
        Step([this](TCustomForm* f) {
            // The dialog writes through these two addresses. They start with the current values,
            // so one it leaves alone is stored back unchanged.
            int32_t first = LE::GetI32(AnalTools + 20), second = LE::GetI32(AnalTools + 24);
            SendMessage(f->Handle(), ZQFormsPackage::UM_GETOPTION, reinterpret_cast<WPARAM>(&first),
                        reinterpret_cast<LPARAM>(&second));
            LE::PutI32(AnalTools + 20, first);
            LE::PutI32(AnalTools + 24, second);
        }));
}

int TZQGlobal::ChartPriodQuery(TPoint APoint)
{
    TCustomForm* form = CreatePackageForm("TfmChartPriodOption");
    if (!form)
        return 0;
    using Step = std::function<void(TCustomForm*)>;
    return RunDialog(
        form, APoint,
        Step([this](TCustomForm* f) {
            SendMessage(f->Handle(), ZQFormsPackage::UM_SETPERIODS, 0, reinterpret_cast<LPARAM>(ChartPeriods));
        }),
        Step([this](TCustomForm* f) {
            // The dialog writes straight into ChartPeriods, with no copy between; this message is
            // sent only after OK.
            SendMessage(f->Handle(), ZQFormsPackage::UM_GETPERIODS, 0, reinterpret_cast<LPARAM>(ChartPeriods));
        }));
}
