#pragma once

#include <string>

// The window's title: "Orvandel" from the start, and whatever a screen asks for while it is on
// show. Only a change reaches the window system, and nothing does before the window exists, so a
// screen may ask as often as it likes and a program without a window may ask too.
namespace WindowTitle {

extern const char* const plain; // "Orvandel"

// The window was made with the plain title (GameWindow::open); asks after this reach it.
void windowMade();

// Shows text as the title; empty text means the plain one.
void show(const std::string& text);

// The title last shown or asked before the window was made.
const std::string& current();

} // namespace WindowTitle
