// The mini chart against the chart module stand-in, under the offscreen platform: the
// commands of Init and of every method, the streamed blocks, the callbacks, the module's
// broken builds, and charts loaded from the stand-in query server that then follow
// real-time packets.
#include "chart/Zqminichartunit.h"
#include "chart/demo/ChartFeed.h"
#include "chart/demo/LiveChart.h"
#include "core/Zqcom.h"
#include "core/testing/Peers.h"
#include "outside/servers/MarketFeed.h"
#include "platform/Dialogs.h"
#include "platform/FormFile.h"
#include "platform/Forms.h"
#include "platform/SysUtils.h"
#include "platform/testing/InputSim.h"
#include "platform/testing/Pump.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/Screenshots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>

namespace {

// The test program's folder, where the chart module lies. The path keeps its trailing separator,
// so names are appended directly.
std::string BinFolder() { return ExtractFilePath(ParamStr0()); }

// The stand-in's own entry points, for looking into a chart form.
struct TStandIn {
    // Opens the same module file that the chart loads, so the log read here is the one the chart's
    // commands are written to. A failed load is not reported here but by SetUp, which can stop the
    // test.
    TStandIn() : h(LoadLibrary(BinFolder() + ChartModuleFileName))
    {
        Log = reinterpret_cast<TChartModuleLogProc>(GetProcAddress(h, "ChartModuleLog"));
        ClearLog = reinterpret_cast<TChartModuleClearLogProc>(GetProcAddress(h, "ChartModuleClearLog"));
        Script = reinterpret_cast<TChartModuleScriptProc>(GetProcAddress(h, "ChartModuleScript"));
        Fire = reinterpret_cast<TChartModuleFireProc>(GetProcAddress(h, "ChartModuleFire"));
        Forms = reinterpret_cast<TChartModuleFormsProc>(GetProcAddress(h, "ChartModuleForms"));
    }
    // Members are destroyed after TearDown, so this handle is released once the chart forms are
    // gone.
    ~TStandIn() { FreeLibrary(h); }
    HMODULE h;
    TChartModuleLogProc Log;
    TChartModuleClearLogProc ClearLog;
    TChartModuleScriptProc Script;
    TChartModuleFireProc Fire;
    TChartModuleFormsProc Forms;
};

struct TBoxes {
    // Answers message boxes with OK at once, so that no test waits for a click, and drops requests
    // left from earlier.
    TBoxes()
    {
        TDialogService::ClearRequests();
        TDialogService::SetAnswer([](const TDialogRequest&) { return IDOK; });
    }
    // The answer and the request list are shared by the whole program and must not leak into the
    // next test.
    ~TBoxes()
    {
        TDialogService::ClearAnswer();
        TDialogService::ClearRequests();
    }
};

class MiniChart : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Entry points looked up in a module that did not load would be useless, so the handle is
        // checked before them.
        ASSERT_NE(module.h, nullptr) << LibraryError();
        ASSERT_TRUE(module.Log && module.Script && module.Fire && module.Forms);
        host.reset(new TForm(nullptr));
        host->SetBounds(0, 0, 480, 320);
        host->SetColor(clWhite);
        host->Show();
        // The host owns the chart, so the fixture keeps a plain pointer and never deletes it.
        chart = new TZQMiniChart(host.get());
        chart->SetParent(host.get());
        chart->SetBounds(10, 10, 460, 300);
    }
    // Frees the host and with it the chart, while the fixture's own module handle is still open.
    void TearDown() override { host.reset(); }

    // A reference to the module's growing list, not a copy: a size taken earlier can be compared
    // after the next call. The chart form must exist.
    const std::vector<TChartModuleCommand>& Log() { return *module.Log(chart->ChartForm()); }
    std::vector<int> Commands()
    {
        std::vector<int> cmds;
        for (const TChartModuleCommand& c : Log())
            cmds.push_back(c.Cmd);
        return cmds;
    }
    // Needs a log with at least one command.
    const TChartModuleCommand& Last() { return Log().back(); }
    // The first child of the chart form, which is the control that takes the mouse and paints the
    // chart.
    TWinControl* View() { return static_cast<TWinControl*>(chart->ChartForm()->Controls(0)); }
    TBitmap& Render()
    {
        // Pending events run first, so that outstanding layout and paint requests are done before
        // the picture is taken.
        ProcessGuiEvents();
        host->PaintTo(&shot);
        return shot;
    }
    // Takes positions inside the chart and shifts them to the host's picture: with the chart at
    // (10,10), At(0, 0) reads pixel (10,10). It reads the picture of the last Render, so changes
    // made since then do not show.
    TColor At(int x, int y) { return shot.Canvas()->Pixel(chart->Left() + x, chart->Top() + y); }

    TStandIn module;
    std::unique_ptr<TForm> host;
    // A test that deletes the chart itself sets this to null.
    TZQMiniChart* chart = nullptr;
    TBitmap shot;
};

// The bytes a reader expects: a 32-bit count or size, then the items.
struct TStreamBytes {
    TMemoryStream s;
    // The writers return the object, so a stream can be written as one chain in the order it will
    // be read.
    TStreamBytes& I32(int32_t v)
    {
        uint8_t b[4];
        LE::PutI32(b, v);
        s.WriteBuffer(b, 4);
        return *this;
    }
    TStreamBytes& F64(double v)
    {
        uint8_t b[8];
        LE::PutF64(b, v);
        s.WriteBuffer(b, 8);
        return *this;
    }
    TStreamBytes& Bytes(const std::vector<uint8_t>& v)
    {
        // The length goes out even for an empty item, since the reader expects one in front of
        // each.
        I32(int32_t(v.size()));
        if (!v.empty())
            s.WriteBuffer(v.data(), int(v.size()));
        return *this;
    }
    // A block as its whole stream.
    TStreamBytes& Raw(const std::vector<uint8_t>& v)
    {
        if (!v.empty())
            s.WriteBuffer(v.data(), int(v.size()));
        return *this;
    }
    TStreamBytes& Text(const std::string& t) { return Bytes(std::vector<uint8_t>(t.begin(), t.end())); }
    TMemoryStream& Rewound()
    {
        // Writing leaves the position at the end, where a reader would find nothing.
        s.SetPosition(0);
        return s;
    }
};

CHART_CONFIG Config(int kind)
{
    // Kind, name and first parameter all follow from the one number, so a mixed-up entry is
    // noticed. Multiples of 1.5 are exact in binary, which allows plain equality after a round
    // trip.
    CHART_CONFIG c;
    c.Kind = kind;
    std::snprintf(c.Name, sizeof c.Name, "IND%d", kind);
    c.Params[0] = kind * 1.5;
    return c;
}

TEST_F(MiniChart, RegisteredOnThePaletteAndFoundByName)
{
    EXPECT_EQ(Zqminichartunit::PalettePage, "ZQ_Component");
    EXPECT_EQ(Zqminichartunit::PaletteClasses(), std::vector<std::string>{"TZQMiniChart"});
    const TComponentClass* cls = GetClass("TZQMiniChart");
    ASSERT_NE(cls, nullptr);
    // Created without an owner, so the unique_ptr is the one that frees it.
    std::unique_ptr<TComponent> made(cls->Create(nullptr));
    EXPECT_EQ(made->ClassName(), "TZQMiniChart");
    auto* c = static_cast<TZQMiniChart*>(made.get());
    // Times are written as hhmmss numbers: 90000 is 09:00:00 and 153000 is 15:30:00.
    EXPECT_EQ(c->JangStartTime(), 90000);
    EXPECT_EQ(c->JangEndTime(), 153000);
    EXPECT_EQ(c->ChartStyle(), csMiniChart);
    EXPECT_FALSE(c->FullData());
    // Until SetChartConfig is called, the chart works on its own configuration.
    EXPECT_EQ(c->CurrentConfig(), c->OwnConfig());
    EXPECT_EQ(c->FoldState().PrevSeqNum, -1);
}

