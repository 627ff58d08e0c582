/*
 * Implements forms and the application object. A form builds its window styles from its border
 * style, works out its client size from the frame those styles would give even before a window
 * exists, positions and shows itself in UpdateShowing, and routes menu commands to its menu items.
 * The application creates a hidden owner window on demand, runs a peek-and-wait message loop that
 * ends when the WM_QUIT posted by Terminate arrives, and forwards minimise, restore and close from
 * that window to the main form. Exceptions that escape the loop or the window procedure go through
 * HandleException.
 */
#include "platform/Forms.h"

#include <ole2.h>

#include <new>

#include "platform/FormResource.h"
#include "platform/Menus.h"
#include "platform/WinTypes.h"

// TCustomForm -------------------------------------------------------------------------------------

TCustomForm::TCustomForm(TComponent* AOwner)
  : TWinControl(AOwner), FPixelsPerInch(Screen()->GetPixelsPerInch())
{
  // Forms start hidden; a window appears only through Show, Run or a Visible property in form
  // data.
  SetVisible(false);
  SetColor(clBtnFace);
  SetParentFont(false);
  SetBounds(0, 0, 320, 240);
}

TCustomForm::~TCustomForm() = default;

void TCustomForm::Publish(TPublisher<TCustomForm>& p)
{
  // The client size is stored instead of the window's.
  p.Property("Width", &TControl::GetWidth, &TControl::SetWidth).Stored(false);
  p.Property("Height", &TControl::GetHeight, &TControl::SetHeight).Stored(false);
  p.Property("BorderStyle", &TCustomForm::GetBorderStyle, &TCustomForm::SetBorderStyle)
    .Default(bsSizeable);
  p.Property("Caption", &TControl::GetText, &TControl::SetText);
  p.Property("ClientHeight", &TControl::GetClientHeight, &TControl::SetClientHeight);
  p.Property("ClientWidth", &TControl::GetClientWidth, &TControl::SetClientWidth);
  PublishColor(p);
  PublishFont(p);
  p.Property("KeyPreview", &TCustomForm::GetKeyPreview, &TCustomForm::SetKeyPreview)
    .Default(false);
  p.Property("Menu", &TCustomForm::GetMenu, &TCustomForm::SetMenu);
  p.Property("OldCreateOrder", &TCustomForm::GetOldCreateOrder, &TCustomForm::SetOldCreateOrder);
  p.Property("Position", &TCustomForm::GetPosition, &TCustomForm::SetPosition)
    .Default(poDesigned);
  p.Property("Visible", &TControl::GetVisible, &TControl::SetVisible).Default(false);
  p.Property("OnClick", &TControl::OnClick, &TControl::OnClick);
  p.Property("OnCreate", &TCustomForm::OnCreate, &TCustomForm::OnCreate);
  p.Property("OnKeyDown", &TWinControl::OnKeyDown, &TWinControl::OnKeyDown);
  p.Property("OnKeyUp", &TWinControl::OnKeyUp, &TWinControl::OnKeyUp);
  p.Property("OnMouseDown", &TControl::OnMouseDown, &TControl::OnMouseDown);
  p.Property("OnMouseMove", &TControl::OnMouseMove, &TControl::OnMouseMove);
  p.Property("OnMouseUp", &TControl::OnMouseUp, &TControl::OnMouseUp);
  p.Property("PixelsPerInch", &TCustomForm::GetPixelsPerInch, &TCustomForm::SetPixelsPerInch);
  p.Property("TextHeight", &TCustomForm::GetTextHeight, &TCustomForm::SetTextHeight);
}

void TCustomForm::InitializeForm()
{
  // ClassName TMainForm gives the resource TMAINFORM; the cast to unsigned char keeps toupper
  // defined for bytes above 127.
  AnsiString resourceName = ClassName();
  for (char& c : resourceName) c = char(toupper(static_cast<unsigned char>(c)));
  ReadComponentRes(resourceName, this);
  // OnCreate runs only after all the data is read, so handlers see every component the resource
  // made.
  if (OnCreate) OnCreate(this);
}

