// TZQManager: the component a screen form carries to take part in the runtime. It lists
// the form's real-time and query components, links them to the runtime, and turns what
// the runtime and the main frame tell the screen (code changes, control codes, data
// between screens, favourites changes, saved-screen settings, creation steps) into
// events. The main frame's own manager is the runtime's main manager: screens send it
// control codes and data for the frame.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/Zqclasses/Component.h"
#include "core/Zqclasses/Node.h"
#include "core/Zqcommon/FavChange.h"
#include "platform/Endian.h"

class TScene;
class TScenePack;
class TZQGlobal;
class TZQQuery;
class TZQReal;

// One screen of a saved screen set (396 bytes, little-endian). The frame fills and reads
// the header; the screen owns the 100 bytes at ScreenAt (the first 4: its symbol code).
struct BREVAN_CONFIG_VER0 {
    static constexpr size_t Size = 396;
    static constexpr size_t VersionAt = 0, CommandAt = 4, LeftAt = 8, TopAt = 12, WidthAt = 16,
                            HeightAt = 20, TagAt = 24, WindowStateAt = 28, ScreenAt = 32,
                            ScreenSize = 100, ChartFileAt = 132, ChartFileSize = 261;
    uint8_t Bytes[Size] = {};

    int32_t Int(size_t at) const { return at + 4 <= Size ? LE::GetI32(Bytes + at) : 0; }
    void SetInt(size_t at, int32_t v)
    {
        if (at + 4 <= Size)
            LE::PutI32(Bytes + at, v);
    }
    uint8_t* Screen() { return Bytes + ScreenAt; }
};
// What the screen's settings handlers receive.
using BREVAN_CONFIG = BREVAN_CONFIG_VER0*;

using TZQSetDataEvent = std::function<void(TObject* Sender, const uint8_t* ABuffer, int ASize)>;
using TZQCodeChangeEvent =
    std::function<void(TObject* Sender, int ANewBCode, int AParam1, int AParam2, const char* AParamStr)>;
using TZQControlCodeEvent = std::function<void(int ACommand, int AID, const char* AData)>;
using TZQConfigEvent = std::function<void(TObject* Sender, BREVAN_CONFIG AConfig)>;
using TZQFavoriteChangeEvent = std::function<void(TObject* Sender, const char* AFavGroup,
                                                  ZQCommon::TZQFavChange AChange, int ACommand, int AType)>;
// Sender, command, two integers and two pointers (texts or records, by command).
using TZQInterDataEvent =
    std::function<void(TObject* Sender, int ACommand, int AID, int BCode, void* AData, void* AParam)>;

class TZQManager : public TZQComponent {
public:
    explicit TZQManager(TComponent* AOwner = nullptr);
    ~TZQManager() override;
    std::string ClassName() const override { return "TZQManager"; }

    const std::string& Version() const { return FVersion; }
    void SetVersion(const std::string&) {} // fixed

    TScene* Scene() const { return FScene; }
    // Stores the scene and asks to hear when it is freed.
    void SetScene(TScene* AScene);
    TZQGlobal* Global() const { return FGlobal; }
    TScenePack* ScenePack = nullptr; // the scene's screen definition

    int GetQueryCount() const { return FQueryList->GetCount(); }
    TZQQuery* GetQuerys(int index) const;
    void AddQuery(TZQQuery* AQuery);
    void DeleteQuery(TZQQuery* AQuery);
    // The first listed query whose window is `handle`.
    TZQQuery* FindQuery(HWND handle) const;

    int GetRealCount() const { return FRealList->GetCount(); }
    TZQReal* GetReals(int index) const;
    void AddReal(TZQReal* AReal);
    // The index is held to 0 .. count.
    void InsertReal(TZQReal* AReal, int index);
    void DeleteReal(TZQReal* AReal);

    // Lists the form's TZQReal and TZQQuery components (exact classes, in component
    // order; a chart scene lists its real-time components in reverse order) and binds
    // them to the runtime. A component already listed is bound again, not listed twice.
    // Returns the number of components of the form.
    int LinkGlobal(TZQGlobal* G);

    void GetConfig(BREVAN_CONFIG_VER0* AConfig);
    void SetConfig(BREVAN_CONFIG_VER0* AConfig);
    void ControlCode(int ACommand, int AID, const char* AData);
    void CodeChange(TObject*, int) {} // the scene changes codes, not its manager
    void FavoriteChange(const char* AGroup, ZQCommon::_FAV_CHANGE* AChange, int ACommand, int ASet);
    void InterData(TObject* Sender, int ACommand, int AID, int BCode, void* AData, void* AParam);

    TZQSetDataEvent OnSetData;
    TZQCodeChangeEvent OnCodeChange;
    TNotifyEvent OnAfterCreate;
    TNotifyEvent OnSetupDefault;
    TNotifyEvent OnBeforeDestroy;
    TZQControlCodeEvent OnControlCode;
    TZQInterDataEvent OnInterData;
    TZQConfigEvent OnGetConfig;
    TZQConfigEvent OnSetConfig;
    TZQFavoriteChangeEvent OnFavoriteChange;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    static int IndexOfData(const TZQNode* list, const void* component);
    void Forget(TZQNode* list, const void* component);

    std::unique_ptr<TZQNode> FQueryList;
    std::unique_ptr<TZQNode> FRealList;
    TScene* FScene = nullptr;
    std::string FVersion = "1.0.7.8.";
    TZQGlobal* FGlobal = nullptr;
};
