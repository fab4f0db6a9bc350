/*
 * Gives each test a folder of its own to fill with files, and reads whole files back as bytes.
 */
#include "common/ScratchDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace GameSession {

ScratchDir::ScratchDir()
{
    char pattern[] = "/tmp/orvandel-test-XXXXXX";
    const char* made = mkdtemp(pattern);
    path_ = made ? made : "/tmp";
}

ScratchDir::~ScratchDir()
{
    // When mkdtemp fails path_ is /tmp itself, which must not be removed.
    if (path_ != "/tmp") {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
}

void ScratchDir::copy(const std::string& from, const std::string& name) const
{
    const fs::path to = fs::path(path_) / name;
    fs::create_directories(to.parent_path());
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

void ScratchDir::write(const std::string& name, const std::string& text) const
{
    const fs::path to = fs::path(path_) / name;
    fs::create_directories(to.parent_path());
    std::ofstream(to, std::ios::binary) << text;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    // An empty or unopened file inserts nothing and sets the stream's failbit, but str() still
    // gives an empty string.
    ss << in.rdbuf();
    return ss.str();
}

} // namespace GameSession
