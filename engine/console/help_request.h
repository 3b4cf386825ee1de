// Help on a topic: request 14 to the window side, which opens the topic.
// A host without a help window (the text-mode program) answers with the
// page as text, and it is printed in the command window as a listing (a
// pause after each screenful; none into a log or for a script).
#pragma once

namespace orv {

// The HELP command's request: the page is printed as the command's output.
void RequestHelpTopic(int topic);

// The help key's request while a line is typed: the page is printed above a
// new prompt. Gives 255 (the line editor's redraw key) when it printed,
// so that the line being typed is drawn again behind the prompt, else 0.
int RequestHelpTopicAtPrompt(int topic);

}  // namespace orv
