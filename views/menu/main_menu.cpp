/*
 * Builds the main menu's popups once, as plain data, and hands every caller the same read-only
 * table. Each row ties a command id to its text, while what a command does or whether it is
 * enabled is decided elsewhere. Order matters: Run stands at index 4 and Window at 5, so a popup
 * put before them also means changing kRunMenuPosition and kObjectMenuPosition.
 */
#include "views/menu/main_menu.h"

#include "views/menu/menu_commands.h"

namespace orv::views {

namespace {

// Command 0, no text and no items. The layout-save submenu also has command 0, so only its
// non-empty items tell it from a separator.
const MenuItem kSeparator{};

std::vector<MenuPopup> BuildMainMenu() {
    // Texts are views of string literals, which live as long as the program. A key name behind
    // '\t' is only shown; this table binds no key. The layout rows count up from their first id,
    // so 424 + 2 must stay kCmUserLayout3 and 427 + 2 kCmSaveLayout3.
    return {
        {"ﾌｧｲﾙ(&F)",
         {{kCmLoad, "ﾛｰﾄﾞ(&L)..", {}},
          {kCmReload, "再ﾛｰﾄﾞ(&R)", {}},
          kSeparator,
          {kCmEnvironmentSetup, "環境設定(&C)", {}},
          kSeparator,
          {kCmExit, "終了(&X)", {}}}},
        {"編集(&E)",
         {{kCmPaste, "貼り付け(&P)", {}},
          {kCmPageCopy, "ﾍﾟｰｼﾞ複写(&C)", {}},
          kSeparator,
          {kCmAddWatch, "ｳｫｯﾁ登録(&W)", {}},
          {kCmInspect, "ｲﾝｽﾍﾟｸﾄ(&I)", {}}}},
        {"検索(&S)",
         {{kCmFind, "検索(&F)..", {}},
          {kCmFindNext, "次を検索(&N)", {}}}},
        {"設定(&O)",
         {{kCmColor, "色選択(&S)..", {}},
          {kCmFont, "ﾌｫﾝﾄ設定(&F)..", {}},
          {kCmOptions, "ｵﾌﾟｼｮﾝ設定(&O)..", {}},
          {kCmResize, "ｳｲﾝﾄﾞｳﾘｻｲｽﾞ(&R)", {}},
          kSeparator,
          {kCmCustomToolBar, "ﾂｰﾙﾊﾞｰ設定(&T)..", {}},
          {kCmHint, "ﾋﾝﾄ(&F)", {}},
          kSeparator,
          {kCmTraceMode, "ﾄﾚｰｽﾓｰﾄﾞ(&M)..", {}},
          {kCmTraceAddress, "ﾄﾚｰｽｱﾄﾞﾚｽ(&T)..", {}},
          {kCmEmulationRom, "ｴﾐｭﾚｰｼｮﾝROM設定(&R)..", {}},
          {kCmCpuEnvironment, "CPU環境設定(&V)..", {}}}},
        {"実行(&R)",
         {{kCmGo, "ﾌﾟﾛｸﾞﾗﾑ実行(&G)\tF5", {}},
          {kCmCome, "ｶﾑ(&C)\tF7", {}},
          {kCmTrace, "ﾄﾚｰｽ(&T)\tF8", {}},
          {kCmStep, "ｽﾃｯﾌﾟ(&S)\tF10", {}},
          {kCmReturn, "ﾘﾀｰﾝ実行(&U)\tCtrl+F5", {}},
          kSeparator,
          {kCmForceBreak, "強制ﾌﾞﾚｰｸ(&B)\tESC", {}},
          kSeparator,
          {kCmBreakpoint, "ﾌﾞﾚｰｸﾎﾟｲﾝﾄ(&P)\tF9", {}}}},
        {"ｳｲﾝﾄﾞｳ(&W)",
         {{kCmCascade, "重ねて表示(&C)", {}},
          {kCmTile, "並べて表示(&T)", {}},
          {kCmArrangeIcons, "ｱｲｺﾝの整列(&A)", {}},
          kSeparator,
          {kCmToolBar, "ﾂｰﾙﾊﾞｰ(&T)", {}},
          {kCmWindowBar, "ｳｲﾝﾄﾞｳﾊﾞｰ(&W)", {}},
          {kCmStatusBar, "ｽﾃｰﾀｽﾊﾞｰ(&S)", {}}}},
        {"配置(&L)",
         {{kCmUserLayout1, "ﾕｰｻﾞ配置1(&1)\tCtrl+1", {}},
          {kCmUserLayout1 + 1, "ﾕｰｻﾞ配置2(&2)\tCtrl+2", {}},
          {kCmUserLayout1 + 2, "ﾕｰｻﾞ配置3(&3)\tCtrl+3", {}},
          kSeparator,
          {0,
           "ｳｲﾝﾄﾞｳ配置保存(&S)..",
           {{kCmSaveLayout1, "ﾕｰｻﾞ配置1(&1)", {}},
            {kCmSaveLayout1 + 1, "ﾕｰｻﾞ配置2(&2)", {}},
            {kCmSaveLayout1 + 2, "ﾕｰｻﾞ配置3(&3)", {}}}}}},
        {"ﾍﾙﾌﾟ(&H)",
         {{kCmHelpContents, "目次(&C)", {}},
          {kCmHelpKeyword, "ｷｰﾜｰﾄﾞで検索(&S)...", {}},
          {kCmHelpOnHelp, "ﾍﾙﾌﾟの使い方(&H)", {}},
          kSeparator,
          {kCmAbout, "ORVANTEについて(&A)...", {}}}},
    };
}

}  // namespace

const std::vector<MenuPopup>& MainMenu() {
    // Built on the first call; the reference stays valid afterwards.
    static const std::vector<MenuPopup> menu = BuildMainMenu();
    return menu;
}

}  // namespace orv::views
