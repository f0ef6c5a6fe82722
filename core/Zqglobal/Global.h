// TZQGlobal: the one runtime component of a program, held by the main frame's form. It
// owns the login and link records, the menu tree, the screen definitions and module
// entries, the open scenes and scene groups, the symbol masters, the registration list,
// the memo table, the shared chart settings, the folders and the last codes, and it is
// the hub between the two server links, the data components and the screens.
//
// Everything runs on the user-interface thread. Any handler the runtime raises may free
// the component it was raised for (a scene's form may close from a packet handler); the
// routing checks each component's lifetime token before it goes on.
#pragma once

#include <cstdarg>
#include <deque>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/Zq_account.h"
#include "core/Zqclasses/Component.h"
#include "core/Zqclasses/DataList.h"
#include "core/Zqclasses/Node.h"
#include "core/Zqclasses/RealReg.h"
#include "core/Zqcom/RealCom.h"
#include "core/Zqcommon/ClientInfo.h"
#include "core/Zqcommon/FavChange.h"
#include "core/Zqcommon/LastCode.h"
#include "core/Zqcommon/Packet.h"
#include "core/Zqglobal/Favorites.h"
#include "core/Zqglobal/Folders.h"
#include "core/Zqglobal/Manager.h"
#include "core/Zqglobal/Masters.h"
#include "core/Zqglobal/MenuFile.h"
#include "core/Zqglobal/Scenes.h"
#include "platform/FormsCtl.h"

class TMainMenu;
class TZQQueryCom;
class TZQReal;
class TZQQuery;

// Sender, the memo text to fill, the symbol code.
using TZQGetMemoEvent = std::function<void(TObject* Sender, std::string& AOut, int ABCode)>;

class TZQGlobal : public TZQComponent {
public:
    explicit TZQGlobal(TComponent* AOwner = nullptr);
    ~TZQGlobal() override;
    std::string ClassName() const override { return "TZQGlobal"; }
    void WndProc(TMessage& Message) override;

    // --- the class itself ------------------------------------------------------------
    const std::string& Version() const { return FVersion; }
    void SetVersion(const std::string&) {} // fixed
    TZQRealCom* RealCom() const { return FRealCom; }
    TZQQueryCom* QueryCom() const { return FQueryCom; }
    // Binds the link's packets to DoRealReply / DoQueryReply and its copies to the
    // capture channel; the real-time link shares LinkInfo. Null only forgets the link.
    void SetRealCom(TZQRealCom* ALink);
    void SetQueryCom(TZQQueryCom* ALink);
    void SetAccountList(TZQAccountList* AList);
    TZQManager* MainManager() const { return FMainManager; }
    // The frame stores its manager after Start; until then no packet finds it.
    void SetMainManager(TZQManager* AManager);

    // Sets the query hosts and the real-time daemon from the login record, connects the
    // real-time link, raises OnDefaultSetup, publishes the window, loads the memos and
    // extends the search path. Returns 0.
    int Start();
    // Disconnects both links, sends the capture end record and withdraws the window.
    void End();

    // --- capture channel -------------------------------------------------------------
    // Writes the window's handle (or 0) as the capture key's value "Link" and publishes
    // the window under the class "TZQGlobal" for the capture tool.
    void SaveLink(bool On);
    // One block to the capture window: wParam = kind * 65536 + channel. A failed send
    // closes the channel; nothing reaches the caller.
    void DoSendDebuger(int16_t Channel, int16_t Kind, const uint8_t* Data, int Length);
    // A formatted trace text on channel 8, at most 4099 bytes; nothing is formatted while
    // no capture window is there.
    void DoSendLog(const char* Format, ...) __attribute__((format(printf, 2, 3)));
    HWND CaptureWindow = 0;

    // --- chart settings and the frame ------------------------------------------------
    void DefaultChartConfig();
    // The main manager's OnControlCode.
    void ControlCodeToMain(int Command, int ID, const char* Data);
    void OpenScene(int, const char*) {} // kept for the screens; does nothing

