/*
 * Steps child intervals under one clock, whose length is fixed at construction. That clock moves
 * first and decides whether the children restart, step or stay put.
 */
#include "anim/Parallel.h"

#include <cmath>

Parallel::Parallel(std::initializer_list<Interval*> list) : Interval(0, 1)
{
    children.reserve(list.size());
    for (Interval* child : list) {
        if (child) {
            // Playing time at the child's own rate: 2 s at rate -0.5 counts as 4 s.
            const float running = std::fabs(child->duration / child->rate);
            if (!(running < duration))
                duration = running;
        }
        children.push_back(child);
    }
}

Parallel::~Parallel()
{
    for (Interval* child : children)
        delete child;
}

void Parallel::start()
{
    // Leaves loops at 1, so a repeating group needs loops set after this call.
    Interval::start();
    startChildren();
}

void Parallel::startChildren()
{
    for (Interval* child : children)
        if (child)
            child->start();
}

void Parallel::finish()
{
    Interval::finish();
    for (Interval* child : children)
        if (child && !child->finished)
            child->finish();
}

bool Parallel::advance(float dt)
{
    // A group always runs forwards at the speed of the steps.
    rate = 1;
    const int wrapsBefore = loopsDone;
    if (!Interval::advance(dt))
        return false;
    if (loopsDone != wrapsBefore)
        startChildren();
    // Runs on the call that finishes the group too, so the children get that last step.
    for (Interval* child : children)
        if (child)
            child->advance(dt);
    return true;
}
