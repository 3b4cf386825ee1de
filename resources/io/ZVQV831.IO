// I/O register definitions of the simulated V831 board (the demo's board).
//
// Kept in the source tree as UTF-8; the build writes it next to the programs
// as cp932 text with CR LF line ends.
//
// Addresses are port numbers given with "offset", so BASE_PIO in
// ZVQV831Q.CFG moves them all. The simulated board has two devices of its
// own in the port space (zelsim: the default board, and any board file with
//     port 0x0F00 echo
//     port 0x0F10 counter
// lines): the console port, whose every write is kept in the echo log, and
// the free-running cycle counter. The other ports are plain port memory:
// they read back what was written.
//
// Port map:
//     0000-003F  interrupt control        0400-043F  timers
//     0100-011F  bus and wait control     0600-061F  serial interface
//     0200-025F  DMA controller           0E00-0E1F  ports (timer 0 at 0E10)
//     0F00-0F13  simulator devices
//
// The preprocessor knows V831 = 1 and CPUID_nnnn = 1 for the CPU code the
// probe reports (CPUID_0016 on the simulated board; CPUID_0019 is the
// variant with a third port).

#ifndef V831
#error this file describes the V831
#endif

$INTC : "割り込みコントローラ" = {
    TMIC0 : "タイマ0 割り込み制御" = {
        size byte;
        default 0x47;
        valid 0xC7, 0xC7;
        offset 0x0000;
    }, {
        flag (7) "TMIF0" = 0 : "要求なし", 1 : "要求あり";
        help = "割り込み要求フラグ。", "受け付けると 0 に戻ります";
        flag:S (6) "TMMK0" = 0 : "許可", 1 : "禁止";
        value (2-0) "TMPR0" = put : [%d], get : [D:0-2];
        help = "優先順位 0 (高) から 7 (低)";
    };
    help = "タイマ0 の一致割り込みの", "要求、マスクと優先順位";
    TMIC1 : "タイマ1 割り込み制御" = {
        size byte;
        default 0x47;
        valid 0xC7, 0xC7;
        offset 0x0001;
    }, {
        flag (7) "TMIF1" = 0 : "要求なし", 1 : "要求あり";
        flag:S (6) "TMMK1" = 0 : "許可", 1 : "禁止";
        value (2-0) "TMPR1" = put : [%d], get : [D:0-2];
    };
    SRIC0 : "シリアル受信 割り込み制御" = {
        size byte;
        default 0x47;
        valid 0xC7, 0xC7;
        offset 0x0002;
    }, {
        flag (7) "SRIF0" = 0 : "要求なし", 1 : "要求あり";
        flag:S (6) "SRMK0" = 0 : "許可", 1 : "禁止";
        value (2-0) "SRPR0" = put : [%d], get : [D:0-2];
    };
    STIC0 : "シリアル送信 割り込み制御" = {
        size byte;
        default 0x47;
        valid 0xC7, 0xC7;
        offset 0x0003;
    }, {
        flag (7) "STIF0" = 0 : "要求なし", 1 : "要求あり";
        flag:S (6) "STMK0" = 0 : "許可", 1 : "禁止";
        value (2-0) "STPR0" = put : [%d], get : [D:0-2];
    };
    DMAIC0 : "DMA 割り込み制御" = {
        size byte;
        default 0x47;
        valid 0xC7, 0xC7;
        offset 0x0004;
    }, {
        flag (7) "DMAIF0" = 0 : "要求なし", 1 : "要求あり";
        flag:S (6) "DMAMK0" = 0 : "許可", 1 : "禁止";
        value (2-0) "DMAPR0" = put : [%d], get : [D:0-2];
    };
    INTM0 : "外部割り込みモード" = {
        size byte;
        valid 0x0F, 0x0F;
        offset 0x0010;
    }, {
        flag (1-0) "ES0" = title : "INTP0 の検出エッジ",
            0 : "立ち下がり", 1 : "立ち上がり", 2 : "設定禁止", 3 : "両エッジ";
        flag (3-2) "ES1" = title : "INTP1 の検出エッジ",
            0 : "立ち下がり", 1 : "立ち上がり", 3 : "両エッジ";
        help = "2 は使えません";
    };
    ISPR : "処理中の優先順位" = {
        size byte;
        valid 0xFF, 0;
        offset 0x0020;
    }, {
        value (7-0) "ISPR" = put : [%02x];
        help = "受け付けた割り込みの優先順位ごとに", "1 ビット。書き込みはできません";
    };
};
help = "割り込み要求ごとの制御レジスタ";

