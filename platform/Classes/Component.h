#pragma once
// Components: owner and owned components, names, free notification and the loading
// protocol.
//
// Conventions of the whole class library: a property X is read with X() and written
// with SetX(...) and kept in a field FX (private and protected fields are F and their
// name, never name_ or m_name); events are public std::function members (OnChange) that fire
// only when assigned. More in docs/STYLE.md.
//
// Destruction: the base destructor frees the owned components last first. Virtual
// calls made from there reach TComponent's own versions only (C++ rules), so a class
// whose owned components call back into it while they die frees them in its own
// destructor with DestroyComponents().
//
// Lifetime: any event handler may free the component that raised it (or its owner).
// Code that raises an event and touches members afterwards takes LifeToken() before
// the call and returns at once when the token has expired:
//     auto alive = LifeToken();
//     if (OnChange) OnChange(this);
//     if (alive.expired()) return;
// This is the one guard of its kind: a helper object that raises events for a component
// (a packet collector inside a link) takes its owner's token instead of keeping a flag.

#include <memory>
#include <string>
#include <vector>

#include "platform/Classes/Persistent.h"

enum TOperation { opInsert, opRemove };

enum TComponentStateItem {
    csLoading, csReading, csWriting, csDestroying, csDesigning, csAncestor, csUpdating,
    csFixups, csFreeNotification, csInline, csDesignInstance
};
using TComponentState = TSet<TComponentStateItem>;

using NativeInt = std::intptr_t;

class TComponent : public TPersistent {
public:
    explicit TComponent(TComponent* AOwner = nullptr);
    ~TComponent() override;
    std::string ClassName() const override { return "TComponent"; }

    TComponent* Owner() const { return FOwner; }
    const std::string& Name() const { return FName; }
    // Raises EComponentError for a name that is not an identifier or that another
    // component of the same owner already has (names compare without case).
    void SetName(const std::string& NewName);
    NativeInt Tag() const { return FTag; }
    void SetTag(NativeInt Value) { FTag = Value; }

    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    TComponent* Components(int Index) const;   // raises EListError when out of range
    int ComponentIndex() const;                 // own index in the owner's list, -1 without owner
    TComponent* FindComponent(const std::string& AName) const;
    void InsertComponent(TComponent* AComponent);
    void RemoveComponent(TComponent* AComponent);
    void DestroyComponents();

    TComponentState ComponentState() const { return FComponentState; }
    // Sets csDestroying on this component and its owned components.
    void Destroying();
    void SetDesigning(bool Value, bool IncludeSubComponents = true);
    // Sets or clears one state flag on this component alone (the form reader and
    // writer mark csReading and csWriting so).
    void SetComponentState(TComponentStateItem Item, bool Value);

    // The loading protocol: BeginLoading sets csLoading here and below; EndLoading
    // calls Loaded on the owned components (in order) and then on this one.
    void BeginLoading();
    void EndLoading();

    // Asks to be told (Notification with opRemove) when AComponent is freed; mutual.
    // Components of the same owner hear of each other through the owner anyway.
    void FreeNotification(TComponent* AComponent);
    void RemoveFreeNotification(TComponent* AComponent);
    // A reference property's setter: Field takes Value, the old component no longer
    // tells this one of its freeing and the new one does. False when nothing changed.
    template <class T> bool ReplaceReference(T*& Field, T* Value)
    {
        if (Field == Value)
            return false;
        if (Field)
            Field->RemoveFreeNotification(this);
        Field = Value;
        if (Value)
            Value->FreeNotification(this);
        return true;
    }

    // Expires when the component is freed (see Lifetime above): once its destruction
    // reaches TComponent's destructor, before the owned components are freed.
    std::weak_ptr<void> LifeToken() const { return FLife; }

    // The form method an event was bound to by name when it was read from a form file
    // (written back under that name); empty when none.
    std::string BoundMethod(const std::string& Event) const;
    void SetBoundMethod(const std::string& Event, const std::string& Method);

protected:
    // The base forwards the notice to every owned component and, on opRemove, forgets
    // a free-notification link to the component that goes.
    virtual void Notification(TComponent* AComponent, TOperation Operation);
    // Called at the end of loading; the base clears csLoading.
    virtual void Loaded();
    virtual void ValidateRename(TComponent* AComponent, const std::string& CurName,
                                const std::string& NewName);

private:
    void Insert(TComponent* AComponent);
    void Remove(TComponent* AComponent);
    void RemoveNotification(TComponent* AComponent);

    TComponent* FOwner = nullptr;
    std::string FName;
    NativeInt FTag = 0;
    std::vector<TComponent*> FComponents;
    std::vector<TComponent*> FFreeNotifies;
    TComponentState FComponentState;
    std::shared_ptr<void> FLife = std::make_shared<int>(0);
    std::vector<std::pair<std::string, std::string>> FBoundMethods;
};

// Class registry: classes looked up by name (also from other shared libraries).
// FindClass raises EClassNotFound "Class X not found"; GetClass answers null.
using TComponentFactory = std::function<TComponent*(TComponent* AOwner)>;

struct TComponentClass {
    std::string Name;
    TComponentFactory Create;
};

void RegisterClass(const std::string& Name, TComponentFactory Factory);
void UnRegisterClass(const std::string& Name);
const TComponentClass* GetClass(const std::string& Name);
const TComponentClass& FindClass(const std::string& Name);

// RegisterComponentClass<TZQReal>("TZQReal");
template <class T>
void RegisterComponentClass(const std::string& Name)
{
    RegisterClass(Name, [](TComponent* AOwner) -> TComponent* { return new T(AOwner); });
}
