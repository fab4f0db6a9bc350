#include "anim/Interval.h"
#include "puzzle/Matter.h"
#include "puzzle/MatterGrid.h"
#include "puzzle/PlayLayout.h"
#include "puzzle/Shape.h"
#include "puzzle/ShapeTable.h"

#include <benchmark/benchmark.h>

namespace {

// One frame of the play screen's animation work: the template in hand, then the level's block.
void BM_FrameOfBlockAndTemplate(benchmark::State& state)
{
    MatterGrid block(playLayout::blockColumns, playLayout::blockRows, 40, Vec3{0, -150, 0});
    const ShapeTable::Entry& entry = ShapeTable::entries[0];
    Shape held(entry.columns, entry.rows, 40, 0, true);
    for (const auto& cell : entry.cells)
        held.setCell(new Matter, cell[0], cell[1]);
    int frame = 0;
    for (auto _ : state) {
        if (++frame % 60 == 0)
            held.turn(90);
        held.update(1.0f / 60);
        block.update(1.0f / 60);
        benchmark::DoNotOptimize(block.cells[9][3]->scale.x);
    }
    state.counters["matter"] = 44;
    state.counters["ns_per_cell"] = benchmark::Counter(44.0 * state.iterations(),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameOfBlockAndTemplate);

// Advancing one looping interval by a frame versus by a step that spans 1e28 passes: the huge
// step settles in the same order of time instead of looping.
void BM_IntervalStep(benchmark::State& state)
{
    const float dt = state.range(0) == 0 ? 1.0f / 60 : 1e30f;
    Interval clock(8, 1);
    clock.loops = -1;
    for (auto _ : state) {
        clock.advance(dt);
        benchmark::DoNotOptimize(clock.time);
    }
}
BENCHMARK(BM_IntervalStep)->Arg(0)->Arg(1);

} // namespace

BENCHMARK_MAIN();