$BUS : "バス/ウエイト制御" = {
    BSC : "バス サイズ" = {
        size word;
        default 0x5555;
        valid 0x00FF, 0x00FF;
        offset 0x0100;
    }, {
        flag:S (1-0) "BS0" = 0 : "8ビット", 1 : "16ビット", 2 : "32ビット";
        flag:S (3-2) "BS1" = 0 : "8ビット", 1 : "16ビット", 2 : "32ビット";
        flag:S (5-4) "BS2" = 0 : "8ビット", 1 : "16ビット", 2 : "32ビット";
        flag:S (7-6) "BS3" = 0 : "8ビット", 1 : "16ビット", 2 : "32ビット";
        help = "CS0 から CS3 の領域ごとのデータ バス幅";
    };
    DWC : "データ ウエイト" = {
        size word;
        default 0xFFFF;
        valid 0xFFFF, 0xFFFF;
        offset 0x0104;
    }, {
        value (3-0) "DW0" = put : [%2d], get : [D:0-3];
        value (7-4) "DW1" = put : [%2d], get : [D:4-7];
        value (11-8) "DW2" = put : [%2d], get : [D:8-11];
        value (15-12) "DW3" = put : [%2d], get : [D:12-15];
        help = "各領域のアクセスに入れるウエイト数 (0-15)";
    };
    BCC : "アイドル ステート" = {
        size byte;
        valid 0x0F, 0x0F;
        offset 0x0108;
    }, {
        flag:S (0) "BC0" = 0 : "なし", 1 : "1クロック";
        flag:S (1) "BC1" = 0 : "なし", 1 : "1クロック";
        flag:S (2) "BC2" = 0 : "なし", 1 : "1クロック";
        flag:S (3) "BC3" = 0 : "なし", 1 : "1クロック";
    };
#if CPUID_0019
    BHC : "バス ホールド制御" = {
        size byte;
        valid 0x01, 0x01;
        offset 0x010C;
    }, {
        flag:S (0) "HLDE" = 0 : "禁止", 1 : "許可";
        help = "この品種だけにあります";
    };
#endif
};

