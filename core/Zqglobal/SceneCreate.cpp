// Screen modules and the scenes that do not come from the menu's module entries: the
// developer module, web pages of the forms package, addresses opened outside, and modal
// scenes.
//
// A module is an outside shared library loaded only from the installation: the menu's
// modules from their folder below the installation root, the developer modules from the
// root's DLL folder, the forms package from the program folder, each by a one-component
// file name. It stays loaded until its entry is cleared or freed, as its forms and their
// handlers run its code.
#include "core/Zqdataset/Real.h"
#include "core/Zqglobal/Global.h"
#include "core/Zqglobal/SafePath.h"
#include "core/Zqstrutils.h"
#include "platform/Application.h"
#include "platform/Process.h"
#include "platform/SysUtils.h"

#include <cstring>

// --- module entries ------------------------------------------------------------------

std::string TDLLPack::GetAddress() const { return "0x" + IntToHex(uint32_t(Instance), 8); }

int TDLLPack::Load()
{
    const char* path = ExeName();
    if (!path || !FileExists(path)) {
        LoadError = "파일이 없습니다";
        return -1;
    }
    UnLoad();
    Library = LoadLibrary(path);
    Loaded = Library != nullptr;
    if (!Loaded) {
        LoadError = LibraryError();
        return -2;
    }
    LoadError.clear();
    CreateFrame = reinterpret_cast<TCreateFrame>(GetProcAddress(Library, "CreateFrame"));
    Instance = 0;
    try {
        if (auto get = reinterpret_cast<TGetInstance>(GetProcAddress(Library, "GetInstance")))
            Instance = get();
    } catch (...) {
        CreateFrame = nullptr;
        LoadError = "GetInstance 에서 오류가 발생했습니다";
    }
    // A library that cannot make a form is not kept: nothing of it stays mapped.
    if (!CreateFrame) {
        if (LoadError.empty())
            LoadError = "CreateFrame 이 없습니다";
        UnLoad();
        return -2;
    }
    return 0;
}

void TDLLPack::UnLoad()
{
    if (Loaded && Library)
        FreeLibrary(Library);
    Library = nullptr;
    Loaded = false;
    CreateFrame = nullptr;
}

TCustomForm* TDLLPack::Create(HWND AWindow, int ACommand)
{
    if (!Loaded)
        Load();
    return CreateFrame ? CreateFrame(AWindow, ACommand) : nullptr;
}

TCustomForm* TZQGlobal::CreateModuleForm(TDLLPack* AEntry, int ACommand)
{
    TCustomForm* form = nullptr;
    std::string reason;
    const char* path = AEntry->ExeName() ? AEntry->ExeName() : "";
    if (!AEntry->Loaded && AEntry->Load() != 0)
        reason = AEntry->LoadError;
    if (reason.empty()) {
        try {
            form = AEntry->Create(Application->Handle(), ACommand);
        } catch (const std::exception& e) {
            reason = e.what();
        } catch (...) {
            reason = "CreateFrame raised";
        }
    }
    if (!form) {
        if (!reason.empty())
            DoSendLog("[Command: %d] %s: %s", ACommand, path, reason.c_str());
        DoSendLog("[Command: %d] 폼을 생성 할 수 없습니다.", ACommand);
    }
    return form;
}

// --- the developer module ---------------------------------------------------------------

