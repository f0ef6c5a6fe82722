/*
 * Converts open screens to fixed-size records in one file per set, and reopens them from it.
 * SaveUserScreen resolves the name to a path, lets FillConfigRecord build each record from the
 * form and its manager, and writes the collected bytes in one go. LoadUserScreen goes the other
 * way: it checks each record, creates the scene, hands the record to the manager, and then shows
 * and places the form. The code keeps no state of its own; the global object, main form and
 * callbacks come from the host argument, and problems are gathered in the result's messages.
 * UserScreenInterData exposes listing, saving and deleting as numbered commands, which the menu
 * builder requests through a manager.
 */
#include "app/Userscreen.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "app/Zqversioncheck.h"
#include "core/Zqcommon/Files.h"
#include "core/Zqglobal/SafePath.h"
#include "core/Zqutils.h"
#include "platform/Application.h"
#include "platform/Classes.h"
#include "platform/Clock.h"
#include "platform/Codec.h"
#include "platform/FileOps.h"
#include "platform/Forms.h"
#include "platform/Menus.h"
#include "platform/SysUtils.h"

namespace UserScreen {

namespace {

// The save dialog spells out the same characters in its own check, so a change here has to be made
// there too.
constexpr const char* ForbiddenChars = "\\/:*?<>|";
constexpr const char* DatMask = "*.dat";

// False when the file cannot be opened. An empty file is a success with no bytes, which
// LoadUserScreen treats as a set of zero records.
bool ReadWholeFile(const std::string& Name, std::string& Bytes)
{
    std::ifstream in(Name, std::ios::binary);
    if (!in)
        return false;
    Bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The line is kept in the result even when the host has no log callback, so a caller can still
// report it.
void Log(TUserScreenHost& Host, TUserScreenResult& R, const std::string& Line)
{
    R.Messages.push_back(Line);
    if (Host.WriteLog)
        Host.WriteLog(Line);
}

bool EndsWith(const std::string& s, const std::string& tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The scene's form when it is still there.
TCustomForm* FormOf(const TScene* S) { return S ? S->ParentForm() : nullptr; }

// Counts every MDI child of the main form, so charts opened before a load use up the limit as
// well. Without a main form the count is 0.
int ChartWindowCount(const TUserScreenHost& Host)
{
    return Host.MainForm ? Host.MainForm->MDIChildCount() : 0;
}

// With the default 10 steps this waits about 100 ms per restored screen while messages are still
// handled. A PumpSteps of 0 skips it.
void Pump(const TUserScreenHost& Host)
{
    for (int i = 0; i < Host.PumpSteps; ++i) {
        if (Application)
            Application->ProcessMessages();
        Clock().Sleep(10);
    }
}

// The chart file name a record carries, placed in this user's folder: a stored name keeps
// only its last component, so a set copied from elsewhere (or a name that leaves the
// folder) never points a chart outside it. Empty when the field holds no usable name.
std::string PlacedChartFile(const BREVAN_CONFIG_VER0& Rec, const std::string& Folder, bool& Moved, bool& Bad)
{
    Moved = Bad = false;
    const uint8_t* field = Rec.Bytes + BREVAN_CONFIG_VER0::ChartFileAt;
    // The terminator is looked for inside the field's own size, so the search cannot run on into
    // the bytes that follow.
    const void* zero = std::memchr(field, 0, BREVAN_CONFIG_VER0::ChartFileSize);
    if (!zero) {
        Bad = true; // no terminator: not a name this program wrote
        return "";
    }
    std::string stored = FromCp949(RawField(field, BREVAN_CONFIG_VER0::ChartFileSize));
    if (stored.empty())
        return "";
    // Both separators are unified first, so one rfind finds the last component of either path
    // style. With folder "/u/화면설정/", a stored "C:\x\a00.chart" is reduced to "a00.chart" and
    // becomes "/u/화면설정/a00.chart", with Moved set.
    std::replace(stored.begin(), stored.end(), '\\', '/');
    const size_t slash = stored.rfind('/');
    const std::string base = slash == std::string::npos ? stored : stored.substr(slash + 1);
    std::string placed = ZQGlobalPaths::SafeRelativeName(base, false);
    if (placed.empty() || !EndsWith(placed, ".chart")) {
        Bad = true;
        return "";
    }
    placed = Folder + placed;
    // The comparison is with the slash-normalized text, so a difference in separators alone does
    // not count as a move.
    Moved = placed != stored;
    return placed;
}

// Writes the placed chart name back, or clears the field.
void SetChartField(BREVAN_CONFIG_VER0& Rec, const std::string& Name)
{
    // The whole field is zeroed first so that a shorter name leaves no tail of the old one behind.
    std::memset(Rec.Bytes + BREVAN_CONFIG_VER0::ChartFileAt, 0, BREVAN_CONFIG_VER0::ChartFileSize);
    if (!Name.empty())
        WriteCp949Field(Rec.Bytes + BREVAN_CONFIG_VER0::ChartFileAt, ChartFileMax + 1, Name);
}

} // namespace

std::string UserScreenFolder(const TZQGlobal* G)
{
    // A null runtime, a null path and an empty path all end as an empty string, which
    // UserScreenFile passes on as its refusal. The test also makes user.back() below valid.
    if (!G || !G->UserPath() || !*G->UserPath())
        return "";
    std::string user = G->UserPath();
    if (user.back() != '/')
        user += '/';
    return user + "화면설정/";
}

// LastSceneName is not refused here because the frame saves under it through the same functions;
// the dialog does that check for names typed by the user.
bool IsValidSetName(const std::string& Name)
{
    if (Name.empty() || Name.find_first_of(ForbiddenChars) != std::string::npos)
        return false;
    return !ZQGlobalPaths::SafeRelativeName(Name, false).empty();
}

std::string UserScreenFile(const TZQGlobal* G, const std::string& Name)
{
    const std::string folder = UserScreenFolder(G);
    if (folder.empty() || !IsValidSetName(Name))
        return "";
    return folder + Name + ".dat";
}

std::string ChartFileName(const std::string& Folder, const std::string& Name, int Position)
{
    // The number is padded to at least two digits: position 3 gives "03" and position 100 gives
    // "100", so the name can grow by a byte in long sets.
    return Format("%s%s%02d.chart", Folder.c_str(), Name.c_str(), Position);
}

bool IsSavableCommand(int Command)
{
    return Command != 500105 && Command != 901001 && Command != 999999 && Command != 600102;
}

bool IsSavableScene(const TZQGlobal* G, const TScene* Scene)
{
    // The command must also belong to a loaded module pack; without a pack nothing is savable.
    if (!G || !Scene || !G->DLLPack || !G->DLLPack->DLLPackOfCommand(Scene->Command))
        return false;
    return Scene->GetStandAlone() && IsSavableCommand(Scene->Command);
}

bool FillConfigRecord(BREVAN_CONFIG_VER0& Record, TScene* Scene, const std::string& Folder,
                      const std::string& Name, int Position)
{
    // Zeroed before the first return, so a failed call never leaves old bytes in the record.
    std::memset(Record.Bytes, 0, BREVAN_CONFIG_VER0::Size);
    TCustomForm* form = FormOf(Scene);
    if (!form)
        return false;
    // Done before the window is touched, so a name that does not fit leaves the form in its
    // present state.
    if (Scene->Command == ChartCommand) {
        std::string cp;
        // The length is measured after conversion, because the limit counts code page 949 bytes,
        // where a Hangul syllable takes two.
        if (!TryToCp949(ChartFileName(Folder, Name, Position), cp) || cp.size() > ChartFileMax)
            return false; // a cut name would point at another set's chart file
        WriteRawField(Record.Bytes + BREVAN_CONFIG_VER0::ChartFileAt, BREVAN_CONFIG_VER0::ChartFileSize, cp);
    }
    // The state is read before the form is set to normal, and the bounds after it. A maximized
    // form is thus recorded as maximized, but with its normal position and size.
    const TWindowState state = form->WindowState();
    form->SetWindowState(wsNormal);
    Record.SetInt(BREVAN_CONFIG_VER0::VersionAt, 0);
    Record.SetInt(BREVAN_CONFIG_VER0::CommandAt, Scene->Command);
    Record.SetInt(BREVAN_CONFIG_VER0::LeftAt, form->Left());
    Record.SetInt(BREVAN_CONFIG_VER0::TopAt, form->Top());
    Record.SetInt(BREVAN_CONFIG_VER0::WidthAt, form->Width());
    Record.SetInt(BREVAN_CONFIG_VER0::HeightAt, form->Height());
    Record.SetInt(BREVAN_CONFIG_VER0::TagAt, static_cast<int32_t>(form->Tag()));
    Record.SetInt(BREVAN_CONFIG_VER0::WindowStateAt, static_cast<int32_t>(state));
    // The manager gets the whole record last, when the common fields are already filled in.
    if (TZQManager* m = Scene->Manager())
        m->GetConfig(&Record);
    return true;
}

TUserScreenResult SaveUserScreen(TUserScreenHost& Host, const std::string& Name, const std::vector<TScene*>* Scenes)
{
    TUserScreenResult r;
    // A restart is pending (an update, or the user's settings came down from the server):
    // the sets on disk are the ones the next start must find.
    if (Host.RestartFlag && *Host.RestartFlag)
        return r;
    TZQGlobal* G = Host.Global;
    const std::string file = UserScreenFile(G, Name);
    // An empty path also covers a null G, so past this point G can be used without a test.
    if (file.empty()) {
        Log(Host, r, Format("사용자화면 저장 불가: 잘못된 이름 \"%s\"", Name.c_str()));
        return r;
    }
    const std::string folder = UserScreenFolder(G);
    std::string probe;
    // Position 0 gives the shortest possible number, so a name that fails here would fail for
    // every chart. The whole save is then refused, even if the set holds no chart. Longer numbers
    // are checked again in FillConfigRecord.
    if (!TryToCp949(ChartFileName(folder, Name, 0), probe) || probe.size() > ChartFileMax) {
        Log(Host, r, Format("사용자화면 저장 불가: 이름이 너무 깁니다 \"%s\"", Name.c_str()));
        return r;
    }

    std::vector<TScene*> all;
    if (!Scenes) {
        for (int i = 0; G->SceneList && i < G->SceneList->GetCount(); ++i)
            all.push_back(G->SceneList->GetScenes(i));
        // Points at the local vector, which lives until the function returns.
        Scenes = &all;
    }
    // A failing screen is logged and reported; the others are still saved.
    auto failed = [&](const std::string& line) {
        Log(Host, r, line);
        if (G)
            G->SendLog("exception", Format("%s (OS: %s %s)", line.c_str(), OSVersion().Name.c_str(),
                                           OSVersion().Version.c_str()));
    };
    std::string bytes;
    int charts = 0;
    // The position counts skipped scenes too, so chart numbers can have gaps: for chart, main
    // form, chart the files are numbered 00 and 02, while the set holds two adjacent records.
    for (size_t pos = 0; pos < Scenes->size(); ++pos) {
        TScene* s = (*Scenes)[pos];
        try {
            TCustomForm* form = FormOf(s);
            // SaveSettingsCommand needs its own test because IsSavableCommand lets it through.
            if (!form || form == Host.MainForm || !IsSavableScene(G, s) || s->Command == SaveSettingsCommand)
                continue;
            // The counter moves only for charts, thanks to the short circuit. With a limit of 2
            // the third chart is left out, while other screens after it are still saved.
            if (s->Command == ChartCommand && ++charts > G->MaxChartCount)
                continue;
            BREVAN_CONFIG_VER0 rec;
            if (!FillConfigRecord(rec, s, folder, Name, static_cast<int>(pos))) {
                Log(Host, r, Format("화면저장예외: 차트 파일 이름이 너무 깁니다 (%d)", static_cast<int>(pos)));
                continue;
            }
            // Appended only once the record is complete, so an exception from a manager cannot
            // leave half a record in the buffer.
            bytes.append(reinterpret_cast<const char*>(rec.Bytes), BREVAN_CONFIG_VER0::Size);
            ++r.Records;
        } catch (const Exception& e) {
            failed("화면저장예외: " + e.Message);
        } catch (...) {
            failed("화면저장예외: 알 수 없는 이유");
        }
    }
    // The set is written beside the old one and renamed over it: a failure leaves the old
    // set whole, never a part of the new one.
    if (!ForceDirectories(folder) || !SaveFileReplacing(file, bytes)) {
        // The count is reset because none of the collected records reached the set's file.
        Log(Host, r, Format("사용자화면 파일을 쓸 수 없습니다: %s (%d)", file.c_str(), GetLastOSError()));
        r.Records = 0;
        return r;
    }
    r.Done = true;
    return r;
}

TUserScreenResult LoadUserScreen(TUserScreenHost& Host, const std::string& Name)
{
    TUserScreenResult r;
    TZQGlobal* G = Host.Global;
    const std::string file = UserScreenFile(G, Name);
    // As in SaveUserScreen, a non-empty path implies that G is not null.
    if (file.empty()) {
        Log(Host, r, Format("사용자화면 불러오기 불가: 잘못된 이름 \"%s\"", Name.c_str()));
        return r;
    }
    std::string bytes;
    if (!ReadWholeFile(file, bytes))
        return r; // no such set: nothing to restore
    // Done means that the file was read, even if every record in it is then skipped.
    r.Done = true;
    const std::string folder = UserScreenFolder(G);
    // Integer division keeps whole records only: 1000 bytes at 396 each give 2 records and 208
    // bytes left over.
    const size_t count = bytes.size() / BREVAN_CONFIG_VER0::Size;
    if (bytes.size() % BREVAN_CONFIG_VER0::Size)
        Log(Host, r, Format("사용자화면 %s: 끝의 %d 바이트는 온전한 기록이 아니어서 건너뜁니다", Name.c_str(),
                            static_cast<int>(bytes.size() % BREVAN_CONFIG_VER0::Size)));

    for (size_t i = 0; i < count; ++i) {
        BREVAN_CONFIG_VER0 rec;
        std::memcpy(rec.Bytes, bytes.data() + i * BREVAN_CONFIG_VER0::Size, BREVAN_CONFIG_VER0::Size);
        const int n = static_cast<int>(i) + 1;
        const int command = rec.Int(BREVAN_CONFIG_VER0::CommandAt);
        // Only writes the message. Whether the record is dropped depends on the continue after the
        // call; for a bad window state, chart name or size, the restore goes on with a corrected
        // value.
        auto skip = [&](const std::string& why) {
            Log(Host, r, Format("사용자화면 %s 기록 %d (화면 %d) 건너뜀: %s", Name.c_str(), n, command, why.c_str()));
        };
        try {
            if (!IsSavableCommand(command)) {
                skip("저장할 수 없는 화면");
                continue;
            }
            // Counted afresh for each record, so charts restored earlier in this loop are
            // included.
            if (command == ChartCommand && ChartWindowCount(Host) >= G->MaxChartCount) {
                skip("차트 창 수 제한");
                continue;
            }
            // The first four bytes of the screen part are read as an item code for every command.
            // Codes of market kind 1 must be found in the stock master, so that master has to be
            // loaded before a set is; with no master these records are skipped. Codes of other
            // kinds are not looked up.
            const int code = LE::GetI32(rec.Screen());
            if (ZQUtils::ZQGetMarketKind(code) == 1 &&
                (!G->MasterList || !G->MasterList->Stock || !G->MasterList->Stock->FindBCode(code))) {
                skip(Format("없는 종목 %d", code));
                continue;
            }
            // The stored number is checked before the cast to TWindowState further down; anything
            // out of range opens as a normal window.
            int state = rec.Int(BREVAN_CONFIG_VER0::WindowStateAt);
            if (state < wsNormal || state > wsMaximized) {
                skip(Format("창 상태 %d 는 보통으로 엽니다", state));
                state = wsNormal;
            }
            bool moved = false, bad = false;
            const std::string chart = PlacedChartFile(rec, folder, moved, bad);
            if (bad)
                skip("차트 파일 이름이 잘못되어 비웁니다");
            else if (moved)
                skip("차트 파일 이름을 사용자화면 폴더 안으로 옮깁니다: " + chart);
            // The corrected name goes back into the record before SetConfig, so the manager sees
            // the placed path or an empty field and not the stored one.
            if (bad || moved)
                SetChartField(rec, chart);

            TScene* scene = Host.CreateScene ? Host.CreateScene(command)
                                             : G->CreateScene(command, nullptr, -1, -1, -1, nullptr);
            if (!scene) {
                skip("화면을 열 수 없습니다 (정의 또는 모듈 없음)");
                continue;
            }
            TCustomForm* form = scene->ParentForm();
            if (!form) {
                // A scene without a form could not be shown or closed by the user, so it is taken
                // out of the list again.
                G->SceneList->DeleteScene(scene);
                skip("화면에 폼이 없습니다");
                continue;
            }
            // Settings are applied before the form is shown, so the screen first appears with
            // them.
            if (TZQManager* m = scene->Manager())
                m->SetConfig(&rec);
            form->SetTag(rec.Int(BREVAN_CONFIG_VER0::TagAt));
            if (command == ChartCommand) {
                if (Host.ChartRestored)
                    Host.ChartRestored(scene);
                else if (Host.MainForm) {
                    // The form changes owner before it becomes an MDI child. It has to leave its
                    // old owner first, as a component has one owner at a time, and the main form
                    // then controls its lifetime.
                    if (form->Owner() != Host.MainForm) {
                        if (form->Owner())
                            form->Owner()->RemoveComponent(form);
                        Host.MainForm->InsertComponent(form);
                    }
                    form->SetFormStyle(fsMDIChild);
                    form->Show();
                }
            } else {
                form->Show();
            }
            // A maximized window gets its size from its state, so the stored bounds are not
            // applied.
            if (state != wsMaximized) {
                const int w = rec.Int(BREVAN_CONFIG_VER0::WidthAt), h = rec.Int(BREVAN_CONFIG_VER0::HeightAt);
                // Width and height must be within 1 to 32767. A stored 0 x 300 is refused, and the
                // form keeps the position and size it was created with.
                if (w > 0 && h > 0 && w <= 32767 && h <= 32767)
                    form->SetBounds(rec.Int(BREVAN_CONFIG_VER0::LeftAt), rec.Int(BREVAN_CONFIG_VER0::TopAt), w, h);
                else
                    skip(Format("크기 %d x %d 는 쓰지 않습니다", w, h));
            }
            // Set after the bounds, so a minimized form already has its normal place to return to.
            if (state != wsNormal)
                form->SetWindowState(static_cast<TWindowState>(state));
            ++r.Records;
            Pump(Host);
        } catch (const Exception& e) {
            Log(Host, r, Format("사용자화면 %s 기록 %d: %s", Name.c_str(), n, e.Message.c_str()));
            if (Host.ReportException)
                Host.ReportException("exception", e.Message);
        } catch (...) {
            Log(Host, r, Format("사용자화면 %s 기록 %d: LoadUserScreen-Unknown", Name.c_str(), n));
            if (Host.ReportException)
                Host.ReportException("exception", "LoadUserScreen-Unknown");
        }
    }
    // Runs once after the loop, even if no record was restored, but not when the name was refused
    // or the file could not be read.
    if (Host.Loaded)
        Host.Loaded();
    return r;
}

bool DeleteUserScreen(const TZQGlobal* G, const std::string& Name)
{
    const std::string file = UserScreenFile(G, Name);
    // The result is false for a refused name, a missing file and a failed deletion alike.
    return !file.empty() && FileExists(file) && DeleteFile(file);
}

void ListUserScreenFiles(const TZQGlobal* G, TStrings* List)
{
    if (!List)
        return;
    // Cleared before the folder test, so a caller without a user folder gets an empty list and no
    // leftovers.
    List->Clear();
    const std::string folder = UserScreenFolder(G);
    if (folder.empty())
        return;
    TStringList found;
    ZQCommon::ZQFindFiles(&found, folder, DatMask, false, false, faArchive);
    found.Sort();
    List->AddStrings(found);
}

std::vector<std::string> UserScreenNames(const TZQGlobal* G)
{
    TStringList files;
    ListUserScreenFiles(G, &files);
    std::vector<std::string> names;
    for (int i = 0; i < files.Count(); ++i) {
        std::string n = files.Strings(i);
        // "day.dat" becomes "day"; a bare ".dat" becomes empty and is dropped by the next test.
        if (EndsWith(n, ".dat"))
            n.resize(n.size() - 4);
        if (n != LastSceneName && !n.empty())
            names.push_back(n);
    }
    return names;
}

} // namespace UserScreen

namespace UserScreen {

bool UserScreenInterData(TUserScreenHost& Host, int ACommand, void* AData, void* AParam)
{
    // The text may be null. It is then passed on as an empty name, which IsValidSetName refuses.
    const char* name = static_cast<const char*>(AParam);
    switch (ACommand) {
    case 15010:
        ListUserScreenFiles(Host.Global, static_cast<TStrings*>(AData));
        return true;
    case 15011: {
        std::vector<TScene*> scenes;
        if (auto* list = static_cast<TList*>(AData))
            for (int i = 0; i < list->Count(); ++i)
                scenes.push_back(static_cast<TScene*>(list->Items(i)));
        // A null AData must stay null here, because SaveUserScreen takes that as all open scenes,
        // while an empty vector saves a set without records.
        SaveUserScreen(Host, name ? name : "", AData ? &scenes : nullptr);
        return true;
    }
    case 15012:
        DeleteUserScreen(Host.Global, name ? name : "");
        return true;
    default:
        return false;
    }
}

int BuildUserScreenMenu(TMenuItem* Menu, TZQManager* FrameManager, std::function<void(const std::string&)> OnPick)
{
    if (!Menu)
        return 0;
    // Old entries go first, so the menu can be rebuilt each time it is needed without duplicates.
    Menu->Clear();
    TStringList files;
    if (FrameManager)
        FrameManager->InterData(nullptr, 15010, 0, 0, &files, nullptr);
    int added = 0;
    for (int i = 0; i < files.Count(); ++i) {
        std::string name = files.Strings(i);
        if (EndsWith(name, ".dat"))
            name.resize(name.size() - 4);
        if (name.empty() || name == LastSceneName)
            continue;
        auto* item = new TMenuItem(Menu);
        item->SetCaption(name);
        // The callback and the name are captured by value because the menu item outlives this
        // function and its locals.
        item->OnClick = [OnPick, name](TObject*) {
            if (OnPick)
                OnPick(name);
        };
        Menu->Add(item);
        ++added;
    }
    // The placeholder is not added to the count, so the caller still gets 0.
    if (added == 0) {
        auto* none = new TMenuItem(Menu);
        none->SetCaption("(비어 있음)");
        none->SetEnabled(false);
        Menu->Add(none);
    }
    return added;
}

void CloseUserScenes(TUserScreenHost& Host)
{
    TSceneList* list = Host.Global ? Host.Global->SceneList.get() : nullptr;
    // Runs from the end because a closing form can leave the list, which would shift the later
    // entries under a rising index. A null list starts at -1 and skips the loop.
    for (int i = list ? list->GetCount() - 1 : -1; i >= 0; --i) {
        // If closing entry 5 leaves only 3 entries, indexes 4 and 3 are passed over and the loop
        // goes on at 2.
        if (i >= list->GetCount())
            continue; // a closing form took others with it
        TScene* s = list->GetScenes(i);
        TCustomForm* form = FormOf(s);
        if (form && form != Host.MainForm && IsSavableScene(Host.Global, s))
            form->Close();
    }
    // Messages still pending after the closings are handled here, before UserSceneClick starts to
    // load.
    if (Application)
        Application->ProcessMessages();
}

TUserScreenResult UserSceneClick(TUserScreenHost& Host, const std::string& Name)
{
    // Closing comes first so that the old charts no longer count against the chart limit when
    // LoadUserScreen checks it.
    CloseUserScenes(Host);
    return LoadUserScreen(Host, Name);
}

} // namespace UserScreen
