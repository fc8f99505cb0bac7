#include "app/features.h"

namespace orvane {

void RegisterFeatures()
{
    // One line per feature, each calling the registration function in the feature's own files.
}

} // namespace orvane
