// The scripted test control: an in-process COM object of its own class whose answers each test
// sets (TControlScript) and which records every call made on it (TControlRecord). It offers what
// a windowless ActiveX control offers its container, honestly and minimally, so that the control
// host can be tested through real COM without a real control.
//
// Use: construct a TScriptedControlFactory (it registers the class for the thread), set its
// NextScript, let the code under test create the control by CLSID_ScriptedControl, then reach the
// object through the factory's Last().
#pragma once

#include <windows.h>
#include <ocidl.h>
#include <olectl.h>
#include <wrl/client.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/ComObj.h"
#include "tests/control_host/support/ConnectionPoint.h"
#include "tests/control_host/support/ControlScript.h"
#include "tests/control_host/support/Recorder.h"
#include "tests/control_host/support/TypeInfoSpy.h"
#include "tests/control_host/support/Variant.h"

namespace control_host_test {

// {E3E829A1-44DC-466C-B8AF-411ECC64CF43}
extern const CLSID CLSID_ScriptedControl;
// The control's event dispinterface, {3F19FD5C-6C47-4252-AE5C-E097F2D6F7AB}.
extern const IID DIID_ScriptedControlEvents;

// Lifetime and re-entrancy: every COM entry point (and FireEvent and the notifications) holds a
// reference on the control while it runs, because the site, a sink, a script callback or a hook
// may release the control's last reference from inside a call-out; the object is then destroyed
// when the entry point returns. Any call may run while an event fires or a hook runs: the script
// and the record are plain data, read and appended as calls arrive. Close and InPlaceDeactivate
// end in-place activation (OnInPlaceDeactivate on the activating site, which is released first);
// SetClientSite(null) releases the client site; IConnectionPoint::Unadvise releases a sink and
// IOleObject::Unadvise an advise sink; destruction releases everything still held. Exceptions
// from script callbacks and hooks end at the COM boundary (E_OUTOFMEMORY, else E_FAIL).
//
// Extending it: a new interface becomes a base class here, a line of the QueryInterface chain
// (Find) behind a switch of its own in TInterfaceSwitches, its answers a group in TControlScript,
// and its methods go to the source file of their area, each logging itself first.
class TScriptedControl final : public IOleObject,
                               public IOleControl,
                               public IPersistStreamInit,
                               public IDispatch,
                               public IConnectionPointContainer,
                               public IOleInPlaceObjectWindowless,
                               public IOleInPlaceActiveObject,
                               public IViewObject2,
                               public IPerPropertyBrowsing,
                               public IProvideClassInfo2 {
public:
  explicit TScriptedControl(TControlScript script);
  ~TScriptedControl();
  TScriptedControl(const TScriptedControl&) = delete;
  TScriptedControl& operator=(const TScriptedControl&) = delete;

  // The answers; a test may change them at any time.
  TControlScript Script;
  // What happened.
  TControlRecord Record;

  // The object's own reference count, exactly: references on its connection points count, and
  // so does the factory's reference to its last instance.
  LONG RefCount() const { return FRefs; }
  // Scripted controls alive in the process.
  static LONG LiveObjects();

  // The type information and verb enumerators it handed out that are not given back yet (they may
  // outlive the control), and the failure its type information answers.
  THandedOut& HandedOut() const { return *FHandedOut; }

  // The sites it holds: the client site (SetClientSite), and while in-place active the site it
  // activated through; WindowlessSite() is set only after windowless activation. A test calls
  // these as the control would (InvalidateRect, GetDC, SetCapture, GetWindow, ...).
  IOleClientSite* ClientSite() const { return FClientSite.Get(); }
  IOleInPlaceSite* InPlaceSite() const { return FInPlaceSite.Get(); }
  IOleInPlaceSiteWindowless* WindowlessSite() const { return FWindowlessSite.Get(); }

  const TScriptedConnectionPoint& EventPoint() const { return FEventPoint; }
  const TScriptedConnectionPoint& NotifyPoint() const { return FNotifyPoint; }

  // Fires an event into every connected event sink. `args` are in declared order; the control
  // passes them reversed, as COM does. A by-reference argument (TVariant::ByRef) points at the
  // test's storage, which the sink may write. Answers the first failure of a sink, S_OK, or
  // CONNECT_E_NOCONNECTION when no sink is connected.
  HRESULT FireEvent(DISPID id, const std::vector<TVariant>& args);
  // The same with parameters laid out by the test.
  HRESULT FireEventRaw(DISPID id, DISPPARAMS& params);
  // IPropertyNotifySink::OnChanged / OnRequestEdit on every connected property sink; answers as
  // FireEvent does.
  HRESULT NotifyChanged(DISPID id);
  HRESULT NotifyRequestEdit(DISPID id);

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // IOleObject
  HRESULT STDMETHODCALLTYPE SetClientSite(IOleClientSite* site) override;
  HRESULT STDMETHODCALLTYPE GetClientSite(IOleClientSite** site) override;
  HRESULT STDMETHODCALLTYPE SetHostNames(LPCOLESTR application, LPCOLESTR object) override;
  HRESULT STDMETHODCALLTYPE Close(DWORD saveOption) override;
  HRESULT STDMETHODCALLTYPE SetMoniker(DWORD which, IMoniker* moniker) override;
  HRESULT STDMETHODCALLTYPE GetMoniker(DWORD assign, DWORD which, IMoniker** moniker) override;
  HRESULT STDMETHODCALLTYPE InitFromData(IDataObject* data, BOOL creation, DWORD) override;
  HRESULT STDMETHODCALLTYPE GetClipboardData(DWORD, IDataObject** data) override;
  HRESULT STDMETHODCALLTYPE DoVerb(LONG verb, LPMSG message, IOleClientSite* site, LONG index,
                                   HWND parent, LPCRECT position) override;
  HRESULT STDMETHODCALLTYPE EnumVerbs(IEnumOLEVERB** verbs) override;
  HRESULT STDMETHODCALLTYPE Update() override;
  HRESULT STDMETHODCALLTYPE IsUpToDate() override;
  HRESULT STDMETHODCALLTYPE GetUserClassID(CLSID* clsid) override;
  HRESULT STDMETHODCALLTYPE GetUserType(DWORD form, LPOLESTR* type) override;
  HRESULT STDMETHODCALLTYPE SetExtent(DWORD aspect, SIZEL* size) override;
  HRESULT STDMETHODCALLTYPE GetExtent(DWORD aspect, SIZEL* size) override;
  HRESULT STDMETHODCALLTYPE Advise(IAdviseSink* sink, DWORD* connection) override;
  HRESULT STDMETHODCALLTYPE Unadvise(DWORD connection) override;
  HRESULT STDMETHODCALLTYPE EnumAdvise(IEnumSTATDATA** advise) override;
  HRESULT STDMETHODCALLTYPE GetMiscStatus(DWORD aspect, DWORD* status) override;
  HRESULT STDMETHODCALLTYPE SetColorScheme(LOGPALETTE* palette) override;

  // IOleControl
  HRESULT STDMETHODCALLTYPE GetControlInfo(CONTROLINFO* info) override;
  HRESULT STDMETHODCALLTYPE OnMnemonic(MSG* message) override;
  HRESULT STDMETHODCALLTYPE OnAmbientPropertyChange(DISPID id) override;
  HRESULT STDMETHODCALLTYPE FreezeEvents(BOOL freeze) override;

  // IPersist, IPersistStreamInit
  HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
  HRESULT STDMETHODCALLTYPE IsDirty() override;
  HRESULT STDMETHODCALLTYPE Load(LPSTREAM stream) override;
  HRESULT STDMETHODCALLTYPE Save(LPSTREAM stream, BOOL clearDirty) override;
  HRESULT STDMETHODCALLTYPE GetSizeMax(ULARGE_INTEGER* size) override;
  HRESULT STDMETHODCALLTYPE InitNew() override;

  // IDispatch
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                          DISPID* ids) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags,
                                   DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                                   UINT* argumentError) override;

  // IConnectionPointContainer
  HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints** points) override;
  HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID iid, IConnectionPoint** point) override;

  // IOleWindow (of IOleInPlaceObject and IOleInPlaceActiveObject)
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override;
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL enter) override;

  // IOleInPlaceObject
  HRESULT STDMETHODCALLTYPE InPlaceDeactivate() override;
  HRESULT STDMETHODCALLTYPE UIDeactivate() override;
  HRESULT STDMETHODCALLTYPE SetObjectRects(LPCRECT position, LPCRECT clip) override;
  HRESULT STDMETHODCALLTYPE ReactivateAndUndo() override;

  // IOleInPlaceObjectWindowless
  HRESULT STDMETHODCALLTYPE OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam,
                                            LRESULT* result) override;
  HRESULT STDMETHODCALLTYPE GetDropTarget(IDropTarget** target) override;

  // IOleInPlaceActiveObject
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG message) override;
  HRESULT STDMETHODCALLTYPE OnFrameWindowActivate(BOOL activate) override;
  HRESULT STDMETHODCALLTYPE OnDocWindowActivate(BOOL activate) override;
  HRESULT STDMETHODCALLTYPE ResizeBorder(LPCRECT border, IOleInPlaceUIWindow* window,
                                         BOOL frameWindow) override;
  HRESULT STDMETHODCALLTYPE EnableModeless(BOOL enable) override;

  // IViewObject, IViewObject2
  HRESULT STDMETHODCALLTYPE Draw(DWORD aspect, LONG index, void* aspectData,
                                 DVTARGETDEVICE* target, HDC targetDc, HDC dc,
                                 LPCRECTL bounds, LPCRECTL windowBounds,
                                 BOOL(STDMETHODCALLTYPE* keepDrawing)(ULONG_PTR),
                                 ULONG_PTR keepDrawingArgument) override;
  HRESULT STDMETHODCALLTYPE GetColorSet(DWORD aspect, LONG index, void* aspectData,
                                        DVTARGETDEVICE* target, HDC targetDc,
                                        LOGPALETTE** colors) override;
  HRESULT STDMETHODCALLTYPE Freeze(DWORD aspect, LONG index, void* aspectData,
                                   DWORD* freeze) override;
  HRESULT STDMETHODCALLTYPE Unfreeze(DWORD freeze) override;
  HRESULT STDMETHODCALLTYPE SetAdvise(DWORD aspects, DWORD flags, IAdviseSink* sink) override;
  HRESULT STDMETHODCALLTYPE GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) override;
  HRESULT STDMETHODCALLTYPE GetExtent(DWORD aspect, LONG index, DVTARGETDEVICE* target,
                                      LPSIZEL size) override;

  // IPerPropertyBrowsing
  HRESULT STDMETHODCALLTYPE GetDisplayString(DISPID id, BSTR* text) override;
  HRESULT STDMETHODCALLTYPE MapPropertyToPage(DISPID id, CLSID* page) override;
  HRESULT STDMETHODCALLTYPE GetPredefinedStrings(DISPID id, CALPOLESTR* strings,
                                                 CADWORD* cookies) override;
  HRESULT STDMETHODCALLTYPE GetPredefinedValue(DISPID id, DWORD cookie, VARIANT* value) override;

  // IProvideClassInfo, IProvideClassInfo2
  HRESULT STDMETHODCALLTYPE GetClassInfo(ITypeInfo** info) override;
  HRESULT STDMETHODCALLTYPE GetGUID(DWORD kind, GUID* guid) override;

