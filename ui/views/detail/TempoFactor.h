#pragma once

// The halve and double controls of a track's tempo factor (0.5, 1 or 2).
namespace TempoFactor {

// From below 1 back to 1; otherwise 0.5.
double halved(double factor);
// From above 1 back to 1; otherwise 2.
double doubled(double factor);

} // namespace TempoFactor
