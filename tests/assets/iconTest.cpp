// The desktop's icons in packaging/icons are exactly what the generator
// makes, one square PNG a size of the hicolor theme.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Has the generator write the desktop icons to a temporary directory, checks the side lengths in
// their PNG headers and compares them with the committed icons byte for byte. The names are
// collected on the way, so that the same list drives the clean-up at the end. Without a generator
// in the build the test is skipped and the helpers stay unused. A file that cannot be read records
// a failure and yields no bytes.
[[maybe_unused]] std::vector<unsigned char> readBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << "cannot read " << path;
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The width and height in a PNG's header chunk (IHDR, right after the
// signature), or -1 where the file is no PNG.
[[maybe_unused]] int pngSide(const std::vector<unsigned char> &png, int offset)
{
    static const unsigned char SIGNATURE[8] = {137, 'P', 'N', 'G', 13, 10, 26, 10};
    // The size test comes first, as it protects the reads after it: 33 bytes are the signature (8)
    // and a whole IHDR chunk (4 + 4 + 13 + 4).
    if (png.size() < 33 || !std::equal(SIGNATURE, SIGNATURE + 8, png.begin()) ||
        std::string(png.begin() + 12, png.begin() + 16) != "IHDR")
        return -1;
    // The header data starts at byte 16, after signature, chunk length and chunk type. Offset 0
    // gives the width and 4 the height, both big-endian.
    const unsigned char *p = &png[16 + offset];
    return (p[0] << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

} // namespace

TEST(ArtGenerator, RegeneratesTheCommittedIconsByteForByte)
{
#ifndef ARTGEN_PATH
    GTEST_SKIP() << "artgen is not built in this configuration";
#else
    char dirTemplate[] = "/tmp/klondike-icons-XXXXXX";
    ASSERT_NE(mkdtemp(dirTemplate), nullptr);
    const std::string dir = dirTemplate;
    const std::string source = KLONDIKE_SOURCE_DIR;
    const std::string command = std::string("'") + ARTGEN_PATH + "' --art '" + source + "/tools/art' --assets '" +
                                dir + "' --no-preview --icons '" + dir + "' > '" + dir + "/log.txt' 2>&1";
    // On failure the test stops here and leaves the directory with log.txt in place.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<std::string> made;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const std::string name = "klondike-handheld-" + std::to_string(size) + ".png";
        made.push_back(name);
        const std::vector<unsigned char> icon = readBytes(dir + "/" + name);
        // An icon that could not be read gives -1 here, which matches none of the sizes.
        EXPECT_EQ(pngSide(icon, 0), size) << name << ": width";
        EXPECT_EQ(pngSide(icon, 4), size) << name << ": height";
        EXPECT_TRUE(icon == readBytes(source + "/packaging/icons/" + name))
            << "packaging/icons/" << name << " differs from the generator's output: run the generator "
            << "(cmake --build BUILD --target art) and commit the result";
    }
    // The run leaves these beside the icons. They are not compared here but must go too, since
    // rmdir needs an empty directory.
    for (const char *f : {"cardSheet.png", "background.png", "logo.bmp", "log.txt"})
        made.push_back(f);
    for (const std::string &f : made)
        unlink((dir + "/" + f).c_str());
    rmdir(dir.c_str());
#endif
}
