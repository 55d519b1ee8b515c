#pragma once
// The program's console: warnings and errors by default, every line (debug chatter included) with
// --verbose, a switch every command takes. TakeVerbose removes it from argv (so that the commands'
// own readers never see it), sets the log's minimum level and returns the new argc.
int TakeVerbose(int argc, char** argv);
