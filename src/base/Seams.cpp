#include "base/Seams.h"

#include <GL/freeglut.h>
#include <GL/glx.h>

#include <chrono>

namespace {

// Counting from program start keeps the whole seconds small, so the end screen's float copy of
// them stays exact however long the machine has been up.
const std::chrono::steady_clock::time_point programStart = std::chrono::steady_clock::now();

bool steadyFrequency(int64_t* ticksPerSecond)
{
    *ticksPerSecond = 1000000000;
    return true;
}

int64_t steadyCounter()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now() - programStart)
        .count();
}

int glutMilliseconds()
{
    return glutGet(GLUT_ELAPSED_TIME);
}

bool glxContextCurrent()
{
    return glXGetCurrentContext() != nullptr;
}

} // namespace

bool (*Seams::queryFrequency)(int64_t*) = steadyFrequency;
int64_t (*Seams::queryCounter)() = steadyCounter;
int (*Seams::elapsedMilliseconds)() = glutMilliseconds;
int (*Seams::readModifiers)() = glutGetModifiers;
void (*Seams::resizeWindow)(int, int) = glutReshapeWindow;
bool (*Seams::glContextCurrent)() = glxContextCurrent;
void (*Seams::soundCall)(const char*) = nullptr;