    // --- folders, memos (delegated to the folder unit) -----------------------------
    void SetDefault(const std::string& AProgramFolder);
    std::string ConvertFullPath(const std::string& APath) const { return Folders.ConvertFullPath(APath); }
    void SetEnvironment() const { Folders.SetEnvironment(); }
    void LoadMemo();
    void SetMemo(const std::string& AFileName);
    void SetJongmokMaster(int AKind, TZQNode* ANode) const;
    const char* ExecPath() const { return Folders.ExecPath(); }
    const char* WorkPath() const { return Folders.WorkPath(); }
    const char* DataPath() const { return Folders.DataPath(); }
    const char* UserPath() const { return Folders.UserPath(); }

    // --- masters ---------------------------------------------------------------------
    // Each: the records loaded from the program's master folder, -1 when the file is
    // missing (the list is then unchanged).
    int SetupStockMaster(const std::string& AFile);
    int SetupJisuMaster(const std::string& AFile);
    int SetupFutureMaster(const std::string& AFile);
    int SetupOptionMaster(const std::string& AFile);
    int SetupOldOptionMaster(const std::string& AFile);
    int SetupInvestMaster(const std::string& AFile);
    int SetupPcrMaster(const std::string& AFile);
    int SetupPositionMaster(const std::string& AFile);

    // --- menu file and main menu -----------------------------------------------------
    void SetupMenuFile(const std::string& AFileName);
    // One menu item per entry of the three levels, owned by the runtime; entries that
    // open a screen click into DoMenuClick. Returns the number of top-level entries.
    int SetupMainMenu(TMainMenu* AMenu);
    // CreateScene with the item's Tag as command and the defaults.
    void DoMenuClick(TObject* Sender);
    // How SetupMenuFile asks the machine (debugger, local network); tests replace it.
    std::function<TMenuSetup()> MenuSetup;

    // --- scenes ----------------------------------------------------------------------
    // The scene of a command: an open one when the definition's limit is reached (its
    // window comes to the front), else a new one; null without a definition.
    TScene* CreateScene(int ACommand, const char* ACodeText = nullptr, int AIndex = -1, int AParam1 = -1,
                        int AParam2 = -1, const char* AParamText = nullptr);
    TScene* DoCreateNormalScene(TScenePack* ADefinition, const char* ACodeText, int AIndex, int AParam1,
                                int AParam2, const char* AParamText);
    // Wraps a form the runtime did not load itself (a screen built by the program) in a
    // scene of the definition, exactly as a module's form is wrapped: attached, closed
    // through MyFormClose, its manager linked, its first code applied. Null when the
    // scene cannot be set up (the form is then closed).
    TScene* OpenFormScene(TScenePack* ADefinition, TCustomForm* AForm, const char* ACodeText = nullptr,
                          int AIndex = -1, int AParam1 = -1, int AParam2 = -1, const char* AParamText = nullptr);
    // A page of the forms package's web form: commands 701000-719999 show the page of a
    // stock (the given code, else the top chart's), others the definition's address.
    TScene* DoCreateWebScene(TScenePack* ADefinition, const char* ACodeText);
    // Opens the definition's address (http or https only) in the user's programs; no scene.
    TScene* DoCreateExplorer(TScenePack* ADefinition);
    // A scene for a form the caller shows modally: not in SceneList, no first code; it is
    // deleted when its form closes.
    TScene* DoCreateModalScene(TScenePack* ADefinition);
    // Opens the developer module F<command div 100 * 100>.dll of the installation's DLL
    // folder for the command, defining the command when the menu file did not.
    TScene* DevCreateScene(int ACommand);
    // How DoCreateExplorer hands an address on; tests replace it. Unset: the user's browser.
    std::function<bool(const std::string&)> OpenAddress;
    void DestroyScene(TScene* AScene) { SceneList->DeleteScene(AScene); }
    // The close handler of every scene form: the form is freed, the scene's
    // registrations withdrawn and the scene deleted.
    void MyFormClose(TObject* Sender, TCloseAction& Action);

