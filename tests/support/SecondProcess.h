#pragma once
// Runs one test of this test program again in a second process, to show that a result
// does not depend on what the first process ran before (addresses, statics, caches). The
// second run finds an environment variable naming the file its results go to.

#include <string>
#include <vector>

namespace test {

// The file named by `envVar` when this process is the second run; null otherwise.
const char* secondProcessOutput(const char* envVar);

// Runs this program with the gtest filter `testName` and `envVar` naming a scratch file,
// and gives the lines the second run wrote there. False (a test failure reported) when
// the second run could not start or did not end well.
bool runInSecondProcess(const std::string& testName, const char* envVar, std::vector<std::string>& lines);

}  // namespace test
