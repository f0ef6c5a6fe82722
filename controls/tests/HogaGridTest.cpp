#include "Fixture.h"

#include "controls/Zqhogagrid.h"

#include <cstring>
#include <map>
#include <tuple>

namespace {

using K = std::pair<int, int>;

// Ten levels: level i sells at 1000 + 10(i+1) and buys at 1000 - 10i; volumes 100(i+1)
// on the sell side and 50(i+1) on the buy side.
std::vector<_com_sise_hoga> Levels()
{
    std::vector<_com_sise_hoga> v(10);
    for (int i = 0; i < 10; ++i)
        v[size_t(i)] = {{1000 - 10 * i, 1000 + 10 * (i + 1), 50 * (i + 1), 100 * (i + 1), 7, 8}};
    return v;
}

class HogaGrid : public FormFixture {
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        form->SetBounds(0, 0, 260, 260);
        grid = new TZQHogaGrid(form.get());
        grid->SetParent(form.get());
        grid->SetLeft(10);
        grid->SetTop(10);
        // Side 0 (value 2, 4, 6) is the sell side: nearest level at the bottom of the block.
        grid->OnSetHogaPosition = [this](TObject*, int i, HOGA_STRUCT* h) {
            if (i < 0)
                return;
            int n = grid->HogaNum();
            h->side[0].field[0].column = 1;
            h->side[0].field[0].row = n - i;
            h->side[0].field[1].column = 0;
            h->side[0].field[1].row = n - i;
            h->side[1].field[0].column = 1;
            h->side[1].field[0].row = n + 1 + i;
            h->side[1].field[1].column = 2;
            h->side[1].field[1].row = n + 1 + i;
        };
        grid->OnSetCellDraw = [this](TObject*, TCanvas* c, int col, int row, std::string& text) {
            drawn[{col, row}] = {text, c->Font()->Color(), c->Font()->Style().Contains(fsBold)};
        };
        for (const char* name : {"잔량", "호가", "잔량"})
            grid->Columns()->Add()->SetHeaderName(name);
        grid->Columns()->Items(1)->SetColType(ctCurrent);
    }
    void Feed(int current = 0)
    {
        auto v = Levels();
        grid->SetJongmokSiseData(current, v.data());
    }
    struct Drawn {
        std::string text;
        TColor color;
        bool bold;
    };
    // Every text the grid draws, by cell.
    std::map<std::pair<int, int>, Drawn>& Draw()
    {
        drawn.clear();
        Render();
        return drawn;
    }
    TZQHogaGrid* grid = nullptr;
    std::map<std::pair<int, int>, Drawn> drawn;
};

} // namespace

TEST_F(HogaGrid, GeometryFollowsTheColumns)
{
    EXPECT_EQ(grid->Width(), 184);
    EXPECT_EQ(grid->Height(), 205);
    EXPECT_EQ(grid->RowCount(), 12);
    // Columns every 61 pixels from x 1, rows every 17 from y 1; right and bottom inclusive.
    EXPECT_EQ(grid->GetCellRect(1, 2), Rect(62, 35, 121, 51));
    struct Case {
        int cols;
        int sellPrice, sellVol, buyPrice, buyVol;
        TRect medo, mesu;
    };
    for (Case k : {Case{3, 1, 0, 1, 2, Rect(0, 1, 1, 5), Rect(1, 6, 2, 10)},
                   Case{4, 1, 0, 2, 3, Rect(0, 1, 1, 5), Rect(2, 6, 3, 10)}}) {
        while (grid->Columns()->Count() < k.cols)
            grid->Columns()->Add();
        SCOPED_TRACE(k.cols);
        EXPECT_EQ(grid->Width(), k.cols + 1 + 60 * k.cols);
        for (int row = 1; row <= 5; ++row) {
            EXPECT_EQ(grid->GetCenterIndex(row), k.sellPrice);
            EXPECT_EQ(grid->GetHogaIndex(row), k.sellVol);
            EXPECT_EQ(grid->GetCenterIndex(row + 5), k.buyPrice);
            EXPECT_EQ(grid->GetHogaIndex(row + 5), k.buyVol);
        }
        EXPECT_EQ(grid->GetHogaIndex(0), -1);
        EXPECT_EQ(grid->GetHogaIndex(11), -1);
        EXPECT_TRUE(*grid->MedoRect() == k.medo);
        EXPECT_TRUE(*grid->MesuRect() == k.mesu);
    }
    // The blocks always follow the columns: a written value is put back at once.
    grid->MedoRect()->SetLeft(2);
    EXPECT_EQ(grid->MedoRect()->Left(), 0);

    grid->SetTotalNum(3);
    grid->SetCellHeight(0);
    EXPECT_EQ(grid->CellHeight(), 1);
    EXPECT_EQ(grid->Height(), 2 * (2 * 5 + 1 + 3) + 1);
    int col = -7, row = -7;
    grid->MouseToCell({63, 5}, col, row);
    EXPECT_EQ(col, 1);
    EXPECT_EQ(row, 2);
    col = -7;
    grid->MouseToCell({9999, 5}, col, row);
    EXPECT_EQ(col, -7); // right of every column: unchanged
}

