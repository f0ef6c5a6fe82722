// The forms package: the shared windows the runtime opens by class name. Its classes
// register while the package loads and withdraw when it unloads.
//   TfmJongmok           symbol search: the masters of the asked kinds, filtered as one
//                        types; the chosen code goes back to the asking window
//   TfmMemo              a stock's memo, one line per row, kept in the user's memo folder
//   TfmEqualDayOption    the equal-day pair of the analysis settings
//   TfmChartPriodOption  the chart periods (minutes, seconds, ticks)
//   TfmBaseWeb           a page address of a web screen
#include "core/Zqglobal.h"
#include "core/Zqglobal/FormsPackage.h"
#include "core/Zqmainctrls.h"
#include "core/Zqstrutils.h"
#include "platform/Codec.h"
#include "platform/Forms.h"
#include "platform/StdCtrls.h"
#include "platform/SysUtils.h"

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace ZQFormsPackage;

namespace {

// Builds the small windows that the runtime creates by class name and then drives with messages. A
// static object registers the classes at load and withdraws them at unload. Each form's WndProc
// picks out its own messages and passes the others to TForm. The symbol search needs UM_SETGLOBAL
// before UM_QUERY, or its list stays empty; the memo gets its stock and the global object in one
// UM_QUERY. The option dialogs hold their values as edit text and turn them into integers when
// asked for them.
TButton* MakeButton(TWinControl* parent, const char* name, const std::string& caption, int x, int y, int w = 72)
{
    auto* b = new TButton(parent);
    b->SetName(name);
    b->SetParent(parent);
    b->SetCaption(caption);
    b->SetBounds(x, y, w, 24);
    return b;
}

// A label is a TZQSpeed in label mode. Face and border take the parent's colour as it is now, so
// the parent's colour has to be set first for the label to blend in.
void MakeLabel(TWinControl* parent, const std::string& caption, int x, int y, int w)
{
    auto* l = new TZQSpeed(parent);
    l->SetParent(parent);
    l->SetSpeedMode(smLabel);
    l->SetColor(parent->Color());
    l->SetColorBorder(parent->Color());
    l->SetCaption(caption);
    l->SetBounds(x, y, w, 22);
}

TEdit* MakeEdit(TWinControl* parent, const std::string& name, int x, int y, int w)
{
    auto* e = new TEdit(parent);
    e->SetName(name);
    e->SetParent(parent);
    e->SetBounds(x, y, w, 22);
    return e;
}

// --- symbol search ------------------------------------------------------------------------

class TfmJongmok : public TForm {
public:
    // Typing refills the list and Fill selects its first row, so Enter in the filter takes the top
    // match without touching the list.
    explicit TfmJongmok(TComponent* AOwner) : TForm(AOwner)
    {
        SetCaption("종목 검색");
        SetBounds(100, 100, 300, 380);
        Filter = MakeEdit(this, "Filter", 8, 8, 284);
        Filter->OnChange = [this](TObject*) { Fill(); };
        Filter->OnKeyUp = [this](TObject*, uint16_t& key, TShiftState) {
            if (key == VK_RETURN)
                Choose();
        };
        List = new TListBox(this);
        List->SetName("List");
        List->SetParent(this);
        List->SetBounds(8, 36, 284, 300);
        List->OnDblClick = [this](TObject*) { Choose(); };
        MakeButton(this, "OK", "선택", 140, 344)->OnClick = [this](TObject*) { Choose(); };
        MakeButton(this, "Cancel", "닫기", 220, 344)->OnClick = [this](TObject*) { Hide(); };
    }
    std::string ClassName() const override { return "TfmJongmok"; }

    void WndProc(TMessage& m) override
    {
        if (m.Msg == UM_SETGLOBAL) {
            Global = reinterpret_cast<TZQGlobal*>(m.LParam);
            // The token is taken together with the pointer, since the raw pointer alone cannot
            // tell whether the global object still lives.
            GlobalLife = Global ? Global->LifeToken() : std::weak_ptr<void>();
            return;
        }
        if (m.Msg == UM_QUERY && m.LParam) {
            // The request is copied, so the sender's structure need only last for the message,
            // while Choose can still use Caller much later.
            Request = *reinterpret_cast<const TJongmokRequest*>(m.LParam);
            Fill();
            return;
        }
        TForm::WndProc(m);
    }

