#pragma once

#include "anim/Interval.h"

#include <initializer_list>
#include <vector>

// A group of Intervals stepped together as one Interval, as long as its longest child. Each wrap
// of the group starts every child again.
class Parallel : public Interval {
public:
    // Takes ownership of every child, in order. Null entries are kept as holes and skipped.
    explicit Parallel(std::initializer_list<Interval*> children);
    ~Parallel() override;
    Parallel(const Parallel&) = delete;
    Parallel& operator=(const Parallel&) = delete;

    void start() override;
    void finish() override;
    bool advance(float dt) override;

    std::vector<Interval*> children; // owned, deleted with the group; null entries are holes

private:
    void startChildren();
};
