// MorphShape: a DefineMorphShape character from its two ends, drawn alike: the same figures with the
// same styles in the same order, so that each edge of the start has its edge in the end. Styles
// pair up by number: the end style says where the start style's colours, matrix and stops go.
#pragma once

#include "tools/swf/ByteWriter.h"
#include "tools/swf/Shape.h"

namespace swfwriter {

class MorphShape {
public:
  // Throws std::invalid_argument when the ends' styles do not pair up.
  MorphShape(Shape start, Shape end);

  // The body of DefineMorphShape (`version` 1) or DefineMorphShape2 (2) after the character id.
  // Line styles of DefineShape4 need the second version.
  void Write(ByteWriter& out, int version) const;

private:
  Shape FStart;
  Shape FEnd;
};

}  // namespace swfwriter
