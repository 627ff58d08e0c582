// Qv_bitmap: the library's 32-bit bitmap, its colour model, its kernel table, its drawing
// operations, bitmap links and lists, and the PCX reader.
#pragma once

#include "graphics/bitmap/Bitmap.h"
#include "graphics/bitmap/BitmapKernels.h"
#include "graphics/bitmap/BitmapLink.h"
#include "graphics/kernels/ColorModel.h"
#include "graphics/kernels/PixelRuns.h"