void TCustomForm::SetMenu(TMainMenu* Value)
{
  if (Value == FMenu) return;
  // Free notification moves to the new menu so that freeing it clears this pointer through
  // Notification.
  if (FMenu) FMenu->RemoveFreeNotification(this);
  FMenu = Value;
  if (FMenu) FMenu->FreeNotification(this);
  if (!HandleAllocated()) return;
  ::SetMenu(GetHandle(), FMenu ? FMenu->GetHandle() : nullptr);
}

void TCustomForm::Notification(TComponent* AComponent, TOperation Operation)
{
  inherited::Notification(AComponent, Operation);
  // SetMenu(nullptr) also takes the bar off the window, so the window never keeps a freed menu's
  // handle.
  if (Operation == opRemove && AComponent == FMenu) SetMenu(nullptr);
}

void TCustomForm::CreateWnd()
{
  inherited::CreateWnd();
  if (FMenu) FMenu->MenuChanged();
}

void TCustomForm::SetBorderStyle(TFormBorderStyle Value)
{
  if (Value == FBorderStyle) return;
  // The client area keeps its size; the window's frame changes around it.
  const TRect client = GetClientRect();
  FBorderStyle = Value;
  RecreateWnd();
  // A 300 by 200 client stays 300 by 200 when the frame changes from a thin border to a thick one;
  // only the window's outer size changes.
  SetClientSize(client.Right, client.Bottom);
}

void TCustomForm::CreateParams(TCreateParams& Params)
{
  inherited::CreateParams(Params);
  // Assigned rather than combined, so whatever style the inherited call set is discarded and only
  // the bits below apply.
  Params.Style = WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  Params.WndParent = Application()->GetHandle();
  switch (FBorderStyle) {
  case bsNone: Params.Style |= WS_POPUP; break;
  case bsSingle:
    Params.Style |= WS_CAPTION | WS_BORDER | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    break;
  case bsSizeable:
    Params.Style |= WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    break;
  case bsDialog:
    Params.Style |= WS_POPUP | WS_CAPTION | WS_SYSMENU;
    Params.ExStyle |= WS_EX_DLGMODALFRAME;
    break;
  case bsToolWindow:
    Params.Style |= WS_CAPTION | WS_SYSMENU;
    Params.ExStyle |= WS_EX_TOOLWINDOW;
    break;
  case bsSizeToolWin:
    Params.Style |= WS_CAPTION | WS_THICKFRAME | WS_SYSMENU;
    Params.ExStyle |= WS_EX_TOOLWINDOW;
    break;
  }
}

TRect TCustomForm::FrameWidths() const
{
  TCreateParams params;
  // The styles come from the same CreateParams the window is made with, so the frame matches
  // whether or not a handle exists.
  const_cast<TCustomForm*>(this)->CreateParams(params);
  RECT frame{0, 0, 0, 0};
  AdjustWindowRectEx(&frame, params.Style, FALSE, params.ExStyle);
  // AdjustWindowRectEx grows a zero rect outward, so left and top come back negative; a frame of
  // -8, -31, 8, 8 becomes widths 8, 31, 8, 8.
  return Rect(-frame.left, -frame.top, frame.right, frame.bottom);
}

TRect TCustomForm::GetClientRect() const
{
  if (HandleAllocated()) return inherited::GetClientRect();
  const TRect frame = FrameWidths();
  // Without a handle the client rect is the stored window size less the frame: 320 by 240 less
  // widths 8, 31, 8, 8 gives 304 by 201.
  return Rect(0, 0, GetWidth() - frame.Left - frame.Right, GetHeight() - frame.Top - frame.Bottom);
}

void TCustomForm::SetClientSize(int Width, int Height)
{
  const TRect frame = FrameWidths();
  SetBounds(GetLeft(), GetTop(), Width + frame.Left + frame.Right,
            Height + frame.Top + frame.Bottom);
}

