// The grid package's texts in a form file: label cells, merge-grid columns, merges and
// field links, row-list columns, column widths and row heights, each read into a fresh grid. A text
// that is taken must write back to a text that reads again to itself; one that is
// refused leaves the grid as it was.
#include "fuzz/FuzzTarget.h"

#include <cstdlib>
#include <functional>
#include <string>

#include "outside/ZQBrevan2Data/Zqbrevan2data.h"

namespace {

template <class G>
void Check(const std::string& Text, std::function<std::string(G&)> Get, std::function<void(G&, const std::string&)> Set)
{
    G grid(nullptr);
    const std::string before = Get(grid);
    try {
        Set(grid, Text);
    } catch (const Exception&) {
        if (Get(grid) != before)
            std::abort();   // a refused text changed the grid
        return;
    }
    const std::string written = Get(grid);
    G again(nullptr);
    Set(again, written);
    if (Get(again) != written)
        std::abort();
}

} // namespace

FUZZ_TARGET(grid_texts)
{
    fuzzing::StartApplication();
    fuzzing::Input in(Data, Size);
    const int which = in.Byte() % 7;
    const std::string text = in.Rest();
    switch (which) {
    case 0:
        Check<TZQLabelGrid>(text, [](TZQLabelGrid& g) { return g.CellListText(); },
                            [](TZQLabelGrid& g, const std::string& t) { g.SetCellListText(t); });
        break;
    case 1:
        Check<TZQGrid>(text, [](TZQGrid& g) { return g.ColumnText(); }, [](TZQGrid& g, const std::string& t) { g.SetColumnText(t); });
        break;
    case 2:
        Check<TZQCheGrid>(text, [](TZQCheGrid& g) { return g.ColumnText(); },
                          [](TZQCheGrid& g, const std::string& t) { g.SetColumnText(t); });
        break;
    case 3:
        Check<TZQGrid>(text, [](TZQGrid& g) { return g.ColWidthText(); },
                       [](TZQGrid& g, const std::string& t) { g.SetColWidthText(t); });
        break;
    case 4:
        Check<TZQLabelGrid>(text, [](TZQLabelGrid& g) { return g.RowHeightText(); },
                            [](TZQLabelGrid& g, const std::string& t) { g.SetRowHeightText(t); });
        break;
    case 6:
        Check<TZQGrid>(text, [](TZQGrid& g) { return g.FieldLinkText(); },
                       [](TZQGrid& g, const std::string& t) { g.SetFieldLinkText(t); });
        break;
    default: {
        std::vector<std::string> lines;
        for (std::size_t at = 0; at <= text.size();) {
            const std::size_t end = std::min(text.find(';', at), text.size());
            lines.push_back(text.substr(at, end - at));
            at = end + 1;
        }
        try {
            TZQGrid g(nullptr);
            g.SetMergeLines(lines);
        } catch (const Exception&) {
        }
    }
    }
    fuzzing::Settle();
}
