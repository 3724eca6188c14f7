// The pressure curve's cost per touching pen sample: the literal walk (the curve's length and up to a
// thousand points, every sample) against the walk precomputed once per curve and searched per sample,
// and what a change of the curve costs the first sample after it.
#include "prefs/MPenYGPref.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

const QPointF start(0, 0);
const QPointF ctrl1(0.15, 0.55);
const QPointF ctrl2(0.6, 0.95);
const QPointF end(1, 1);

std::shared_ptr<MPenYGBezierPoint> pointOf(QPointF p)
{
    auto point = std::make_shared<MPenYGBezierPoint>();
    point->x_scale = p.x();
    point->y_scale = p.y();
    return point;
}

MPenYGPref softCurve()
{
    MPenYGPref pref;
    pref.mBezier = std::make_shared<MPenYGBezier>();
    pref.mBezier->start_point = pointOf(start);
    pref.mBezier->ctrl_point1 = pointOf(ctrl1);
    pref.mBezier->ctrl_point2 = pointOf(ctrl2);
    pref.mBezier->end_point = pointOf(end);
    return pref;
}

// Raw pressures of a stroke on an 8191-level pen, as fractions: the walk's cost grows with the input.
std::vector<double> strokePressures()
{
    std::vector<double> inputs;
    for (int raw = 0; raw <= 8191; raw += 37)
        inputs.push_back(raw / 8191.0);
    return inputs;
}

void BM_LiteralWalk(benchmark::State& state)
{
    const std::vector<double> inputs = strokePressures();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            MPenYGPref::getOutputPressScaleWithInputPressScale(inputs[i], start, end, ctrl1, ctrl2));
        i = (i + 1) % inputs.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LiteralWalk);

void BM_PrecomputedWalk(benchmark::State& state)
{
    const std::vector<double> inputs = strokePressures();
    const MPenYGPref pref = softCurve();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(pref.getOutputPressScaleWithInputPressScale(inputs[i]));
        i = (i + 1) % inputs.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrecomputedWalk);

void BM_PrecomputedWalkAfterEveryCurveChange(benchmark::State& state)
{
    const std::vector<double> inputs = strokePressures();
    const MPenYGPref pref = softCurve();
    std::size_t i = 0;
    for (auto _ : state) {
        pref.mBezier->ctrl_point1->y_scale = 0.5 + 0.1 * double(i % 2);
        benchmark::DoNotOptimize(pref.getOutputPressScaleWithInputPressScale(inputs[i]));
        i = (i + 1) % inputs.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrecomputedWalkAfterEveryCurveChange);

} // namespace