TEST_F(MiniChart, InitSendsTheFirstCommandsWithNullBlocksWhenNothingWasStreamedIn)
{
    // Set before Init so that it travels with the first commands: the third one, 30005, must carry
    // 1.
    chart->SetFullData(true);
    chart->Init();
    ASSERT_NE(chart->ChartForm(), nullptr);
    EXPECT_TRUE(chart->ChartForm()->Visible());
    EXPECT_EQ(chart->ChartForm()->Parent(), chart);
    // The order is part of the check. The two blocks go first, with null pointers here because
    // neither was read from a stream.
    EXPECT_EQ(Commands(), (std::vector<int>{30001, 30002, 30005, 30012, 30041}));
    for (const TChartModuleCommand& c : Log()) {
        EXPECT_EQ(c.P, nullptr) << c.Cmd;
        EXPECT_EQ(c.B, 0) << c.Cmd;
    }
    EXPECT_EQ(Log()[2].A, 1); // FullData

    // Only the mini chart style starts with the blocks.
    auto* other = new TZQMiniChart(host.get());
    other->SetParent(host.get());
    other->SetChartStyle(csJonghapChart);
    other->Init();
    ASSERT_NE(other->ChartForm(), nullptr);
    // Init still makes the form for this style but sends it nothing; the blocks wait for
    // SendJHChartConfig, which leaves out 30005.
    EXPECT_TRUE(module.Log(other->ChartForm())->empty());
    other->SendJHChartConfig();
    std::vector<int> sent;
    for (const auto& c : *module.Log(other->ChartForm()))
        sent.push_back(c.Cmd);
    EXPECT_EQ(sent, (std::vector<int>{30001, 30002, 30012, 30041}));
}

TEST_F(MiniChart, WhileDesignedItPaintsAFrameAndStartsNoCommands)
{
    chart->SetDesigning(true);
    Render();
    // Two opposite corners are black and the inside keeps the host's white, so the frame is an
    // outline and not a filled box.
    EXPECT_EQ(At(0, 0), clBlack);
    EXPECT_EQ(At(chart->Width() - 1, chart->Height() - 1), clBlack);
    EXPECT_EQ(At(20, 20), clWhite);
    chart->Init();
    ASSERT_NE(chart->ChartForm(), nullptr);
    // A chart form exists at design time too, but it gets no commands.
    EXPECT_TRUE(Log().empty());
    // Every paint of the control asks the chart form to repaint. (The chart's view fills
    // the control and paints every pixel itself, so the control is painted only where the
    // view leaves it uncovered: the form is hidden for this paint.)
    chart->SetDesigning(false);
    chart->ChartForm()->SetVisible(false);
    Render();
    chart->ChartForm()->SetVisible(true);
    ASSERT_FALSE(Log().empty());
    EXPECT_EQ(Log()[0].Cmd, 30004);
    EXPECT_EQ(Log()[0].A, 0);
}

TEST_F(MiniChart, StreamedBlocksAreHandedOverAndAZeroScreenBlockGetsTheDefaults)
{
    TStreamBytes screen, func;
    // The screen block has 216 bytes and the function block below 240.
    screen.Raw(std::vector<uint8_t>(216, 0));
    std::vector<uint8_t> f(240, 0);
    // One set byte shows that the function block is handed over as read; the defaults apply to the
    // screen block.
    f[112] = 1;
    func.Raw(f);
    chart->ReadScreenConfig(screen.Rewound());
    chart->ReadFuncConfig(func.Rewound());
    // Comes after the block was read, because the date is written into an existing block. It is
    // found again at byte 40 below.
    chart->SetToday(20261222);
    chart->SetShowCrossLine(true);
    int fired = 0;
    // Counts calls with this chart as sender, so a wrong sender leaves the count at zero.
    chart->OnBasicConfig = [&](TObject* s) { fired += s == chart; };
    chart->Init();
    ASSERT_EQ(Commands().size(), 5u);
    const TChartModuleCommand& s = Log()[0];
    EXPECT_EQ(s.P, chart->ScreenConfig());
    ASSERT_EQ(s.Block.size(), 216u);
    // Reads the block as little-endian 32-bit words. Word 9, for example, lies at byte 36.
    auto word = [&](int i) { return LE::GetI32(s.Block.data() + 4 * i); };
    // Pairs of word number and expected value. Words 5 and 53 are listed to show that the defaults
    // leave them at zero.
    const std::pair<int, int32_t> defaults[] = {{0, 1}, {1, 10}, {2, 60}, {3, 20}, {4, 15}, {5, 0},
                                                {9, 0xFFFFFF}, {11, 0xC0C0C0}, {12, 0xC0C0C0},
                                                {13, 0xFFFFFF}, {14, 0xC0C0C0}, {21, 1}, {22, 1}, {53, 0}};
    for (auto [i, v] : defaults)
        EXPECT_EQ(word(i), v) << "word " << i;
    const TChartModuleCommand& fc = Log()[1];
    EXPECT_EQ(fc.P, chart->FuncConfig());
    ASSERT_EQ(fc.Block.size(), 240u);
    EXPECT_EQ(LE::GetI32(fc.Block.data() + 40), 20261222);
    EXPECT_EQ(fc.Block[112], 1);
    // Byte 184 follows SetShowCrossLine, and switching it off below changes the chart's block at
    // once, without another Init.
    EXPECT_EQ(fc.Block[184], 1);
    chart->SetShowCrossLine(false);
    EXPECT_EQ(chart->FuncConfig()[184], 0);

    chart->SendJHChartConfig();
    EXPECT_EQ(fired, 1);
    // Init sent five commands, so index 5 is the first one from SendJHChartConfig.
    EXPECT_EQ(Log()[5].P, chart->ScreenConfig());

    // A block that was set up keeps its words as read; a short one is zero-filled, a
    // long one cut, and either is read to its end.
    TStreamBytes custom;
    custom.Raw({7, 0, 0, 0, 9, 0, 0, 0});
    chart->ReadScreenConfig(custom.Rewound());
    EXPECT_EQ(LE::GetI32(chart->ScreenConfig()), 7);
    EXPECT_EQ(LE::GetI32(chart->ScreenConfig() + 4), 9);
    // Word 9 would be 0xFFFFFF in a defaulted block. It stays 0 here because the block's first
    // words were set.
    EXPECT_EQ(LE::GetI32(chart->ScreenConfig() + 36), 0);
    EXPECT_EQ(custom.s.Position(), custom.s.Size());
    TStreamBytes longer;
    std::vector<uint8_t> big(300, 0);
    big[215] = 5;
    big[216] = 6;
    longer.Raw(big);
    chart->ReadFuncConfig(longer.Rewound());
    EXPECT_EQ(chart->FuncConfig()[215], 5);
    // The stream stands at 300 although the block holds 240 bytes, so whatever follows in a form
    // file would be read from the right place.
    EXPECT_EQ(longer.s.Position(), 300);

    // Today goes into the block only once it was streamed in.
    TZQMiniChart fresh(nullptr);
    fresh.SetToday(20261222);
    EXPECT_EQ(fresh.FuncConfig(), nullptr);
    TStreamBytes empty;
    empty.Raw(std::vector<uint8_t>(240, 0));
    fresh.ReadFuncConfig(empty.Rewound());
    // Reading the block does not bring in a date set earlier; the bytes stay as they came from the
    // stream.
    EXPECT_EQ(LE::GetI32(fresh.FuncConfig() + 40), 0);
}

