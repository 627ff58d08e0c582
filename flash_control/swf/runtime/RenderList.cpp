/*
 * Flattens the stage into render items, finds the stage area that differs between two such lists,
 * and draws a list through a raster painter. BuildRenderList walks each layer root depth-first
 * with Collect, which passes the concatenated matrix and color transform down, so items come out
 * in layer order and, within a sprite, in the order of its children map. ChangedArea pairs items
 * of two lists by their display object pointer. DrawItems gives each shape an ItemBitmaps that
 * resolves its bitmap fills through the cache.
 */
#include "flash_control/swf/runtime/RenderList.h"

#include <unordered_map>

#include "flash_control/swf/runtime/BitmapCache.h"
#include "flash_control/swf/runtime/Bounds.h"
#include "flash_control/swf/runtime/Stage.h"

namespace swf {

namespace {

// A video is drawn as a neutral grey box of its size while a video file plays in it.
constexpr Rgba kVideoPlaceholder{128, 128, 128, 255};

// Only shapes and playing videos become items; every other kind contributes through its children,
// and a hidden object hides its whole subtree.
void Collect(const DisplayObject& object, const Matrix& parentWorld, const ColorTransform& parentColors,
             std::vector<RenderItem>& out)
{
  // Masks are not supported: a mask layer is not drawn and what it masks is drawn whole.
  if (!object.Visible || object.ClipDepth)
    return;
  const Matrix world = Concatenate(parentWorld, object.Transform);
  const ColorTransform colors = Concatenate(parentColors, object.Colors);
  switch (object.GetKind()) {
  case DisplayObject::Kind::Shape:
    if (const Shape* shape = ShapeOf(object))
      out.push_back({&object, shape, shape->Bounds, world, colors, &object.GetMovie(), object.Epoch, object.Ratio});
    break;
  case DisplayObject::Kind::Video: {
    const auto& video = static_cast<const VideoObject&>(object);
    if (video.Stream && video.Stream->Stream.Playing)
      out.push_back({&object, nullptr, LocalBounds(object), world, colors, &object.GetMovie(), object.Epoch, 0});
    break;
  }
  default:
    for (const auto& [depth, child] : object.Children)
      Collect(*child, world, colors, out);
    break;
  }
}

// The bitmaps a render item's fills name, from its movie in its epoch.
class ItemBitmaps final : public raster::BitmapSource {
public:
  ItemBitmaps(BitmapCache& cache, const RenderItem& item) : cache_(cache), item_(item) {}

  // Looks the id up in the item's movie at the item's epoch; an id naming no character, or naming
  // a character that is not a bitmap, yields null.
  const Image* Find(uint16_t id, raster::WorkBudget& budget) override
  {
    const Character* character = item_.Source->Find(id, item_.Epoch);
    const Bitmap* bitmap = character ? std::get_if<Bitmap>(character) : nullptr;
    return bitmap ? cache_.Get(*bitmap, budget) : nullptr;
  }

private:
  BitmapCache& cache_;
  const RenderItem& item_;
};

}  // namespace

std::vector<RenderItem> BuildRenderList(const Stage& stage)
{
  std::vector<RenderItem> items;
  for (const auto& [level, root] : stage.Layers())
    Collect(*root, Matrix{}, ColorTransform{}, items);
  return items;
}

// Example: an object in both lists with the same look adds nothing; one that moved adds its old
// and its new bounds; one only in before is added by the last loop, one only in after by the
// first. With equal identities in before, emplace keeps the first.
TwipsRect ChangedArea(const std::vector<RenderItem>& before, const std::vector<RenderItem>& after)
{
  std::unordered_map<const DisplayObject*, const RenderItem*> previous;
  for (const RenderItem& item : before)
    previous.emplace(item.Identity, &item);
  TwipsRect area;
  for (const RenderItem& item : after) {
    const auto it = previous.find(item.Identity);
    if (it != previous.end() && it->second->SameLook(item)) {
      previous.erase(it);
      continue;
    }
    area = Union(area, item.StageBounds());
    if (it != previous.end()) {
      area = Union(area, it->second->StageBounds());
      previous.erase(it);
    }
  }
  for (const auto& [identity, item] : previous)
    area = Union(area, item->StageBounds());
  return area;
}

void DrawItems(const std::vector<RenderItem>& items, raster::Painter& painter, const raster::StageMapping& mapping,
               BitmapCache& bitmaps)
{
  for (const RenderItem& item : items) {
    // The budget is checked between items, so drawing stops only at an item boundary.
    if (painter.Spent())
      return;
    const raster::DeviceMatrix m = raster::ToDevice(item.World, mapping);
    if (!painter.Reaches(item.Local, m))
      continue;
    if (item.Geometry) {
      ItemBitmaps source(bitmaps, item);
      painter.DrawShape(*item.Geometry, m, item.Colors, source, mapping);
      continue;
    }
    const TwipsRect& r = item.Local;
    // All four corners go through the device matrix, so a rotated video draws as a rotated box.
    painter.FillPolygon({raster::Transform(m, r.XMin, r.YMin), raster::Transform(m, r.XMax, r.YMin),
                         raster::Transform(m, r.XMax, r.YMax), raster::Transform(m, r.XMin, r.YMax)},
                        Apply(item.Colors, kVideoPlaceholder));
  }
}

}  // namespace swf
