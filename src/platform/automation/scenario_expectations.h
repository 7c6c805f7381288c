#pragma once
// The clauses of `expect` and `until` lines (private to automation/).
#include <string>
#include <vector>

namespace qz {

class World;

// Checks a clause (its kind first: "scene", "active", "pref"...). False with `found` set to
// what was seen when it does not hold, or with `error` set when the clause itself is wrong.
bool checkExpectation(World& world, const std::vector<std::string>& clause, std::string& found, std::string& error);

}  // namespace qz
