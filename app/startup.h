// The start-up sequence, in its fixed order.
#pragma once

void _Main();
void _Startup();
void _InitFileTypes();
void _NewAppInstance();
void _ApplicationAddMenuHandlers();
void _MakeDefaultView();

// Runs the whole program; returns the exit code.
int runBrindlemark(int argc, char** argv);
