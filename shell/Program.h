// The program's steps between the library's start-up and shut-down.
#pragma once

// Initialises the application, titles it, creates the main window from its form data and runs the
// message loop until the window closes. An exception that escapes is shown to the user.
void RunProgram();
