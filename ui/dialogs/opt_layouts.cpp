/*
 * Holds the settings dialogs as constant tables and looks them up by dialog id. A row gives the
 * control id, widget kind, label, grid row, grid column and radio group. Control ids have a
 * meaning only within their dialog (111 is an edit in kAccessBreak and a check box in
 * kEnvironment), and must be unique there because TOptDialog keys its widgets by them. OptLayout
 * and OptCaption return views of static data, which stay valid for the whole run.
 */
#include "ui/dialogs/opt_layouts.h"

namespace orv::ui {

namespace {

using W = OptWidget;

// Static 136 starts blank; its text can be set at run time through SetControlText.
constexpr OptControl kRegister[] = {
    {136, W::Static, "", 0, 0, 0},
    {135, W::Edit, "値(&V)", 1, 0, 0},
};

// The two radios share group 1, so checking one clears the other.
constexpr OptControl kAccessBreak[] = {
    {111, W::Edit, "ｱﾄﾞﾚｽ(&A)", 0, 0, 0},
    {128, W::Radio, "I/O空間(&I)", 1, 0, 1},
    {127, W::Radio, "ﾒﾓﾘ空間(&M)", 1, 1, 1},
};

// The edits and combos have no label and go straight into the grid, since the check box at the
// start of their row names them.
constexpr OptControl kTraceTrigger[] = {
    {4152, W::Check, "ﾄﾘｶﾞｱﾄﾞﾚｽ(&T)", 0, 0, 0},
    {4163, W::Edit, "", 0, 1, 0},
    {4153, W::Check, "ﾃﾞｰﾀﾄﾚｰｽ1(&1)", 1, 0, 0},
    {4197, W::Edit, "", 1, 1, 0},
    {4196, W::Combo, "", 1, 2, 0},
    {4209, W::Check, "ﾄﾘｶﾞ(DTTRG1)", 1, 3, 0},
    {4154, W::Check, "ﾃﾞｰﾀﾄﾚｰｽ2(&2)", 2, 0, 0},
    {4199, W::Edit, "", 2, 1, 0},
    {4198, W::Combo, "", 2, 2, 0},
    {4210, W::Check, "ﾄﾘｶﾞ(DTTRG2)", 2, 3, 0},
};

// Dialog 222 is dialog 132 with the end address active; 132 has the same
// controls, which its item table keeps disabled.
constexpr OptControl kTraceMode[] = {
    {103, W::Radio, "強制開始(FORCE)", 0, 0, 1},
    {104, W::Radio, "PCｱﾄﾞﾚｽ(PCADDR)", 0, 1, 1},
    {105, W::Edit, "開始ｱﾄﾞﾚｽ", 0, 2, 0},
    {106, W::Static, "End Address", 1, 0, 0},
    {107, W::Check, "終了ｱﾄﾞﾚｽ(ENDADDR)", 1, 1, 0},
    {108, W::Edit, "", 1, 2, 0},
    {201, W::Check, "EXP", 2, 0, 0},
    {202, W::Check, "INT", 2, 1, 0},
    {203, W::Check, "CJMP", 2, 2, 0},
    {204, W::Check, "JMPR", 3, 0, 0},
    {205, W::Check, "JAL", 3, 1, 0},
    {206, W::Check, "RETI2", 3, 2, 0},
    {207, W::Check, "RETI1", 4, 0, 0},
    {208, W::Check, "JREG2", 4, 1, 0},
    {209, W::Check, "JREG1", 4, 2, 0},
    {101, W::Radio, "ﾘｱﾙﾀｲﾑ(REAL)", 5, 0, 2},
    {102, W::Radio, "非ﾘｱﾙﾀｲﾑ(!REAL)", 5, 1, 2},
    {113, W::Radio, "外部ﾄﾘｶﾞなし(NOEXT)", 6, 0, 3},
    {114, W::Radio, "正論理(POSI)", 6, 1, 3},
    {115, W::Radio, "負論理(NEGA)", 6, 2, 3},
    {112, W::Check, "ﾃﾞｨﾚｲ(DELAY)", 7, 0, 0},
    {111, W::Edit, "ﾃﾞｨﾚｲｶｳﾝﾄ", 7, 1, 0},
};

// Radios 116 to 118 form the one group; the check boxes do not exclude each other.
constexpr OptControl kEnvironment[] = {
    {111, W::Check, "ｵｰﾄﾗﾝ(AUTO)", 0, 0, 0},
    {115, W::Check, "ﾍﾞﾘﾌｧｲ(VERIFY)", 0, 1, 0},
    {109, W::Combo, "JTAGｸﾛｯｸ", 0, 2, 0},
    {117, W::Radio, "RAMﾓｰﾄﾞなし(RN)", 1, 0, 1},
    {118, W::Radio, "ｽﾀｯｸ(RS)", 1, 1, 1},
    {116, W::Radio, "ｱﾄﾞﾚｽ(RA)", 1, 2, 1},
    {119, W::Edit, "", 1, 3, 0},
    {105, W::Check, "INT00", 2, 0, 0},
    {106, W::Check, "INT01", 2, 1, 0},
    {107, W::Check, "INT02", 2, 2, 0},
    {108, W::Check, "INT03", 2, 3, 0},
    {101, W::Check, "INT10", 3, 0, 0},
    {102, W::Check, "INT11", 3, 1, 0},
    {103, W::Check, "INT12", 3, 2, 0},
    {104, W::Check, "INT13", 3, 3, 0},
    {114, W::Check, "NMI", 4, 0, 0},
    {113, W::Check, "RESET", 4, 1, 0},
    {112, W::Check, "HLDRQ", 4, 2, 0},
};

// The ten sizes are one group although they fill two grid rows, so choosing 256Mbit clears
// 512Kbit. Their ids do not run on with the size: 16Mbit is 106 but 32Mbit is 114, and 109 is
// BUS8.
constexpr OptControl kEmulationRom[] = {
    {120, W::Combo, "ｴﾘｱ(&R)", 0, 0, 0},
    {121, W::Check, "使用する(&U)", 0, 1, 0},
    {124, W::Check, "書込み許可(WREN)", 0, 2, 0},
    {122, W::Edit, "開始ｱﾄﾞﾚｽ", 1, 0, 0},
    {123, W::Edit, "長さ", 1, 1, 0},
    {101, W::Radio, "512Kbit", 2, 0, 1},
    {102, W::Radio, "1Mbit", 2, 1, 1},
    {103, W::Radio, "2Mbit", 2, 2, 1},
    {104, W::Radio, "4Mbit", 2, 3, 1},
    {105, W::Radio, "8Mbit", 2, 4, 1},
    {106, W::Radio, "16Mbit", 3, 0, 1},
    {114, W::Radio, "32Mbit", 3, 1, 1},
    {115, W::Radio, "64Mbit", 3, 2, 1},
    {116, W::Radio, "128Mbit", 3, 3, 1},
    {117, W::Radio, "256Mbit", 3, 4, 1},
    {112, W::Radio, "ROM8", 4, 0, 2},
    {113, W::Radio, "ROM16", 4, 1, 2},
    {109, W::Radio, "BUS8", 5, 0, 3},
    {110, W::Radio, "BUS16", 5, 1, 3},
    {111, W::Radio, "BUS32", 5, 2, 3},
    {118, W::Radio, "BUS64", 5, 3, 3},
};

// Each settings dialog once: its id, caption and controls. Dialog 222 is
// dialog 132 with the end address active.
struct OptDialog {
    int id;
    const char* caption;   // UTF-8
    std::span<const OptControl> controls;
};

// 132 and 222 share one control table and differ by id alone. Dialog ids must be unique here, as
// FindDialog takes the first match.
constexpr OptDialog kDialogs[] = {
    {110, "ﾚｼﾞｽﾀ変更", kRegister},
    {130, "ｱｸｾｽﾌﾞﾚｰｸ設定", kAccessBreak},
    {131, "ﾄﾚｰｽﾄﾘｶﾞ設定", kTraceTrigger},
    {132, "ﾄﾚｰｽﾓｰﾄﾞ設定", kTraceMode},
    {222, "ﾄﾚｰｽﾓｰﾄﾞ設定", kTraceMode},
    {134, "CPU環境設定", kEnvironment},
    {137, "ｴﾐｭﾚｰｼｮﾝROM設定", kEmulationRom},
};

const OptDialog* FindDialog(int dialogId) {
    for (const OptDialog& d : kDialogs)
        if (d.id == dialogId) return &d;
    return nullptr;
}

}  // namespace

std::span<const OptControl> OptLayout(int dialogId) {
    const OptDialog* d = FindDialog(dialogId);
    return d ? d->controls : std::span<const OptControl>();
}

// An unknown id gives "" and not null, so the result can be converted to a string unchecked.
const char* OptCaption(int dialogId) {
    const OptDialog* d = FindDialog(dialogId);
    return d ? d->caption : "";
}

}  // namespace orv::ui
