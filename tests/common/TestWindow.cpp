#include "common/TestWindow.h"

#include "app/View.h"

#include <GL/freeglut.h>

#include <dlfcn.h>
#include <link.h>

#include <cstring>

namespace {

// Keeps the loaded GL driver mapped to the end of the process: freeglut's exit closes the display,
// which unloads it, and a leak checker running after that could no longer name (or excuse) its frames.
int pinDriver(dl_phdr_info* info, size_t, void*)
{
    if (info->dlpi_name && std::strstr(info->dlpi_name, "_dri.so"))
        dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
    return 0;
}

} // namespace

namespace TestWindow {

void open(int width, int height)
{
    static bool opened = false;
    if (opened)
        return;
    opened = true;
    int argc = 1;
    char name[] = "orvandel-test";
    char* argv[] = {name, nullptr};
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(width, height);
    glutCreateWindow("Orvandel test");
    view.depth = -50;
    view.reshape(width, height);
    glDisable(GL_DEPTH_TEST);
    dl_iterate_phdr(pinDriver, nullptr);
}

} // namespace TestWindow