TEST_F(MiniChart, StreamedPropertiesRoundTripWithMoreThanFifteenConfigurations)
{
    TStreamBytes in;
    in.I32(20);
    for (int i = 0; i < 20; ++i)
        in.Text(MakeConfigToStr(Config(i + 1)));
    chart->ReadJipyoConfig2(in.Rewound());
    ASSERT_EQ(chart->JipyoConfigs().size(), 20u);
    // The number of panels is set first, then a ratio for each of them.
    chart->OwnConfig()->SetPanelCount(3);
    chart->OwnConfig()->SetPanelRatio(0, 0.5);
    chart->OwnConfig()->SetPanelRatio(1, 0.3);
    chart->OwnConfig()->SetPanelRatio(2, 0.2);
    // Filled with 1 to 216, which all differ and are never zero, so a lost, moved or cleared byte
    // is found.
    std::vector<uint8_t> block(216);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = uint8_t(i + 1);
    TStreamBytes screen;
    screen.Raw(block);
    chart->ReadScreenConfig(screen.Rewound());
    EXPECT_TRUE(chart->ConfigHasData());

    // Each property in a stream of its own, as the form file keeps them.
    using Step = std::function<void(TZQMiniChart&, TStream&)>;
// Builds the write and read step of one property from its name: PAIR(PanelCount) calls
// WritePanelCount and ReadPanelCount.
#define PAIR(X) {[](TZQMiniChart& c, TStream& s) { c.Write##X(s); }, [](TZQMiniChart& c, TStream& s) { c.Read##X(s); }}
    // The order matters for reading: the panel count has to be known before the ratios, as those
    // beyond the count are dropped.
    const std::pair<Step, Step> pairs[] = {PAIR(ScreenConfig), PAIR(FuncConfig), PAIR(PanelCount),
                                           PAIR(PanelRatio),   PAIR(JipyoNum),   PAIR(JipyoConfig2)};
#undef PAIR
    TZQMiniChart copy(nullptr);
    for (const auto& [write, read] : pairs) {
        TMemoryStream out;
        write(*chart, out);
        out.SetPosition(0);
        read(copy, out);
        // The reader must take exactly what the writer put out, neither leaving bytes nor asking
        // for more.
        EXPECT_EQ(out.Position(), out.Size());
    }
    EXPECT_EQ(std::memcmp(copy.ScreenConfig(), block.data(), 216), 0);
    ASSERT_NE(copy.FuncConfig(), nullptr); // written as zeros, read back as a block
    EXPECT_EQ(copy.OwnConfig()->GetPanelCount(), 3);
    EXPECT_EQ(copy.OwnConfig()->GetPanelRatio(1), 0.3);
    EXPECT_EQ(copy.OwnConfig()->GetPanelRatio(2), 0.2);
    EXPECT_EQ(copy.JipyoNum(), 20);
    ASSERT_EQ(copy.JipyoConfigs().size(), 20u);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(copy.JipyoConfigs()[size_t(i)].Kind, i + 1);
        EXPECT_EQ(copy.JipyoConfigs()[size_t(i)].Params[0], (i + 1) * 1.5);
    }

    // Ratios beyond the panel count read before have no panel; configurations read again
    // are appended; a text that is no configuration is left out.
    TStreamBytes ratios;
    // Four ratios for a chart that will have two panels: 0.1 and 0.2 are kept, and the others have
    // nowhere to go.
    ratios.I32(4).F64(0.1).F64(0.2).F64(0.3).F64(0.4);
    TZQMiniChart two(nullptr);
    TStreamBytes count;
    count.I32(2);
    two.ReadPanelCount(count.Rewound());
    two.ReadPanelRatio(ratios.Rewound());
    EXPECT_EQ(two.OwnConfig()->GetPanelCount(), 2);
    EXPECT_EQ(two.OwnConfig()->GetPanelRatio(1), 0.2);
    TStreamBytes more;
    more.I32(2).Text("not a configuration").Text(MakeConfigToStr(Config(99)));
    copy.ReadJipyoConfig2(more.Rewound());
    // The 20 configurations from before plus the one valid text of the two make 21.
    ASSERT_EQ(copy.JipyoConfigs().size(), 21u);
    EXPECT_EQ(copy.JipyoConfigs().back().Kind, 99);
}