    // The rows of the asked kinds whose code or name begins with the filter.
    void Fill()
    {
        // Rows and codes are emptied before the life test, so a global object that has gone leaves
        // an empty list and not old choices.
        List->Items()->Clear();
        Codes.clear();
        if (!Global || GlobalLife.expired())
            return;
        const std::string text = Filter->Text();
        // Walks one master list; a null list adds nothing. The match is by bytes from the start:
        // "12" keeps code "123456" but not "512000", unless that row's name begins with "12". An
        // empty filter keeps every row.
        auto add = [&](TZQMaster* list) {
            for (int i = 0; list && i < list->GetCount(); ++i) {
                TZQMaster* m = list->GetMasters(i);
                std::string code = m->GetJCode() ? m->GetJCode() : "", name = m->GetJName() ? m->GetJName() : "";
                if (!text.empty() && !code.starts_with(text) && !name.starts_with(text))
                    continue;
                // A row and its code are added together, and a skipped master adds neither. Choose
                // relies on this when it uses the row number as an index into Codes.
                List->Items()->Add(Format("%-8s %s", code.c_str(), name.c_str()));
                Codes.push_back(m->GetBCode());
            }
        };
        TMasterList* masters = Global->MasterList.get();
        // No kinds asked means stocks. The kkMain bit brings in all four lists. Rows follow the
        // order of the tests below, whatever the request: asking for 4 and kkJisu lists Jisu
        // first, then Future.
        const int kinds = Request.Kinds == 0 ? kkStock : Request.Kinds;
        if (kinds & (kkStock | kkMain))
            add(masters->Stock.get());
        if (kinds & (kkJisu | kkMain))
            add(masters->Jisu.get());
        if (kinds & (4 | kkMain))
            add(masters->Future.get());
        if (kinds & (8 | kkMain))
            add(masters->Option.get());
        if (!Codes.empty())
            List->SetItemIndex(0);
    }

    void Choose()
    {
        int i = List->ItemIndex();
        // Covers an empty list or no selection, where the index is -1; the window then stays open.
        if (i < 0 || i >= int(Codes.size()))
            return;
        if (Request.Caller)
            SendMessage(HWND(Request.Caller), UM_CHANGEJONGMOK, WPARAM(Codes[size_t(i)]), 0);
        // The form is hidden and not freed, so its filter text stays and also applies to the next
        // UM_QUERY.
        Hide();
    }

    TEdit* Filter;
    TListBox* List;
    TZQGlobal* Global = nullptr;
    std::weak_ptr<void> GlobalLife;
    TJongmokRequest Request{};
    std::vector<int> Codes;
};

// --- stock memo -------------------------------------------------------------------------------

class TfmMemo : public TForm {
public:
    explicit TfmMemo(TComponent* AOwner) : TForm(AOwner)
    {
        SetBounds(0, 0, 320, 300);
        Lines = new TListBox(this);
        Lines->SetName("Lines");
        Lines->SetParent(this);
        Lines->SetBounds(8, 8, 304, 200);
        Line = MakeEdit(this, "Line", 8, 214, 304);
        Line->OnKeyUp = [this](TObject*, uint16_t& key, TShiftState) {
            if (key == VK_RETURN)
                AddLine();
        };
        MakeButton(this, "Add", "추가", 8, 244, 56)->OnClick = [this](TObject*) { AddLine(); };
        // Removing a row changes only the list; the file keeps the line until Save.
        MakeButton(this, "Remove", "삭제", 70, 244, 56)->OnClick = [this](TObject*) {
            if (Lines->ItemIndex() >= 0)
                Lines->Items()->Delete(Lines->ItemIndex());
        };
        MakeButton(this, "Save", "저장", 176, 244, 64)->OnClick = [this](TObject*) { Save(); };
        MakeButton(this, "Close", "닫기", 248, 244, 64)->OnClick = [this](TObject*) { Close(); };
        // Closing frees the form, unlike the symbol search, which hides. Rows not saved by then
        // are lost.
        OnClose = [](TObject*, TCloseAction& a) { a = caFree; };
    }
    std::string ClassName() const override { return "TfmMemo"; }

