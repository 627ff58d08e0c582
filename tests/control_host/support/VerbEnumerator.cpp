/*
 * Serves a fixed verb list through IEnumOLEVERB, with a cursor FNext that Next and Skip advance
 * and Reset sets back to zero. Every reference, the first one included, is mirrored in the shared
 * THandedOut counter, so a test can see how many are still out.
 */
#include "tests/control_host/support/VerbEnumerator.h"

#include <cstring>
#include <utility>

namespace control_host_test {

TVerbEnumerator::TVerbEnumerator(std::vector<TVerb> verbs, std::shared_ptr<THandedOut> counts)
  : FVerbs(std::move(verbs)), FCounts(std::move(counts))
{
  // Counts the reference FRefs starts with; the caller's final Release takes it back off.
  ++FCounts->VerbEnumerators;
}

IEnumOLEVERB* TVerbEnumerator::Make(std::vector<TVerb> verbs, std::shared_ptr<THandedOut> counts)
{
  return new TVerbEnumerator(std::move(verbs), std::move(counts));
}

HRESULT STDMETHODCALLTYPE TVerbEnumerator::QueryInterface(REFIID iid, void** object)
{
  if (!object) return E_POINTER;
  *object = nullptr;
  if (iid != IID_IUnknown && iid != IID_IEnumOLEVERB) return E_NOINTERFACE;
  *object = static_cast<IEnumOLEVERB*>(this);
  AddRef();
  return S_OK;
}

ULONG STDMETHODCALLTYPE TVerbEnumerator::AddRef()
{
  ++FCounts->VerbEnumerators;
  return ULONG(++FRefs);
}

ULONG STDMETHODCALLTYPE TVerbEnumerator::Release()
{
  --FCounts->VerbEnumerators;
  const LONG refs = --FRefs;
  if (refs == 0) delete this;
  return ULONG(refs);
}

HRESULT STDMETHODCALLTYPE TVerbEnumerator::Next(ULONG count, OLEVERB* verbs, ULONG* fetched)
{
  // Only a one-element request may leave out the fetched count.
  if (!verbs || (count > 1 && !fetched)) return E_POINTER;
  ULONG given = 0;
  for (; given < count && FNext < FVerbs.size(); ++given, ++FNext) {
    const TVerb& verb = FVerbs[FNext];
    const size_t bytes = (verb.Name.size() + 1) * sizeof(wchar_t);
    auto* name = static_cast<LPOLESTR>(CoTaskMemAlloc(bytes));
    // A failed name allocation ends the batch early; the verbs already filled stay with the caller
    // and the answer becomes S_FALSE.
    if (!name) break;
    std::memcpy(name, verb.Name.c_str(), bytes);
    verbs[given] = {verb.Verb, name, verb.MenuFlags, verb.Attributes};
  }
  if (fetched) *fetched = given;
  // With 3 verbs, Next(2) gives 2 and S_OK, then Next(2) gives 1 and S_FALSE.
  return given == count ? S_OK : S_FALSE;
}

HRESULT STDMETHODCALLTYPE TVerbEnumerator::Skip(ULONG count)
{
  const size_t left = FVerbs.size() - FNext;
  // Clamped at the end: with 3 verbs and FNext at 1, Skip(5) moves to 3 and answers S_FALSE.
  FNext += count < left ? count : left;
  return count <= left ? S_OK : S_FALSE;
}

HRESULT STDMETHODCALLTYPE TVerbEnumerator::Reset()
{
  FNext = 0;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE TVerbEnumerator::Clone(IEnumOLEVERB** copy)
{
  if (copy) *copy = nullptr;
  return E_NOTIMPL;
}

}  // namespace control_host_test