TEST_F(MiniChart, FormFileRoundTripOfThePropertiesAndBlocks)
{
    host->SetName("ChartForm1");
    // The name goes into the form text, and the chart is found by it again after reading.
    chart->SetName("Chart1");
    chart->SetChartStyle(csJonghapChart);
    // Differs from the default of 90000, because a property at its default is not written.
    chart->SetJangStartTime(80000);
    chart->SetFullData(true);
    chart->SetToday(20200107);
    TStreamBytes in;
    in.I32(17);
    for (int i = 0; i < 17; ++i)
        in.Text(MakeConfigToStr(Config(i + 1)));
    chart->ReadJipyoConfig2(in.Rewound());
    chart->OwnConfig()->SetPanelCount(3);
    // Changes only the third ratio. The first must come back as the default 0.75, which shows that
    // ratios left alone are written too.
    chart->OwnConfig()->SetPanelRatio(2, 0.125);
    TStreamBytes screen;
    std::vector<uint8_t> block(216, 0);
    // The first and the last byte are set, so a block that is cut short or moved would be noticed.
    block[0] = 2;
    block[215] = 0xEE;
    screen.Raw(block);
    chart->ReadScreenConfig(screen.Rewound());

    std::string text = WriteFormText(host.get());
    for (const char* name : {"ChartStyle = csJonghapChart", "JangStartTime = 80000", "ScreenConfig = {",
                             "FuncConfig = {", "PanelCount = 3", "PanelRatio = (", "JipyoNum = 17",
                             "JipyoConfig2 = ("})
        EXPECT_NE(text.find(name), std::string::npos) << name << "\n" << text.substr(0, 2000);
    EXPECT_EQ(text.find("JangEndTime"), std::string::npos); // the default is not written

    TForm back(nullptr);
    // Components in the text are created inside this empty form, which also owns and frees them.
    ReadFormText(&back, text);
    auto* copy = dynamic_cast<TZQMiniChart*>(back.FindComponent("Chart1"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->ChartStyle(), csJonghapChart);
    EXPECT_EQ(copy->JangStartTime(), 80000);
    EXPECT_EQ(copy->JangEndTime(), 153000);
    EXPECT_TRUE(copy->FullData());
    EXPECT_EQ(copy->Today(), 20200107);
    ASSERT_NE(copy->ScreenConfig(), nullptr);
    EXPECT_EQ(std::memcmp(copy->ScreenConfig(), block.data(), 216), 0);
    ASSERT_NE(copy->FuncConfig(), nullptr);
    EXPECT_EQ(LE::GetI32(copy->FuncConfig() + 40), 0); // Today came before the block
    EXPECT_EQ(copy->OwnConfig()->GetPanelCount(), 3);
    EXPECT_EQ(copy->OwnConfig()->GetPanelRatio(0), 0.75);
    EXPECT_EQ(copy->OwnConfig()->GetPanelRatio(2), 0.125);
    EXPECT_EQ(copy->JipyoNum(), 17);
    ASSERT_EQ(copy->JipyoConfigs().size(), 17u);
    EXPECT_EQ(copy->JipyoConfigs()[16].Kind, 17);
    // Writing the copy again must give the same text, which catches properties not checked one by
    // one above.
    EXPECT_EQ(WriteFormText(&back), text);
}

TEST_F(MiniChart, DamagedStreamsRaiseTheReadErrorAndAllocateNothingHuge)
{
    using Reader = std::function<void(TZQMiniChart&, TStream&)>;
    struct Case {
        const char* name;
        Reader read;
        std::vector<int32_t> words;
    };
    // Small adapters, so that the table can hold different read methods under one type.
    auto count = [](TZQMiniChart& c, TStream& s) { c.ReadPanelCount(s); };
    auto ratios = [](TZQMiniChart& c, TStream& s) { c.ReadPanelRatio(s); };
    auto configs = [](TZQMiniChart& c, TStream& s) { c.ReadJipyoConfig2(s); };
    // Each entry is the whole stream as 32-bit words. Words {3, 0} promise three ratios, 24 bytes,
    // and deliver 4. The count 0x40000000 times 8 bytes is 2 to the 33rd, which wraps to 0 in
    // 32-bit arithmetic, so a size check done in 32 bits would let it through.
    const Case cases[] = {
        {"panel count missing", count, {}},
        {"ratios cut", ratios, {3, 0}},
        {"ratio count negative", ratios, {-1}},
        {"ratios of a huge count", ratios, {0x40000000}},
        {"configurations of a huge count", configs, {0x7FFFFFFF}},
        {"configuration text cut", configs, {1, 2416, 0x30303030}},
    };
    for (const Case& c : cases) {
        TStreamBytes s;
        for (int32_t w : c.words)
            s.I32(w);
        // A new chart for each case, so that nothing read by one can hide in the next.
        TZQMiniChart target(nullptr);
        EXPECT_THROW(c.read(target, s.Rewound()), EReadError) << c.name;
        EXPECT_TRUE(target.JipyoConfigs().empty()) << c.name;
    }
}

TEST_F(MiniChart, EveryMethodIsInertWithoutAChartForm)
{
    // Without Init there is no chart form to ask, and -1 stands for no answer.
    EXPECT_EQ(chart->SetData(30004, 0, 0, nullptr, nullptr), -1);
    EXPECT_EQ(chart->GetItemIndex(5), -1);
    EXPECT_EQ(chart->GetValToPix(100, 0), -1);
    EXPECT_EQ(chart->GetIndexXPos(0), -1);
    chart->AddStringData(1, "외국인", 3.5);
    // Adding to series 1 creates series 0 as well, so the number of series is one more than the
    // highest index used.
    EXPECT_EQ(chart->ChartData()->GetDataNum(), 2);
    chart->UpdateStringData(1, "외국인", 9.0, true);
    // Adding works on the chart's own data without a form, but updating does not: the value stays
    // 3.5 instead of 9.0.
    EXPECT_EQ(chart->GetIndexData(1, 0)->value1, 3.5);
    chart->UpdateLineData(1, 20261222, 90000, 1, 2, 3, 30);
    // The line update is ignored in the same way and the series keeps its one record.
    EXPECT_EQ(chart->ChartData()->GetDataList(1)->GetCount(), 1);
    chart->Draw();
    chart->RefreshConfig();
    chart->SetCandleCount(10);
    chart->Clear(); // the data still goes
    EXPECT_EQ(chart->ChartData()->GetDataNum(), 0);
    // With the series gone, a lookup gives null rather than reaching outside the list.
    EXPECT_EQ(chart->GetIndexData(0, 0), nullptr);
}

TEST_F(MiniChart, EachBrokenModuleGivesItsMessageAndNoCrash)
{
    TempDir empty;
    struct Case {
        std::string folder;
        const char* message;
    };
    // The module can fail at three stages: the file is missing, its entry point is missing, or the
    // call gives back no form. The last one has no message, which the null pointer stands for.
    const Case cases[] = {
        {empty.Path(), "ZQChartModule.so 파일을 찾을 수 없습니다."},
        {BinFolder() + "chart-variants/noentry", "차트 초기화 실패"},
        {BinFolder() + "chart-variants/noform", nullptr},
    };
    // Other charts may have forms open, so the checks compare with this count and not with zero.
    int formsBefore = module.Forms();
    for (const Case& c : cases) {
        // Made anew in each round, so the number of requests starts at zero for each case.
        TBoxes boxes;
        chart->SetModuleFolder(c.folder);
        chart->Init();
        EXPECT_EQ(chart->ChartForm(), nullptr) << c.folder;
        if (c.message) {
            ASSERT_EQ(TDialogService::Requests().size(), 1u) << c.folder;
            EXPECT_EQ(TDialogService::Requests()[0].Kind, "MessageBox");
            EXPECT_EQ(TDialogService::Requests()[0].Text, c.message);
            EXPECT_EQ(TDialogService::Requests()[0].Caption, "오류");
        } else {
            EXPECT_TRUE(TDialogService::Requests().empty());
        }
        // After a failed Init the chart has to behave as it did before any Init.
        EXPECT_EQ(chart->SetData(30004, 0, 0, nullptr, nullptr), -1);
        EXPECT_EQ(chart->GetIndexXPos(0), -1);
        chart->Draw();
    }
    EXPECT_EQ(module.Forms(), formsBefore);
    // The good build in the program folder still comes up afterwards.
    TBoxes boxes;
    // An empty folder name means the program's own folder, and the earlier failures must not keep
    // the chart from loading there.
    chart->SetModuleFolder("");
    chart->Init();
    EXPECT_NE(chart->ChartForm(), nullptr);
    EXPECT_TRUE(TDialogService::Requests().empty());
    EXPECT_EQ(module.Forms(), formsBefore + 1);
}

TEST_F(MiniChart, MethodsSendTheirCommandsAndReturnTheModulesReplies)
{
    chart->Init();
    // Drops what Init sent, so the table below can start at index 0.
    module.ClearLog(chart->ChartForm());
    TChartConfig mine;
    chart->SetChartStyle(csMiniJonghapChart);
    chart->SetChartConfig(&mine, 7);
    // The chart works on the caller's object itself; the address is the same.
    EXPECT_EQ(chart->CurrentConfig(), &mine);
    chart->Draw();
    chart->SetFullData(true);
    chart->Clear();
    chart->RefreshConfig();
    chart->SetCandleCount(40);
    // Sets the reply for a command number beforehand. The three different numbers show that each
    // method returns the answer to its own command.
    module.Script(chart->ChartForm(), 30075, 12);
    module.Script(chart->ChartForm(), 30076, 345);
    module.Script(chart->ChartForm(), 30077, -9);
    EXPECT_EQ(chart->GetItemIndex(100), 12);
    EXPECT_EQ(chart->GetValToPix(5000, 1), 345);
    EXPECT_EQ(chart->GetIndexXPos(3), -9);
    // SetData passes on a command number it does not know together with its four arguments, and
    // the unscripted reply is 0.
    EXPECT_EQ(chart->SetData(31234, 1, 2, &mine, chart), 0);
    struct Want {
        int cmd, a, b;
        void* p;
    };
    // The ten expected commands in call order. Draw accounts for two of them, the configuration
    // with 0 in place of the 7 and then a repaint. Clear sends the full-data setting as A.
    const Want want[] = {{30003, 7, csMiniJonghapChart, &mine}, {30003, 0, csMiniJonghapChart, &mine},
                         {30004, 0, 0, nullptr},   {30006, 1, 0, nullptr},  {30007, 0, 0, nullptr},
                         {30018, 40, 0, nullptr},  {30075, 100, 0, nullptr}, {30076, 5000, 1, nullptr},
                         {30077, 3, 0, nullptr},   {31234, 1, 2, &mine}};
    ASSERT_EQ(Log().size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        const TChartModuleCommand& c = Log()[i];
        EXPECT_EQ(c.Cmd, want[i].cmd) << i;
        EXPECT_EQ(c.A, want[i].a) << i;
        EXPECT_EQ(c.B, want[i].b) << i;
        EXPECT_EQ(c.P, want[i].p) << i;
    }
    EXPECT_EQ(Log().back().Q, chart);
    // The log also notes the panel ratios of the configuration as they were at the call: a new
    // TChartConfig starts with two panels at 0.75 and 0.25.
    EXPECT_EQ(Log()[0].Ratios, (std::vector<double>{0.75, 0.25}));
}

TEST_F(MiniChart, SeriesRecordsOfTheAddAndUpdateMethods)
{
    chart->Init();
    REALDATA rec;
    // The counter found here becomes PrevSeqNum when the series is added, so packets are compared
    // with the state the history was read in.
    rec.seqCounter = 41;
    TZQList bars;
    bars.Code = 10000010;
    bars.SubCode = 3;
    bars.PeriodKind = PERIOD_MINUTE;
    bars.PeriodSize = 5;
    bars.RealData = &rec;
    DAYDATA d;
    d.date = 20261222;
    d.close = 100;
    bars.Add(d);
    d.close = 99;
    bars.Add(d);
    chart->AddTimeData(2, &bars);
    // A null list is accepted and changes nothing: there are still three series afterwards.
    chart->AddTimeData(2, nullptr);
    ASSERT_EQ(chart->ChartData()->GetDataNum(), 3);
    TZQList* s = chart->ChartData()->GetDataList(2);
    EXPECT_EQ(s->GetCount(), 2);
    EXPECT_EQ(s->DayAt(1).close, 99);
    EXPECT_EQ(s->Code, 10000010);
    EXPECT_EQ(s->SubCode, 3);
    EXPECT_EQ(s->PeriodKind, PERIOD_MINUTE);
    EXPECT_EQ(s->PeriodSize, 5);
    // The bars are copied into the chart's own list, but the record is shared by address.
    EXPECT_EQ(s->RealData, &rec);
    EXPECT_EQ(chart->FoldState().PrevSeqNum, 41);
    EXPECT_EQ(chart->FoldState().PrevRepeatMark, 1);
    EXPECT_EQ(chart->FoldState().RepeatMark, 1);
    EXPECT_EQ(chart->ChartData()->GetDataList(0)->GetCount(), 0);

    chart->AddStringData(3, "기관", 1.0);
    chart->AddStringData(3, "기관", 2.0);
    // Too long for its field. In code page 949 each syllable takes two bytes and each space one,
    // so the first three words with their spaces take 4 + 1 + 2 + 1 + 6 + 1 = 15 bytes, and the
    // text ends there.
    chart->AddStringData(3, "아주 긴 이름의 투자자 구분", 3.0);
    chart->UpdateStringData(3, "기관", 7.0, true);
    EXPECT_EQ(chart->GetIndexData(3, 0)->value1, 7.0);
    EXPECT_EQ(chart->GetIndexData(3, 1)->value1, 2.0); // only the first of the same text
    // The last argument of the update was true, which asks for a repaint.
    EXPECT_EQ(Last().Cmd, 30004);
    // Texts keep at most 15 bytes in the record, cut at a character boundary.
    EXPECT_EQ(FromCp949(RawField(chart->GetIndexData(3, 2)->adjustText, 16)), "아주 긴 이름의 ");
    chart->UpdateStringData(3, 1, 8.0, false);
    // The series has three records, so index 9 is ignored and no record is made for it.
    chart->UpdateStringData(3, 9, 8.0, false);
    EXPECT_EQ(chart->GetIndexData(3, 1)->value1, 8.0);
    EXPECT_EQ(chart->GetIndexData(3, 9), nullptr);
    EXPECT_EQ(chart->GetIndexData(8, 0), nullptr);

    chart->AddThreePointTriangleData(4, 1.5, 2.5);
    chart->AddLineData(5, 20261222, 93000, 1, 2, 3);
    EXPECT_EQ(chart->GetIndexData(4, 0)->value2, 2.5);
    const DAYDATA* line = chart->GetIndexData(5, 0);
    EXPECT_EQ(line->time, 93000);
    EXPECT_EQ(line->value3, 3);
    // The third value is stored twice, as value3 and as the volume.
    EXPECT_EQ(line->volume, 3);

    // Line folding: time 0 does nothing; a minute series inserts per bucket.
    TZQList* lines = chart->ChartData()->GetDataList(5);
    // Line records added by hand carry no period, so the series is told here to fold by the
    // minute.
    lines->PeriodKind = PERIOD_MINUTE;
    chart->SetToday(20261222);
    module.ClearLog(chart->ChartForm());
    chart->UpdateLineData(5, 20261222, 0, 9, 9, 9, 30);
    EXPECT_TRUE(Log().empty());
    chart->UpdateLineData(5, 20261222, 93130, 4, 5, 6, 30);
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_EQ(Last().A, FOLD_NEW_BAR);
    EXPECT_EQ(lines->GetCount(), 2);
    // 09:31:30 falls into the minute that starts at 09:31:00. The last record was 09:30:00, so a
    // new one is put in front and the older one moves to index 1.
    EXPECT_EQ(lines->DayAt(0).time, 93100);
}

TEST_F(MiniChart, EveryCallbackReachesItsEvent)
{
    chart->Init();
    std::vector<std::string> got;
    // Makes a handler that notes its name and position, with a question mark added when the sender
    // is not this chart. The name is copied into the handler, while the list is shared.
    auto xy = [&](const char* name) {
        return [&got, name, this](TObject* s, int x, int y) {
            got.push_back(std::string(name) + (s == chart ? "" : "?") + " " + std::to_string(x) + "," +
                          std::to_string(y));
        };
    };
    TCanvas* painted = nullptr;
    TChartConfig* saved = nullptr;
    chart->OnChangeTimeUnit = xy("time-unit");
    chart->OnMouseDown = xy("down");
    chart->OnMouseMove = xy("move");
    chart->OnMouseUp = xy("up");
    chart->OnChartDblClick = [&](TObject* s) { got.push_back(s == chart ? "dblclick" : "dblclick?"); };
    chart->OnChartClick = [&](TObject*) { got.push_back("click"); };
    chart->OnChartPaint = [&](TCanvas* c, int scroll) {
        painted = c;
        got.push_back("paint " + std::to_string(scroll));
    };
    chart->OnSetData = [&](int a, int b, void* p, void* q) {
        got.push_back("set-data " + std::to_string(a) + "," + std::to_string(b) + (p == chart ? " p" : "") +
                      (q == &got ? " q" : ""));
    };
    chart->OnSaveChartConfig = [&](TChartConfig* c) { saved = c; };

    TForm* f = chart->ChartForm();
    TChartConfig cfg;
    // Serves just to provide a real canvas whose address can be recognised in the paint event.
    TBitmap canvasOwner(4, 4);
    // One row for each callback number. A null text means that nothing may be noted: 30014 reaches
    // the save handler, which keeps its argument elsewhere, and the last two numbers raise none of
    // the events set above.
    const struct {
        int cmd, a, b;
        void* p;
        void* q;
        const char* expect;
    } fired[] = {{30009, 5, 6, nullptr, nullptr, "time-unit 5,6"},
                 {30010, 7, 0, canvasOwner.Canvas(), nullptr, "paint 7"},
                 {30011, 1, 2, chart, &got, "set-data 1,2 p q"},
                 {30060, 0, 0, nullptr, nullptr, "dblclick"},
                 {30061, 10, 11, nullptr, nullptr, "down 10,11"},
                 {30062, 12, 13, nullptr, nullptr, "move 12,13"},
                 {30063, 14, 15, nullptr, nullptr, "up 14,15"},
                 {30014, 0, 0, &cfg, nullptr, nullptr},
                 {30008, 1, 1, nullptr, nullptr, nullptr},
                 {30004, 1, 1, nullptr, nullptr, nullptr}};
    for (const auto& c : fired) {
        got.clear();
        // The callback returns 1 for numbers without an event as well.
        EXPECT_EQ(module.Fire(f, c.cmd, c.a, c.b, c.p, c.q), 1) << c.cmd;
        if (c.expect)
            EXPECT_EQ(got, std::vector<std::string>{c.expect}) << c.cmd;
        else
            EXPECT_TRUE(got.empty()) << c.cmd;
    }
    EXPECT_EQ(painted, canvasOwner.Canvas());
    EXPECT_EQ(saved, &cfg);

    // The chart form's own input and painting come the same way.
    Render();
    // The Render before this raised paint events that would upset the fixed positions checked
    // below.
    got.clear();
    painted = nullptr;
    SimulateMouse(View(), smMove, mbLeft, {50, 60});
    SimulateClick(View(), {60, 70});
    SimulateMouse(View(), smDouble, mbLeft, {60, 70});
    SimulateMouse(View(), smUp, mbLeft, {60, 70});
    // Six pixels above the lower edge is inside the time axis, where a click asks for another time
    // unit.
    int timeAxisY = View()->ClientHeight() - 6;
    SimulateClick(View(), {80, timeAxisY});
    ASSERT_GE(got.size(), 6u);
    EXPECT_EQ(got[0], "move 50,60");
    EXPECT_EQ(got[1], "down 60,70");
    EXPECT_EQ(got[2], "up 60,70");
    // Searched for and not indexed, because other events may come in between.
    EXPECT_NE(std::find(got.begin(), got.end(), "dblclick"), got.end());
    EXPECT_NE(std::find(got.begin(), got.end(), "time-unit 80," + std::to_string(timeAxisY)), got.end());
    // Pressing and releasing the button in the chart is reported as down and up, not as
    // OnChartClick.
    EXPECT_EQ(std::find(got.begin(), got.end(), "click"), got.end());
    Render();
    EXPECT_NE(painted, nullptr);

    // Dragging the boundary between the panels hands the changed configuration back.
    chart->SetChartConfig(chart->OwnConfig(), 0);
    saved = nullptr;
    // The price panel takes three quarters of the plot below the 16-pixel title, above
    // the 18-pixel time axis, with a 4-pixel gap before the volume panel.
    int y = 16 + int((View()->ClientHeight() - 34 - 4) * 0.75) + 2;
    // In a view 300 pixels high, y is 16 + 196 + 2 = 214, the middle of the gap between the
    // panels. The release 40 pixels higher makes the price panel smaller.
    SimulateMouse(View(), smDown, mbLeft, {100, y});
    SimulateMouse(View(), smUp, mbLeft, {100, y - 40});
    ASSERT_EQ(saved, chart->OwnConfig());
    EXPECT_LT(chart->OwnConfig()->GetPanelRatio(0), 0.75);
    // What one panel loses the other gains, so the ratios still add up to 1. The tolerance allows
    // for the division by the plot height.
    EXPECT_NEAR(chart->OwnConfig()->GetPanelRatio(0) + chart->OwnConfig()->GetPanelRatio(1), 1.0, 1e-9);

    got.clear();
    SimulateWheel(View(), 120, {100, 100});
    ASSERT_FALSE(got.empty());
    // A prefix test: rfind with position 0 finds the text at the start or not at all.
    EXPECT_EQ(got.back().rfind("set-data", 0), 0u);
}

TEST_F(MiniChart, AHandlerMayFreeTheChartAndTheFormAndModuleGoWithIt)
{
    // The fixture's own handle keeps the module loaded, so its forms can still be counted after
    // the chart is deleted.
    int before = module.Forms();
    chart->Init();
    EXPECT_EQ(module.Forms(), before + 1);
    // The chart is deleted inside its own event. Code that raised the event must not touch the
    // chart after the handler returns. Setting the pointer to null keeps the fixture from using
    // it.
    chart->OnMouseUp = [this](TObject*, int, int) {
        delete chart;
        chart = nullptr;
    };
    Render();
    SimulateClick(View(), {40, 40});
    EXPECT_EQ(chart, nullptr);
    EXPECT_EQ(module.Forms(), before);
    // Events still waiting for the deleted chart are handled now, and they must not reach it.
    ProcessGuiEvents();

    auto* second = new TZQMiniChart(host.get());
    second->SetParent(host.get());
    second->Init();
    EXPECT_EQ(module.Forms(), before + 1);
    // The same clean-up must follow from a deletion outside any event.
    delete second;
    EXPECT_EQ(module.Forms(), before);
}

// ---------------------------------------------------------------- charts from the servers

const char* const kQuery = R"(
[query]
host = 127.0.0.1
trade_date = 20200106
max_rows = 500
)";

