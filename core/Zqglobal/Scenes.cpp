/*
 * Tracks the open screens and carries code changes, data and control commands to the managers of
 * their forms. A definition creates the scenes, while the scene list and the groups refer to them
 * through pointers stored as integers in node fields. A code change picks the code, rebuilding the
 * scene's code list from the masters if needed, then updates the scene and calls its manager's
 * handler. Since handlers may close screens, broadcasts work on ids or life tokens gathered
 * beforehand, and a scene checks its own life token after calling out.
 */
#include "core/Zqglobal/Scenes.h"
#include "core/Zqhtsctrls.h"

#include "core/Zqdataset/Query.h"
#include "core/Zqglobal/Global.h"
#include "core/Zqglobal/Manager.h"
#include "core/Zqglobal/Watch.h"
#include "core/Zqutils.h"
#include "platform/Application.h"
#include "platform/FormsCtl.h"
#include "platform/SysUtils.h"

#include <string>

namespace {

// Data4 holds a plain pointer without ownership, so a node has to go, or be cleared, before its
// scene is freed.
TScene* SceneOfNode(const TZQNode* n) { return n ? reinterpret_cast<TScene*>(n->Data4) : nullptr; }

// The first child whose call text is the code's decimal text; -1 when none.
int PositionOf(const TZQNode& list, int code)
{
    // The comparison is on text, not value: an entry "0015" is not found by code 15.
    const std::string text = std::to_string(code);
    for (int i = 0; i < list.GetCount(); ++i)
        if (list.GetNodes(i)->Call() == text)
            return i;
    return -1;
}

// The master a scene's code list is built from: kind 4 takes the old options when the
// current ones do not hold the code.
const TZQMaster* MasterForCode(const TMasterList& m, int kind, int code)
{
    switch (kind) {
    case 1: return m.Stock.get();
    case 2: return m.Jisu.get();
    case 3: return m.Future.get();
    case 4: return m.Option->IndexOfBCode(code) >= 0 ? m.Option.get() : m.OldOption.get();
    case 5: return m.Invest.get();
    case 6: return m.Pcr.get();
    case 7: return m.Position.get();
    default: return nullptr;
    }
}

// Masters with codes 11 and 22 give the text "11,22,"; a null master leaves the list with an empty
// text.
void Rebuild(TZQNode& list, const TZQMaster* master)
{
    std::string text;
    if (master)
        for (int i = 0; i < master->GetCount(); ++i)
            text += std::to_string(master->GetMasters(i)->GetBCode()) + ",";
    list.SetLimiter(",");
    list.SetCallText(text);
}

// The first option of the same series and month kind whose strike code is `strike`.
int OptionWithStrike(const TOptionMaster& options, int code, int strike)
{
    for (int i = 0; i < options.GetCount(); ++i) {
        int c = options.GetMasters(i)->GetBCode();
        // Only the part above the last six digits and the last three digits count. For code
        // 51123250 and strike 250, 51124250 matches, while 52124250 and 51124255 do not.
        if (c / 1000000 == code / 1000000 && c % 1000 == strike)
            return c;
    }
    return 0;
}

// An option code no master holds any more: the same strike of the current series, else
// the strike nearest the futures price (strikes lie 2.5 points apart; the price is kept
// in hundredths, the strike code in whole points).
int OptionReplacement(const TMasterList& m, int code)
{
    if (int c = OptionWithStrike(*m.Option, code, code % 1000))
        return c;
    // The last three digits of the expiry move up by three places: an expiry ending in 509 looks
    // for the future 41509000.
    int near = 41000000 + (m.Future->FindNearExpire() % 1000) * 1000;
    auto* future = static_cast<TFutureMaster*>(m.Future->FindBCode(near));
    if (!future)
        return 0;
    // Adding half a step before dividing rounds to the nearest strike. A price of 33180 becomes
    // 33305, then 133 steps or 33250, and the strike looked for is 332, the half point being
    // dropped.
    int atTheMoney = ((future->GetPrice() + 125) / 250) * 250;
    return OptionWithStrike(*m.Option, code, atTheMoney / 100);
}

} // namespace

// --- TScene ----------------------------------------------------------------------------

