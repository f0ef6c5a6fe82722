/*
 * Ties the runtime together: it owns the lists and tables, routes packets from the two links to
 * the reply handlers, and passes folder, memo, master and favourite requests on to the code that
 * does the work. SetDefault comes before Start, because the memo table, the search path and the
 * master files depend on the folders. Links, main manager and package windows can be destroyed
 * from outside; Notification then clears the pointers to them. Code that calls handlers holds a
 * life token, since a handler may destroy the runtime itself.
 */
#include "core/Zqglobal/Global.h"

#include "core/Zqcom/QueryCom.h"
#include "core/Zqglobal/Watch.h"
#include "core/Zqdataset/Real.h"
#include "platform/Application.h"
#include "platform/Endian.h"
#include "platform/SysUtils.h"

#include <cstring>

TZQGlobal::TZQGlobal(TComponent* AOwner)
    : TZQComponent(AOwner),
      AccountList(std::make_unique<TZQAccountList>()),
      MenuPack(std::make_unique<TMenuPack>()),
      DLLPack(std::make_unique<TDLLPack>()),
      ScenePackList(std::make_unique<TScenePackList>()),
      SceneList(std::make_unique<TSceneList>()),
      MasterList(std::make_unique<TMasterList>()),
      GroupList(std::make_unique<TGroupList>()),
      History(std::make_unique<TZQNode>()),
      MemoList(std::make_unique<TZQDataList>())
{
    DefaultChartConfig();
    // Plain pointers into objects this runtime owns: groups reach scenes and scenes reach their
    // definitions without owning them.
    GroupList->SceneList = SceneList.get();
    SceneList->ScenePacks = ScenePackList.get();
    // The table has its columns from the start, so MemoQuery can append records even when LoadMemo
    // finds no files and leaves the table alone.
    static const char* const columns[][2] = {
        {"BCode", "int"}, {"JCode", "string"}, {"JName", "string"}, {"face_value", "int"},
        {"capital", "int"}, {"reg_volume", "int"}, {"open_value", "int"}, {"Group1", "string"},
        {"Group2", "string"}, {"Group3", "string"}, {"Memo", "string"},
    };
    for (const auto& c : columns)
        MemoList->AddField(c[0], c[1]);
}

TZQGlobal::~TZQGlobal()
{
    // The links must not call into a runtime that is going.
    SetRealCom(nullptr);
    SetQueryCom(nullptr);
    // Scenes, definitions and module entries go before any package is unloaded: their
    // forms and classes may come from a package.
    SceneList.reset();
    ScenePackList.reset();
    GroupList.reset();
    FreeReleasedForms();
    DLLPack.reset();
    MenuPack.reset();
    FRegsByCode.clear();
    FRealRegs.Clear();
    // Comes last among the steps, but while MemoList still exists, because it walks the records to
    // delete their windows.
    UnloadPackages();
}

void TZQGlobal::Notification(TComponent* AComponent, TOperation Operation)
{
    TZQComponent::Notification(AComponent, Operation);
    // Other notices pass through to the base class only; the pointers below change just when a
    // component goes away.
    if (Operation != opRemove)
        return;
    if (AComponent == FRealCom)
        FRealCom = nullptr;
    if (AComponent == FQueryCom)
        FQueryCom = nullptr;
    if (AComponent == FMainManager)
        FMainManager = nullptr;
    ForgetReal(AComponent);
    ForgetPackageForm(AComponent);
}

// Swaps the link in three steps: release the old one, store the new one, hook it up. The handlers
// capture this runtime, so an old link must lose them before it is let go; null only detaches.
// Setting the same link again skips the release and installs the handlers anew.
void TZQGlobal::SetRealCom(TZQRealCom* ALink)
{
    if (FRealCom && FRealCom != ALink) {
        FRealCom->OnPacket = nullptr;
        FRealCom->OnCapture = nullptr;
        // Cleared only if it still points to this runtime's record, so a LinkInfo set by someone
        // else is kept.
        if (FRealCom->LinkInfo == &LinkInfo)
            FRealCom->LinkInfo = nullptr;
        RemoveFreeNotification(FRealCom);
    }
    FRealCom = ALink;
    if (!ALink)
        return;
    ALink->FreeNotification(this);
    ALink->LinkInfo = &LinkInfo;
    ALink->OnPacket = [this](TSockQueueData* p) { DoRealReply(p); };
    // The unsigned channel and kind are passed on as signed 16-bit numbers: 0xFFFF arrives as -1.
    ALink->OnCapture = [this](uint16_t ch, uint16_t kind, const uint8_t* b, int n) {
        DoSendDebuger(int16_t(ch), int16_t(kind), b, n);
    };
}

