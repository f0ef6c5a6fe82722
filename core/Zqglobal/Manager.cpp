/*
 * Keeps a form's real-time and query components in two node lists that store plain pointers as
 * integers and do not own them. LinkGlobal fills the lists from the owner's components and points
 * their events at the runtime, so registrations and requests go from component to runtime without
 * passing through the manager again. Notification takes freed components, scene and runtime out
 * before a stale pointer can be used. The scene must be set before linking, because its chart flag
 * decides the list order.
 */
#include "core/Zqglobal/Manager.h"
#include "core/Zqhtsctrls.h"

#include "core/Zqdataset/Query.h"
#include "core/Zqdataset/Real.h"
#include "core/Zqglobal/Global.h"
#include "core/Zqglobal/Scenes.h"
#include "core/Zqglobal/Watch.h"

#include "platform/SysUtils.h"

#include <algorithm>

TZQManager::TZQManager(TComponent* AOwner)
    : TZQComponent(AOwner), FQueryList(std::make_unique<TZQNode>()), FRealList(std::make_unique<TZQNode>())
{
}

TZQManager::~TZQManager()
{
    // The handler runs while lists and scene are still there; after the resets below, even
    // GetRealCount would go through a null pointer.
    if (OnBeforeDestroy)
        OnBeforeDestroy(this);
    FQueryList.reset();
    FRealList.reset();
    if (FScene) {
        TScene* scene = FScene;
        // Cleared before the call, so that anything SetManager sets off finds no scene here.
        FScene = nullptr;
        scene->SetManager(nullptr);
    }
}

void TZQManager::SetScene(TScene* AScene) { ZQGlobalWatch::Watch(this, FScene, AScene); }

// The lists are tested for null because the destructor releases them before it lets go of the
// scene.
void TZQManager::Notification(TComponent* AComponent, TOperation Operation)
{
    TZQComponent::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    if (AComponent == FScene)
        FScene = nullptr;
    if (AComponent == FGlobal)
        FGlobal = nullptr;
    // A listed component freed before its manager leaves the lists.
    if (FRealList)
        Forget(FRealList.get(), AComponent);
    if (FQueryList)
        Forget(FQueryList.get(), AComponent);
}

int TZQManager::IndexOfData(const TZQNode* list, const void* component)
{
    for (int i = 0; i < list->GetCount(); ++i)
        if (reinterpret_cast<const void*>(list->GetNodes(i)->Data4) == component)
            return i;
    return -1;
}

// Removes every match, walking backwards so a deletion shifts only entries already visited: with
// matches at 1 and 2, going forwards would delete 1, move 2 into its place and skip it. Matching
// is by raw address, which relies on a component's TComponent part lying at its start.
void TZQManager::Forget(TZQNode* list, const void* component)
{
    for (int i = list->GetCount() - 1; i >= 0; --i)
        if (reinterpret_cast<const void*>(list->GetNodes(i)->Data4) == component)
            list->DeleteItem(i);
}

TZQQuery* TZQManager::GetQuerys(int index) const
{
    TZQNode* n = FQueryList->GetNodes(index);
    return n ? reinterpret_cast<TZQQuery*>(n->Data4) : nullptr;
}

void TZQManager::AddQuery(TZQQuery* AQuery)
{
    FQueryList->AddNode()->Data4 = reinterpret_cast<std::intptr_t>(AQuery);
    // Components with the manager's own owner are announced through that owner; one owned
    // elsewhere must be asked for explicitly, or its pointer would stay listed after it is freed.
    if (AQuery && AQuery->Owner() != Owner())
        FreeNotification(AQuery);
}

void TZQManager::DeleteQuery(TZQQuery* AQuery)
{
    int i = IndexOfData(FQueryList.get(), AQuery);
    if (i >= 0)
        FQueryList->DeleteItem(i);
}

TZQQuery* TZQManager::FindQuery(HWND handle) const
{
    for (int i = 0; i < FQueryList->GetCount(); ++i)
        if (TZQQuery* q = GetQuerys(i); q && q->Handle() == handle)
            return q;
    return nullptr;
}

