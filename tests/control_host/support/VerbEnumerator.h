// The scripted control's verb list as IEnumOLEVERB: each Next gives copies of the verbs (names in
// task memory, the caller frees them). References on it are counted in THandedOut.
#pragma once

#include <windows.h>
#include <oleidl.h>

#include <memory>
#include <vector>

#include "tests/control_host/support/ControlScript.h"
#include "tests/control_host/support/TypeInfoSpy.h"

namespace control_host_test {

class TVerbEnumerator final : public IEnumOLEVERB {
public:
  // An enumerator with one reference for the caller.
  static IEnumOLEVERB* Make(std::vector<TVerb> verbs, std::shared_ptr<THandedOut> counts);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  HRESULT STDMETHODCALLTYPE Next(ULONG count, OLEVERB* verbs, ULONG* fetched) override;
  HRESULT STDMETHODCALLTYPE Skip(ULONG count) override;
  HRESULT STDMETHODCALLTYPE Reset() override;
  HRESULT STDMETHODCALLTYPE Clone(IEnumOLEVERB** copy) override;

private:
  TVerbEnumerator(std::vector<TVerb> verbs, std::shared_ptr<THandedOut> counts);

  LONG FRefs = 1;
  std::vector<TVerb> FVerbs;
  size_t FNext = 0;
  std::shared_ptr<THandedOut> FCounts;
};

}  // namespace control_host_test
