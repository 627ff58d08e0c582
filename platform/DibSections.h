// The row order of a device-independent section. The system describes a section with a positive
// height whichever way its rows run, so the order is found by looking: every place that reads or
// writes a section's rows in memory asks here.
#pragma once

#include <windows.h>

// Whether the first row in memory of Section, which is selected into DC, is the picture's top row.
// Pixel (0, 0) is inverted through the context, in device pixels and without clipping whatever the
// context's mapping, and the row that changed tells; the pixels are put back as they were. A
// section of one row answers true.
bool FirstRowIsTop(HDC DC, const DIBSECTION& Section);
