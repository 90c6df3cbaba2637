#pragma once
// Yields of network loops: pending window events run between the steps of a transfer, but no more
// often than every couple of milliseconds. More often only costs throughput; the window does not
// get any livelier for it.
namespace quarrix {

void yieldBetweenSteps();

} // namespace quarrix
