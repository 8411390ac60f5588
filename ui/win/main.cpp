/*
 * Windows entry point: the module handle goes to run_application, whose result is the exit code.
 */
#include <windows.h>

#include "ui/win/win_application.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  return vocabulor::run_application(instance);
}