// The code requested from the query server and written into the packets, so that trades and
// history belong together.
constexpr int32_t kCode = 10000010;

// A market trade with ten book levels (TR 11100), as the exchange feed sends it.
std::vector<uint8_t> MarketTrade(int date, int time, int phase, int price, int volume, int cum, int seq)
{
    // Starts as zeros, so fields not set below have a defined value. A cut copy of this packet is
    // used later to test the length check.
    std::vector<uint8_t> p(279, 0);
    ZQCommon::PutTRFrame(p.data(), p.size(), 11100, kCode);
    uint8_t* b = p.data();
    LE::PutI32(b + 176, date);
    LE::PutI32(b + 180, time);
    LE::PutI16(b + 184, int16_t(phase));
    b[188] = '2';
    LE::PutI32(b + 192, price);
    LE::PutI32(b + 196, 1000);
    // The day's high is at least 1030 whatever the trade price, and the low at most 990. A bar
    // that takes over the day's values can thus be told from one built from its own trades.
    LE::PutI32(b + 200, std::max(price, 1030));
    LE::PutI32(b + 204, std::min(price, 990));
    LE::PutI32(b + 208, cum);
    LE::PutI32(b + 268, seq);
    LE::PutI32(b + 272, volume);
    // Each level takes 16 bytes from offset 16: two prices, then two quantities. Ten levels end at
    // 176, where the date begins. The numbers change with the level, so a swapped level or side is
    // seen.
    for (int i = 0; i < 10; ++i) {
        LE::PutI32(b + 16 + 16 * i, 1000 + i);
        LE::PutI32(b + 20 + 16 * i, 990 - i);
        LE::PutI32(b + 24 + 16 * i, 100 + i);
        LE::PutI32(b + 28 + 16 * i, 200 + i);
    }
    return p;
}