    // --- the forms package's windows ---------------------------------------------------
    // The symbol search window for the caller's window: 1 shown, -1 when the package has
    // no search window class. The window is made once and kept (fmJongmok).
    int JongmokQuery(HWND ACaller, int AKinds, bool AFlag);
    // The stock's memo window, made once per stock and shown again afterwards; nothing for
    // a code that is not a stock. A point with a negative part centres it on the main form.
    void MemoQuery(TPoint APoint, int ACode);
    // OnGetMemo's text, empty without a handler.
    std::string MemoText(int ACode);
    // The two option dialogs, modal: 1 when confirmed (the settings then changed), else 0.
    int EqualDayQuery(TPoint APoint);
    int ChartPriodQuery(TPoint APoint);
    // Loads the forms package from the program folder once per program; raises
    // EPackageError when it cannot be loaded.
    void LoadFormsPackage();
    static TCustomForm* fmJongmok;
    static constexpr const char* FormsPackageName = "ZQDdeForms.bpl";

    // --- routing, registrations, remote log -----------------------------------------
    void DoRealReply(TSockQueueData* APacket);
    void DoQueryReply(TSockQueueData* APacket);
    int DoQueryRequest(TObject* Sender, const uint8_t* ABytes, int ALength);
    void DoRealRegist(TObject* Sender, const char* AText, bool ARegist, bool AForce);
    void RegistJongmokList(TZQReal* AReal, const char* AText, bool AForce);
    void UnRegistJongmokList(HWND AHandle, const char* AText);
    void UnRegistJongmokList(HWND AHandle);
    // One remote log line to the user daemon (name at most 15 bytes, text 255).
    void SendLog(const std::string& AName, const std::string& AText);
    const TZQRealReg& RealRegs() const { return FRealRegs; }

    // --- favourites broadcast ----------------------------------------------------------
    // The main manager first, then every scene in list order.
    void FavoriteChange(const char* AGroup, ZQCommon::_FAV_CHANGE* AChange, int AKind, int ASet);
    void Reload(int ASet) { FavoriteChange(nullptr, nullptr, 6, ASet); }