TScene::TScene() : CodeList(std::make_unique<TZQNode>()), DataList(std::make_unique<TZQDataList>()) {}

TScene::~TScene()
{
    // The list finds its node by this scene's id and must let go first, or its node would point to
    // a freed scene.
    if (List)
        List->DetachScene(LowID());
    // The manager may already belong to another scene, so its link is cleared only when it still
    // points here.
    if (FManager && FManager->Scene() == this)
        FManager->SetScene(nullptr);
    CodeList.reset();
    DataList.reset();
}

void TScene::SetParentForm(TCustomForm* AForm) { ZQGlobalWatch::Watch(this, FParentForm, AForm); }

void TScene::SetManager(TZQManager* AManager) { ZQGlobalWatch::Watch(this, FManager, AManager); }

// Clears the pointers when the form or the manager is freed before the scene. The null tests in
// the other methods rely on this.
void TScene::Notification(TComponent* AComponent, TOperation Operation)
{
    TZQPack::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    if (AComponent == FParentForm)
        FParentForm = nullptr;
    if (AComponent == FManager)
        FManager = nullptr;
}

// A scene without a form counts as standing alone too.
bool TScene::GetStandAlone() const { return !FParentForm || !FParentForm->Parent(); }

TScenePack* TScene::GetScenePack() const { return dynamic_cast<TScenePack*>(Parent()); }

void TScene::SetData(const uint8_t* ABuffer, int ALength)
{
    if (FManager && FManager->OnSetData)
        FManager->OnSetData(this, ABuffer, ALength);
}

void TScene::SetDataText(const std::string& AText)
{
    SetData(reinterpret_cast<const uint8_t*>(AText.data()), int(AText.size()));
}

// A code already in the scene's list only moves the cursor. Otherwise the list is rebuilt from the
// master of the code's kind and searched again. Without a manager or its OnCodeChange handler
// nothing happens, and BCode keeps its old value.
void TScene::CodeChange(TObject* Sender, int ACode, int AParam1, int AParam2, const char* AText)
{
    if (!FManager || !FManager->OnCodeChange)
        return;
    TZQGlobal* global = FManager->Global();
    int position = PositionOf(*CodeList, ACode);
    if (position >= 0 || !global) {
        // Without a runtime there are no masters to ask: the code is taken as it is.
        if (position < 0 && ZQUtils::ZQGetMarketKind(ACode) == 0)
            return;
        // Without a runtime the position may be -1, which leaves the list's cursor where it was.
        Apply(ACode, position, Sender, AParam1, AParam2, AText);
        return;
    }
    // A code found in neither list may be replaced by another; the replacement is always
    // one the masters hold, so this ends after one more step.
    for (int step = 0; step < 4; ++step) {
        int kind = ZQUtils::ZQGetMarketKind(ACode);
        if (kind == 0) {
            global->SendLog("exception", Format("TScene::CodeChange 잘못된 브레반코드 %d:%d", Command, ACode));
            return;
        }
        const TMasterList& masters = *global->MasterList;
        Rebuild(*CodeList, MasterForCode(masters, kind, ACode));
        position = PositionOf(*CodeList, ACode);
        // Kind 1 is accepted even when its master lacks the code: the cursor goes to the first
        // entry, while BCode and the handler get the code as given.
        if (position >= 0 || kind == 1) {
            Apply(ACode, position < 0 ? 0 : position, Sender, AParam1, AParam2, AText);
            return;
        }
        int replacement = 0;
        // A missing code of kind 3 becomes the first entry of the future master. For kind 4 the
        // replacement keeps the leading digits of the code. A result of 0 ends in the log line
        // below.
        if (kind == 3 && masters.Future->GetCount() > 0)
            replacement = masters.Future->GetMasters(0)->GetBCode();
        else if (kind == 4)
            replacement = OptionReplacement(masters, ACode);
        if (replacement == 0 || (kind != 3 && kind != 4)) {
            global->SendLog("exception", Format("TScene::CodeChange 없는 브레반코드 %d:%d", Command, ACode));
            return;
        }
        ACode = replacement;
    }
}

