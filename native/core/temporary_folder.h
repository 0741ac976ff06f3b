#pragma once
// Working folders of our own in the user's temporary folder: TMPDIR when it is set and
// not empty (made absolute from the working folder when relative), /tmp otherwise. A
// test's fresh world sets TMPDIR, so what a program leaves there stays in that world.

#include <string>

namespace temporary_folder {

// Makes a new folder "<temporary folder>/<name>_XXXXXX", open to its owner only, and
// answers its absolute path; empty, with errno telling why, when it cannot be made.
std::string make(const std::string& name);

}  // namespace temporary_folder