TEST(HogaRectProp, EdgesCountAndAssignCopiesOnce)
{
    TZQRectProp r(TPoint{1, 2}, TPoint{3, 5});
    EXPECT_EQ(r.Width(), 2);
    EXPECT_EQ(r.Height(), 3);
    EXPECT_TRUE(r.PtInRect(1, 2) && r.PtInRect(3, 5));
    EXPECT_FALSE(r.PtInRect(4, 5) || r.PtInRect(1, 1));
    TZQRectProp copy;
    int changes = 0;
    copy.OnChange = [&](TObject*) { ++changes; };
    copy.Assign(&r);
    EXPECT_TRUE(copy == r);
    EXPECT_TRUE(copy == Rect(1, 2, 3, 5));
    EXPECT_EQ(changes, 1);
    TZQColorInfo colours;
    EXPECT_THROW(copy.Assign(&colours), EConvertError);
    EXPECT_THROW(colours.Assign(&copy), EConvertError);
}

TEST_F(HogaGrid, LevelsAreSplitIntoTheTwoSidesAndBound)
{
    Feed();
    HOGA_STRUCT* h = grid->GetHogaStruct(2);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->side[0].field[0].value, 1030);
    EXPECT_EQ(h->side[0].field[1].value, 300);
    EXPECT_EQ(h->side[0].field[2].value, 8);
    EXPECT_EQ(h->side[1].field[0].value, 980);
    EXPECT_EQ(h->side[1].field[1].value, 150);
    EXPECT_EQ(h->side[1].field[2].value, 7);
    EXPECT_EQ(grid->GetHogaStruct(5), nullptr);
    EXPECT_EQ(grid->GetHogaStruct(-1), nullptr);
    EXPECT_EQ(grid->GetMaxVol(), 500);
    EXPECT_EQ(grid->GetCellInfo(1, 3)->sub.data, &h->side[0].field[0]);
    EXPECT_EQ(grid->GetCellInfo(2, 8)->sub.data, &h->side[1].field[1]);

    auto& d = Draw();
    EXPECT_EQ(d[K(1, 3)].text, "1,030");
    EXPECT_EQ(d[K(0, 1)].text, "500");
    EXPECT_EQ(d[K(1, 0)].text, "호가");

    // Fewer levels re-apply the data kept from the last feed; more than ten are refused.
    grid->SetHogaNum(11);
    EXPECT_EQ(grid->HogaNum(), 5);
    grid->SetHogaNum(3);
    EXPECT_EQ(grid->Height(), 17 * 8 + 1);
    ASSERT_NE(grid->GetHogaStruct(2), nullptr);
    EXPECT_EQ(grid->GetHogaStruct(2)->side[0].field[0].value, 1030);
    EXPECT_EQ(grid->GetCellInfo(1, 1)->sub.data, &grid->GetHogaStruct(2)->side[0].field[0]);
}

TEST_F(HogaGrid, PriceColoursAndCurrentLevel)
{
    Feed(1010);
    // The configured colour of a price cell yields to the comparison with the close.
    grid->OnCellConfig = [](TObject*, int col, int, CELL_INFO_SUB_DATA* s) {
        if (col == 1)
            s->textColor = clFuchsia;
    };
    grid->SetPrevCloseValue(1000);
    grid->Columns()->Items(0)->SetPreCalc(ZQBrevan2::pctDiv10);
    grid->Columns()->Items(0)->SetFormat("0.0");
    auto& d = Draw();
    const TZQColorInfo* ci = grid->ColorInfo();
    EXPECT_EQ(d[K(1, 5)].color, ci->RiseColor()); // 1010
    EXPECT_TRUE(d[K(1, 5)].bold);                 // the current price
    EXPECT_EQ(d[K(1, 6)].color, ci->NormColor()); // 1000
    EXPECT_FALSE(d[K(1, 6)].bold);
    EXPECT_EQ(d[K(1, 7)].color, ci->DropColor()); // 990
    EXPECT_EQ(d[K(0, 5)].text, "10.0");           // 100 / 10
    EXPECT_EQ(d[K(0, 5)].color, grid->Font()->Color());
    EXPECT_EQ(At(grid, 70, grid->GetCellRect(1, 5).Top + 1), clYellow);
    EXPECT_EQ(At(grid, 70, grid->GetCellRect(1, 4).Top + 1), grid->ColorMedo());

    Feed(0);
    auto& none = Draw();
    EXPECT_FALSE(none[K(1, 5)].bold);
    EXPECT_EQ(At(grid, 70, grid->GetCellRect(1, 5).Top + 1), grid->ColorMedo());
}