// CodeChange has already checked the manager and its handler. The scene's fields, the cursor and
// the runtime's last code are set first, so that the handler sees the new state.
void TScene::Apply(int ACode, int APosition, TObject* Sender, int AParam1, int AParam2, const char* AText)
{
    // The kind follows the code every time, also for a code taken from the list.
    MarketKind = ZQUtils::ZQGetMarketKind(ACode);
    BCode = ACode;
    if (APosition >= 0)
        CodeList->SetCursor(APosition);
    TZQManager* manager = FManager;
    if (TZQGlobal* global = manager->Global())
        global->LastCode.SetCode(MarketKind, ACode);
    // The handler may free this scene. The token is therefore tested before any member is read
    // again, here and before each combo box.
    auto life = LifeToken();
    if (manager->OnCodeChange)
        manager->OnCodeChange(Sender, ACode, AParam1, AParam2, AText);
    // A visible form's symbol combo boxes show the code, the last one first.
    if (life.expired() || !FParentForm || !FParentForm->Visible())
        return;
    for (int i = FParentForm->ComponentCount() - 1; i >= 0 && !life.expired() && FParentForm; --i)
        if (i < FParentForm->ComponentCount() &&
            FParentForm->Components(i)->ClassName() == "TZQJongmokComboBox")
            static_cast<TZQJongmokComboBox*>(FParentForm->Components(i))->ChangeJongmok(ACode, true);
}

void TScene::ControlCode(int ACommand, int AID, const char* AData)
{
    if (FManager)
        FManager->ControlCode(ACommand, AID, AData);
}

// Tells the form's controls, the last one first, that the scene exists, then calls the manager's
// own handler. Both need the manager, so SetManager has to come first.
void TScene::AfterCreate()
{
    if (!FManager)
        return;
    if (FParentForm) {
        auto life = LifeToken();
        // A message may remove components or close the form, so the index is checked against the
        // current count. The life test ends the body because the loop head reads FParentForm, a
        // member of the scene.
        for (int i = FParentForm->ComponentCount() - 1; i >= 0 && FParentForm; --i) {
            if (i >= FParentForm->ComponentCount())
                continue;
            if (auto* c = dynamic_cast<TControl*>(FParentForm->Components(i)))
                c->Perform(WM_SCENE_CREATED, 0, 0);
            if (life.expired())
                return;
        }
    }
    if (FManager && FManager->OnAfterCreate)
        FManager->OnAfterCreate(FManager);
}

void TScene::SetupDefault()
{
    if (FManager && FManager->OnSetupDefault)
        FManager->OnSetupDefault(FManager);
}

void TScene::FavoriteChange(const char* AGroup, ZQCommon::_FAV_CHANGE* AChange, int ACommand, int ASet)
{
    if (FManager)
        FManager->FavoriteChange(AGroup, AChange, ACommand, ASet);
}

void TScene::InterData(TObject* Sender, int ACommand, int AID, int BCode, void* AData, void* AParam)
{
    if (FManager)
        FManager->InterData(Sender, ACommand, AID, BCode, AData, AParam);
}

// --- scenes of a definition -----------------------------------------------------------

TZQPack* TScenePack::CreateItem() { return new TScene(); }
TScene* TScenePack::GetScenes(int index) const { return dynamic_cast<TScene*>(GetItems(index)); }
void TScenePack::SetScenes(int index, TScene* scene) { SetItems(index, scene); }

TScene* TScenePack::AddScene()
{
    auto* scene = static_cast<TScene*>(AddItem());
    // The scene keeps its own copies, which the list's command search and chart broadcast read.
    scene->Command = Command;
    scene->Chart = Chart;
    return scene;
}

// --- TSceneList ------------------------------------------------------------------------

TSceneList::TSceneList() : Nodes(std::make_unique<TZQNode>()) {}

TSceneList::~TSceneList()
{
    // Scenes can outlive the list. Clearing their back pointer keeps their destructors from
    // calling into a list that is gone.
    for (int i = 0; i < Nodes->GetCount(); ++i)
        if (TScene* s = SceneOfNode(Nodes->GetNodes(i)); s && s->List == this)
            s->List = nullptr;
}

TScene* TSceneList::GetScenes(int index) const { return SceneOfNode(Nodes->GetNodes(index)); }

