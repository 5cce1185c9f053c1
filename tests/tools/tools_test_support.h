/*
 * Gives tool tests a scratch directory type and joins diagnostic messages, one per line, for
 * printing and substring checks.
 */
#pragma once

#include "support/ScratchDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>

#include "Diagnostics.h"

using ToolsTempDir = kitchen_test::ScratchDir;

inline std::string allMessages(const tools::Diagnostics& diag)
{
    std::string out;
    for (const auto& m : diag.messages()) out += m + "\n";
    return out;
}