    void WndProc(TMessage& m) override
    {
        if (m.Msg == UM_QUERY) {
            // Code and Global must be set before Load, which finds both the caption and the file
            // through them.
            Code = int(m.WParam);
            Global = reinterpret_cast<TZQGlobal*>(m.LParam);
            GlobalLife = Global ? Global->LifeToken() : std::weak_ptr<void>();
            Load();
            return;
        }
        TForm::WndProc(m);
    }

    // An empty result means there is no place for the memo: no living global object, no code text
    // for the stock, or no memo folder. Otherwise code text "123456" gives "123456.txt" in that
    // folder.
    std::string FileName() const
    {
        if (!Global || GlobalLife.expired())
            return {};
        const char* jcode = Global->MasterList->BCodeToJCode(Code);
        std::string folder = Global->Folders.MemoFolder();
        if (!jcode || folder.empty())
            return {};
        return (std::filesystem::path(folder) / (std::string(jcode) + ".txt")).string();
    }

    void Load()
    {
        const char* name = Global ? Global->MasterList->BCodeToJName(Code) : nullptr;
        SetCaption(std::string("종목메모 - ") + (name ? name : ""));
        Lines->Items()->Clear();
        // With no memo yet, or an empty name, the stream does not open and the loop never runs,
        // which leaves an empty list.
        std::ifstream in(FileName(), std::ios::binary);
        for (std::string l; std::getline(in, l);) {
            // Binary mode keeps the CR and getline cuts only at LF, so "abc" CR LF arrives as
            // "abc" CR. Without this the CR would stay in the row and Save would add another.
            if (!l.empty() && l.back() == '\r')
                l.pop_back();
            Lines->Items()->Add(FromCp949(l));
        }
    }

    void AddLine()
    {
        if (Line->Text().empty())
            return;
        Lines->Items()->Add(Line->Text());
        Line->SetText("");
    }

    // The memo file in code page 949, lines ended by CR LF; the memo table learns of it.
    void Save()
    {
        const std::string file = FileName();
        if (file.empty())
            return;
        // The error code overload keeps a folder that cannot be created from raising here.
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
        // The whole text is put together before the file is opened, because opening it with trunc
        // discards the old memo.
        std::string bytes;
        for (int i = 0; i < Lines->Items()->Count(); ++i)
            bytes += ToCp949Lossy(Lines->Items()->Strings(i)) + "\r\n";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
        // Only the name goes over, such as "123456.txt", without its folder. Global needs no new
        // test, since FileName gives a name only while it lives.
        Global->SetMemo(std::filesystem::path(file).filename().string());
    }

    TListBox* Lines;
    TEdit* Line;
    int Code = 0;
    TZQGlobal* Global = nullptr;
    std::weak_ptr<void> GlobalLife;
};

// --- option dialogs -------------------------------------------------------------------------

class TfmOptionDialog : public TForm {
public:
    // Each row takes 28 pixels and the buttons follow the last one: 2 rows give a height of 116
    // with buttons at 76, 6 rows give 228 and 188.
    TfmOptionDialog(TComponent* AOwner, const char* caption, int rows) : TForm(AOwner)
    {
        SetCaption(caption);
        SetBorderStyle(bsDialog);
        SetBounds(0, 0, 260, 60 + rows * 28);
        // The buttons need no click handler: a modal result ends the dialog. The values stay in
        // the edits for the opener to fetch by message, so the form must outlive its modal run.
        MakeButton(this, "OK", "확인", 96, 20 + rows * 28)->SetModalResult(mrOk);
        auto* cancel = MakeButton(this, "Cancel", "취소", 176, 20 + rows * 28);
        cancel->SetModalResult(mrCancel);
        cancel->SetCancel(true);
    }

protected:
    static int Value(TEdit* e) { return ZQStrUtils::ZQStrToInt(e->Text().c_str(), 0); }
};

class TfmEqualDayOption : public TfmOptionDialog {
public:
    explicit TfmEqualDayOption(TComponent* AOwner) : TfmOptionDialog(AOwner, "일목균형 기간", 2)
    {
        MakeLabel(this, "첫째 기간", 8, 8, 100);
        MakeLabel(this, "둘째 기간", 8, 36, 100);
        First = MakeEdit(this, "First", 120, 8, 120);
        Second = MakeEdit(this, "Second", 120, 36, 120);
    }
    std::string ClassName() const override { return "TfmEqualDayOption"; }

