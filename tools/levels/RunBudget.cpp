/*
 * Measures a run on the steady clock, which wall clock changes don't affect.
 */
#include "RunBudget.h"

RunBudget::RunBudget(double seconds) : total(seconds), start(std::chrono::steady_clock::now()) {}

bool RunBudget::spent() const
{
    return total > 0 && std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >= total;
}
