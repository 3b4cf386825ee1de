#include "engine/console/console_input.h"

#include <algorithm>
#include <cstring>

#include "engine/console/console_output.h"
#include "engine/console/input_state.h"
#include "engine/console/key_input.h"
#include "engine/console/line_editor.h"
#include "engine/host/coroutine.h"
#include "engine/errors.h"
#include "engine/interp/command_line.h"
#include "engine/interp/command_line_state.h"
#include "engine/interp/interp_hooks.h"
#include "engine/interp/interp_state.h"
#include "program/source_files.h"
#include "target/memory/memory_commands.h"
#include "target/run/run_control.h"
#include "engine/string_table.h"
#include "resources/string_names.h"

namespace orv {

namespace {

// Takes one pending key without waiting; 0 when there is none.
int TakePendingKey() { return GetKey(); }

// A line of an input file that the editor cannot hold whole would be cut
// and its rest run as a command of its own: the line is refused, the file
// is closed (a file without line ends, such as a device of zeros, would
// never end), and the editor is left empty for the Enter that follows.
bool InputFileLineTooLong(int byte) {
    CommandLineState& c = CmdLine();
    if (byte == '\r') {
        c.InputLineLength = 0;
        return false;
    }
    if (++c.InputLineLength < kLineEditLimit) return false;
    CloseInputFile();
    Interp().OutputOn = 1;
    DropEditedLine();
    ConsolePutString("\n ");
    ConsolePutString(std::string(StringTableEntry(str::kIoLineTooLong)).c_str());
    ErrorFlag() = 1;
    return true;
}

int WaitForKey(bool takesCtrlC) {
    PlaceCaret();
    int16_t lastPacing = Input().PacingCounter;
    int pacingChanges = 0;
    while (true) {
        const int c = NextInputChar();
        if (c == 0) RunKeyWaitPoll();
        if (c != 0 && (c != 3 || takesCtrlC)) {
            ClearDumpContinuation();
            return c;
        }
        if (c == 0 && Input().PacingCounter != lastPacing) {
            lastPacing = Input().PacingCounter;
            // Idle waits must not keep the source files open.
            if (++pacingChanges % 50 == 0) CloseSourceFiles();
        }
    }
}

}  // namespace

int WaitKey() { return WaitForKey(false); }

int WaitKeyOrCtrlC() { return WaitForKey(true); }

int NextInputChar() {
    auto& in = Interp();
    if (CmdLine().InputFile != 0) {
        if ((in.InputFileAlternation++ & 1) == 0) return 0;
        const int byte = InputFileReadByte();
        if (byte >= 0 && InputFileLineTooLong(byte)) return 13;
        if (byte >= 0) {
            int key = TakePendingKey();
            if (key == 27) {
                CloseInputFile();
                in.OutputOn = 1;
                return 13;
            }
            if (key == 0x13) {
                do {
                    key = TakePendingKey();
                    if (key == 0) YieldToGui();
                } while (key == 0 || key == 0x13);
            }
            if (CmdLine().InputFile != 0) return byte;
        }
    }
    return PollKey();
}

int BreakPressed() {
    auto& in = Interp();
    const int key = TakePendingKey();
    if (key == 3 || key == 27 || in.StopRequest) {
        in.StopRequest = 0;
        return 1;
    }
    return 0;
}

void ReadCommandLine() {
    Input().KeyPollDepth = 0;
    if (!NextCommandLine()) AbortToMainLoop();
    auto& in = Interp();
    const std::string& line = CmdLine().InputLine;
    const size_t n = std::min(line.size(), in.CommandBuffer.size() - 1);
    std::memcpy(in.CommandBuffer.data(), line.data(), n);
    in.CommandBuffer[n] = 0;
    in.ScanPointer = in.CommandBuffer.data();
}

}  // namespace orv