// The stock exchange's own layout (packet kind 16): prices in hundredths.
std::vector<uint8_t> StockQuote(int date, int time, int phase, int price)
{
    // Much shorter than the market packet and with its fields at other places, so the kind passed
    // along with it has to match.
    std::vector<uint8_t> p(71, 0);
    ZQCommon::PutTRFrame(p.data(), p.size(), 11110, kCode);
    LE::PutI32(p.data() + 16, date);
    LE::PutI32(p.data() + 20, time);
    LE::PutI16(p.data() + 24, int16_t(phase));
    LE::PutI32(p.data() + 28, price * 100);
    return p;
}

// Which fold results repaint, by the function block's order-book rule and the style;
// the order book fills only for the combined chart under that rule.
TEST_F(MiniChart, RepaintRuleFollowsTheOrderBookByteAndTheStyle)
{
    // The first two fields are the setting; the others say which of three packets repaints the
    // chart and whether the order book is filled.
    struct Case {
        bool bookRule;
        TChartStyle style;
        bool sent102, sent104, sent101, book;
    };
    const Case cases[] = {
        {false, csMiniChart, false, false, true, false},
        {true, csMiniChart, false, true, true, false},
        {true, csJonghapChart, true, true, true, true},
        {false, csJonghapChart, false, false, true, false},
    };
    for (const Case& c : cases) {
        // A new chart for each case, because the fold state of an earlier one would change the
        // results.
        auto* ch = new TZQMiniChart(host.get());
        ch->SetParent(host.get());
        ch->SetChartStyle(c.style);
        TStreamBytes func;
        std::vector<uint8_t> block(240, 0);
        // Byte 112 of the function block turns the order-book rule on.
        block[112] = c.bookRule;
        func.Raw(block);
        ch->ReadFuncConfig(func.Rewound());
        ch->SetToday(20200107);
        ch->Init();
        ASSERT_NE(ch->ChartForm(), nullptr);
        REALDATA rec;
        rec.firstPacket = 1;
        TZQList bars;
        bars.Code = kCode;
        bars.PeriodKind = PERIOD_MINUTE;
        bars.RealData = &rec;
        DAYDATA d;
        // The history ends on the day before the packets, at 15:30.
        d.date = 20200106;
        d.time = 153000;
        bars.Add(d);
        ch->AddTimeData(0, &bars);
        // Stays valid while commands are added, so the size can be read before and after each
        // packet.
        const auto& log = *module.Log(ch->ChartForm());
        // Tells whether a packet caused a repaint, and checks the fold result whenever it did.
        auto sent = [&](const std::vector<uint8_t>& p, int kind, int result) {
            size_t before = log.size();
            ch->UpdateCandleData(0, p.data(), int(p.size()), kind);
            if (log.size() == before)
                return false;
            EXPECT_EQ(log.back().A, result);
            return true;
        };
        std::string name = std::to_string(c.bookRule) + "/" + std::to_string(c.style);
        // The packets go in this order in each case: a trade without volume, a closing quote, then
        // a further trade. The last has no volume either but folds as FOLD_UPDATED, which repaints
        // under each setting.
        EXPECT_EQ(sent(MarketTrade(20200107, 90005, 30, 1000, 0, 0, 1), PACKET_MARKET_A, FOLD_NO_VOLUME), c.sent102)
            << name;
        EXPECT_EQ(sent(StockQuote(20200107, 153500, 40, 1040), PACKET_STOCK, FOLD_CLOSING_QUOTE), c.sent104) << name;
        EXPECT_EQ(sent(MarketTrade(20200107, 90010, 30, 1010, 0, 0, 2), PACKET_MARKET_A, FOLD_UPDATED), c.sent101)
            << name;
        // Two numbers for each level, price then quantity: one side from index 0, the other from
        // index 20. The tenth price of the first side is at 2 * 9 = 18 and must be 1009.
        const double* book = ch->OrderBook();
        if (c.book) {
            EXPECT_EQ(book[0], 1000) << name;
            EXPECT_EQ(book[1], 100) << name;
            EXPECT_EQ(book[2 * 9], 1009) << name;
            EXPECT_EQ(book[20], 990) << name;
            EXPECT_EQ(book[21], 200) << name;
        } else {
            EXPECT_EQ(book[0], 0) << name;
        }
        // Deleted while rec still exists, as the series holds its address.
        delete ch;
    }
}

