/*
 * Handlers of the main window. On creation it loads the game movie and the title-bar movie from a
 * modules folder beside the executable. The title bar's commands close the window or, through one
 * timer tick, minimise it, and a left-button drag on the move area shifts the window by how far
 * the pointer has moved from where it was pressed. Publish ties each field and handler to its
 * name.
 */
#include "shell/Unit1.h"

TMainForm* MainForm = nullptr;

namespace {

// Where the left button last went down on the drag area, in its coordinates.
int32_t PressX = 0;
int32_t PressY = 0;

}  // namespace

// The lookup goes by these strings, not by the C++ member names, so renaming a member also means
// changing its string.
void TMainForm::Publish(TPublisher<TMainForm>& p)
{
  p.Field("Flash", &TMainForm::Flash);
  p.Field("FlashSystemMenu", &TMainForm::FlashSystemMenu);
  p.Field("Image1", &TMainForm::Image1);
  p.Field("Image2", &TMainForm::Image2);
  p.Field("Image3", &TMainForm::Image3);
  p.Field("WinMove", &TMainForm::WinMove);
  p.Field("Timer", &TMainForm::Timer);
  p.Method<&TMainForm::FormCreate>("FormCreate");
  p.Method<&TMainForm::FlashSystemMenuFSCommand>("FlashSystemMenuFSCommand");
  p.Method<&TMainForm::WinMoveMouseMove>("WinMoveMouseMove");
  p.Method<&TMainForm::WinMoveMouseDown>("WinMoveMouseDown");
  p.Method<&TMainForm::FormKeyDown>("FormKeyDown");
  p.Method<&TMainForm::TimerTimer>("TimerTimer");
}

void TMainForm::FormCreate(TObject*)
{
  WinMove->GetParent()->SetDoubleBuffered(true);
  char module[MAX_PATH];
  // The call returns the number of characters written without the terminator, so the view covers
  // exactly the path; on failure it returns 0 and the folder comes out empty.
  const DWORD length = GetModuleFileNameA(nullptr, module, MAX_PATH);
  const AnsiString folder = ExtractFilePath(std::string_view(module, length));
  Flash->LoadMovie(0, WideString(folder + "modules\\zarinelle.swf"));
  FlashSystemMenu->LoadMovie(0, WideString(folder + "modules\\menu.swf"));
}

void TMainForm::FlashSystemMenuFSCommand(TObject*, const WideString& command, const WideString&)
{
  // Both tests run for every command, and any other command is ignored.
  if (command == L"Close") Close();
  // The minimise happens on the timer's tick, after this command handler has returned, not inside
  // it.
  if (command == L"Min") Timer->SetEnabled(true);
}

void TMainForm::TimerTimer(TObject*)
{
  Application()->Minimize();
  // The timer stops after its first tick, so each Min command minimises the window once.
  Timer->SetEnabled(false);
}

void TMainForm::WinMoveMouseDown(TObject*, TMouseButton Button, TShiftState, int X, int Y)
{
  // Only a left press records a start point; the move handler makes its own check of the button.
  if (Button != mbLeft) return;
  PressX = X;
  PressY = Y;
}

void TMainForm::WinMoveMouseMove(TObject*, TShiftState Shift, int X, int Y)
{
  if (!Shift.Contains(ssLeft)) return;
  // X and Y are in the drag area's own coordinates, and that area moves with the window; pressing
  // at (10,5) and then moving to (14,5) shifts the window 4 pixels right, which puts the press
  // point back under the pointer.
  SetLeft(GetLeft() + X - PressX);
  SetTop(GetTop() + Y - PressY);
}

void TMainForm::FormKeyDown(TObject*, WORD& Key, TShiftState Shift)
{
  // Other keys pass through untouched.
  if (Key == VK_F4 && Shift.Contains(ssAlt)) Close();
}