TScene* TZQGlobal::DevCreateScene(int ACommand)
{
    const std::string file = Format("F%06d.dll", (ACommand / 100) * 100);
    const std::string folder = WorkPath() ? std::string(WorkPath()) + "/DLL" : std::string();
    const std::string path = folder.empty() ? std::string() : ZQGlobalPaths::ChildPath(folder, file, false);
    if (path.empty() || !FileExists(path)) {
        DoSendLog("[Command: %d] %s 를 찾을 수 없습니다.", ACommand, path.empty() ? file.c_str() : path.c_str());
        return nullptr;
    }
    if (!ScenePackList->ScenePackOf(ACommand)) {
        TScenePack* d = ScenePackList->AddScenePack();
        d->Command = ACommand;
        d->NoScene = 0;
        d->Extra = 1;
        d->SceneKind = 0;
        d->MaxScene = 0;
        d->NeedLevel = 2;
        d->NotActive = true;
        d->Chart = false;
        d->SetTitle(Format("%06d", ACommand).c_str());
        d->SetURL(path.c_str());
        d->SetFile(file.c_str());
        TDLLPack* e = DLLPack->DLLPackOf(file);
        if (!e) {
            e = DLLPack->AddDLLPack();
            e->SetDLLName(file.c_str());
            e->SetExeName(path.c_str());
        }
        d->DLLPackID = e->LowID();
    }
    return CreateScene(ACommand, nullptr, -1, -1, -1, nullptr);
}

// --- web pages and outside addresses --------------------------------------------------------

namespace {

// The value of a query parameter: everything but the unreserved characters is escaped.
std::string EncodeQueryValue(std::string_view text)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out.push_back(char(c));
        } else {
            out.push_back('%');
            out.push_back(digits[c >> 4]);
            out.push_back(digits[c & 15]);
        }
    }
    return out;
}

bool IsWebAddress(std::string_view url)
{
    auto starts = [&](std::string_view p) {
        if (url.size() <= p.size())
            return false;
        for (size_t i = 0; i < p.size(); ++i)
            if (std::tolower((unsigned char)url[i]) != p[i])
                return false;
        return true;
    };
    return starts("http://") || starts("https://");
}

} // namespace

TScene* TZQGlobal::DoCreateWebScene(TScenePack* ADefinition, const char* ACodeText)
{
    if (!ADefinition)
        return nullptr;
    LoadFormsPackage();
    const TComponentClass* cls = GetClass("TfmBaseWeb");
    if (!cls)
        return nullptr;
    const int command = ADefinition->Command;
    const std::string url = ADefinition->URL() ? ADefinition->URL() : "";
    std::string address;
    if (command >= 701000 && command <= 719999) {
        int code = 0;
        if (ACodeText && *ACodeText)
            code = ZQStrUtils::ZQStrToInt(ACodeText, 0);
        else if (TScene* top = SceneList->TopChart())
            code = top->BCode;
        if (code == 0)
            return nullptr;
        const char* jcode = MasterList->BCodeToJCode(code);
        address = url + "=" + EncodeQueryValue(jcode ? jcode : "");
    } else {
        address = url;
    }
    if (address.size() > 299)
        address.resize(299);
    if (address.empty())
        return nullptr;
    auto* form = dynamic_cast<TCustomForm*>(cls->Create(Application));
    if (!form)
        return nullptr;
    TScene* scene = AttachForm(ADefinition, form, true);
    if (!scene)
        return nullptr;
    form->SetCaption(ADefinition->Title() ? ADefinition->Title() : "");
    SendMessage(form->Handle(), 0x9006, 0, reinterpret_cast<LPARAM>(address.c_str()));
    return scene;
}

TScene* TZQGlobal::DoCreateExplorer(TScenePack* ADefinition)
{
    // The shell line of old becomes an argument vector, and only web addresses leave the
    // program: a menu file must not start programs or open local files.
    const std::string url = ADefinition && ADefinition->URL() ? ADefinition->URL() : "";
    if (!IsWebAddress(url)) {
        DoSendLog("[Command: %d] %s 는 열 수 없는 주소입니다.", ADefinition ? ADefinition->Command : 0, url.c_str());
        return nullptr;
    }
    if (OpenAddress)
        OpenAddress(url);
    else
        OpenWebPage(url);
    return nullptr;
}

// --- modal scenes -----------------------------------------------------------------------

