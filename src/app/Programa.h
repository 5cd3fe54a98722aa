#pragma once

#include <functional>

class TfrmPrincipalSIOPS2022;

// The whole program: start-up, the main window, the event loop until the
// program is asked to end, and the end. Returns the program's exit code.
// `aoIniciar` runs once inside the event loop, with the main window up (a
// scripted run of the program drives it from there).
int ExecutaPrograma(int argc, char **argv,
                    const std::function<void(TfrmPrincipalSIOPS2022 &)> &aoIniciar = {});
