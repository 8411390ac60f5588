/*
 * Hands the module instance to the application, whose result becomes the exit code.
 */
#include <windows.h>

#include "app/win/win_application.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  return vocabulor::run_application(instance);
}
