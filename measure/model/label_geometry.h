// The label geometry lives with the rasterizer in imaging; the model's hit
// tests include it from here.
#pragma once

#include "imaging/label_geometry.h"
