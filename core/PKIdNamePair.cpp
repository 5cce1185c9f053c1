/*
 * Builds a pair, moving the by-value name instead of copying it again.
 */
#include "core/PKIdNamePair.h"

#include <utility>

PKIdNamePair::PKIdNamePair(int id, std::string name) : id(id), name(std::move(name)) {}
