// The embedded art files as files: PNG chunks and header fields, the BMP
// header, and that the build embeds exactly the committed assets.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "assetsTestSupport.h"

namespace {

// Checks the embedded images as raw bytes, without an image decoder. The readers assemble numbers
// byte by byte, so neither the host's byte order nor the alignment of a field matters. PNG data is
// first cut into chunks with their checksums verified, and the chunk list is then compared with
// the expected layout and header fields. The BMP is read at fixed header offsets. A last test
// compares the embedded arrays with the files in the source tree.
uint32_t be32(const unsigned char *p) { return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3]; }
uint32_t le32(const unsigned char *p) { return (uint32_t)p[3] << 24 | (uint32_t)p[2] << 16 | (uint32_t)p[1] << 8 | p[0]; }
uint16_t le16(const unsigned char *p) { return (uint16_t)(p[1] << 8 | p[0]); }

uint32_t crc32(const unsigned char *data, size_t n)
{
    // The bitwise form of the CRC that PNG uses: it starts from all ones, takes the low bit first
    // and inverts the result at the end.
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= data[i];
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return ~c;
}

// One PNG chunk, with its data copied out of the file. A wrong checksum is recorded here and
// reported by checkPng, so the walk goes on past it.
struct Chunk {
    std::string type;
    std::vector<unsigned char> data;
    bool crcOk;
};

std::vector<Chunk> pngChunks(const unsigned char *data, unsigned int length)
{
    static const unsigned char SIGNATURE[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<Chunk> chunks;
    // Without the signature the list stays empty, and the minimum chunk count in checkPng then
    // fails.
    if (length < 8 || !std::equal(SIGNATURE, SIGNATURE + 8, data))
        return chunks;
    size_t i = 8;
    // Twelve bytes is the smallest chunk: length, type and checksum of four bytes each, with no
    // data.
    while (i + 12 <= length) {
        const uint32_t n = be32(data + i);
        // A length that points past the end stops the walk before anything is copied. The position
        // then falls short of the file's length, which the check after the loop reports.
        if (i + 12 + n > length)
            break;
        Chunk c;
        c.type.assign((const char *)data + i + 4, 4);
        c.data.assign(data + i + 8, data + i + 8 + n);
        // The checksum covers the type and the data but not the length field, hence the start at i
        // + 4 and the n + 4 bytes.
        c.crcOk = crc32(data + i + 4, n + 4) == be32(data + i + 8 + n);
        chunks.push_back(c);
        i += 12 + n;
    }
    EXPECT_EQ(i, length) << "bytes after the last whole chunk";
    return chunks;
}

void checkPng(const unsigned char *data, unsigned int length, uint32_t width, uint32_t height, int colourType)
{
    const std::vector<Chunk> chunks = pngChunks(data, length);
    // The assertion leaves this function before front() and back() are used on an empty list.
    ASSERT_GE(chunks.size(), 3u) << "not a PNG file";
    EXPECT_EQ(chunks.front().type, "IHDR");
    EXPECT_EQ(chunks.back().type, "IEND");
    for (size_t i = 0; i < chunks.size(); ++i) {
        const Chunk &c = chunks[i];
        EXPECT_TRUE(c.crcOk) << c.type;
        // These four chunks describe colour. A decoder that honours them may change the pixel
        // values, while the other asset tests compare exact colours.
        EXPECT_NE(c.type, "gAMA");
        EXPECT_NE(c.type, "cHRM");
        EXPECT_NE(c.type, "sRGB");
        EXPECT_NE(c.type, "iCCP");
        if (i > 0 && i + 1 < chunks.size()) {
            EXPECT_EQ(c.type, "IDAT") << "only IHDR, IDAT and IEND chunks";
        }
    }
    const Chunk &ihdr = chunks.front();
    // Width and height take eight bytes and the five single-byte fields the rest. The size must be
    // settled before they are indexed.
    ASSERT_EQ(ihdr.data.size(), 13u);
    EXPECT_EQ(be32(&ihdr.data[0]), width);
    EXPECT_EQ(be32(&ihdr.data[4]), height);
    EXPECT_EQ(ihdr.data[8], 8) << "bit depth";
    EXPECT_EQ(ihdr.data[9], colourType) << "colour type";
    EXPECT_EQ(ihdr.data[10], 0) << "compression";
    EXPECT_EQ(ihdr.data[11], 0) << "filter method";
    EXPECT_EQ(ihdr.data[12], 0) << "not interlaced";
}

std::vector<unsigned char> readFile(const std::string &path)
{
    // A file that cannot be opened gives an empty vector, which then differs from any embedded
    // image that has bytes.
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

TEST(AssetFiles, CardSheetIsRgbaPngWithOnlyCoreChunks)
{
    checkPng(cardSheetData, cardSheetDataLength, 142, 204, 6);
}

TEST(AssetFiles, BackgroundIsRgbPngWithOnlyCoreChunks)
{
    checkPng(backgroundData, backgroundDataLength, 320, 240, 2);
}

TEST(AssetFiles, LogoIsUncompressedBottomUp24BitBmp)
{
    const unsigned char *b = logoData;
    ASSERT_GE(logoDataLength, 54u);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(le32(b + 2), logoDataLength) << "file size";
    // Offset 54 is the 14-byte file header plus the 40-byte info header.
    const uint32_t offset = le32(b + 10);
    EXPECT_EQ(offset, 54u) << "pixels right after the headers";
    EXPECT_EQ(le32(b + 14), 40u) << "BITMAPINFOHEADER";
    EXPECT_EQ((int32_t)le32(b + 18), 50);
    // The cast matters because a BMP height is signed: a negative one would mean rows stored
    // top-down.
    EXPECT_EQ((int32_t)le32(b + 22), 10) << "positive height: rows bottom-up";
    EXPECT_EQ(le16(b + 26), 1) << "planes";
    EXPECT_EQ(le16(b + 28), 24) << "bits per pixel";
    EXPECT_EQ(le32(b + 30), 0u) << "BI_RGB";
    const uint32_t rowBytes = 152; // 150 padded to four
    // 54 + 152 * 10 = 1574 bytes, so nothing follows the last row.
    EXPECT_EQ(logoDataLength, offset + rowBytes * 10);
    // the padding bytes are zero
    for (int row = 0; row < 10; ++row) {
        // In row 0 the padding is at bytes 204 and 205; in row 9 it ends at byte 1573, the last of
        // the file.
        EXPECT_EQ(b[offset + row * rowBytes + 150], 0);
        EXPECT_EQ(b[offset + row * rowBytes + 151], 0);
    }
}

TEST(AssetFiles, TheBuildEmbedsTheCommittedFiles)
{
    const std::string dir = std::string(KLONDIKE_SOURCE_DIR) + "/assets/";
    EXPECT_EQ(readFile(dir + "cardSheet.png"), std::vector<unsigned char>(cardSheetData, cardSheetData + cardSheetDataLength));
    EXPECT_EQ(readFile(dir + "background.png"), std::vector<unsigned char>(backgroundData, backgroundData + backgroundDataLength));
    EXPECT_EQ(readFile(dir + "logo.bmp"), std::vector<unsigned char>(logoData, logoData + logoDataLength));
}