class ServerChart : public MiniChart {
protected:
    void Load(int term, int count)
    {
        live = std::make_unique<chartfeed::TLiveChart>(chart, kCode, term, 1, count);
        ASSERT_TRUE(live->LoadHistory("127.0.0.1", "127.0.0.1", server.Port("query"))) << server.Log();
        // Kept for the tests to look at; the chart data owns the list.
        series = chart->ChartData()->GetDataList(0);
        ASSERT_NE(series, nullptr);
        ASSERT_EQ(series->GetCount(), count);
    }
    // Folds one packet; the fold result of the repaint it caused, or -1 for none.
    int Fold(const std::vector<uint8_t>& p, int kind)
    {
        // A repaint is recognised by the log having grown. Its A is the fold result, its B the
        // packet kind and its P the order book.
        size_t before = Log().size();
        chart->UpdateCandleData(0, p.data(), int(p.size()), kind);
        if (Log().size() == before)
            return -1;
        EXPECT_EQ(Last().Cmd, 30004);
        EXPECT_EQ(Last().B, kind);
        EXPECT_EQ(Last().P, chart->OrderBook());
        return Last().A;
    }

    testpeers::StandInServer server{kQuery};
    // Declared after the server and therefore destroyed before it.
    std::unique_ptr<chartfeed::TLiveChart> live;
    TZQList* series = nullptr;
};

TEST_F(ServerChart, DailyChartFollowsTheFeedWhereTheModuleSaysItDrewIt)
{
    // The form must be there before loading, because the draw at the end of the load is checked in
    // the log.
    chart->Init();
    Load(chartfeed::TermDay, 120);
    EXPECT_EQ(series->DayAt(0).date, 20200106);
    // The newest bar has index 0 and dates fall with rising index.
    EXPECT_GT(series->DayAt(0).date, series->DayAt(1).date);
    EXPECT_EQ(series->PeriodKind, PERIOD_DAY);
    EXPECT_EQ(Log()[Log().size() - 2].Cmd, 30003); // Draw: the configuration, then a repaint
    EXPECT_EQ(Last().Cmd, 30004);

    // The feed's trades are today's: the first opens a bar, the rest follow it.
    standin::MarketFeed feed(5);
    double lastPrice = series->DayAt(0).close;
    for (int i = 0; i < 12; ++i) {
        std::vector<uint8_t> p = feed.Packet(standin::MarketFeed::kStockTR, kCode, 0);
        const standin::MarketFeed::Quote& q = feed.QuoteOf(kCode);
        // The first trade is from a later day than the history and opens a bar. After that, a
        // trade at the price of the one before gives FOLD_SAME_PRICE and a different price gives
        // FOLD_UPDATED.
        int expect = i == 0 ? FOLD_NEW_BAR : q.last == lastPrice ? FOLD_SAME_PRICE : FOLD_UPDATED;
        EXPECT_EQ(Fold(p, PACKET_MARKET_A), expect) << i;
        lastPrice = q.last;
        // 120 bars of history and one for today; later trades must not add another.
        ASSERT_EQ(series->GetCount(), 121);
        EXPECT_EQ(series->DayAt(0).date, standin::TodayYmd());
        EXPECT_EQ(series->DayAt(0).close, q.last);
        EXPECT_EQ(series->DayAt(0).high, q.high);
        EXPECT_EQ(series->DayAt(0).volume, q.volume);
        // The fold also writes the price into the record that the series shares with the live
        // chart.
        EXPECT_EQ(live->Record().lastPrice, q.last);
    }
    EXPECT_EQ(chart->LastPhaseCode(), 30); // the feed trades in the regular session

    // Where the module drew the newest bar, its candle, volume and price tag are there.
    Render();
    int x = chart->GetIndexXPos(0);
    const DAYDATA& newest = series->DayAt(0);
    ASSERT_GT(x, 0);
    // Red for a close at or above the open, blue below it.
    TColor color = newest.close >= newest.open ? clRed : clBlue;
    int yClose = chart->GetValToPix(int(newest.close), 0);
    EXPECT_EQ(At(x, yClose), color);
    // Looks for the largest volume among the 60 newest bars, whose column is high enough to be
    // sampled in its middle.
    int loud = 0;
    for (int i = 1; i < 60; ++i)
        if (series->DayAt(i).volume > series->DayAt(loud).volume)
            loud = i;
    const DAYDATA& big = series->DayAt(loud);
    // Halfway between the top of the column and the zero line of the second panel.
    int yVolume = (chart->GetValToPix(int(big.volume), 1) + chart->GetValToPix(0, 1)) / 2;
    EXPECT_EQ(At(chart->GetIndexXPos(loud), yVolume), big.close >= big.open ? clRed : clBlue);
    // The price axis is drawn 64 pixels from the right edge.
    int axis = chart->Width() - 64;
    EXPECT_EQ(At(axis, (yClose + chart->GetValToPix(0, 1)) / 2 - 20), clBlack);
    // Two pixels right of the axis at the height of the close lies the price tag, which has the
    // colour of the candle.
    EXPECT_EQ(At(axis + 2, yClose), color);
    // GetItemIndex undoes GetIndexXPos: the x of bar 0 gives 0 again.
    EXPECT_EQ(chart->GetItemIndex(x), 0);
    // There are 121 bars, so index 200 has no position.
    EXPECT_EQ(chart->GetIndexXPos(200), -1);

}

