// I/O register definitions of the simulated V831 board.
//
// Kept in the source tree as UTF-8; the build writes it next to the programs
// as cp932 text with CR LF line ends.
//
// Addresses are port numbers given with "offset", so BASE_PIO in
// ZVQV831Q.CFG moves them all. The echo and counter devices exist when the
// board file says so (tests/fixtures/zelsim/example.board):
//     port 0x0F00 echo
//     port 0x0F10 counter
// The other ports are plain port memory: they read back what was written.
//
// The preprocessor knows V831 = 1 and CPUID_nnnn = 1 for the CPU code the
// probe reports (CPUID_0016 on the simulated board).

#ifndef V831
#error this file describes the V831
#endif

$SIM : "シミュレータ デバイス" = {
    ECHO : "エコー ポート" = {
        size long;
        valid 0xFFFFFFFF, 0xFFFFFFFF;
        offset 0x0F00;
    }, {
        value (7-0) "文字" = put : [%02x], get : [H:0-7];
        help = "書き込んだ値の下位バイトが", "エコー ログに残ります";
        value (31-8) "上位" = put : [%06x], get : [H:8-31];
    };
    help = "エコー デバイス: 書いた値をそのまま読み返します";

    COUNTER : "フリーランニング カウンタ" = {
        size long;
        valid 0xFFFFFFFF : NOREAD, 0;
        offset 0x0F10;
    }, {
        value (31-0) "サイクル数" = put : [%10u];
    };
    help = "CPUのサイクル数を数えます。", "読むたびに変わるため、選んだだけでは読みません。";
};

$PORT : "入出力ポート" = {
    P0 : "ポート0 データ" = {
        size byte;
        valid 0xFF, 0xFF;
        offset 0x0E00;
    }, {
        flag (0) "P00" = 0 : "Low", 1 : "High";
        flag (1) "P01" = 0 : "Low", 1 : "High";
        value (7-2) "P02-P07" = put : [%02x], get : [H:2-7];
    };
    PM0 : "ポート0 モード" = {
        size byte;
        default 0xFF;
        valid 0xFF, 0xFF;
        offset 0x0E01;
    }, {
        flag:S (0) "PM00" = 0 : "出力", 1 : "入力";
        flag:S (1) "PM01" = 0 : "出力", 1 : "入力";
        help = "0 で出力、1 で入力になります";
    };
};

$TIMER : "タイマ" = {
    $TM0 : "タイマ0" = {
        TM0CTL : "タイマ0 制御" = {
            size word;
            valid 0xFFFF, 0x00FF;
            offset 0x0E10;
        }, {
            flag (7) "TM0E" = title : "カウント動作", 0 : "停止", 1 : "動作";
            flag (6-4) "TM0CK" = title : "カウント クロック", "(内部クロックの分周)",
                0 : "fCLK/2", 1 : "fCLK/4", 2 : "fCLK/8", 3 : "fCLK/16";
            help = "4 から 7 は使えません";
            flag:S (0) "TM0IE" = 0 : "禁止", 1 : "許可";
            value (15-8) "TM0ST" = put : [%3d], get : [D:8-15];
        };
#if CPUID_0016 || CPUID_0019
        TM0CMP : "タイマ0 比較値" = {
            size word;
            valid 0xFFFF, 0xFFFF;
            offset 0x0E12, 0x0E14;
        }, {
            value (15-0) "比較値" = put : [%04x];
            help = "書き込みは 2 つのアドレスに、", "読み出しは 2 つ目のアドレスから行います";
        };
#endif
    };
};

%BOARD : "ボード情報" = { "Board ", str(0, 8), CR, "Rev   ", strd(1, 4) };
help = "文字列の項目です";
