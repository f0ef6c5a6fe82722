#pragma once
// The property panel of the merge and label grid editors: a caption and a control per
// row, the display-setting combo boxes, and the rows a value kind shows.

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "design/ZQBrevan2DataDcl/Zqgrideditors.h"

class TPropertyRows {
public:
    static constexpr int RowHeight = 20;
    TPropertyRows(TComponent* AOwner, TWinControl* APanel) : FOwner(AOwner), FPanel(APanel) {}
    // A caption on Parent at (X, Y).
    TCaptionText* Caption(TWinControl* Parent, const std::string& Title, int Y, int X = 0);
    // The next row: its caption, and the control over the value cell (none for a heading).
    void Add(const std::string& Title, TControl* Control);
    // An edit that commits on Enter (swallowing the key) and when it is left; Digits
    // drops the key ".".
    TEdit* Edit(const std::string& Title, bool Digits, std::function<void(TEdit*)> Commit);
    // A drop-down list of the first Count names of a display-name table.
    TComboBox* Combo(const std::string& Title, const char* const* Names, int Count);
    const std::vector<std::pair<TControl*, TControl*>>& Rows() const { return FRows; }
    void Enable(bool On);
    // Moves the frame's count edits and their captions onto the grid panel, one row
    // each from the top, leaving out Skip; leaving an edit commits it. Gives the next row's top.
    int TakeCountRows(TWinControl* GridPanel, const std::vector<std::pair<TEdit*, TControl*>>& Counts, TEdit* Skip);
    // Edits empty, combo boxes at their first entry, check boxes off.
    void Reset();
    // A format for every kind but text, the number settings for numbers only.
    void ShowForKind(int Kind, TControl* Format, std::initializer_list<TControl*> NumberOnly);

private:
    TComponent* FOwner;
    TWinControl* FPanel;
    std::vector<std::pair<TControl*, TControl*>> FRows;   // caption, control
};

// The update bracket of a property panel: setters on the selection run inside it and
// the panel is shown again once, when the outermost bracket closes, even after a throw.
class TUpdateCount {
public:
    explicit TUpdateCount(std::function<void()> Refresh) : FRefresh(std::move(Refresh)) {}
    bool Updating() const { return FCount > 0; }
    // Runs Body inside the bracket.
    void Run(const std::function<void()>& Body);

private:
    int FCount = 0;
    std::function<void()> FRefresh;
};

// A colour button was clicked: the colour dialog opens on its colour, and on OK the
// button takes the choice (which raises its colour change).
void ChooseButtonColor(TObject* Sender);
// The font dialog, opened on the font button's font: true on OK, with Chosen the font
// in the default character set.
bool ChooseFont(TControl* FontButton, TFont& Chosen);

class TZQRecordSet;
// The field list: "(없음)", then one row per body field (name, type, size). A row's
// index less 1 is the field index it stands for.
void FillFieldList(TListBox* List, TZQRecordSet* Body);
// The name of body field Index, empty when there is none.
std::string FieldNameOf(TZQRecordSet* Body, int Index);
// The title of the field on list row Row; "(없음)" and rows past the fields have none.
std::string FieldTitleOf(TZQRecordSet* Body, int Row);

class TPageControl;
// The tab strip of the grid editors over the grid's box: tabs "TZQQuery" and "TZQReal",
// the first chosen; a click on a tab calls Change with its index.
TPageControl* NewDataSetTabs(TComponent* AOwner, TWinControl* Parent, const TRect& Bounds, std::function<void(int)> Change);

// A push button on Parent with its click.
TButton* NewButton(TComponent* AOwner, TWinControl* Parent, const TRect& Bounds, const std::string& Caption,
                   TNotifyEvent Click);

// The field index the list's chosen row stands for (-1 for "(없음)"); false when no
// row is chosen.
bool ChosenField(TListBox* List, int& Index);
// ">>": chooses "(없음)" and clicks the matching "<<".
void ClearField(TListBox* List, TButton* Store);
// A double-click on a chosen row clicks the base button while the base edit is the
// active control, else the field button.
void FieldListDblClick(TListBox* List, TWinControl* Active, TControl* BaseEdit, TButton* Field, TButton* Base);

// The format a value kind starts with.
const char* DefaultFormat(int Kind);
// The text as a whole integer; false when it is none.
bool ReadInteger(const std::string& Text, int& Value);