void TCustomForm::UpdateShowing()
{
  if (GetVisible()) {
    HandleNeeded();
    // FPositioned limits centring to the first showing, so a form the user moved is not pulled
    // back later.
    if (FPosition == poScreenCenter && !FPositioned) {
      FPositioned = true;
      SetBounds((Screen()->GetWidth() - GetWidth()) / 2, (Screen()->GetHeight() - GetHeight()) / 2,
                GetWidth(), GetHeight());
    }
    // The application's window stands for the program on the taskbar once its main form shows.
    if (Application()->GetMainForm() == this) ShowWindow(Application()->GetHandle(), SW_SHOWNA);
    // The check avoids showing an already visible window again, which would restore a maximised
    // form to normal size.
    if (!IsWindowVisible(GetHandle())) ShowWindow(GetHandle(), SW_SHOWNORMAL);
  } else if (HandleAllocated()) {
    ShowWindow(GetHandle(), SW_HIDE);
  }
}

void TCustomForm::Close()
{
  if (Application()->GetMainForm() == this)
    Application()->Terminate();
  else
    Hide();
}

void TCustomForm::GetChildren(const TGetChildProc& Proc, TComponent* Root)
{
  inherited::GetChildren(Proc, Root);
  TComponent::GetChildren(Proc, Root);
}

void TCustomForm::Dispatch(TMessage& Message)
{
  if (Message.Msg == WM_CLOSE) {
    // The close box thus goes through Close, so closing the main form ends the program instead of
    // destroying the window.
    Close();
    return;
  }
  // A high word of 0 with no control handle marks a menu command, whose low word is the item's
  // command identifier.
  if (Message.Msg == WM_COMMAND && HIWORD(Message.WParam) == 0 && Message.LParam == 0 && FMenu) {
    if (TMenuItem* item = FMenu->GetItems()->FindItem(LOWORD(Message.WParam))) {
      item->Click();
      return;
    }
  }
  inherited::Dispatch(Message);
}

// TApplication ------------------------------------------------------------------------------------

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {}

TApplication::~TApplication()
{
  Finalize();
}

void TApplication::Initialize()
{
  if (!FOleInitialized) FOleInitialized = SUCCEEDED(OleInitialize(nullptr));
}

void TApplication::Finalize()
{
  // Forms are destroyed before the window that owns them.
  DestroyComponents();
  FMainForm = nullptr;
  FTerminated = false;
  if (FHandle) {
    DestroyWindow(FHandle);
    FHandle = nullptr;
  }
  if (FOleInitialized) {
    OleUninitialize();
    FOleInitialized = false;
  }
}

void TApplication::Notification(TComponent* AComponent, TOperation Operation)
{
  inherited::Notification(AComponent, Operation);
  // The main form's pointer is cleared when that form is removed, so Close and the window
  // procedure never reach a freed form.
  if (Operation == opRemove && AComponent == FMainForm) FMainForm = nullptr;
}

void TApplication::SetTitle(const AnsiString& Value)
{
  FTitle = Value;
  if (FHandle) SetWindowTextA(FHandle, FTitle.c_str());
}

HWND TApplication::GetHandle()
{
  if (FHandle) return FHandle;
  static const char className[] = "TApplication";
  const HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSA existing;
  if (!GetClassInfoA(instance, className, &existing)) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = &TApplication::WndProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(instance, "MAINICON");
    windowClass.lpszClassName = className;
    RegisterClassA(&windowClass);
  }
  // No size: the window only carries the taskbar button and owns the forms.
  FHandle = CreateWindowExA(0, className, FTitle.c_str(),
                            WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                            Screen()->GetWidth() / 2, Screen()->GetHeight() / 2, 0, 0, nullptr,
                            nullptr, instance, nullptr);
  if (!FHandle) throw EOSError("Cannot create the application window", GetLastError());
  // Until this line the window procedure finds no application and passes messages, including those
  // sent during creation, to the default handler.
  SetWindowLongPtrA(FHandle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  return FHandle;
}

