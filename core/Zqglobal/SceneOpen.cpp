// Opening and closing scenes: a command's screen definition decides what opens; the form
// is wrapped in a scene, its manager linked to the runtime, its first code applied; the
// form's close withdraws the scene's registrations and deletes the scene.
#include "core/Zqdataset/Real.h"
#include "core/Zqglobal/Global.h"
#include "core/Zqstrutils.h"
#include "core/Zqutils.h"
#include "platform/Application.h"
#include "platform/SysUtils.h"

TScene* TZQGlobal::CreateScene(int ACommand, const char* ACodeText, int AIndex, int AParam1, int AParam2,
                               const char* AParamText)
{
    TScenePack* d = ScenePackList->ScenePackOf(ACommand);
    if (!d) {
        DoSendLog("[Command: %d] 서비스 준비 중 입니다.", ACommand);
        return nullptr;
    }
    // A MaxScene of 0 sets no limit. With MaxScene 1 and one scene open, a second call raises the
    // open form and returns its scene; the code and parameters of that call are dropped.
    if (d->MaxScene > 0 && d->GetCount() >= d->MaxScene) {
        TScene* open = d->GetScenes(0);
        if (open && open->ParentForm())
            open->ParentForm()->BringToFront();
        return open;
    }
    if (d->NoScene != 0)
        return nullptr;
    switch (d->SceneKind) {
    case 0:
        return DoCreateNormalScene(d, ACodeText, AIndex, AParam1, AParam2, AParamText);
    case 1:
        return DoCreateWebScene(d, ACodeText);
    case 2:
        // This kind makes no scene: the result is null even when the address was opened, so null
        // does not mean failure here.
        return DoCreateExplorer(d);
    default:
        return nullptr;
    }
}

TScene* TZQGlobal::DoCreateNormalScene(TScenePack* ADefinition, const char* ACodeText, int AIndex, int AParam1,
                                       int AParam2, const char* AParamText)
{
    TCustomForm* form = DefinitionForm(ADefinition);
    if (!form)
        return nullptr;
    return OpenFormScene(ADefinition, form, ACodeText, AIndex, AParam1, AParam2, AParamText);
}

// Takes over the form: if AttachForm gets no scene it deletes the form, and later failures close
// it. The order matters: the code list and the manager links are in place before the first handler
// runs, as handlers may read both.
TScene* TZQGlobal::OpenFormScene(TScenePack* ADefinition, TCustomForm* AForm, const char* ACodeText, int AIndex,
                                 int AParam1, int AParam2, const char* AParamText)
{
    if (!ADefinition || !AForm)
        return nullptr;
    const int command = ADefinition->Command;
    TScene* scene = AttachForm(ADefinition, AForm, true);
    if (!scene)
        return nullptr;

    int code = 0;
    // A negative index means ACodeText is one code, with the last used code standing in when it is
    // missing or not positive. Otherwise the text is a comma list: "11,22" with index 1 gives 22,
    // and an index without a node falls back to the first.
    if (AIndex < 0) {
        int given = ACodeText ? ZQStrUtils::ZQStrToInt(ACodeText, 0) : 0;
        code = given > 0 ? given : LastCode.GetCode(0);
        int kind = ZQUtils::ZQGetMarketKind(code);
        if (kind == 0) {
            AForm->Close();
            SendLog("exception", Format("TZQGlobal::DoCreateNormalScene 잘못된 브레반코드 %d:%d", command, code));
            return nullptr;
        }
        SetJongmokMaster(kind, scene->CodeList.get());
    } else {
        scene->CodeList->SetLimiter(",");
        scene->CodeList->SetCallText(ACodeText ? ACodeText : "");
        TZQNode* n = scene->CodeList->GetNodes(AIndex);
        if (!n)
            n = scene->CodeList->GetNodes(0);
        code = n ? ZQStrUtils::ZQStrToInt(n->Call(), 0) : 0;
    }

    if (TZQManager* manager = FormManager(AForm)) {
        DoSendLog("[Global Link] Command: %d", command);
        scene->SetManager(manager);
        manager->SetScene(scene);
        manager->ScenePack = ADefinition;
        manager->LinkGlobal(this);
    }
    AForm->SetCaption(ADefinition->Title() ? ADefinition->Title() : "");

    // A handler below may close the form, and MyFormClose then deletes the scene. The token is
    // taken beforehand so that each later step can ask whether the scene still exists without
    // touching it.
    auto sceneLife = scene->LifeToken();
    if (scene->Manager()) {
        std::string error;
        try {
            scene->AfterCreate();
            if (!sceneLife.expired())
                scene->SetupDefault();
            // With a negative index and no text, no code change is sent: the last code has only
            // chosen the code list and appears in the log.
            if (!sceneLife.expired() && (AIndex >= 0 || ACodeText))
                scene->CodeChange(nullptr, code, AParam1, AParam2, AParamText);
        } catch (const Exception& e) {
            error = Format("%s on %d", e.Message.c_str(), command);
        } catch (const std::exception& e) {
            error = Format("%s on %d", e.what(), command);
        } catch (...) {
            error = Format("Unknown exception on %d", command);
        }
        // The error is kept as text so that the form is closed first, which removes the scene, and
        // the caller gets the exception afterwards.
        if (!error.empty()) {
            if (!sceneLife.expired() && scene->ParentForm())
                scene->ParentForm()->Close();
            throw Exception(error);
        }
    }
    if (sceneLife.expired())
        return nullptr; // the screen closed itself while it was set up
    if (scene->ParentForm())
        SendLog("Scene", Format("Scene 생성 [Title: %s, Command: %d, BCode: %d, AParam1: %d, AParam2: %d]",
                                scene->ParentForm()->Caption().c_str(), command, code, AParam1, AParam2));
    else
        SendLog("Scene", Format("Scene 생성 [Command: %d, BCode: %d, AParam1: %d, AParam2: %d]", command, code,
                                AParam1, AParam2));
    return scene;
}

void TZQGlobal::MyFormClose(TObject* Sender, TCloseAction& Action)
{
    Action = caFree;
    auto* form = dynamic_cast<TCustomForm*>(Sender);
    if (!form || !form->HandleAllocated())
        return;
    std::erase_if(FReleasedForms, [](const auto& f) { return f.second.expired(); });
    // The form is still running its own close, so it is queued with its life token;
    // FreeReleasedForms later deletes the ones still alive.
    FReleasedForms.emplace_back(form, form->LifeToken());
    TScene* scene = SceneList->SceneOfForm(form->Handle());
    if (!scene)
        return;
    // Withdrawal needs the scene's manager and its reals, so it comes before the deletion.
    WithdrawScene(scene);
    scene->SetParentForm(nullptr);
    SceneList->DeleteScene(scene);
}