$DMA : "DMAコントローラ" = {
    $DMA0 : "DMA チャネル0" = {
        DSA0 : "転送元アドレス" = {
            size long;
            valid 0xFFFFFFFF, 0xFFFFFFFF;
            offset 0x0200;
        }, {
            value (31-0) "DSA" = put : [%08x];
        };
        DDA0 : "転送先アドレス" = {
            size long;
            valid 0xFFFFFFFF, 0xFFFFFFFF;
            offset 0x0204;
        }, {
            value (31-0) "DDA" = put : [%08x];
        };
        DBC0 : "転送回数" = {
            size word;
            valid 0xFFFF, 0xFFFF;
            offset 0x0208;
        }, {
            value (15-0) "DBC" = put : [%5d], get : [D:0-15];
            help = "残りの転送回数 - 1";
        };
        DCHC0 : "チャネル制御" = {
            size byte;
            valid 0x8F, 0x0F;
            offset 0x020A;
        }, {
            flag:S (0) "EN" = 0 : "禁止", 1 : "許可";
            flag (1) "STG" = 0 : "なし", 1 : "起動";
            help = "1 を書くとソフトウエアで起動します";
            flag (3-2) "TS" = title : "転送単位",
                0 : "バイト", 1 : "ハーフワード", 2 : "ワード";
            flag (7) "TC" = 0 : "転送中", 1 : "終了";
            help = "読み出し専用";
        };
    };
    $DMA1 : "DMA チャネル1" = {
        DSA1 : "転送元アドレス" = {
            size long;
            valid 0xFFFFFFFF, 0xFFFFFFFF;
            offset 0x0210;
        }, {
            value (31-0) "DSA" = put : [%08x];
        };
        DDA1 : "転送先アドレス" = {
            size long;
            valid 0xFFFFFFFF, 0xFFFFFFFF;
            offset 0x0214;
        }, {
            value (31-0) "DDA" = put : [%08x];
        };
        DBC1 : "転送回数" = {
            size word;
            valid 0xFFFF, 0xFFFF;
            offset 0x0218;
        }, {
            value (15-0) "DBC" = put : [%5d], get : [D:0-15];
        };
        DCHC1 : "チャネル制御" = {
            size byte;
            valid 0x8F, 0x0F;
            offset 0x021A;
        }, {
            flag:S (0) "EN" = 0 : "禁止", 1 : "許可";
            flag (1) "STG" = 0 : "なし", 1 : "起動";
            flag (3-2) "TS" = title : "転送単位",
                0 : "バイト", 1 : "ハーフワード", 2 : "ワード";
            flag (7) "TC" = 0 : "転送中", 1 : "終了";
        };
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
    $TM1 : "タイマ1" = {
        TM1CTL : "タイマ1 制御" = {
            size byte;
            valid 0xFF, 0xFF;
            offset 0x0400;
        }, {
            flag:S (7) "TM1E" = 0 : "停止", 1 : "動作";
            flag (6-4) "TM1CK" = title : "カウント クロック",
                0 : "fCLK/2", 1 : "fCLK/4", 2 : "fCLK/8", 3 : "fCLK/16", 4 : "INTP0";
            flag:S (1-0) "TM1MD" = 0 : "インターバル", 1 : "ワンショット", 2 : "PWM";
        };
        TM1CNT : "タイマ1 カウンタ" = {
            size word;
            valid 0xFFFF, 0;
            offset 0x0402;
        }, {
            value (15-0) "カウント値" = put : [%5d];
        };
        help = "読み出し専用";
        TM1CMP : "タイマ1 比較値" = {
            size word;
            valid 0xFFFF, 0xFFFF;
            offset 0x0404;
        }, {
            value (15-0) "比較値" = put : [%5d], get : [D:0-15];
        };
    };
};

$SERIAL : "シリアル インタフェース" = {
    ASIM0 : "非同期シリアル モード" = {
        size byte;
        default 0x01;
        valid 0xFF, 0xFF;
        offset 0x0600;
    }, {
        flag:S (7) "TXE" = 0 : "送信禁止", 1 : "送信許可";
        flag:S (6) "RXE" = 0 : "受信禁止", 1 : "受信許可";
        flag (5-4) "PS" = title : "パリティ",
            0 : "なし", 1 : "0 パリティ", 2 : "奇数", 3 : "偶数";
        flag:S (3) "CL" = 0 : "7ビット", 1 : "8ビット";
        flag:S (2) "SL" = 0 : "1ビット", 1 : "2ビット";
        help = "ストップ ビットの長さ";
    };
    help = "送受信を止めてから変更してください";
    ASIS0 : "受信エラー状態" = {
        size byte;
        valid 0x07 : NOREAD, 0;
        offset 0x0602;
    }, {
        flag (2) "PE" = 0 : "なし", 1 : "パリティ エラー";
        flag (1) "FE" = 0 : "なし", 1 : "フレーミング エラー";
        flag (0) "OVE" = 0 : "なし", 1 : "オーバラン エラー";
    };
    help = "読むとクリアされるため、", "選んだだけでは読みません。RD で読みます";
    RXB0 : "受信バッファ" = {
        size byte;
        valid 0xFF, 0;
        offset 0x0604;
    }, {
        value (7-0) "RXB" = put : [%02x];
    };
    TXS0 : "送信バッファ" = {
        size byte;
        valid 0, 0xFF;
        offset 0x0606;
    }, {
        value (7-0) "TXS" = put : [%02x], get : [H:0-7];
    };
    BRGC0 : "ボー レート" = {
        size byte;
        default 0x41;
        valid 0xFF, 0xFF;
        offset 0x0608;
    }, {
        value (7-0) "BRG" = put : [%3d], get : [D:0-7];
        help = "fCLK / (2 × (BRG + 1)) / 16 [bps]";
    };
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
    P1 : "ポート1 データ" = {
        size byte;
        valid 0xFF, 0xFF;
        offset 0x0E02;
    }, {
        value (7-0) "P1" = put : [%02x], get : [H:0-7];
    };
    PM1 : "ポート1 モード" = {
        size byte;
        default 0xFF;
        valid 0xFF, 0xFF;
        offset 0x0E03;
    }, {
        value (7-0) "PM1" = put : [%02x], get : [H:0-7];
        help = "ビットごとに 0 で出力、1 で入力";
    };
#if CPUID_0019
    P2 : "ポート2 データ" = {
        size byte;
        valid 0xFF, 0xFF;
        offset 0x0E04;
    }, {
        value (7-0) "P2" = put : [%02x], get : [H:0-7];
    };
#endif
};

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

%BOARD : "ボード情報" = { "Board ", str(0, 8), CR, "Rev   ", strd(1, 4) };
help = "文字列の項目です";