void TSceneList::SetScenes(int index, TScene* AScene)
{
    if (TZQNode* n = Nodes->GetNodes(index)) {
        n->Data4 = reinterpret_cast<std::intptr_t>(AScene);
        n->Data1 = AScene ? AScene->LowID() : -1;
        if (AScene)
            AScene->List = this;
    }
}

int TSceneList::IndexOfSceneID(int id) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (TScene* s = GetScenes(i); s && s->LowID() == id)
            return i;
    return -1;
}

int TSceneList::IndexOfForm(HWND handle) const
{
    for (int i = 0; i < GetCount(); ++i) {
        TScene* s = GetScenes(i);
        TCustomForm* f = s ? s->ParentForm() : nullptr;
        // A form without a window is passed over and cannot match; AttachForm therefore makes sure
        // of the window after listing the scene.
        if (f && f->HandleAllocated() && f->Handle() == handle)
            return i;
    }
    return -1;
}

int TSceneList::IndexOfCommand(int command) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (TScene* s = GetScenes(i); s && s->Command == command)
            return i;
    return -1;
}

int TSceneList::AttachScene(TScene* AScene)
{
    if (!AScene)
        return -1;
    // Attaching a scene twice adds no second node and returns the index it already has.
    if (int i = IndexOfSceneID(AScene->LowID()); i >= 0)
        return i;
    TZQNode* n = Nodes->AddNode();
    n->Data1 = AScene->LowID();
    n->Data4 = reinterpret_cast<std::intptr_t>(AScene);
    AScene->List = this;
    return n->GetIndex();
}

// Returns the index the scene had, or -1 for an unknown id. The back pointer is cleared first
// because the scene is reached through the node deleted afterwards.
int TSceneList::DetachScene(int id)
{
    int i = IndexOfSceneID(id);
    if (i < 0)
        return -1;
    if (TScene* s = GetScenes(i); s && s->List == this)
        s->List = nullptr;
    Nodes->DeleteItem(i);
    return i;
}

void TSceneList::DeleteScene(TScene* AScene)
{
    if (!AScene)
        return;
    // Detaching clears the scene's List, so its destructor does not detach again. A scene that is
    // not listed is deleted all the same.
    DetachScene(AScene->LowID());
    delete AScene;
}

// The new scene has no form or manager yet; until they are set, the calls passed on to it do
// nothing.
TScene* TSceneList::AddScene(int command)
{
    TScenePack* d = ScenePacks ? ScenePacks->ScenePackOf(command) : nullptr;
    if (!d)
        return nullptr;
    TScene* scene = d->AddScene();
    AttachScene(scene);
    return scene;
}

TZQQuery* TSceneList::FindQuery(HWND handle) const
{
    for (int i = 0; i < GetCount(); ++i) {
        TScene* s = GetScenes(i);
        if (s && s->Manager())
            if (TZQQuery* q = s->Manager()->FindQuery(handle))
                return q;
    }
    return nullptr;
}

// Every scene in order. A handler may close scenes: each is looked up again by its id.
template <class F>
static void EachScene(const TSceneList& list, F&& f)
{
    // Scenes opened by a handler during the round are not in the ids and get nothing; closed ones
    // are no longer found.
    std::vector<int> ids;
    for (int i = 0; i < list.GetCount(); ++i)
        if (TScene* s = list.GetScenes(i))
            ids.push_back(s->LowID());
    for (int id : ids)
        if (TScene* s = list.SceneOfSceneID(id))
            f(s);
}

void TSceneList::SetData(const uint8_t* ABuffer, int ALength)
{
    EachScene(*this, [&](TScene* s) { s->SetData(ABuffer, ALength); });
}

void TSceneList::SetDataText(const std::string& AText)
{
    EachScene(*this, [&](TScene* s) { s->SetDataText(AText); });
}

void TSceneList::CodeChange(TObject* Sender, int ACode)
{
    EachScene(*this, [&](TScene* s) { s->CodeChange(Sender, ACode, -1, -1, nullptr); });
}

// The sender is also the receiver: it must be a scene that is still in this list, otherwise the
// call does nothing. The second argument is ignored.
void TSceneList::CodeChangeToScene(TObject* Sender, TObject*, int ACode, int AParam1, int AParam2,
                                   const char* AText)
{
    auto* from = dynamic_cast<TScene*>(Sender);
    if (TScene* s = from ? SceneOfSceneID(from->LowID()) : nullptr)
        s->CodeChange(Sender, ACode, AParam1, AParam2, AText);
}

