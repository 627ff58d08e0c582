// Forms and the application object.
//
// A form is a top-level window. A form class with form data is created in two steps, because its
// data can only be read into the complete object: construction (which makes the empty form), then
// InitializeForm, which reads the form data resource named after the class in capitals ("TMAINFORM"
// for TMainForm) and runs OnCreate. TApplication::CreateForm does both.
//
// The application object owns the forms it creates, runs the message loop and reports exceptions
// that nothing else handled. It has a window of its own, never shown with any size, that owns the
// forms and stands for the program on the taskbar with its Title; minimising the application
// minimises that window, which hides the forms with it.
#pragma once

#include "platform/Controls.h"

class TMainMenu;

#include <type_traits>

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
QV_ENUM_TYPE(TFormBorderStyle, bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow,
             bsSizeToolWin)

enum TPosition {
  poDesigned,
  poDefault,
  poDefaultPosOnly,
  poDefaultSizeOnly,
  poScreenCenter,
  poDesktopCenter,
  poMainFormCenter,
  poOwnerFormCenter
};
QV_ENUM_TYPE(TPosition, poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly,
             poScreenCenter, poDesktopCenter, poMainFormCenter, poOwnerFormCenter)

class TCustomForm : public TWinControl {
  QV_CLASS(TCustomForm, TWinControl)
public:
  // An empty form; see the top of this file for forms with form data.
  explicit TCustomForm(TComponent* AOwner);
  ~TCustomForm() override;

  // Reads the form's data resource into it, then runs OnCreate. Raises EResNotFound when there is
  // no such resource.
  void InitializeForm();

  TFormBorderStyle GetBorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle Value);
  TPosition GetPosition() const { return FPosition; }
  void SetPosition(TPosition Value) { FPosition = Value; }
  bool GetKeyPreview() const { return FKeyPreview; }
  void SetKeyPreview(bool Value) { FKeyPreview = Value; }
  // Whether OnCreate ran before the constructors of descendant classes finished; ours always runs
  // after, so the value is only kept for form data.
  bool GetOldCreateOrder() const { return FOldCreateOrder; }
  void SetOldCreateOrder(bool Value) { FOldCreateOrder = Value; }
  // The resolution and text height the form was designed at; kept for form data.
  int GetPixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(int Value) { FPixelsPerInch = Value; }
  int GetTextHeight() const { return FTextHeight; }
  void SetTextHeight(int Value) { FTextHeight = Value; }

  // The form's menu bar, or none.
  TMainMenu* GetMenu() const { return FMenu; }
  void SetMenu(TMainMenu* Value);

  TRect GetClientRect() const override;

  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Closes the form: the main form ends the application, any other form is hidden.
  void Close();

  void Dispatch(TMessage& Message) override;
  // The form's controls, then the components it owns that are not controls.
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;

  TNotifyEvent OnCreate;

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void UpdateShowing() override;
  void SetClientSize(int Width, int Height) override;

private:
  static void Publish(TPublisher<TCustomForm>& p);
  // The window's frame around a client area, from the styles the window has or would have.
  TRect FrameWidths() const;

  TFormBorderStyle FBorderStyle = bsSizeable;
  TPosition FPosition = poDesigned;
  bool FKeyPreview = false;
  bool FOldCreateOrder = false;
  int FPixelsPerInch;
  int FTextHeight = 13;
  bool FPositioned = false;
  TMainMenu* FMenu = nullptr;
};

class TForm : public TCustomForm {
  QV_CLASS(TForm, TCustomForm)
public:
  using TCustomForm::TCustomForm;
};

using TExceptionEvent = TEvent<void(TObject* Sender, Exception& E)>;

class TApplication : public TComponent {
  QV_CLASS(TApplication, TComponent)
public:
  explicit TApplication(TComponent* AOwner);
  ~TApplication() override;

  // Starts what the program's COM objects need (OLE on this thread).
  void Initialize();
  // Frees every form the application owns and undoes Initialize, leaving the application as it
  // was made.
  void Finalize();

  // The text of the application's taskbar button.
  const AnsiString& GetTitle() const { return FTitle; }
  void SetTitle(const AnsiString& Value);

  // The application's own window, created on first use.
  HWND GetHandle();

  // Creates a form of class T owned by the application (see the top of this file); the first form
  // created becomes the main form. Reference is set as soon as the form exists, and cleared again
  // when creating it fails.
  template <class T>
  void CreateForm(T*& Reference)
  {
    static_assert(std::is_base_of_v<TCustomForm, T>, "CreateForm makes forms");
    Reference = new T(this);
    try {
      Reference->InitializeForm();
    } catch (...) {
      delete Reference;
      Reference = nullptr;
      throw;
    }
    if (!FMainForm) FMainForm = Reference;
  }
  TCustomForm* GetMainForm() const { return FMainForm; }

  // Shows the main form and handles messages until Terminate; an exception that escapes a message
  // goes to HandleException and the loop goes on.
  void Run();
  // Ends the message loop once the messages already queued are handled.
  void Terminate();
  bool GetTerminated() const { return FTerminated; }
  // Handles one waiting message, or waits for one.
  void HandleMessage();
  // Handles every waiting message.
  void ProcessMessages();

  void Minimize();
  void Restore();

  // Reports the exception being handled (call it from a catch block): through OnException when set,
  // else by ShowException. A foreign exception is reported as a platform exception with its text.
  void HandleException(TObject* Sender);
  // Shows the exception's message in a message box titled with the application's title, or hands
  // it to ShowExceptionHook when one is set (tests set one so that nothing waits for a user).
  void ShowException(const Exception& E);

  TExceptionEvent OnException;
  TNotifyEvent OnMinimize;
  TNotifyEvent OnRestore;
  void (*ShowExceptionHook)(const Exception& E) = nullptr;

  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  static LRESULT CALLBACK WndProc(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam);
  // Takes one message from the queue and handles it; false when there was none.
  bool ProcessMessage();

  HWND FHandle = nullptr;
  AnsiString FTitle;
  TCustomForm* FMainForm = nullptr;
  bool FTerminated = false;
  bool FOleInitialized = false;
};

// The process's application object, made on first use.
TApplication* Application();