LRESULT CALLBACK TApplication::WndProc(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam)
{
  auto* application = reinterpret_cast<TApplication*>(GetWindowLongPtrA(Window, GWLP_USERDATA));
  if (!application) return DefWindowProcA(Window, Msg, WParam, LParam);
  try {
    switch (Msg) {
    case WM_SYSCOMMAND:
      // The system uses the low four bits of a system command itself, so they are masked before
      // comparing.
      switch (WParam & 0xFFF0) {
      case SC_MINIMIZE: application->Minimize(); return 0;
      case SC_RESTORE: application->Restore(); return 0;
      case SC_CLOSE:
        if (application->FMainForm) application->FMainForm->Close();
        return 0;
      }
      break;
    case WM_CLOSE:
      if (application->FMainForm) application->FMainForm->Close();
      return 0;
    case WM_ACTIVATE:
      // Activating the program through its taskbar button activates its main form.
      if (LOWORD(WParam) != WA_INACTIVE && application->FMainForm &&
          application->FMainForm->HandleAllocated() &&
          IsWindowVisible(application->FMainForm->GetHandle()))
        SetActiveWindow(application->FMainForm->GetHandle());
      return 0;
    }
  } catch (...) {
    application->HandleException(application);
    return 0;
  }
  return DefWindowProcA(Window, Msg, WParam, LParam);
}

void TApplication::Run()
{
  FTerminated = false;
  if (FMainForm) FMainForm->Show();
  while (!FTerminated) {
    try {
      HandleMessage();
    } catch (...) {
      HandleException(this);
    }
  }
}

void TApplication::Terminate()
{
  // Only posts WM_QUIT; FTerminated is set when ProcessMessage takes it off the queue, after the
  // messages queued before it.
  PostQuitMessage(0);
}

bool TApplication::ProcessMessage()
{
  MSG message;
  if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) return false;
  if (message.message == WM_QUIT) {
    FTerminated = true;
    return true;
  }
  TranslateMessage(&message);
  DispatchMessageA(&message);
  // Windows that are not ours (a hosted control's) may have made our canvases draw.
  FreeDeviceContexts();
  return true;
}

void TApplication::HandleMessage()
{
  // WaitMessage blocks only when the queue was empty, so the loop does not spin.
  if (!ProcessMessage()) WaitMessage();
}

void TApplication::ProcessMessages()
{
  while (ProcessMessage()) {}
}

void TApplication::Minimize()
{
  const HWND window = GetHandle();
  if (IsIconic(window)) return;
  ShowWindow(window, SW_MINIMIZE);
  if (OnMinimize) OnMinimize(this);
}

void TApplication::Restore()
{
  const HWND window = GetHandle();
  if (!IsIconic(window)) return;
  ShowWindow(window, SW_RESTORE);
  if (FMainForm && FMainForm->GetVisible()) SetActiveWindow(FMainForm->GetHandle());
  if (OnRestore) OnRestore(this);
}

void TApplication::HandleException(TObject* Sender)
{
  auto report = [&](Exception& error) {
    try {
      if (OnException)
        OnException(Sender, error);
      else
        ShowException(error);
    } catch (...) {
      // A report that fails has nowhere left to go.
    }
  };
  try {
    // Rethrows the exception now being handled, so this must run inside a catch block; with none
    // active, std::terminate is called.
    throw;
  } catch (Exception& error) {
    report(error);
  } catch (const std::bad_alloc&) {
    // Allocation failure becomes an EOutOfMemory so handlers and the message box see a platform
    // exception.
    EOutOfMemory error("Out of memory");
    report(error);
  } catch (const std::exception& error) {
    Exception wrapped(error.what());
    report(wrapped);
  } catch (...) {
    Exception unknown("");
    report(unknown);
  }
}

void TApplication::ShowException(const Exception& E)
{
  if (ShowExceptionHook) {
    ShowExceptionHook(E);
    return;
  }
  AnsiString text = E.Message;
  // A period is added only when the last character sorts after '.': a message ending in '.', '!',
  // ',' or a space gets none, while letters, digits and '?' get one.
  if (!text.empty() && text.back() > '.') text += '.';
  MessageBoxA(FMainForm && FMainForm->HandleAllocated() ? FMainForm->GetHandle() : nullptr,
              text.c_str(), FTitle.c_str(), MB_OK | MB_ICONSTOP);
}

TApplication* Application()
{
  // A function-local static is built on the first call and destroyed at exit, when its destructor
  // runs Finalize.
  static TApplication application(nullptr);
  return &application;
}
