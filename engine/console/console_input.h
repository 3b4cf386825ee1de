// The character source of command input.
#pragma once

namespace orv {

// Waits for a character (^C ignored); places the caret first.
int WaitKey();
// The same for the listing pause, whose ^C ends the listing.
int WaitKeyOrCtrlC();
// One character from the input file (every second call) or the keyboard; 0 none.
int NextInputChar();
// Takes one pending key: 1 on ^C, Esc or a pending StopRequest, else 0.
int BreakPressed();
// Reads the next command line into CommandBuffer and points ScanPointer at it;
// no line aborts to the main loop.
void ReadCommandLine();

}  // namespace orv
