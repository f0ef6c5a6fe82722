// Open screens. A TScene is one open screen: its form, the form's manager, the command it
// was opened for, its symbol code and the codes it steps through. Scenes are children of
// their screen definition and are listed in the runtime's TSceneList, through which the
// main frame finds the top chart, sends control codes to one chart or to all of them and
// finds the scene of a form. TGroup and TGroupList group scenes by name.
#pragma once

#include <memory>
#include <string>

#include "core/Zqclasses/DataList.h"
#include "core/Zqclasses/Node.h"
#include "core/Zqclasses/Pack.h"
#include "core/Zqcommon/FavChange.h"
#include "platform/Messages.h"

class TCustomForm;
class TSceneList;
class TScenePack;
class TScenePackList;
class TZQManager;
class TZQQuery;

class TScene : public TZQPack {
public:
    TScene();
    ~TScene() override;
    std::string ClassName() const override { return "TScene"; }
    TZQPack* CreateItem() override { return new TScene(); }
    TZQPack* Create() override { return new TScene(); }

    TCustomForm* ParentForm() const { return FParentForm; }
    TZQManager* Manager() const { return FManager; }
    // Store the reference and ask to hear when it is freed.
    void SetParentForm(TCustomForm* AForm);
    void SetManager(TZQManager* AManager);
    // True without a form or when the form has no parent control.
    bool GetStandAlone() const;
    TScenePack* GetScenePack() const;

    // The manager's OnSetData.
    void SetData(const uint8_t* ABuffer, int ALength);
    void SetDataText(const std::string& AText);
    // Checks the code against the code list and the masters, remembers it as the last
    // code of its market kind and raises the manager's OnCodeChange. -1 keeps a parameter.
    void CodeChange(TObject* Sender, int ACode, int AParam1, int AParam2, const char* AText);
    void ControlCode(int ACommand, int AID, const char* AData);
    // Message 0x9000 to every control of the form (last first), then OnAfterCreate.
    void AfterCreate();
    void SetupDefault();
    void FavoriteChange(const char* AGroup, ZQCommon::_FAV_CHANGE* AChange, int ACommand, int ASet);
    void InterData(TObject* Sender, int ACommand, int AID, int BCode, void* AData, void* AParam);

    bool Fixed = false;     // keeps its symbol when codes are linked (read by the frame)
    int Command = 0;
    int KeepReal = 0;       // non-zero: closing the form keeps the registrations
    int BCode = 0;
    bool Chart = false;
    int MarketKind = 0;
    std::unique_ptr<TZQNode> CodeList;     // one child per code, its decimal text as call
    std::unique_ptr<TZQDataList> DataList; // for the screens; empty here

    // The scene list the scene stands in (set by AttachScene); a freed scene leaves it.
    TSceneList* List = nullptr;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    // The code's place in a code list rebuilt from the masters, or what to try instead.
    void Apply(int ACode, int APosition, TObject* Sender, int AParam1, int AParam2, const char* AText);

    TCustomForm* FParentForm = nullptr;
    TZQManager* FManager = nullptr;
};

// Message sent to every control of a screen form once its scene is set up.
inline constexpr UINT WM_SCENE_CREATED = 0x9000;

class TSceneList {
public:
    TSceneList();
    virtual ~TSceneList();
    TSceneList(const TSceneList&) = delete;
    TSceneList& operator=(const TSceneList&) = delete;

    int GetCount() const { return Nodes->GetCount(); }
    TScene* GetScenes(int index) const;
    void SetScenes(int index, TScene* AScene);

    int IndexOfSceneID(int id) const;
    int IndexOfForm(HWND handle) const;
    int IndexOfCommand(int command) const;
    TScene* SceneOfSceneID(int id) const { return GetScenes(IndexOfSceneID(id)); }
    TScene* SceneOfForm(HWND handle) const { return GetScenes(IndexOfForm(handle)); }
    TScene* SceneOfCommand(int command) const { return GetScenes(IndexOfCommand(command)); }

    // Lists the scene (once); the index of its entry.
    int AttachScene(TScene* AScene);
    // Removes the entry of the scene with that LowID; -1 when none.
    int DetachScene(int id);
    // Detaches and frees the scene.
    void DeleteScene(TScene* AScene);
    // A new scene of the command's definition, attached; null without a definition.
    TScene* AddScene(int command);

    // The first query with that window among the scenes' managers, in scene order.
    TZQQuery* FindQuery(HWND handle) const;
    void SetData(const uint8_t* ABuffer, int ALength);
    void SetDataText(const std::string& AText);
    void CodeChange(TObject* Sender, int ACode);
    // The scene whose LowID is the Sender's (a scene); the target is not consulted.
    void CodeChangeToScene(TObject* Sender, TObject* ATarget, int ACode, int AParam1, int AParam2,
                           const char* AText);
    void ControlCode(int ACommand, int AID, const char* AData);
    void ControlCodeToAllChart(int ACommand, int AID, const char* AData);
    void ControlCodeToTopChart(int ACommand, int AID, const char* AData);
    // The scene of the main form's active chart window; null without chart windows.
    TScene* TopChart() const;

    std::unique_ptr<TZQNode> Nodes; // Data1 the scene's LowID, Data4 the scene
    TScenePackList* ScenePacks = nullptr;
};

// A named group of scenes (the group's call text is its name). A scene that is freed
// leaves every group that holds it.
class TGroup : public TZQNode {
public:
    std::string ClassName() const override { return "TGroup"; }
    TZQPack* CreateItem() override { return new TZQNode(); }
    TZQPack* Create() override { return new TGroup(); }

    TZQPack* GetParent() const { return Parent(); }
    TScene* GetScenes(int index) const;
    int AddScene(TScene* AScene);
    TScene* SceneOf(TScene* AScene) const;
    void CodeChange(TObject* Sender, int ACode);

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
};

class TGroupList : public TZQNode {
public:
    std::string ClassName() const override { return "TGroupList"; }
    TZQPack* CreateItem() override { return new TGroup(); }
    TZQPack* Create() override { return new TGroupList(); }

    TGroup* GetGroups(int index) const { return static_cast<TGroup*>(GetItems(index)); }
    TGroup* AddGroup(const std::string& AName);
    TGroup* FindGroup(const std::string& AName) const;
    void DeleteGroup(const std::string& AName);
    TGroup* FindGroupByScene(TScene* AScene) const;
    void CodeChange(TObject* Sender, int ACode);

    TSceneList* SceneList = nullptr;
};
