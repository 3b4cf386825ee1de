// The help pages the window program shows (a folder of small HTML pages
// beside the programs, one per context number) as text for the command
// window: the markup taken out, the title first, paragraphs and list items
// wrapped to a width, table rows with their columns lined up.
#pragma once

#include <string>

namespace orv::console {

// The page (UTF-8 HTML) as cp932 lines joined by '\n', none wider than
// width columns (a two-byte character is two columns wide and never cut).
// The navigation behind the page's rule (<hr>) is left out: a terminal
// cannot follow it.
std::string HelpPageText(const std::string& html, int width);

// The page of a help context from the help folder (a UTF-8 path), or a
// line that says the topic has no page.
std::string HelpTopicText(const std::string& folder, int context, int width);

}  // namespace orv::console