private:
  friend class TScriptedConnectionPoint;

  // Holds a reference for the length of an entry point (see the class comment).
  class TKeepAlive {
  public:
    explicit TKeepAlive(TScriptedControl& control) : FControl(control) { FControl.AddRef(); }
    ~TKeepAlive() { FControl.Release(); }
    TKeepAlive(const TKeepAlive&) = delete;
    TKeepAlive& operator=(const TKeepAlive&) = delete;

  private:
    TScriptedControl& FControl;
  };

  // An entry point's body, behind the barrier and with the control kept alive.
  template <class Body>
  HRESULT Guarded(Body&& body) noexcept
  {
    return ComBarrier([&] {
      const TKeepAlive alive(*this);
      return body();
    });
  }

  // Entry points that only record themselves (with their one argument) and answer `result`.
  HRESULT Answer(const char* call, HRESULT result) noexcept
  {
    return Guarded([&] {
      Log(call);
      return result;
    });
  }
  HRESULT Answer(const char* call, long argument, HRESULT result) noexcept
  {
    return Guarded([&] {
      Log(CallText(call, argument));
      return result;
    });
  }

  // Appends a call-log entry and runs the hooks waiting for it.
  void Log(std::string entry);
  // Logs a call the control makes out of itself (OutCall in front).
  void LogOut(const std::string& call);

  // The interface `iid` as this object answers it, or null (the QueryInterface chain).
  void* Find(REFIID iid);

  // In-place activation (DoVerb) and its end (Close, InPlaceDeactivate).
  HRESULT Activate(IOleClientSite* site);
  HRESULT ActivateWindowless(IOleInPlaceSiteWindowless& site);
  HRESULT ActivateWindowed(IOleClientSite& site);
  void ReadWindowContext(IOleInPlaceSite& site);
  void Deactivate();

  // The extent, for IOleObject and IViewObject2.
  HRESULT AnswerExtent(SIZEL* size) const;
  // A spy over the type information of `guid` in the control's type library.
  HRESULT HandOutTypeInfo(REFGUID guid, ITypeInfo** info);
  // Invoke's answer from the property store.
  HRESULT AnswerProperty(DISPID id, WORD flags, const DISPPARAMS& params, VARIANT* result);
  // A call of every sink connected to `point`, with the first failure.
  template <class I, class Call>
  HRESULT CallSinks(const TScriptedConnectionPoint& point, Call&& call);
  // `method` of every connected IPropertyNotifySink, logged as `name`.
  HRESULT Notify(const char* name, HRESULT (STDMETHODCALLTYPE IPropertyNotifySink::*method)(DISPID),
                 DISPID id);

  // Born unreferenced; its creator takes the first reference.
  LONG FRefs = 0;
  // Log entries whose hooks are running: they run no hooks until those return.
  std::set<std::string> FRunningHooks;
  Microsoft::WRL::ComPtr<IOleClientSite> FClientSite;
  Microsoft::WRL::ComPtr<IOleInPlaceSite> FInPlaceSite;
  Microsoft::WRL::ComPtr<IOleInPlaceSiteWindowless> FWindowlessSite;
  Microsoft::WRL::ComPtr<IOleAdviseHolder> FAdviseHolder;
  TScriptedConnectionPoint FEventPoint;
  TScriptedConnectionPoint FNotifyPoint;
  std::shared_ptr<THandedOut> FHandedOut = std::make_shared<THandedOut>();
};

