#pragma once
// The subcommands of the quillo program. Each returns the process exit code.
class CommandLine;

int RunContentCheck(int argc, char** argv);
int RunSim(int argc, char** argv);
int RunPlay(int argc, char** argv);
int RunSave(int argc, char** argv);
int RunLevel(int argc, char** argv);
int RunShot(int argc, char** argv);
int RunCloud(int argc, char** argv);