TZQReal* TZQManager::GetReals(int index) const
{
    TZQNode* n = FRealList->GetNodes(index);
    return n ? reinterpret_cast<TZQReal*>(n->Data4) : nullptr;
}

void TZQManager::AddReal(TZQReal* AReal) { InsertReal(AReal, GetRealCount()); }

void TZQManager::InsertReal(TZQReal* AReal, int index)
{
    // With three entries, index 7 becomes 3 and appends, and -1 becomes 0.
    index = std::clamp(index, 0, GetRealCount());
    FRealList->InsertNode(index)->Data4 = reinterpret_cast<std::intptr_t>(AReal);
    if (AReal && AReal->Owner() != Owner())
        FreeNotification(AReal);
}

// Removes the first match only and leaves the component's OnRegist bound.
void TZQManager::DeleteReal(TZQReal* AReal)
{
    int i = IndexOfData(FRealList.get(), AReal);
    if (i >= 0)
        FRealList->DeleteItem(i);
}

// A null runtime still lists the components but leaves their earlier handlers in place; only the
// combo boxes receive the null.
int TZQManager::LinkGlobal(TZQGlobal* G)
{
    ZQGlobalWatch::Watch(this, FGlobal, G);
    TComponent* form = Owner();
    if (!form)
        return 0;
    const bool chart = FScene && FScene->Chart;
    for (int i = 0; i < form->ComponentCount(); ++i) {
        TComponent* c = form->Components(i);
        const std::string cls = c->ClassName();
        if (cls == "TZQReal") {
            auto* real = static_cast<TZQReal*>(c);
            if (IndexOfData(FRealList.get(), real) < 0) {
                // Inserting at 0 turns components A, B, C into C, B, A. Those already listed keep
                // their place when linked again.
                if (chart)
                    InsertReal(real, 0);
                else
                    AddReal(real);
            }
            if (G)
                real->OnRegist = [G, life = G->LifeToken()](TObject* Sender, const char* AText, bool ARegist,
                                                            bool AForce) {
                    if (!life.expired()) // a component may outlive the runtime
                        G->DoRealRegist(Sender, AText, ARegist, AForce);
                };
        } else if (cls == "TZQQuery") {
            auto* query = static_cast<TZQQuery*>(c);
            if (IndexOfData(FQueryList.get(), query) < 0)
                AddQuery(query);
            if (G) {
                query->Site = G->ClientInfo.SiteNumber();
                query->OnRequest = [G, life = G->LifeToken()](TObject* Sender, const uint8_t* ABytes, int ALength) {
                    // Unlike a registration, which is silently dropped, a request without a
                    // runtime throws, so the caller learns that nothing was sent.
                    if (life.expired())
                        throw Exception("System is not logined.");
                    G->DoQueryRequest(Sender, ABytes, ALength);
                };
            }
        } else if (cls == "TZQJongmokComboBox") {
            static_cast<TZQJongmokComboBox*>(c)->SetGlobal(G);
        }
    }
    return form->ComponentCount();
}

// Without a handler the record stays as the caller filled it.
void TZQManager::GetConfig(BREVAN_CONFIG_VER0* AConfig)
{
    if (OnGetConfig)
        OnGetConfig(this, AConfig);
}

void TZQManager::SetConfig(BREVAN_CONFIG_VER0* AConfig)
{
    if (OnSetConfig)
        OnSetConfig(this, AConfig);
}

void TZQManager::ControlCode(int ACommand, int AID, const char* AData)
{
    if (OnControlCode)
        OnControlCode(ACommand, AID, AData);
}

void TZQManager::FavoriteChange(const char* AGroup, ZQCommon::_FAV_CHANGE* AChange, int ACommand, int ASet)
{
    if (OnFavoriteChange)
        OnFavoriteChange(this, AGroup, AChange, ACommand, ASet);
}

// Passes on the caller's Sender, not the manager, so the handler can tell who sent the data.
void TZQManager::InterData(TObject* Sender, int ACommand, int AID, int BCode, void* AData, void* AParam)
{
    if (OnInterData)
        OnInterData(Sender, ACommand, AID, BCode, AData, AParam);
}