TEST_F(HogaGrid, ZeroValuesAndCellTexts)
{
    auto v = Levels();
    v[0].value[3] = 0; // level 0 sell volume
    grid->SetJongmokSiseData(0, v.data());
    grid->Columns()->Items(0)->SetZeroExpression(zeDash);
    grid->Columns()->Items(2)->SetZeroExpression(zeBlank);
    grid->Columns()->Items(1)->SetHeaderName("ABCDEFGHIJKLMNOPQRSTUVWXYZ"); // rebuilds
    EXPECT_STREQ(grid->GetCellInfo(1, 0)->sub.text, "ABCDEFGHIJKLMNOPQRS");
    grid->SetCellInfo(0, 11, "0", clRed);
    grid->SetCellInfo(2, 11, "0", clRed);
    grid->SetCellInfo(1, 11, "가나다라마바사아자차카", clRed); // 22 bytes in code page 949
    auto& d = Draw();
    EXPECT_EQ(d.count(K(0, 5)), 0u); // a bound zero is never drawn, whatever the column says
    EXPECT_EQ(d[K(0, 11)].text, "-");
    EXPECT_EQ(d[K(2, 11)].text, "0");
    EXPECT_EQ(d[K(1, 11)].text, "가나다라마바사아자");
    EXPECT_EQ(d[K(1, 11)].color, clRed);
}

TEST_F(HogaGrid, VolumeBarsScaleToTheLargestVolume)
{
    auto v = Levels();
    v[1].value[3] = 0; // level 1 sells nothing
    grid->SetJongmokSiseData(0, v.data());
    Render();
    TRect p5 = grid->GetCellRect(1, 5), p1 = grid->GetCellRect(1, 1), p4 = grid->GetCellRect(1, 4);
    int span = p5.Left; // a sell bar grows leftwards from the price cell to x 0
    // Level 4 holds the largest volume (500): its bar fills the span.
    EXPECT_EQ(At(grid, 1, p1.Top + 3), grid->ColorMedo());
    // Level 0 (100 of 500) reaches a fifth of the way.
    EXPECT_EQ(At(grid, span - span / 5 + 1, p5.Top + 3), grid->ColorMedo());
    EXPECT_EQ(At(grid, span - span / 5 - 3, p5.Top + 3), clWhite);
    EXPECT_EQ(At(grid, span - 2, p4.Top + 3), clWhite); // volume 0: no bar
    // A buy bar grows rightwards from the price cell.
    TRect b6 = grid->GetCellRect(1, 6);
    EXPECT_EQ(At(grid, b6.Right + 3, b6.Top + 3), grid->ColorMesu());

    std::vector<_com_sise_hoga> zero(10, _com_sise_hoga{{1000, 1010, 0, 0, 0, 0}});
    grid->SetJongmokSiseData(0, zero.data());
    Render();
    EXPECT_EQ(At(grid, span - 2, p5.Top + 3), clWhite);
    EXPECT_EQ(At(grid, b6.Right + 3, b6.Top + 3), clWhite);
}

TEST_F(HogaGrid, ClickReportsThePriceOfTheRow)
{
    Feed();
    std::vector<std::string> prices;
    grid->OnHogaClick = [&](TObject*, const std::string& p) { prices.push_back(p); };
    auto clickAt = [&](int x, int y) {
        TPoint screen = grid->ClientToScreen({x, y});
        SetCursorPosOverride(&screen);
        SimulateClick(grid, {x, y});
        SetCursorPosOverride(nullptr);
    };
    TRect sell = grid->GetCellRect(0, 4), buy = grid->GetCellRect(2, 7);
    clickAt(sell.Left + 5, sell.Top + 5); // the column plays no part
    clickAt(buy.Left + 5, buy.Top + 5);
    clickAt(5, 5); // header: no level there
    EXPECT_EQ(prices, (std::vector<std::string>{"1020", "990"}));
}

TEST_F(HogaGrid, FrameLines)
{
    TColor line = grid->ColorFrameLine();
    int x = grid->GetCellRect(1, 3).Left - 1; // between the volume and the price column
    auto render = [&] {
        Render();
        return std::tuple{At(grid, 30, 17), At(grid, 30, 6 * 17), At(grid, x, 3 * 17 + 5), At(grid, x, 5)};
    };
    // Under the header, between the blocks, beside the price column, in the header; the
    // gaps between cells keep the control colour.
    EXPECT_EQ(render(), std::tuple(line, line, line, line));
    grid->SetDrawIndexFrame(false);
    grid->SetDrawHeadFrame(false);
    EXPECT_EQ(render(), std::tuple(line, line, clWhite, clWhite));
    grid->SetDrawBodyFrame(true);
    EXPECT_EQ(std::get<2>(render()), line);
}
