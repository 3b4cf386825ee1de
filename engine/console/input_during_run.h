// Keys and window-side commands that arrive while a command runs the target
// (a go that waits for the stop, a step or trace loop, a pause around a
// memory access). They cannot wait for the prompt: by then the target has
// stopped somewhere else, so a click would toggle the breakpoint of another
// line and a run key would start a run nobody asked for any more.
#pragma once

namespace orv {

// Answers what the last busy poll took from the mailbox while a run is in
// progress: what needs no stopped target is done at once (the input moving
// between the windows, clicks that only move the code cursor, Ctrl+0 ending
// a step loop, shutdown), every other key command is refused with status
// text 726. Other characters stay for the caller: Esc and Ctrl+C stop the
// run there.
void AnswerInputDuringRun();

// Whether the run under way wants a key typed now rather than at the next
// key read: Ctrl+0 ends a loop of steps at once; while a run goes on
// (RunGoesOn) every key command is answered at once (the input switch done,
// the rest refused). During a single step nothing is: the step is over in a
// moment and the key acts after it, as typed.
bool RunAnswersKeyAtOnce(int character, int key, int modifiers);

}  // namespace orv