    void WndProc(TMessage& m) override
    {
        if (m.Msg == UM_SETOPTION) {
            // The two numbers travel in the parameters themselves. The cast to 32 bits keeps a
            // negative value negative in the text.
            First->SetText(std::to_string(int32_t(m.WParam)));
            Second->SetText(std::to_string(int32_t(m.LParam)));
            return;
        }
        // Here the parameters are addresses of two int32_t that receive the values, so the sender
        // must pass both.
        if (m.Msg == UM_GETOPTION) {
            *reinterpret_cast<int32_t*>(m.WParam) = Value(First);
            *reinterpret_cast<int32_t*>(m.LParam) = Value(Second);
            return;
        }
        TForm::WndProc(m);
    }

    TEdit *First, *Second;
};

class TfmChartPriodOption : public TfmOptionDialog {
public:
    explicit TfmChartPriodOption(TComponent* AOwner) : TfmOptionDialog(AOwner, "차트 주기", 6)
    {
        // Widens the base's 260 pixels, as the third column starts at 280 and ends at 400. The
        // buttons stay where the base put them.
        SetWidth(420);
        // Columns: minutes, seconds, ticks; five periods each.
        const char* heads[] = {"분", "초", "틱"};
        for (int c = 0; c < 3; ++c)
            MakeLabel(this, heads[c], 8 + c * 136, 8, 120);
        // Numbers run down each column: 7 is column 1, row 2, so "Period7" stands at x 144, y 92,
        // the third of the seconds.
        for (int i = 0; i < 15; ++i)
            Periods[i] = MakeEdit(this, "Period" + std::to_string(i), 8 + (i / 5) * 136, 36 + (i % 5) * 28, 120);
    }
    std::string ClassName() const override { return "TfmChartPriodOption"; }

    void WndProc(TMessage& m) override
    {
        // Both messages pass an array of 15 int32_t in the order of Periods: 0 to 4 minutes, 5 to
        // 9 seconds, 10 to 14 ticks. The message decides the direction of the copy.
        if ((m.Msg == UM_SETPERIODS || m.Msg == UM_GETPERIODS) && m.LParam) {
            auto* p = reinterpret_cast<int32_t*>(m.LParam);
            for (int i = 0; i < 15; ++i) {
                if (m.Msg == UM_SETPERIODS)
                    Periods[i]->SetText(std::to_string(p[i]));
                else
                    p[i] = Value(Periods[i]);
            }
            return;
        }
        TForm::WndProc(m);
    }

    TEdit* Periods[15];
};

// --- web page ------------------------------------------------------------------------------

class TfmBaseWeb : public TForm {
public:
    explicit TfmBaseWeb(TComponent* AOwner) : TForm(AOwner)
    {
        SetBounds(60, 60, 480, 120);
        Address = MakeEdit(this, "Address", 8, 8, 464);
        Address->SetReadOnly(true);
    }
    std::string ClassName() const override { return "TfmBaseWeb"; }

    void WndProc(TMessage& m) override
    {
        if (m.Msg == UM_NAVIGATE && m.LParam) {
            // LParam points to a zero-terminated narrow string. The form only shows the address
            // and loads no page.
            Address->SetText(reinterpret_cast<const char*>(m.LParam));
            return;
        }
        TForm::WndProc(m);
    }

    TEdit* Address;
};

// The package's classes live exactly as long as the package is loaded.
struct TRegistration {
    TRegistration()
    {
        RegisterComponentClass<TfmJongmok>("TfmJongmok");
        RegisterComponentClass<TfmMemo>("TfmMemo");
        RegisterComponentClass<TfmEqualDayOption>("TfmEqualDayOption");
        RegisterComponentClass<TfmChartPriodOption>("TfmChartPriodOption");
        RegisterComponentClass<TfmBaseWeb>("TfmBaseWeb");
    }
    ~TRegistration()
    {
        // These names must match the ones registered above. A class missing here would stay
        // registered after its code is unloaded.
        for (const char* n : {"TfmJongmok", "TfmMemo", "TfmEqualDayOption", "TfmChartPriodOption", "TfmBaseWeb"})
            UnRegisterClass(n);
    }
} registration;

} // namespace
