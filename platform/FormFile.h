#pragma once
// Form files: whole component trees as readable text (UTF-8).
//
//     object MainForm: TMainForm
//       Caption = "주문"
//       Width = 640
//       Font.Name = "굴림"
//       Tabs = (
//         "현재가"
//         "차트"
//       )
//       OnShow = FormShow
//       object Panel1: TPanel
//         Color = $00E9D9CD
//         ScreenConfig = {
//           0100000000000000...
//         }
//       end
//     end
//
// One object per component; a control's children stand inside it (nesting is the
// parent), every component belongs to the form (the root). A property is written only
// when it differs from its declared default; pseudo-properties follow the published
// ones; texts are quoted with \" \\ \n \r \t \xHH escapes, colours by name (clRed) or
// in hex, sets in [ ], lists in ( ), bytes as hex in { }; owned objects nest by name
// (Font.Name) and collections by item (Columns.Count, Columns.Item0.Width). Writing is deterministic: properties in
// declaration order, components in their order on the form and parent.
//
// Reading only creates classes of the class registry (RegisterClass), binds events
// only to published methods of the form being read, and runs no code of the file.
// A bad file raises EFormFileError naming the line; the components made until then
// are freed and the form's own simple properties are restored, so nothing half-made
// stays on the form. Loaded is called on every component read and on the form once
// the whole tree is read.

#include "platform/Filer.h"

#include <string>
#include <string_view>

// The text form alone (no components touched): parse and print.
TFormObject ParseFormText(std::string_view Text);
std::string FormObjectToText(const TFormObject& Object);

// Component trees to and from their parsed form.
TFormObject WriteComponentTree(TComponent* Root);
void ReadComponentTree(TComponent* Root, const TFormObject& Object);

// Text, stream and file entry points.
std::string WriteFormText(TComponent* Root);
void ReadFormText(TComponent* Root, std::string_view Text);
void WriteForm(TComponent* Root, TStream& Stream);
void ReadForm(TComponent* Root, TStream& Stream);
void WriteFormFile(TComponent* Root, const std::string& FileName);
void ReadFormFile(TComponent* Root, const std::string& FileName);

// Creates the form named by the file's first object (a registered class) with the
// owner given and reads it; nothing is left when the file is bad.
TComponent* CreateFormFromText(std::string_view Text, TComponent* Owner = nullptr);
