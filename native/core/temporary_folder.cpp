#include "core/temporary_folder.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace temporary_folder {

std::string make(const std::string& name) {
    std::filesystem::path root = "/tmp";
    if (const char* tmpdir = std::getenv("TMPDIR"); tmpdir && *tmpdir) {
        std::error_code error;
        root = std::filesystem::absolute(tmpdir, error);
        if (error) {
            errno = error.value();
            return {};
        }
    }
    std::string path = (root / (name + "_XXXXXX")).string();
    if (!mkdtemp(path.data())) return {};
    return path;
}

}  // namespace temporary_folder
