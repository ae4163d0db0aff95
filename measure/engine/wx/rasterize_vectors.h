// The toolkit side of the measurement layer: rasterize__vectors, declared
// for the sheet view in imaging/bridge_vector_layer.h.
#pragma once

#include "imaging/bridge_vector_layer.h"