// Works like SetRealCom, except that this link gets no LinkInfo.
void TZQGlobal::SetQueryCom(TZQQueryCom* ALink)
{
    if (FQueryCom && FQueryCom != ALink) {
        FQueryCom->OnPacket = nullptr;
        FQueryCom->OnCapture = nullptr;
        RemoveFreeNotification(FQueryCom);
    }
    FQueryCom = ALink;
    if (!ALink)
        return;
    ALink->FreeNotification(this);
    ALink->OnPacket = [this](TSockQueueData* p) { DoQueryReply(p); };
    ALink->OnCapture = [this](uint16_t ch, uint16_t kind, const uint8_t* b, int n) {
        DoSendDebuger(int16_t(ch), int16_t(kind), b, n);
    };
}

void TZQGlobal::SetAccountList(TZQAccountList* AList)
{
    // The runtime keeps its own list object and only hands the other one to Assign, so the caller
    // still owns what it passed. Null and the runtime's own list do nothing.
    if (AList && AList != AccountList.get())
        AccountList->Assign(AList);
}

void TZQGlobal::SetMainManager(TZQManager* AManager) { ZQGlobalWatch::Watch(this, FMainManager, AManager); }

// The query link only gets its two hosts and port here, while the real-time link is connected at
// once. ClientInfo must hold the addresses by then.
int TZQGlobal::Start()
{
    if (FQueryCom) {
        FQueryCom->SetHost(0, ClientInfo.QueryHost1());
        FQueryCom->SetHost(1, ClientInfo.QueryHost2());
        FQueryCom->SetPort(ClientInfo.QueryPort());
    }
    if (FRealCom) {
        FRealCom->SetBrevanHost(ClientInfo.RealHost());
        FRealCom->SetBrevanPort(ClientInfo.RealPort());
        FRealCom->Connect();
    }
    // Runs before LoadMemo, so a handler that sets folders or loads masters is in time for the
    // memo files, whose names are looked up in the masters.
    if (OnDefaultSetup)
        OnDefaultSetup(this);
    SaveLink(true);
    LoadMemo();
    SetEnvironment();
    return 0;
}

void TZQGlobal::End()
{
    // Both links are taken down before SaveLink(false), the counterpart of the SaveLink(true) in
    // Start.
    if (FRealCom)
        FRealCom->Disconnect();
    if (FQueryCom)
        FQueryCom->Disconnect(false);
    DoSendDebuger(9, 9, nullptr, 0);
    SaveLink(false);
}

// Fills four raw byte blocks: all zero first, then the values that differ. The blocks must stay
// arrays, since sizeof of a pointer would clear only a few bytes.
void TZQGlobal::DefaultChartConfig()
{
    std::memset(ChartColors, 0, sizeof ChartColors);
    std::memset(ChartOptions, 0, sizeof ChartOptions);
    std::memset(ChartStyles, 0, sizeof ChartStyles);
    std::memset(AnalTools, 0, sizeof AnalTools);
    struct Int {
        uint8_t* block;
        size_t at;
        int32_t value;
    };
    // Each entry is a block, a byte offset and a 32-bit value. The ChartStyles offsets repeat
    // every 264 bytes: 0, 264, 528 and 792, with a second value 4 bytes further, as at 796.
    // EqualDayQuery reads and writes AnalTools at 20 and 24, so the offsets there must match
    // these.
    const Int ints[] = {
        {ChartColors, 24, 30},        {ChartColors, 36, 0xFFFFFF},  {ChartColors, 40, 0},
        {ChartColors, 44, 0x808080},  {ChartColors, 48, 0xC0C0C0},  {ChartColors, 52, 0xFFFFFF},
        {ChartColors, 56, 0x808080},  {ChartColors, 60, 0xC08000},  {ChartColors, 64, 0x800080},
        {ChartColors, 68, 0x000040},  {ChartColors, 72, 0x008000},  {ChartColors, 76, 0xFF00FF},
        {ChartColors, 84, 1},         {ChartColors, 88, 1},
        {ChartOptions, 60, 1},        {ChartOptions, 64, 1},        {ChartOptions, 72, 1},
        {ChartOptions, 196, 1},
        {ChartStyles, 0, 0x0000FF},   {ChartStyles, 264, 0xFF0000}, {ChartStyles, 528, 0x0000FF},
        {ChartStyles, 792, 0xFF0000}, {ChartStyles, 4, 1},          {ChartStyles, 268, 1},
        {ChartStyles, 532, 1},        {ChartStyles, 796, 1},
        {AnalTools, 0, 1},            {AnalTools, 12, 10},          {AnalTools, 20, 25},
        {AnalTools, 24, 25},          {AnalTools, 32, 0xC8E3FF},    {AnalTools, 40, 0xC8E3FF},
    };
    // Stored in little-endian order whatever the machine, and read back the same way with GetI32.
    for (const Int& i : ints)
        LE::PutI32(i.block + i.at, i.value);
    // These are single bytes: 89 to 92 lie side by side, so a 32-bit write to one would overwrite
    // its neighbours.
    for (size_t at : {56, 76, 89, 90, 91, 92, 94})
        ChartOptions[at] = 1;
    AnalTools[36] = AnalTools[44] = 1;
}