TEST_F(ServerChart, MinuteChartFoldsBarByBarAsTheFoldResultsSay)
{
    // Today is the day after the history, so the packets below open the first bars of a new day.
    chart->SetToday(20200107);
    chart->Init();
    Load(chartfeed::TermMinute, 60);
    EXPECT_EQ(series->DayAt(0).time, 153000);
    EXPECT_EQ(series->PeriodKind, PERIOD_MINUTE);
    const int day = 20200107;
    // What to send, then the repaint result (-1 for none), the number of bars, and the newest
    // bar's time, close and volume. A close of 0 skips the last two checks.
    struct Step {
        std::vector<uint8_t> packet;
        int kind, result, bars, time;
        double close, volume;
    };
    // The steps build on each other and cannot be reordered. Volume adds up within a minute: 5 + 3
    // = 8 in the 09:00 bar, and 2 + 4 = 6 in the 09:01 bar.
    const Step steps[] = {
        // The day's first packet is a trade without volume: dropped, nothing repainted.
        {MarketTrade(day, 90005, 30, 1000, 0, 0, 1), PACKET_MARKET_A, -1, 60, 153000, 0, 0},
        {MarketTrade(day, 90010, 30, 1010, 5, 5, 2), PACKET_MARKET_A, FOLD_NEW_BAR, 61, 90000, 1010, 5},
        // Same minute, the session's first: the bar takes the day's open, high and low.
        {MarketTrade(day, 90040, 30, 1020, 3, 8, 3), PACKET_MARKET_A, FOLD_UPDATED, 61, 90000, 1020, 8},
        {MarketTrade(day, 90105, 30, 1015, 2, 10, 4), PACKET_MARKET_A, FOLD_NEW_BAR, 62, 90100, 1015, 2},
        {MarketTrade(day, 90130, 30, 1015, 4, 14, 5), PACKET_MARKET_A, FOLD_SAME_PRICE, 62, 90100, 1015, 6},
        // Later trades without volume are ignored, though the chart still repaints.
        {MarketTrade(day, 90140, 30, 1030, 0, 14, 6), PACKET_MARKET_A, FOLD_UPDATED, 62, 90100, 1015, 6},
        // A closing quote of the exchange's own layout is dropped.
        {StockQuote(day, 153500, 40, 1040), PACKET_STOCK, -1, 62, 90100, 1015, 6},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        const Step& s = steps[i];
        EXPECT_EQ(Fold(s.packet, s.kind), s.result) << i;
        ASSERT_EQ(series->GetCount(), s.bars) << i;
        EXPECT_EQ(series->DayAt(0).time, s.time) << i;
        if (s.close) {
            EXPECT_EQ(series->DayAt(0).close, s.close) << i;
            EXPECT_EQ(series->DayAt(0).volume, s.volume) << i;
        }
    }
    EXPECT_EQ(series->DayAt(1).high, 1030); // the day's high from the session's first bucket
    // The dropped closing quote still moved the time of the last packet to 15:35:00.
    EXPECT_EQ(chart->LastPacketTime(), 153500);
    // A cut packet changes nothing.
    std::vector<uint8_t> cut = MarketTrade(day, 90200, 30, 1050, 5, 20, 7);
    // 200 of the 279 bytes are passed. The data stays as it was, but the chart repaints with
    // FOLD_UPDATED all the same.
    EXPECT_EQ(Fold(std::vector<uint8_t>(cut.begin(), cut.begin() + 200), PACKET_MARKET_A), FOLD_UPDATED);
    EXPECT_EQ(series->GetCount(), 62);
    EXPECT_EQ(series->DayAt(0).close, 1015);
}

TEST_F(ServerChart, FuturesSessionRunsAQuarterHourLongerUnlessTheModuleSaysNot)
{
    chart->SetToday(20200106);
    chart->Init();
    Load(chartfeed::TermMinute, 10);
    // Changes the code after loading, so the same bars are now treated as a futures series with
    // its longer session.
    series->Code = 40000001;
    // A trade at 15:45:30 in phase 3 buckets only while the session runs to 15:45:59.
    auto late = [&](int seq) { return MarketTrade(20200106, 154530, 3, 1000, 1, 1, seq); };
    EXPECT_EQ(Fold(late(1), PACKET_MARKET_A), FOLD_NEW_BAR);
    // 15:45:30 opened the bar of the minute starting 15:45:00, a quarter of an hour after the
    // usual end at 15:30.
    EXPECT_EQ(series->DayAt(0).time, 154500);

    TStreamBytes func;
    std::vector<uint8_t> block(240, 0);
    // Byte 154 of the function block switches the extra quarter hour off.
    block[154] = 1;
    func.Raw(block);
    chart->ReadFuncConfig(func.Rewound());
    int before = series->GetCount();
    EXPECT_EQ(Fold(MarketTrade(20200106, 154630, 3, 1001, 1, 2, 2), PACKET_MARKET_A), FOLD_UPDATED);
    // The trade at 15:46:30 opens no bar, although the chart is still told to repaint.
    EXPECT_EQ(series->GetCount(), before);
}

} // namespace

namespace {

// Configures login, feed and query services on this machine. Trades come every 20 milliseconds, so
// ten are there quickly, and the row limit of 500 is well above the 120 bars asked for.
const char* const kServers = R"(
[login]
host = 127.0.0.1
site = 100
real_host = 127.0.0.1
real_port = brevand
query_host1 = 127.0.0.1
query_host2 = 127.0.0.1
query_port = query
[brevand]
host = 127.0.0.1
userd_port = userd
heartbeat_ms = 1000
feed_ms = 20
[userd]
host = 127.0.0.1
[query]
host = 127.0.0.1
max_rows = 500
[account dev]
password = dev-2026
level = 9
)";

// The whole way a chart screen goes: login, the history from the query server, then the
// feed over the real-time link, bar after bar, and the picture of it.
TEST_F(MiniChart, LiveChartFromTheServersAndItsScreenshot)
{
    testpeers::StandInServer server(kServers);
    TZQLoginCom login;
    login.SetHost("127.0.0.1");
    login.SetPort(server.Port("login"));
    login.SetSite(100);
    ASSERT_EQ(login.Login("dev", "dev-2026", false, 0), LOGIN_OK) << server.Log();
    // Refers to data held by the login object, which has to live as long as the reference is used.
    const ZQCommon::CLIENT_INFO_CLIENT& info = *login.ClientInfo;
    // Set before the feed starts, since folding depends on the trade date.
    chart->SetToday(info.TradeDate());
    chart->Init();
    chartfeed::TLiveChart live(chart, kCode, chartfeed::TermDay, 1, 120);
    ASSERT_TRUE(live.LoadHistory(info.QueryHost1(), info.QueryHost2(), info.QueryPort())) << server.Log();
    TZQList* series = chart->ChartData()->GetDataList(0);
    ASSERT_EQ(series->GetCount(), 120);
    // Noted before the feed starts, because the first trade may put a newer bar at index 0.
    int firstDate = series->DayAt(0).date;

    std::vector<int> results;
    // Runs for each packet and notes the fold result of the repaint just sent, or -1 when the last
    // command was not a repaint.
    live.OnPacket = [&] { results.push_back(Last().Cmd == 30004 ? Last().A : -1); };
    live.Follow(info);
    // Handles events until ten trades have come, for at most 10 seconds.
    ASSERT_TRUE(PumpUntil([&] { return live.Packets() >= 10; }, 10000)) << server.Log();
    // Stops the feed first, so that bars and results no longer change while they are compared.
    live.Stop();
    // Every trade repainted the chart; the bar of the trade date was opened once, if it
    // was not the history's last already, and then followed.
    int newBars = int(std::count(results.begin(), results.end(), int(FOLD_NEW_BAR)));
    EXPECT_EQ(newBars, firstDate == standin::TodayYmd() ? 0 : 1);
    EXPECT_EQ(series->GetCount(), 120 + newBars);
    EXPECT_EQ(std::count(results.begin(), results.end(), -1), 0);
    // The newest bar and the shared record must agree on the price of the last trade.
    EXPECT_EQ(series->DayAt(0).close, live.Record().lastPrice);
    EXPECT_EQ(series->DayAt(0).date, standin::TodayYmd());

    Render();
    int x = chart->GetIndexXPos(0);
    int y = chart->GetValToPix(int(series->DayAt(0).close), 0);
    // Samples the picture where the module says the newest close was drawn, so the check does not
    // depend on the layout.
    EXPECT_EQ(At(x, y), series->DayAt(0).close >= series->DayAt(0).open ? clRed : clBlue);
    const std::filesystem::path dir = ScreenshotFolder();
    // Saves the picture just checked, so it can also be looked at by eye.
    shot.SaveToFile((dir / "minichart.png").string());
    EXPECT_TRUE(std::filesystem::exists(dir / "minichart.png"));
}

} // namespace
