/*
 * These tests pin down how components own, notify, name, load, copy and register, and how a
 * pointer list handles indexes. Probe writes what happens to it into one shared log, so a test
 * clears the log just before the step it studies and then compares the whole sequence, which
 * checks order as well as content. Components made with an owner are left for that owner to free,
 * while those made with a null owner are deleted by the test or live on its stack.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Classes.h"

namespace {

// Shared by the Probe tests in this file and never reset automatically, so entries left by setup
// or by an earlier test must be cleared before an exact comparison.
std::vector<std::string> gLog;

// Logs its destruction and every notice it hears.
class Probe : public TComponent {
public:
    Probe(TComponent* owner, const std::string& name) : TComponent(owner) { SetName(name); }
    // The body runs before the TComponent destructor, so the name can still be read and the "free"
    // entry comes ahead of whatever the base destructor triggers.
    ~Probe() override { gLog.push_back("free " + Name()); }
    std::string ClassName() const override { return "Probe"; }
    TComponent* Linked = nullptr;
    void Loaded() override
    {
        // The state is read before the inherited call, so the entry shows whether csLoading was
        // still set when Loaded was entered.
        gLog.push_back("loaded " + Name() + (ComponentState().Contains(csLoading) ? " loading" : ""));
        TComponent::Loaded();
    }

protected:
    // The inherited call comes first because it passes the notice on to owned components. That is
    // why "B -A" is logged ahead of "Owner -A" when A is freed.
    void Notification(TComponent* c, TOperation op) override
    {
        TComponent::Notification(c, op);
        gLog.push_back(Name() + (op == opInsert ? " +" : " -") + c->Name());
        // Without this reset, Linked would keep pointing at a component that is being destroyed.
        if (op == opRemove && c == Linked)
            Linked = nullptr;
    }
};

class Copyable : public TPersistent {
public:
    std::string ClassName() const override { return "Copyable"; }
    int Value = 0;
    void Assign(TPersistent* src) override
    {
        // The cast gives null for a source of another class and for a null source, so both go to
        // the inherited Assign.
        if (auto* c = dynamic_cast<Copyable*>(src))
            Value = c->Value;
        else
            TPersistent::Assign(src);
    }
};

} // namespace

TEST(Component, OwnerFreesOwnedLastFirstWithoutNoticesToItself)
{
    gLog.clear();
    auto* owner = new Probe(nullptr, "Owner");
    new Probe(owner, "A");
    new Probe(owner, "B");
    new Probe(owner, "C");
    EXPECT_EQ(owner->ComponentCount(), 3);
    EXPECT_EQ(owner->Components(1)->Name(), "B");
    EXPECT_EQ(owner->FindComponent("b"), owner->Components(1));
    EXPECT_THROW(owner->Components(3), EListError);
    gLog.clear();
    delete owner;
    // Once the base destructor runs, virtual calls no longer reach Probe::Notification, so the
    // owner logs no removals. The remaining siblings log none either: A and B stay silent while C
    // goes.
    EXPECT_EQ(gLog, (std::vector<std::string>{"free Owner", "free C", "free B", "free A"}));
}

// An owned component that reaches back into its owner while the owner frees it must find
// the owner gone: only the owner's base is left by then.
TEST(Component, LifeTokenExpiresBeforeTheOwnedComponentsGo)
{
    struct Child : TComponent {
        using TComponent::TComponent;
        // A weak pointer watches the owner without keeping its token alive.
        std::weak_ptr<void> OwnerLife;
        bool* OwnerGone = nullptr;
        // Writes through the pointer without a null test, so OwnerGone must be set before a Child
        // is destroyed. The flag lives in the test because the child cannot be asked afterwards.
        ~Child() override { *OwnerGone = OwnerLife.expired(); }
    };
    bool ownerGone = false;
    auto* owner = new TComponent(nullptr);
    auto* child = new Child(owner);
    child->OwnerLife = owner->LifeToken();
    child->OwnerGone = &ownerGone;
    auto own = child->LifeToken();
    EXPECT_FALSE(own.expired());
    delete owner;
    EXPECT_TRUE(ownerGone);
    EXPECT_TRUE(own.expired());

    // A component freed on its own keeps its owner's token.
    owner = new TComponent(nullptr);
    child = new Child(owner);
    child->OwnerLife = owner->LifeToken();
    child->OwnerGone = &ownerGone;
    delete child;
    // The child's destructor has overwritten the earlier true with false, since the owner was
    // still alive at that moment.
    EXPECT_FALSE(ownerGone);
    delete owner;
}

TEST(Component, OwnerTellsItsComponentsOfInsertAndRemove)
{
    gLog.clear();
    Probe owner(nullptr, "Owner");
    auto* a = new Probe(&owner, "A");
    // The notice comes while A is being built, before it has its name.
    EXPECT_EQ(gLog, (std::vector<std::string>{"Owner +"}));
    gLog.clear();
    auto* b = new Probe(&owner, "B");
    // Linked is set by hand and asks for no notice itself. B hears of A's removal because both
    // have the same owner.
    b->Linked = a;
    gLog.clear();
    delete a;
    // The owner hears first and passes it on to its remaining components.
    EXPECT_EQ(gLog, (std::vector<std::string>{"free A", "B -A", "Owner -A"}));
    EXPECT_EQ(b->Linked, nullptr);
    // B had index 1 and moves down to 0 once A has left the list.
    EXPECT_EQ(b->ComponentIndex(), 0);
}

TEST(Component, FreeNotificationReachesComponentsOfOtherOwners)
{
    gLog.clear();
    auto* x = new Probe(nullptr, "X");
    auto* y = new Probe(nullptr, "Y");
    y->Linked = x;
    // Y asks to hear when X is freed. With no common owner, no notice would reach Y without this
    // call.
    y->FreeNotification(x);
    // The flag appears on X, the component being watched, not on Y, which asked.
    EXPECT_TRUE(x->ComponentState().Contains(csFreeNotification));
    gLog.clear();
    delete x;
    EXPECT_EQ(gLog, (std::vector<std::string>{"free X", "Y -X"}));
    EXPECT_EQ(y->Linked, nullptr);
    // The link went with X: freeing Y tells nobody.
    gLog.clear();
    delete y;
    EXPECT_EQ(gLog, (std::vector<std::string>{"free Y"}));

    auto* p = new Probe(nullptr, "P");
    auto* q = new Probe(nullptr, "Q");
    q->FreeNotification(p);
    q->RemoveFreeNotification(p);
    gLog.clear();
    delete p;
    EXPECT_EQ(gLog, (std::vector<std::string>{"free P"}));
    delete q;
}

TEST(Component, NamesAreIdentifiersUniquePerOwner)
{
    Probe owner(nullptr, "Owner");
    auto* a = new Probe(&owner, "Sock");
    // The name is refused inside the Probe constructor, after the TComponent base has joined the
    // owner. C++ then destroys that base, which takes the half-built component out again, so the
    // count below is still 1.
    EXPECT_THROW(new Probe(&owner, "SOCK"), EComponentError);
    EXPECT_EQ(owner.ComponentCount(), 1);
    EXPECT_THROW(a->SetName("1abc"), EComponentError);
    a->SetName("TZQLoginCom_FLoginSock");
    a->SetName("");
    new Probe(&owner, "");  // unnamed components never clash
    EXPECT_EQ(owner.ComponentCount(), 2);
    owner.SetName("Sock");  // an owner may share a name with one of its own components
    EXPECT_EQ(owner.Name(), "Sock");
}

TEST(Component, LoadingProtocolSetsAndClearsCsLoading)
{
    Probe form(nullptr, "Form");
    auto* edit = new Probe(&form, "Edit");
    form.BeginLoading();
    // BeginLoading on the form marks the components it owns too.
    EXPECT_TRUE(edit->ComponentState().Contains(csLoading));
    gLog.clear();
    form.EndLoading();
    // Owned components are told before their owner, and both entries end in "loading" because the
    // flag is cleared only after each has entered Loaded.
    EXPECT_EQ(gLog, (std::vector<std::string>{"loaded Edit loading", "loaded Form loading"}));
    EXPECT_FALSE(form.ComponentState().Contains(csLoading));
    EXPECT_FALSE(edit->ComponentState().Contains(csLoading));
}

TEST(Component, AssignErrorNamesBothClasses)
{
    Copyable a, b;
    a.Value = 7;
    b.Assign(&a);
    EXPECT_EQ(b.Value, 7);
    TStringList list;
    try {
        b.Assign(&list);
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message, "Cannot assign a TStringList to a Copyable");
    }
    try {
        // The opposite direction: the refusal comes from the list this time, and the class names
        // in the message swap places.
        list.Assign(&a);
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message, "Cannot assign a Copyable to a TStringList");
    }
}

TEST(Component, ClassRegistryFindsByNameWithoutCase)
{
    // The registry outlives the test, so the name is unregistered at the end. The factory passes
    // the owner through, which makes the new Probe belong to whoever Create is given.
    RegisterClass("ProbeClass", [](TComponent* o) -> TComponent* { return new Probe(o, "Made"); });
    const TComponentClass* c = GetClass("probeclass");
    ASSERT_NE(c, nullptr);
    Probe owner(nullptr, "Owner");
    TComponent* made = c->Create(&owner);
    EXPECT_EQ(made->ClassName(), "Probe");
    EXPECT_EQ(made->Owner(), &owner);
    EXPECT_EQ(GetClass("Nothing"), nullptr);
    try {
        // GetClass answers null for an unknown name, while FindClass raises an exception.
        FindClass("Nothing");
        FAIL();
    } catch (const EClassNotFound& e) {
        EXPECT_EQ(e.Message, "Class Nothing not found");
    }
    UnRegisterClass("ProbeClass");
    EXPECT_EQ(GetClass("ProbeClass"), nullptr);
}

TEST(List, IndexErrorsAndMoves)
{
    TList list;
    int a = 1, b = 2, c = 3;
    list.Add(&a);
    list.Add(&b);
    list.Add(&c);
    // Taking a out of a, b, c and putting it back at index 2 gives b, c, a.
    list.Move(0, 2);
    EXPECT_EQ(list[0], &b);
    EXPECT_EQ(list[2], &a);
    EXPECT_EQ(list.IndexOf(&c), 1);
    // Remove returns the index the item had, or -1 when it is not in the list.
    EXPECT_EQ(list.Remove(&c), 1);
    EXPECT_EQ(list.Remove(&c), -1);
    try {
        list.Items(5);
        FAIL();
    } catch (const EListError& e) {
        EXPECT_EQ(e.Message, "List index out of bounds (5)");
    }
    EXPECT_THROW(list.Delete(-1), EListError);
    // Two items are left, so index 3 lies beyond even the place after the last one.
    EXPECT_THROW(list.Insert(3, &a), EListError);
    // Growing fills with nulls, giving b, a, null, null. Pack drops the nulls and leaves two
    // items.
    list.SetCount(4);
    EXPECT_EQ(list[3], nullptr);
    list.Pack();
    EXPECT_EQ(list.Count(), 2);
}
