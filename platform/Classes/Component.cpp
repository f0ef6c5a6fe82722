#include "platform/Classes/Component.h"
#include "platform/Classes/List.h"

#include <algorithm>
#include <map>
#include <mutex>

// ---- TPersistent ----

void TPersistent::Assign(TPersistent* Source)
{
    if (Source)
        Source->AssignTo(this);
    else
        AssignError(nullptr);
}

void TPersistent::AssignTo(TPersistent* Dest) { Dest->AssignError(this); }

void TPersistent::AssignError(TPersistent* Source)
{
    std::string sourceName = Source ? Source->ClassName() : "nil";
    throw EConvertError("Cannot assign a " + sourceName + " to a " + ClassName());
}

// ---- TComponent ----

TComponent::TComponent(TComponent* AOwner)
{
    if (AOwner)
        AOwner->InsertComponent(this);
}

TComponent::~TComponent()
{
    // What is left of the component is its base: the token expires before the owned
    // components go, so one that reaches back into its owner while it dies finds it gone.
    FLife.reset();
    Destroying();
    // Tell everyone who asked; a receiver may remove links while we walk.
    while (!FFreeNotifies.empty()) {
        TComponent* other = FFreeNotifies.back();
        FFreeNotifies.pop_back();
        other->RemoveNotification(this);
        other->Notification(this, opRemove);
    }
    DestroyComponents();
    if (FOwner)
        FOwner->RemoveComponent(this);
}

TComponent* TComponent::Components(int Index) const
{
    if (Index < 0 || Index >= ComponentCount())
        TList::Error("List index out of bounds (%d)", Index);
    return FComponents[static_cast<std::size_t>(Index)];
}