// The class object of the scripted control, registered for the calling thread
// (CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE) while it lives. It lives on the test's stack: its
// reference count is a plain counter that COM raises while the class is registered.
class TScriptedControlFactory final : public IClassFactory {
public:
  // Registers the class; throws std::runtime_error when COM refuses (COM must be initialised).
  TScriptedControlFactory();
  // Revokes the registration and lets go of the last instance.
  ~TScriptedControlFactory();
  TScriptedControlFactory(const TScriptedControlFactory&) = delete;
  TScriptedControlFactory& operator=(const TScriptedControlFactory&) = delete;

  // The script each new instance starts with (copied; it stays for the next instance).
  TControlScript NextScript;
  // A failure here makes CreateInstance refuse, as a control that cannot be created does.
  HRESULT CreateResult = S_OK;

  // Instances made so far.
  int Instances() const { return FInstances; }
  // The last instance made, held by a counted reference of the factory; null before the first.
  TScriptedControl* Last() const { return FLast.Get(); }
  // Drops that reference, so a test can see the control destroyed.
  void ReleaseLast();

  LONG Refs() const { return FRefs; }
  LONG Locks() const { return FLocks; }

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return ++FRefs; }
  ULONG STDMETHODCALLTYPE Release() override { return --FRefs; }

  // IClassFactory
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override;
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override;

private:
  LONG FRefs = 0;
  LONG FLocks = 0;
  DWORD FCookie = 0;
  int FInstances = 0;
  Microsoft::WRL::ComPtr<TScriptedControl> FLast;
};

}  // namespace control_host_test