    // --- favourites (groups and items on disk: core/Zqglobal/Favorites.h) -------------
    int GetFavGroupText(TStrings* AList, int ASet) { return Fav().GetFavGroupText(AList, ASet); }
    int CountFavGroup(int ASet) { return Fav().CountFavGroup(ASet); }
    int IndexOfFavGroup(const char* AName, int ASet) { return Fav().IndexOfFavGroup(AName, ASet); }
    int GetFavGroupNode(TZQFavoriteNode* ANode, int ASet, bool AAppend)
    {
        return Fav().GetFavGroupNode(ANode, ASet, AAppend);
    }
    int SetFavGroupNode(TZQFavoriteNode* ANode, int ASet) { return Fav().SetFavGroupNode(ANode, ASet); }
    int GetFavCode(TList* AList, const char* AGroup, int ASet, bool AAppend)
    {
        return Fav().GetFavCode(AList, AGroup, ASet, AAppend);
    }
    int CountFav(const char* AGroup, int ASet) { return Fav().CountFav(AGroup, ASet); }
    int IndexOfFav(const char* AGroup, int ACode, int ASet) { return Fav().IndexOfFav(AGroup, ACode, ASet); }
    bool CheckFavDuplicated(const char* AGroup, int ACode, int ASet)
    {
        return Fav().CheckFavDuplicated(AGroup, ACode, ASet);
    }
    int GetFavNode(TZQFavoriteNode* ANode, const char* AGroup, int ASet, bool AAppend)
    {
        return Fav().GetFavNode(ANode, AGroup, ASet, AAppend);
    }
    int SetFavNode(TZQFavoriteNode* ANode, const char* AGroup, int ASet) { return Fav().SetFavNode(ANode, AGroup, ASet); }
    int AppendFavGroup(const char* AName, int ASet) { return Fav().AppendFavGroup(AName, ASet); }
    int InsertFavGroup(const char* AName, int ASet, int APosition) { return Fav().InsertFavGroup(AName, ASet, APosition); }
    int RenameFavGroup(const char* ANewName, const char* AOldName, int ASet)
    {
        return Fav().RenameFavGroup(ANewName, AOldName, ASet);
    }
    int ModifyFavGroup(const char* AName, TColor AFirst, TColor ASecond, int ASet)
    {
        return Fav().ModifyFavGroup(AName, AFirst, ASecond, ASet);
    }
    int DeleteFavGroup(const char* AName, int ASet) { return Fav().DeleteFavGroup(AName, ASet); }
    int MoveFavGroup(const char* AName, int APosition, int ASet) { return Fav().MoveFavGroup(AName, APosition, ASet); }
    int MoveFavGroup(const char* AName, const char* ABeforeName, int ASet)
    {
        return Fav().MoveFavGroup(AName, ABeforeName, ASet);
    }
    void SortFavGroup(int AKind, int ASet, bool AAscending) { Fav().SortFavGroup(AKind, ASet, AAscending); }
    int AppendFav(const char* AGroup, ZQCommon::TZQFavData* AData, int ASet) { return Fav().AppendFav(AGroup, AData, ASet); }
    int InsertFav(const char* AGroup, ZQCommon::TZQFavData* AData, int ASet, int APosition)
    {
        return Fav().InsertFav(AGroup, AData, ASet, APosition);
    }
    int ModifyFav(const char* AGroup, ZQCommon::TZQFavData* AData, int ASet) { return Fav().ModifyFav(AGroup, AData, ASet); }
    int DeleteFav(const char* AGroup, ZQCommon::TZQFavData* AData, int ASet) { return Fav().DeleteFav(AGroup, AData, ASet); }
    int DeleteFav(const char* AGroup, int APosition, int ASet) { return Fav().DeleteFav(AGroup, APosition, ASet); }
    int MoveFav(const char* AGroup, int AFrom, int ATo, int ASet) { return Fav().MoveFav(AGroup, AFrom, ATo, ASet); }
    static std::string ConvertFavGroupName(const std::string& AName) { return ZQFavorites::ConvertFavGroupName(AName); }
    static bool FavGroupIsFiltered(char C) { return ZQFavorites::FavGroupIsFiltered(C); }

    // --- fields ----------------------------------------------------------------------
    bool FavDuplicateCheck = true;
    TNotifyEvent OnDefaultSetup;
    TZQGetMemoEvent OnGetMemo;
    int MaxChartCount = 20;

    std::unique_ptr<TZQAccountList> AccountList;
    std::unique_ptr<TMenuPack> MenuPack;
    std::unique_ptr<TDLLPack> DLLPack;
    std::unique_ptr<TScenePackList> ScenePackList;
    std::unique_ptr<TSceneList> SceneList;
    ZQCommon::CLIENT_INFO_CLIENT ClientInfo;
    ZQCommon::CLIENT_LINKINFO LinkInfo;
    std::unique_ptr<TMasterList> MasterList;
    std::unique_ptr<TGroupList> GroupList;
    std::unique_ptr<TZQNode> History;
    static constexpr size_t ChartColorsSize = 216, ChartOptionsSize = 240, ChartStylesSize = 1112,
                            AnalToolsSize = 148, ChartPeriodCount = 19;
    uint8_t ChartColors[ChartColorsSize] = {};
    uint8_t ChartOptions[ChartOptionsSize] = {};
    uint8_t ChartStyles[ChartStylesSize] = {};
    uint8_t AnalTools[AnalToolsSize] = {};
    int32_t ChartPeriods[ChartPeriodCount] = {};
    std::unique_ptr<TZQDataList> MemoList;
    TZQFolders Folders;
    std::vector<HMODULE> PackageList; // packages loaded by the runtime (the forms package)
    ZQCommon::TZQLastCode LastCode;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    // The store, brought up to the runtime's user folder, masters, trade date and
    // duplicate check; its changes go out through FavoriteChange.
    TZQFavoriteStore& Fav();
    TZQFavoriteStore FFavorites{"", [this](const char* AGroup, ZQCommon::_FAV_CHANGE* AChange, int AKind, int ASet) {
                                    FavoriteChange(AGroup, AChange, AKind, ASet);
                                }};