int TComponent::ComponentIndex() const
{
    if (!FOwner)
        return -1;
    auto& list = FOwner->FComponents;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

TComponent* TComponent::FindComponent(const std::string& AName) const
{
    if (AName.empty())
        return nullptr;
    for (TComponent* c : FComponents)
        if (SameText(c->FName, AName))
            return c;
    return nullptr;
}

void TComponent::InsertComponent(TComponent* AComponent)
{
    if (!AComponent || AComponent->FOwner == this)
        return;
    if (AComponent->FOwner)
        AComponent->FOwner->RemoveComponent(AComponent);
    ValidateRename(AComponent, "", AComponent->FName);
    Insert(AComponent);
    // A component dropped on a form being designed is designed too, already while its
    // own constructor runs (design defaults depend on it).
    if (FComponentState.Contains(csDesigning))
        AComponent->SetDesigning(true);
    Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent)
{
    if (!AComponent || AComponent->FOwner != this)
        return;
    Notification(AComponent, opRemove);
    Remove(AComponent);
}

void TComponent::Insert(TComponent* AComponent)
{
    FComponents.push_back(AComponent);
    AComponent->FOwner = this;
}

void TComponent::Remove(TComponent* AComponent)
{
    auto it = std::find(FComponents.begin(), FComponents.end(), AComponent);
    if (it != FComponents.end())
        FComponents.erase(it);
    AComponent->FOwner = nullptr;
}

void TComponent::DestroyComponents()
{
    // Last first; each is taken out of the list before it dies, so it does not
    // report back to a dying owner.
    // One that others asked to hear of (csFreeNotification) goes with a notice to the
    // owned components, so a sibling holding a reference to it lets go.
    while (!FComponents.empty()) {
        TComponent* c = FComponents.back();
        if (c->FComponentState.Contains(csFreeNotification))
            RemoveComponent(c);
        else
            Remove(c);
        delete c;
    }
}

void TComponent::Destroying()
{
    if (FComponentState.Contains(csDestroying))
        return;
    FComponentState.Include(csDestroying);
    for (TComponent* c : FComponents)
        c->Destroying();
}

void TComponent::SetDesigning(bool Value, bool IncludeSubComponents)
{
    if (Value)
        FComponentState.Include(csDesigning);
    else
        FComponentState.Exclude(csDesigning);
    if (IncludeSubComponents)
        for (TComponent* c : FComponents)
            c->SetDesigning(Value, true);
}

void TComponent::SetComponentState(TComponentStateItem Item, bool Value)
{
    if (Value)
        FComponentState.Include(Item);
    else
        FComponentState.Exclude(Item);
}

std::string TComponent::BoundMethod(const std::string& Event) const
{
    for (const auto& [event, method] : FBoundMethods)
        if (SameText(event, Event))
            return method;
    return {};
}

void TComponent::SetBoundMethod(const std::string& Event, const std::string& Method)
{
    for (auto it = FBoundMethods.begin(); it != FBoundMethods.end(); ++it)
        if (SameText(it->first, Event)) {
            if (Method.empty())
                FBoundMethods.erase(it);
            else
                it->second = Method;
            return;
        }
    if (!Method.empty())
        FBoundMethods.emplace_back(Event, Method);
}

void TComponent::BeginLoading()
{
    FComponentState.Include(csLoading);
    for (TComponent* c : FComponents)
        c->BeginLoading();
}

void TComponent::EndLoading()
{
    // A Loaded handler may create components; walk a copy.
    std::vector<TComponent*> owned = FComponents;
    for (TComponent* c : owned)
        c->EndLoading();
    if (FComponentState.Contains(csLoading))
        Loaded();
}

void TComponent::Loaded() { FComponentState.Exclude(csLoading); }

void TComponent::SetName(const std::string& NewName)
{
    if (FName == NewName)
        return;
    if (!NewName.empty() && !IsValidIdent(NewName))
        throw EComponentError("Component name \"" + NewName + "\" is not a valid identifier");
    if (FOwner)
        FOwner->ValidateRename(this, FName, NewName);
    else
        ValidateRename(nullptr, FName, NewName);
    FName = NewName;
}

void TComponent::ValidateRename(TComponent* AComponent, const std::string& CurName,
                                const std::string& NewName)
{
    // Only a component of ours can clash with the names of our components.
    if (!AComponent || NewName.empty() || SameText(CurName, NewName))
        return;
    TComponent* found = FindComponent(NewName);
    if (found && found != AComponent)
        throw EComponentError("A component named " + NewName + " already exists");
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation)
{
    if (Operation == opRemove && AComponent)
        RemoveFreeNotification(AComponent);
    // Owned components may go away while they hear the news; walk a copy and skip
    // the ones that left.
    std::vector<TComponent*> owned = FComponents;
    for (TComponent* c : owned)
        if (std::find(FComponents.begin(), FComponents.end(), c) != FComponents.end())
            c->Notification(AComponent, Operation);
}

void TComponent::FreeNotification(TComponent* AComponent)
{
    if (!AComponent || AComponent == this)
        return;
    if (!FOwner || AComponent->FOwner != FOwner) {
        if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end()) {
            FFreeNotifies.push_back(AComponent);
            AComponent->FreeNotification(this);
        }
    }
    FComponentState.Include(csFreeNotification);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent)
{
    if (!AComponent)
        return;
    RemoveNotification(AComponent);
    AComponent->RemoveNotification(this);
}

void TComponent::RemoveNotification(TComponent* AComponent)
{
    // A sibling that asked keeps no entry, only the flag: the flag goes with the last
    // entry, never on news about a component that was not listed.
    auto it = std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent);
    if (it == FFreeNotifies.end())
        return;
    FFreeNotifies.erase(it);
    if (FFreeNotifies.empty())
        FComponentState.Exclude(csFreeNotification);
}

// ---- class registry ----

namespace {

struct NoCase {
    bool operator()(const std::string& a, const std::string& b) const { return CompareText(a, b) < 0; }
};

std::mutex& RegistryMutex()
{
    static std::mutex m;
    return m;
}

std::map<std::string, TComponentClass, NoCase>& Registry()
{
    static std::map<std::string, TComponentClass, NoCase> r;
    return r;
}

} // namespace

void RegisterClass(const std::string& Name, TComponentFactory Factory)
{
    std::lock_guard lock(RegistryMutex());
    // A second registration of the same class name keeps the first, as the library does.
    Registry().try_emplace(Name, TComponentClass{Name, std::move(Factory)});
}

void UnRegisterClass(const std::string& Name)
{
    std::lock_guard lock(RegistryMutex());
    Registry().erase(Name);
}

const TComponentClass* GetClass(const std::string& Name)
{
    std::lock_guard lock(RegistryMutex());
    auto it = Registry().find(Name);
    return it == Registry().end() ? nullptr : &it->second;
}

const TComponentClass& FindClass(const std::string& Name)
{
    const TComponentClass* c = GetClass(Name);
    if (!c)
        throw EClassNotFound("Class " + Name + " not found");
    return *c;
}