TScene* TZQGlobal::DoCreateModalScene(TScenePack* ADefinition)
{
    TCustomForm* form = DefinitionForm(ADefinition);
    if (!form)
        return nullptr;
    const int command = ADefinition->Command;
    TScene* scene = AttachForm(ADefinition, form, false);
    if (!scene)
        return nullptr;
    TZQManager* manager = FormManager(form);
    DoSendLog("[Global Link] Command: %d", command);
    if (!manager) {
        DoSendLog("[Manager failure] Command: %d", command);
        scene->SetParentForm(nullptr);
        delete scene;
        delete form;
        return nullptr;
    }
    scene->SetManager(manager);
    manager->SetScene(scene);
    manager->ScenePack = ADefinition;
    manager->LinkGlobal(this);
    form->SetCaption(ADefinition->Title() ? ADefinition->Title() : "");
    scene->AfterCreate();
    scene->SetupDefault();
    return scene;
}

void TZQGlobal::ModalFormClose(TScenePack* ADefinition, TObject* Sender)
{
    for (int i = 0; i < ADefinition->GetCount(); ++i) {
        TScene* s = ADefinition->GetScenes(i);
        if (!s || s->ParentForm() != Sender)
            continue;
        WithdrawScene(s);
        s->SetParentForm(nullptr);
        delete s;
        return;
    }
}

// --- what the kinds of scenes share --------------------------------------------------------

TCustomForm* TZQGlobal::DefinitionForm(TScenePack* ADefinition)
{
    if (!ADefinition) {
        DoSendLog("[Command: Unknown] ScenePack 이 없습니다.");
        return nullptr;
    }
    int at = DLLPack->LowIDToIndex(ADefinition->DLLPackID);
    if (at < 0) {
        DoSendLog("[Command: %d] DLL 정보를 찾을 수 없습니다.", ADefinition->Command);
        return nullptr;
    }
    if (!DLLPack->GetDLLPacks(at)) {
        DoSendLog("[Command: %d] DLLPack 생성 실패", ADefinition->Command);
        return nullptr;
    }
    return CreateModuleForm(DLLPack->GetDLLPacks(at), ADefinition->Command);
}

TScene* TZQGlobal::AttachForm(TScenePack* ADefinition, TCustomForm* AForm, bool AListed)
{
    TScene* scene = ADefinition->AddScene();
    if (!scene) {
        delete AForm;
        DoSendLog("[Command: %d] Scene 을 생성 할 수 없습니다.", ADefinition->Command);
        return nullptr;
    }
    scene->Command = ADefinition->Command;
    scene->SetParentForm(AForm);
    if (AListed) {
        SceneList->AttachScene(scene);
        AForm->HandleNeeded(); // the scene is found by its form's window
        AForm->OnClose = [this](TObject* Sender, TCloseAction& Action) { MyFormClose(Sender, Action); };
    } else {
        // The scene is no member of SceneList, so the common close handler would not find
        // it: its own handler deletes it, or it would count towards the limit for ever.
        AForm->OnClose = [this, ADefinition](TObject* Sender, TCloseAction&) { ModalFormClose(ADefinition, Sender); };
    }
    return scene;
}

TZQManager* TZQGlobal::FormManager(TCustomForm* AForm)
{
    for (int i = 0; i < AForm->ComponentCount(); ++i)
        if (AForm->Components(i)->ClassName() == "TZQManager")
            return static_cast<TZQManager*>(AForm->Components(i));
    return nullptr;
}

void TZQGlobal::WithdrawScene(TScene* AScene)
{
    if (AScene->KeepReal || !AScene->Manager())
        return;
    TZQManager* m = AScene->Manager();
    for (int i = 0; i < m->GetRealCount(); ++i) {
        try {
            if (TZQReal* r = m->GetReals(i))
                UnRegistJongmokList(r->Handle());
        } catch (...) {
            // One withdrawal failing does not keep the others.
        }
    }
}

void TZQGlobal::FreeReleasedForms()
{
    for (auto& [form, life] : FReleasedForms)
        if (!life.expired())
            delete form;
    FReleasedForms.clear();
}
