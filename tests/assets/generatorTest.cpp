// The committed art is exactly what the generator makes from its sources.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Without ARTGEN_PATH the test's body is only the skip and nothing calls this, hence maybe_unused.
// A file that can't be opened fails the test but doesn't stop it, and comes back empty.
[[maybe_unused]] std::vector<char> readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << "cannot read " << path;
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

TEST(ArtGenerator, RegeneratesTheCommittedFilesByteForByte)
{
#ifndef ARTGEN_PATH
    GTEST_SKIP() << "artgen is not built in this configuration";
#else
    // mkdtemp writes the directory's real name over the X's, so this has to be a writable array
    // and not a pointer to a literal.
    char dirTemplate[] = "/tmp/klondike-artgen-XXXXXX";
    ASSERT_NE(mkdtemp(dirTemplate), nullptr);
    const std::string dir = dirTemplate;
    const std::string source = KLONDIKE_SOURCE_DIR;
    // The shell splits this line into arguments, so the quotes keep paths with spaces whole.
    // Images, icons, preview and log all go to the one temporary directory.
    const std::string command = std::string("'") + ARTGEN_PATH + "' --art '" + source + "/tools/art' --assets '" +
                                dir + "' --preview '" + dir + "/art-preview.png' --web '" + dir + "' > '" + dir + "/log.txt' 2>&1";
    // A failed assertion leaves the test here, before the clean-up at the end, so the directory
    // stays behind with the generator's output in log.txt.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const char *const files[] = {"cardSheet.png", "background.png", "logo.bmp"};
    for (const char *f : files) {
        const std::vector<char> made = readFile(dir + "/" + f);
        EXPECT_FALSE(made.empty()) << f;
        // Compared inside EXPECT_TRUE so that a mismatch prints the message and not the bytes of
        // both files.
        EXPECT_TRUE(made == readFile(source + "/assets/" + f))
            << "assets/" << f << " differs from the generator's output: run the generator "
            << "(cmake --build BUILD --target art) and commit the result";
    }
    const char *const icons[] = {"icon-192.png", "icon-512.png", "icon-maskable-512.png", "favicon.png"};
    for (const char *f : icons) {
        const std::vector<char> made = readFile(dir + "/" + f);
        EXPECT_FALSE(made.empty()) << f;
        EXPECT_TRUE(made == readFile(source + "/page/" + f))
            << "page/" << f << " differs from the generator's output: regenerate the art and commit it";
    }
    EXPECT_TRUE(readFile(dir + "/art-preview.png") == readFile(source + "/docs/art-preview.png"))
        << "docs/art-preview.png is out of date: regenerate it";
    // The same sources give the same bytes on a second run too.
    const std::string again = std::string("'") + ARTGEN_PATH + "' --art '" + source + "/tools/art' --assets '" +
                              dir + "' --no-preview --web '" + dir + "' > '" + dir + "/log2.txt' 2>&1";
    // This run writes over the first one's files. Those already had to match the committed art, so
    // matching it again shows that both runs agree.
    ASSERT_EQ(std::system(again.c_str()), 0);
    EXPECT_TRUE(readFile(dir + "/cardSheet.png") == readFile(source + "/assets/cardSheet.png"));
    EXPECT_TRUE(readFile(dir + "/icon-512.png") == readFile(source + "/page/icon-512.png"));
    for (const char *f : icons)
        unlink((dir + "/" + f).c_str());
    // rmdir removes only an empty directory, so whatever the runs write there, logs included, has
    // to be in one of these two lists.
    for (const char *f : {"cardSheet.png", "background.png", "logo.bmp", "art-preview.png", "log.txt", "log2.txt"})
        unlink((dir + "/" + f).c_str());
    rmdir(dir.c_str());
#endif
}
