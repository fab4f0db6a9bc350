#include <GL/freeglut.h>

#include <emscripten.h>

// The GLUT calls the game makes that emscripten's GLUT lacks, made in the page's terms.

EM_JS(void, setPageTitle, (const char* text), { document.title = UTF8ToString(text); });

// The window's title is the page's, which the browser shows on its tab.
extern "C" void glutSetWindowTitle(const char* title)
{
    setPageTitle(title);
}
