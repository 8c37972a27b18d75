#pragma once
// The program's main block, the same for both faces: the arguments (UTF-8 on
// Windows, the file system's bytes elsewhere), the application, and the
// window they ask for.

int RunWindowProgram(int argc, char** argv);
