/*
 * Builds and destroys display objects, keeping a shared count of live ones, and derives an
 * object's paths, world transform and world colour transform from its parent chain. Paths start at
 * the root reached through Parent, whose Level names the layer. Transforms and colour transforms
 * put each ancestor's outside the one gathered so far.
 */
#include "flash_control/swf/runtime/DisplayObject.h"

#include <vector>

namespace swf {

DisplayObject::DisplayObject(Kind kind, std::shared_ptr<const Movie> movie, const Character* character,
                             uint32_t* liveCount)
  : kind_(kind), movie_(std::move(movie)), character_(character), liveCount_(liveCount)
{
  // The counter must outlive every object; the constructor and destructor keep it equal to the
  // number of objects alive.
  ++*liveCount_;
}

DisplayObject::~DisplayObject()
{
  // A child that outlives this object (a script may still hold it) must not point back here.
  for (const auto& [depth, child] : Children)
    child->Parent = nullptr;
  --*liveCount_;
}

namespace {

std::vector<const DisplayObject*> Lineage(const DisplayObject& object)
{
  std::vector<const DisplayObject*> chain;
  for (const DisplayObject* o = &object; o; o = o->Parent)
    chain.push_back(o);
  return chain;
}

int LevelOf(const DisplayObject* root)
{
  // A root that is not a sprite, or a sprite with no level (-1), counts as level 0.
  const auto* sprite = root->GetKind() == DisplayObject::Kind::Sprite ? static_cast<const SpriteObject*>(root) : nullptr;
  return sprite && sprite->Level >= 0 ? sprite->Level : 0;
}

}  // namespace

std::string TargetPath(const DisplayObject& object)
{
  const auto chain = Lineage(object);
  std::string path = "_level" + std::to_string(LevelOf(chain.back()));
  // Names are added from just below the root down to the object, leaving out the root's own name.
  // For example, the chain root, menu, close gives "_level0.menu.close".
  for (size_t i = chain.size() - 1; i-- > 0;)
    path += "." + chain[i]->Name;
  return path;
}

std::string SlashPath(const DisplayObject& object)
{
  const auto chain = Lineage(object);
  // A root on its own is "/". Otherwise every name below the root gets a leading slash.
  if (chain.size() == 1)
    return "/";
  std::string path;
  for (size_t i = chain.size() - 1; i-- > 0;)
    path += "/" + chain[i]->Name;
  return path;
}

const Shape* ShapeOf(const DisplayObject& object)
{
  if (object.GetKind() != DisplayObject::Kind::Shape)
    return nullptr;
  if (const auto* shape = std::get_if<Shape>(object.GetCharacter()))
    return shape;
  // A morph shape away from its start uses the geometry built for its current ratio.
  if (object.Morph)
    return &object.Morph->Geometry;
  // A morph away from its start without a frame made for it is over the limit: not drawn.
  return object.Ratio == 0 ? &std::get<MorphShape>(*object.GetCharacter()).Start : nullptr;
}

Matrix WorldTransform(const DisplayObject& object)
{
  Matrix m = object.Transform;
  // Each parent's transform goes on the outside, so the object's own transform is applied first.
  for (const DisplayObject* p = object.Parent; p; p = p->Parent)
    m = Concatenate(p->Transform, m);
  return m;
}

ColorTransform WorldColors(const DisplayObject& object)
{
  ColorTransform c = object.Colors;
  for (const DisplayObject* p = object.Parent; p; p = p->Parent)
    c = Concatenate(p->Colors, c);
  return c;
}

}  // namespace swf
