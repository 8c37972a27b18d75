#include "ManyFiles.h"

#include "Forms.h"

void OpenManyFilesWindow(const std::vector<std::string>&, const std::optional<std::string>&) {}
