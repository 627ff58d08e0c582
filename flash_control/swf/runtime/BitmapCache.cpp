/*
 * Looks up decoded pixels by the bitmap's address and decodes on a miss, after charging the budget
 * one unit per pixel. A counter that advances on every call stamps each hit and each new entry.
 * Entries with the oldest stamp are dropped until the new pixels fit under the byte cap.
 */
#include "flash_control/swf/runtime/BitmapCache.h"

#include <algorithm>

namespace swf {

size_t BitmapCache::Bytes(const Entry& entry)
{
  return entry.Pixels ? entry.Pixels->Pixels.size() * sizeof(uint32_t) : 0;
}

const Image* BitmapCache::Get(const Bitmap& bitmap, raster::WorkBudget& budget)
{
  ++clock_;
  if (const auto it = entries_.find(&bitmap); it != entries_.end()) {
    it->second.LastUse = clock_;
    return it->second.Pixels ? &*it->second.Pixels : nullptr;
  }
  // A miss the budget cannot pay for is not stored, so a later call with more budget tries again.
  if (!budget.Take(uint64_t(bitmap.Width) * uint64_t(bitmap.Height)))
    return nullptr;
  Entry entry{DecodeBitmap(bitmap, decoder_), clock_};
  // Room for the new pixels, from the least recently drawn on.
  const size_t needed = Bytes(entry);
  // A bitmap that cannot be decoded is kept at zero bytes and is not decoded again. An entry
  // larger than the cap empties the cache and is then kept anyway.
  while (bytes_ + needed > maxBytes_ && !entries_.empty()) {
    const auto oldest = std::min_element(entries_.begin(), entries_.end(),
                                         [](const auto& a, const auto& b) { return a.second.LastUse < b.second.LastUse; });
    bytes_ -= Bytes(oldest->second);
    entries_.erase(oldest);
  }
  const Entry& kept = entries_.emplace(&bitmap, std::move(entry)).first->second;
  bytes_ += needed;
  return kept.Pixels ? &*kept.Pixels : nullptr;
}

void BitmapCache::Clear()
{
  entries_.clear();
  bytes_ = 0;
}

}  // namespace swf