void TSceneList::ControlCode(int ACommand, int AID, const char* AData)
{
    EachScene(*this, [&](TScene* s) { s->ControlCode(ACommand, AID, AData); });
}

void TSceneList::ControlCodeToAllChart(int ACommand, int AID, const char* AData)
{
    EachScene(*this, [&](TScene* s) {
        if (s->Chart)
            s->ControlCode(ACommand, AID, AData);
    });
}

void TSceneList::ControlCodeToTopChart(int ACommand, int AID, const char* AData)
{
    if (TScene* s = TopChart())
        s->ControlCode(ACommand, AID, AData);
}

// Gives the scene of the active MDI child without testing its Chart flag, and null when no child
// is open or its window belongs to no listed scene.
TScene* TSceneList::TopChart() const
{
    TCustomForm* main = Application ? Application->MainForm() : nullptr;
    TCustomForm* child = main && main->MDIChildCount() > 0 ? main->ActiveMDIChild() : nullptr;
    if (!child)
        return nullptr;
    return SceneOfForm(child->Handle());
}

// --- groups ----------------------------------------------------------------------------

TScene* TGroup::GetScenes(int index) const { return SceneOfNode(GetNodes(index)); }

// Returns the new count, not an index. FreeNotification makes the group hear of the scene's end,
// on which Notification relies. Adding a scene twice makes two nodes.
int TGroup::AddScene(TScene* AScene)
{
    AddNode()->Data4 = reinterpret_cast<std::intptr_t>(AScene);
    if (AScene)
        FreeNotification(AScene);
    return GetCount();
}

TScene* TGroup::SceneOf(TScene* AScene) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (GetScenes(i) == AScene)
            return AScene;
    return nullptr;
}

void TGroup::CodeChange(TObject* Sender, int ACode)
{
    // A handler may free scenes or change the group, so the second loop uses only these local
    // copies and their tokens.
    std::vector<std::pair<TScene*, std::weak_ptr<void>>> scenes;
    for (int i = 0; i < GetCount(); ++i)
        if (TScene* s = GetScenes(i))
            scenes.emplace_back(s, s->LifeToken());
    for (auto& [s, life] : scenes)
        if (!life.expired())
            s->CodeChange(Sender, ACode, -1, -1, nullptr);
}

// Runs from the end so that deletions do not shift the nodes still to be visited, and goes through
// all of them because a scene may be in the group more than once.
void TGroup::Notification(TComponent* AComponent, TOperation Operation)
{
    TZQNode::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    // A freed scene leaves the group.
    for (int i = GetCount() - 1; i >= 0; --i)
        if (reinterpret_cast<TComponent*>(GetNodes(i)->Data4) == AComponent)
            DeleteItem(i);
}

// Names are not checked for duplicates; FindGroup and DeleteGroup take the first group of a name.
TGroup* TGroupList::AddGroup(const std::string& AName)
{
    auto* g = static_cast<TGroup*>(AddItem());
    g->SetCall(AName);
    return g;
}

TGroup* TGroupList::FindGroup(const std::string& AName) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (GetGroups(i)->Call() == AName)
            return GetGroups(i);
    return nullptr;
}

// An unknown name is ignored.
void TGroupList::DeleteGroup(const std::string& AName)
{
    if (TGroup* g = FindGroup(AName))
        DeleteItem(g->GetIndex());
}

TGroup* TGroupList::FindGroupByScene(TScene* AScene) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (GetGroups(i)->SceneOf(AScene))
            return GetGroups(i);
    return nullptr;
}

void TGroupList::CodeChange(TObject* Sender, int ACode)
{
    // Handlers may delete groups, so each is called only while its token lives. A scene that is in
    // two groups gets the code twice.
    std::vector<std::pair<TGroup*, std::weak_ptr<void>>> groups;
    for (int i = 0; i < GetCount(); ++i)
        groups.emplace_back(GetGroups(i), GetGroups(i)->LifeToken());
    for (auto& [g, life] : groups)
        if (!life.expired())
            g->CodeChange(Sender, ACode);
}
