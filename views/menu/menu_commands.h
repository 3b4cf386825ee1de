// The main menu's and the control bars' command ids. A command's hint is
// the string-table entry with its id, its bar label the entry id + 1000.
#pragma once

namespace orv::views {

enum MenuCommand : int {
    kCmColor = 400,
    kCmTimer = 401,
    kCmCustomToolBar = 402,
    kCmFont = 403,
    kCmOptions = 404,
    kCmResize = 405,
    kCmLoad = 406,
    kCmReload = 407,
    kCmPaste = 409,
    kCmPageCopy = 410,
    kCmGo = 411,
    kCmCome = 412,
    kCmTrace = 413,
    kCmStep = 414,
    kCmReturn = 415,
    kCmForceBreak = 416,
    kCmBreakpoint = 417,
    kCmHint = 419,
    kCmToolBarOrientation = 420,
    kCmWindowBarOrientation = 421,
    kCmAddWatch = 422,
    kCmInspect = 423,
    kCmUserLayout1 = 424,
    kCmUserLayout3 = 426,
    kCmSaveLayout1 = 427,
    kCmSaveLayout3 = 429,
    kCmSourceSwitch = 445,
    kCmModule = 447,
    kCmAccessBreak = 465,
    kCmTraceMode = 481,
    kCmFind = 482,
    kCmFindNext = 483,
    kCmHelpContents = 486,
    kCmHelpKeyword = 487,
    kCmHelpOnHelp = 488,
    kCmTraceAddress = 510,
    kCmEnvironmentSetup = 511,
    kCmEmulationRom = 512,
    kCmCpuEnvironment = 513,
    kCmAbout = 530,
    kCmActivateFirst = 531,   // 531-538 kinds 0-7
    kCmActivateHistory = 539,
    kCmActivateIO = 541,
    kCmActivateCommand = 542,
    kCmActivateCode = 543,
    kCmActivateCode1 = 544,
    kCmExit = 24310,
    kCmCascade = 24361,
    kCmTile = 24362,
    kCmArrangeIcons = 24364,
    kCmStatusBar = 32040,
    kCmToolBar = 32041,
    kCmWindowBar = 32042,
};

// The help context of the contents page.
inline constexpr int kHelpContentsContext = 4;

// The window kind a window-bar command activates; -1 for other commands.
int ActivatedWindowKind(int command);

// The run-control code (views::RunCommand) a Run-menu command posts; 0 for
// other commands.
int RunKeyOfCommand(int command);

}  // namespace orv::views
