// Costs of the engine core's frame loop: the per-frame dispatch to many live behaviours, the resumption of many
// waiting tasks, and the heap allocations of a frame once the scene is warm (counted by replacing the global
// operator new in this program). Run: bench_engine_core.

#include <benchmark/benchmark.h>

#include <memory>

#include "bench/AllocationCounter.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Task.h"
#include "engine/core/Time.h"
#include "engine/core/VirtualClock.h"

namespace {

class Counter : public engine::Behaviour {
public:
    long long updates{0};

protected:
    void Update() override { ++updates; }
};

class Waiter : public engine::Behaviour {
public:
    long long steps{0};

    engine::Task Loop() {
        for (;;) {
            ++steps;
            co_await engine::NextFrame();
        }
    }

protected:
    void Start() override {
        for (int i = 0; i < tasksPerWaiter; ++i) {
            StartTask(Loop());
        }
    }

public:
    int tasksPerWaiter{1};
};

engine::EngineOptions Options() {
    engine::EngineOptions options;
    options.clock = std::make_shared<engine::VirtualClock>(1.0 / 45.0);
    return options;
}

// 10,000 live behaviours, each with an Update. One iteration is one whole frame: the four per-frame dispatches
// (FixedUpdate for 1-2 fixed steps, Update, LateUpdate, OnGUI) to every behaviour.
void BM_FrameWithLiveBehaviours(benchmark::State& state) {
    engine::Log::SetStderrEnabled(false);
    engine::Engine engine{Options()};
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        engine::GameObject::Create("C")->AddComponent<Counter>();
    }
    engine.RunFrames(5);
    const long long before = bench::AllocationCount();
    long long frames = 0;
    for (auto _ : state) {
        engine.RunFrame();
        ++frames;
    }
    state.counters["ns_per_behaviour_frame"] = benchmark::Counter(
        static_cast<double>(frames) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocations_per_frame"] =
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_FrameWithLiveBehaviours)->Arg(10000)->Unit(benchmark::kMicrosecond);

// 1,000 tasks, each waiting for the next frame, on 10 behaviours. One iteration is one frame; the rate counter
// gives the cost per resumed task (the dispatch to 10 behaviours is negligible beside it).
void BM_ResumeTasksWaitingOnFrames(benchmark::State& state) {
    engine::Log::SetStderrEnabled(false);
    engine::Engine engine{Options()};
    const int tasks = static_cast<int>(state.range(0));
    constexpr int kOwners = 10;
    for (int i = 0; i < kOwners; ++i) {
        engine::GameObject::Create("W")->AddComponent<Waiter>()->tasksPerWaiter = tasks / kOwners;
    }
    engine.RunFrames(5);
    const long long before = bench::AllocationCount();
    long long frames = 0;
    for (auto _ : state) {
        engine.RunFrame();
        ++frames;
    }
    state.counters["ns_per_resume"] = benchmark::Counter(static_cast<double>(frames) * tasks,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocations_per_frame"] =
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(frames);
    state.counters["running_tasks"] = engine.tasks().runningCount();
}
BENCHMARK(BM_ResumeTasksWaitingOnFrames)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The whole scene of both: 10,000 behaviours and 1,000 waiting tasks, the steady-state frame's allocations.
void BM_SteadyStateFrameAllocations(benchmark::State& state) {
    engine::Log::SetStderrEnabled(false);
    engine::Engine engine{Options()};
    for (int i = 0; i < 10000; ++i) {
        engine::GameObject::Create("C")->AddComponent<Counter>();
    }
    for (int i = 0; i < 10; ++i) {
        engine::GameObject::Create("W")->AddComponent<Waiter>()->tasksPerWaiter = 100;
    }
    engine.RunFrames(10);
    const long long before = bench::AllocationCount();
    long long frames = 0;
    for (auto _ : state) {
        engine.RunFrame();
        ++frames;
    }
    state.counters["allocations_per_frame"] =
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_SteadyStateFrameAllocations)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