    void UmCopyData(TMessage& Message);
    // The module entry's form for the command, with the traces of a module that is
    // missing, refused or gives no form.
    TCustomForm* CreateModuleForm(TDLLPack* AEntry, int ACommand);
    // A form of a class of the forms package, or null when the package has no such class.
    TCustomForm* CreatePackageForm(const char* AClassName);
    // Forms of the package go before the package does; then it is unloaded.
    void UnloadPackages();
    void ForgetPackageForm(TComponent* AComponent);
    void ModalFormClose(TScenePack* ADefinition, TObject* Sender);
    // The definition's module form, with the traces of a definition or module entry
    // that is missing.
    TCustomForm* DefinitionForm(TScenePack* ADefinition);
    // A new scene of the definition holding the form, listed in SceneList with the common
    // close handler or, for a modal form, with a handler of its own; null (the form freed)
    // when no scene could be made.
    TScene* AttachForm(TScenePack* ADefinition, TCustomForm* AForm, bool AListed);
    // The form's first manager, by exact class name.
    static TZQManager* FormManager(TCustomForm* AForm);
    // The registrations of the scene's real-time components, unless it keeps them.
    void WithdrawScene(TScene* AScene);
    // Scene forms closed but not yet freed (the class library frees them once the current
    // message is done): they go before their module does.
    void FreeReleasedForms();
    std::vector<std::pair<TCustomForm*, std::weak_ptr<void>>> FReleasedForms;
    // An error the runtime goes on after: a trace, and the application's error handler
    // (the frame's one logging place).
    void ReportError(const std::string& AText);
    // Registration packets.
    void SendRegistration(const std::vector<std::pair<int, int>>& APairs, uint8_t AFlag);
    TZQRealReg* AddRegistration(int ACode, int ADetail);
    void RemoveRegistration(TZQRealReg* AReg);
    void IndexRegistration(TZQRealReg* AReg, bool AAdd);
    // Routing helpers.
    struct TTarget {
        TZQReal* Real;
        std::weak_ptr<void> Life;
    };
    std::vector<TTarget>& Targets();
    void AddTarget(std::vector<TTarget>& ATargets, TZQComponent* AReal);
    void AddKindTargets(std::vector<TTarget>& ATargets, TZQManager* AManager, ZQCommon::ERealTR AKind);
    void Deliver(std::vector<TTarget>& ATargets, const TSockQueueData& APacket);
    void ForgetReal(TComponent* AComponent);

    std::string FVersion = "1.0.0.1.";
    TZQRealCom* FRealCom = nullptr;
    TZQQueryCom* FQueryCom = nullptr;
    TZQManager* FMainManager = nullptr;
    TZQRealReg FRealRegs;
    // The registrations of each code, in list order: a packet looks up its code instead of
    // walking the whole list.
    std::unordered_map<int, std::vector<TZQRealReg*>> FRegsByCode;
    // Per nesting depth of DoRealReply (a handler may pump messages), the components the
    // packet goes to.
    std::deque<std::vector<TTarget>> FTargets;
    int FRouteDepth = 0;
};
