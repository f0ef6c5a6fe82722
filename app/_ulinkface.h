#pragma once
// The link to the module-interface library: the outside library that gives the program
// its application name, main icon, menu pictures, extra help-menu entries and the
// screen-toolbar tools. The library is found beside the program (by the ".module" file
// or under its default name), loaded only for the time an operation runs and called
// through its nine exports with the application type as first argument. Without the
// library the frame uses the built-in tool list.
//
// Exports of the library (C linkage; wide strings are zero-terminated wchar_t texts
// that stay the library's and are copied at once):
//   const wchar_t* _GetAppName(const wchar_t* AppType);
//   const wchar_t* _GetToolList(const wchar_t* AppType);        "name=command" lines
//   const wchar_t* _GetToolImageIndex(const wchar_t* AppType);  "name=picture index"
//   const wchar_t* _GetToolFontIndex(const wchar_t* AppType);   "name=font index"
//   void _ExportToolImages(const wchar_t* AppType, TObjectList* Pictures);  TBitmaps
//   void _ExportToolFontList(const wchar_t* AppType, TObjectList* Fonts);   TFonts
//   void _ExportMainIcon(const wchar_t* AppType, TBitmap* Icon);
//   void _ExportMenuImages(const wchar_t* AppType, TCustomImageList* Images);
//   void _ConfigHelpMenus(const wchar_t* AppType, TMenuItem* HelpMenu);
// Help entries are data: a caption and, in a tool item's Hint, the web address the
// entry opens. The link binds their clicks itself, so no code of the library runs
// after it is unloaded.

#include <memory>
#include <string>

#include "platform/Classes.h"
#include "platform/Contnrs.h"
#include "platform/Graphics.h"
#include "platform/ImgList.h"
#include "platform/Libraries.h"
#include "platform/Menus.h"

class TControl;

// Where the frame takes what the library gives.
struct TModuleTargets {
    TControl* Frame = nullptr;            // gets the application title as caption
    TBitmap* Icon = nullptr;              // the main icon
    TCustomImageList* MenuImages = nullptr; // ilMenu
    TMenuItem* HelpMenu = nullptr;        // HelpMenu
};

class TLinkFace : public TPersistent {
public:
    // ProgramPath: the program's file; the library and the ".module" file lie beside it.
    explicit TLinkFace(const std::string& ProgramPath);
    ~TLinkFace() override;
    std::string ClassName() const override { return "TLinkFace"; }

    // The five lists the screen toolbar is built from.
    TStringList* ToolList() const { return FToolList.get(); }
    TStringList* ImageIndexList() const { return FImageIndexList.get(); }
    TObjectList* PictureList() const { return FPictureList.get(); }
    TStringList* FontIndexList() const { return FFontIndexList.get(); }
    TObjectList* FontList() const { return FFontList.get(); }

    // The library chosen (the ".module" file's ModuleName when that file exists in the
    // program folder, else "Vantlet.bpl" there) and the application type.
    const std::string& ModulePath() const { return FModulePath; }
    const std::string& AppType() const { return FAppType; }
    int RefCount() const { return FRefCount; }
    bool Loaded() const { return FHandle != nullptr; }

    void DetectAppType();
    bool ModuleAvailable();
    bool LoadModule();
    void UnloadModule();
    std::string CallStringExport(const std::string& Name);
    std::string GetAppName();
    std::string GetToolList();
    std::string GetToolImageIndex();
    std::string GetToolFontIndex();
    void LoadInfo();
    void ExportToolImages(TObjectList* List);
    void ExportToolFontList(TObjectList* List);
    void ExportMainIcon(TBitmap* Icon);
    void ExportMenuImages(TCustomImageList* Images);
    void ConfigHelpMenus(TMenuItem* HelpMenu);

    // The frame's use of the link at construction: with the library, the title, the
    // lists, the icon, the menu pictures and the help entries; without it the
    // built-in tool list. True when the library was used.
    bool SetupModuleInterface(const TModuleTargets& Targets);
    // Fills the tool and image-index lists with the built-in tools.
    void UseBuiltInTools();

private:
    struct TCached {
        std::string Text;
        bool Fetched = false;
    };
    std::string Cached(TCached& c, const char* Export);
    template <class Arg> void CallObjectExport(const char* Name, Arg* Object);

    std::string FProgramFolder;
    std::string FModuleFile; // the ".module" file
    std::string FModulePath;
    std::string FAppType;
    HMODULE FHandle = nullptr;
    int FRefCount = 0;
    // Held from the first export of objects until the link is freed: the library's
    // objects live in the link's lists, so it is not freed under them.
    bool FHoldsObjects = false;
    TCached FAppName, FToolText, FImageText, FFontText;
    std::unique_ptr<TStringList> FToolList, FImageIndexList, FFontIndexList;
    std::unique_ptr<TObjectList> FPictureList, FFontList;
};

// The default name of the module-interface library, and the relay program whose
// presence beside it gives the application type "BrevanRelay".
extern const char* const DefaultModuleName;
extern const char* const RelayProgramName;
