/*
 * Using a control again undoes it: halving 1 gives 0.5, halving 0.5 gives 1.
 */
#include "ui/views/detail/TempoFactor.h"

namespace TempoFactor {

double halved(double factor)
{
    // From 2 this goes straight to 0.5, not through 1.
    return factor < 1.0 ? 1.0 : 0.5;
}

double doubled(double factor)
{
    return factor > 1.0 ? 1.0 : 2.0;
}

} // namespace TempoFactor