void TZQGlobal::ControlCodeToMain(int Command, int ID, const char* Data)
{
    // Without a main manager the command is dropped silently.
    if (FMainManager)
        FMainManager->ControlCode(Command, ID, Data);
}

// --- folders, memos, masters, menu file -------------------------------------------------

void TZQGlobal::SetDefault(const std::string& AProgramFolder) { Folders.SetDefault(AProgramFolder, ClientInfo); }

void TZQGlobal::LoadMemo() { ZQGlobalMemo::LoadMemo(MemoList.get(), Folders, MasterList.get()); }

void TZQGlobal::SetMemo(const std::string& AFileName)
{
    ZQGlobalMemo::SetMemo(MemoList.get(), AFileName, MasterList.get());
}

// The leading :: reaches the free function; the plain name would find this member instead.
void TZQGlobal::SetJongmokMaster(int AKind, TZQNode* ANode) const
{
    ::SetJongmokMaster(MasterList.get(), AKind, ANode);
}

namespace {
// Turns the null of an unset program folder into an empty string, since a std::string must not be
// built from null.
std::string Exec(const TZQFolders& f) { return f.ExecPath() ? f.ExecPath() : ""; }
} // namespace

int TZQGlobal::SetupStockMaster(const std::string& f) { return MasterList->SetupStockMaster(Exec(Folders), f); }
int TZQGlobal::SetupJisuMaster(const std::string& f) { return MasterList->SetupJisuMaster(Exec(Folders), f); }
int TZQGlobal::SetupFutureMaster(const std::string& f) { return MasterList->SetupFutureMaster(Exec(Folders), f); }
int TZQGlobal::SetupOptionMaster(const std::string& f) { return MasterList->SetupOptionMaster(Exec(Folders), f); }
int TZQGlobal::SetupOldOptionMaster(const std::string& f)
{
    return MasterList->SetupOldOptionMaster(Exec(Folders), f);
}
int TZQGlobal::SetupInvestMaster(const std::string& f) { return MasterList->SetupInvestMaster(Exec(Folders), f); }
int TZQGlobal::SetupPcrMaster(const std::string& f) { return MasterList->SetupPcrMaster(Exec(Folders), f); }
int TZQGlobal::SetupPositionMaster(const std::string& f)
{
    return MasterList->SetupPositionMaster(Exec(Folders), f);
}

void TZQGlobal::SetupMenuFile(const std::string& AFileName)
{
    // A MenuSetup callback, when set, replaces the machine's own settings completely;
    // ForThisMachine is then not called.
    TMenuSetup setup = MenuSetup ? MenuSetup()
                                 : TMenuSetup::ForThisMachine(Exec(Folders), WorkPath() ? WorkPath() : "",
                                                              ClientInfo.UserLevel());
    ZQGlobalMenu::SetupMenuFile(MenuPack.get(), ScenePackList.get(), DLLPack.get(), AFileName, setup);
}

// --- favourites broadcast ---------------------------------------------------------------

void TZQGlobal::FavoriteChange(const char* AGroup, ZQCommon::_FAV_CHANGE* AChange, int AKind, int ASet)
{
    if (FMainManager) {
        // The manager's handler may destroy this runtime. The token is a local, so it can be
        // tested afterwards without touching members.
        auto life = LifeToken();
        FMainManager->FavoriteChange(AGroup, AChange, AKind, ASet);
        if (life.expired())
            return;
    }
    // A handler may close scenes: each is looked up again by its id.
    std::vector<int> ids;
    // The ids are collected first because the list can change during the broadcast. With scenes 3,
    // 5 and 8, if the handler of 3 closes 5, the lookup of 5 gives null and 8 still gets its call.
    // Scenes opened meanwhile are not in the list and are not told.
    for (int i = 0; i < SceneList->GetCount(); ++i)
        if (TScene* s = SceneList->GetScenes(i))
            ids.push_back(s->LowID());
    auto life = LifeToken();
    for (int id : ids) {
        if (life.expired())
            return;
        if (TScene* s = SceneList->SceneOfSceneID(id))
            s->FavoriteChange(AGroup, AChange, AKind, ASet);
    }
}

// Copies the current user folder, trade date and duplicate setting into the store on each call, so
// get the store through here each time rather than keep the reference, or it works with old
// settings.
TZQFavoriteStore& TZQGlobal::Fav()
{
    FFavorites.SetUserPath(UserPath() ? UserPath() : "");
    FFavorites.MasterList = MasterList.get();
    FFavorites.TradeDate = ClientInfo.TradeDate();
    FFavorites.FavDuplicateCheck = FavDuplicateCheck;
    return FFavorites;
}

void TZQGlobal::ReportError(const std::string& AText)
{
    // The text goes in as an argument, not as the format, so a '%' in it is printed as it is.
    DoSendLog("[Error] %s", AText.c_str());
    if (!Application)
        return;
    // Thrown and caught on the spot so that HandleException runs while an exception is current;
    // the caller simply continues afterwards.
    try {
        throw Exception(AText);
    } catch (...) {
        Application->HandleException(this);
    }
}
