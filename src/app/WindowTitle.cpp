/*
 * Holds the wanted title in shown and passes it to GLUT only after windowMade has run; a title
 * asked for earlier waits there and is set then.
 */
#include "app/WindowTitle.h"

#include <GL/freeglut.h>

namespace WindowTitle {

const char* const plain = "Orvandel";

namespace {

std::string shown = plain;
bool made = false;

} // namespace

void windowMade()
{
    made = true;
    if (shown != plain)
        glutSetWindowTitle(shown.c_str());
}

void show(const std::string& text)
{
    const std::string wanted = text.empty() ? plain : text;
    if (wanted == shown)
        return;
    shown = wanted;
    if (made)
        glutSetWindowTitle(shown.c_str());
}

const std::string& current()
{
    return shown;
}

} // namespace WindowTitle
