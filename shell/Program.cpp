/*
 * Takes the application from initialisation through its message loop and shows any exception that
 * escapes, an unknown one with an empty message.
 */
#include "shell/Program.h"

#include "shell/Unit1.h"

void RunProgram()
{
  try {
    Application()->Initialize();
    Application()->SetTitle("Zarinelle");
    Application()->CreateForm(MainForm);
    Application()->Run();
  } catch (const Exception& error) {
    Application()->ShowException(error);
  } catch (...) {
    Application()->ShowException(Exception(""));
  }
}
