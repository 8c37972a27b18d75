#include "Start.h"

int main(int argc, char* argv[]) { return RunWindowProgram(argc, argv); }
