/*
 * Turns an Image into PNG or BMP bytes in memory, with its own deflate compressor and checksums,
 * and saves byte arrays to disk. For PNG, pixels become rows of bytes, encodeRows picks a filter
 * for each row, zlibCompress wraps the deflate stream, and putChunk frames the result with lengths
 * and CRCs. Inside deflate, Matcher finds repeats among positions already passed and BitWriter
 * packs the codes. The BMP path shares none of this and writes its header and pixels directly,
 * uncompressed.
 */
#include "encode.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace artgen {

// The inversion on entry and exit lets calls be chained: passing the result for one piece as crc
// continues over the next as if both were one buffer. A chain starts from 0.
uint32_t crc32(const uint8_t *data, size_t length, uint32_t crc)
{
    static uint32_t table[256];
    static bool ready = false;
    if (!ready) {
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            // Eight shifts per byte, low bit first, so the polynomial constant is in its
            // bit-reversed form.
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
        ready = true;
    }
    crc = ~crc;
    for (size_t i = 0; i < length; ++i)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// Reducing at each step keeps both sums below 65521, so nothing overflows and each fits its 16-bit
// half. Empty input gives 1.
uint32_t adler32(const uint8_t *data, size_t length)
{
    uint32_t a = 1, b = 0;
    for (size_t i = 0; i < length; ++i) {
        a = (a + data[i]) % 65521u;
        b = (b + a) % 65521u;
    }
    return (b << 16) | a;
}

namespace {

// Writes bits least significant first, as deflate packs them.
class BitWriter {
public:
    explicit BitWriter(Bytes &out) : out(out) {}
    void bits(uint32_t value, int count)
    {
        for (int i = 0; i < count; ++i) {
            // The first bit sent lands in bit 0 of the byte. Callers keep value within count bits,
            // as anything higher is dropped.
            acc |= ((value >> i) & 1u) << used;
            if (++used == 8)
                flush();
        }
    }
    // A Huffman code: sent most significant bit first.
    void code(uint32_t value, int length)
    {
        for (int i = length - 1; i >= 0; --i)
            bits((value >> i) & 1u, 1);
    }
    // Call once after the last code, or up to seven pending bits are lost. The unused high bits go
    // out as zeros because flush clears acc.
    void finish()
    {
        if (used)
            flush();
    }

private:
    void flush()
    {
        out.push_back((uint8_t)acc);
        acc = 0;
        used = 0;
    }
    // Held by reference, so the vector must outlive the writer.
    Bytes &out;
    // Pending bits, filled from bit 0 up; between calls used is 0 to 7.
    uint32_t acc = 0;
    int used = 0;
};

const int LENGTH_BASE[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                             31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
const int LENGTH_EXTRA[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                              2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
const int DIST_BASE[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                           193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
const int DIST_EXTRA[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6,
                            6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// The fixed literal/length code of RFC 1951, 3.2.6.
void putLiteral(BitWriter &w, int symbol)
{
    if (symbol <= 143)
        w.code(0x30 + symbol, 8);
    else if (symbol <= 255)
        w.code(0x190 + (symbol - 144), 9);
    else if (symbol <= 279)
        w.code(symbol - 256, 7);
    else
        w.code(0xC0 + (symbol - 280), 8);
}

// Scanning down from the top finds the largest base that still fits. Length 20 stops at base 19,
// index 12: symbol 269, then 1 in two extra bits. Distance 100 stops at base 97: code 13, then 3
// in five extra bits. Length 258 gets its own symbol, 285, with no extra bits. Length must be 3 to
// 258 and distance 1 to 32768.
void putMatch(BitWriter &w, int length, int distance)
{
    int l = 28;
    while (LENGTH_BASE[l] > length)
        --l;
    putLiteral(w, 257 + l);
    w.bits(length - LENGTH_BASE[l], LENGTH_EXTRA[l]);
    int d = 29;
    while (DIST_BASE[d] > distance)
        --d;
    w.code(d, 5);
    w.bits(distance - DIST_BASE[d], DIST_EXTRA[d]);
}

// The farthest distance the tables can express: 24577 plus 13 extra bits, at most 8191.
const int WINDOW = 32768;
const int MIN_MATCH = 3;
const int MAX_MATCH = 258;
// Bounds the search on repetitive data, at the price of sometimes missing a longer match.
const int MAX_CHAIN = 256;
const int HASH_SIZE = 1 << 15;

// Hash chains over the input: head holds the newest position for each hash and prev links a
// position to the one before it with the same hash; -1 ends a chain.
struct Matcher {
    const Bytes &data;
    std::vector<int> head, prev;
    explicit Matcher(const Bytes &d) : data(d), head(HASH_SIZE, -1), prev(d.size(), -1) {}

    // Reads three bytes, so callers first check that i + 2 is in range. Different triples can
    // share a value, which is why longest compares the actual bytes.
    int hash(size_t i) const
    {
        return ((data[i] << 10) ^ (data[i + 1] << 5) ^ data[i + 2]) & (HASH_SIZE - 1);
    }
    // Insert each position once and in ascending order. A second insert would link a position to
    // itself, and longest relies on chains running from near to far.
    void insert(size_t i)
    {
        if (i + MIN_MATCH > data.size())
            return;
        const int h = hash(i);
        prev[i] = head[h];
        head[h] = (int)i;
    }
    // Longest earlier match at i (before inserting i); 0 if none.
    int longest(size_t i, int &distance) const
    {
        if (i + MIN_MATCH > data.size())
            return 0;
        const int limit = (int)std::min<size_t>(MAX_MATCH, data.size() - i);
        int best = 0;
        int chain = MAX_CHAIN;
        for (int p = head[hash(i)]; p >= 0 && chain-- > 0; p = prev[p]) {
            // Positions further down the chain are older still, so none of them can be in reach.
            if ((int)i - p > WINDOW)
                break;
            int n = 0;
            // The match may run past i into the bytes it produces: in a run of equal bytes, p = i
            // - 1 gives distance 1 and a long length.
            while (n < limit && data[p + n] == data[i + n])
                ++n;
            // Strictly greater, so the nearest of equally long matches wins and needs no more
            // distance bits. distance is meaningful only when the result is not 0.
            if (n > best) {
                best = n;
                distance = (int)i - p;
                if (n == limit)
                    break;
            }
        }
        return best >= MIN_MATCH ? best : 0;
    }
};

} // namespace

// Emits one final block. Empty input still yields a valid stream: three header bits and the
// seven-bit end code, padded to two bytes.
Bytes deflate(const Bytes &data)
{
    Bytes out;
    BitWriter w(out);
    w.bits(1, 1); // the last block
    w.bits(1, 2); // fixed Huffman codes
    Matcher m(data);
    size_t i = 0;
    while (i < data.size()) {
        int distance = 0;
        int length = m.longest(i, distance);
        if (length) {
            // Lazy step: a longer match one byte later wins.
            int nextDistance = 0;
            // Inserted before looking ahead, so that the search at i + 1 can also match from i.
            m.insert(i);
            int next = (i + 1 < data.size()) ? m.longest(i + 1, nextDistance) : 0;
            if (next > length) {
                // Only this byte is emitted; the next pass searches again at i + 1 and may defer
                // once more.
                putLiteral(w, data[i]);
                ++i;
                continue;
            }
            putMatch(w, length, distance);
            // Starts at i + 1 because i is already in the chains.
            for (size_t k = i + 1; k < i + length; ++k)
                m.insert(k);
            i += length;
        } else {
            m.insert(i);
            putLiteral(w, data[i]);
            ++i;
        }
    }
    // The end-of-block symbol, without which a decoder would read on into the padding.
    putLiteral(w, 256);
    w.finish();
    return out;
}

Bytes zlibCompress(const Bytes &data)
{
    // Deflate with a 32K window; read as a big-endian number the two bytes must be a multiple of
    // 31, and 0x78DA is 31 * 998.
    Bytes out = {0x78, 0xDA};
    Bytes body = deflate(data);
    out.insert(out.end(), body.begin(), body.end());
    // Taken over the uncompressed data and stored high byte first.
    const uint32_t adler = adler32(data.data(), data.size());
    for (int s = 24; s >= 0; s -= 8)
        out.push_back((uint8_t)(adler >> s));
    return out;
}

namespace {

void put32(Bytes &out, uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8)
        out.push_back((uint8_t)(v >> s));
}

// The length counts the payload alone, while the CRC covers type and payload. type must have at
// least four characters.
void putChunk(Bytes &out, const char *type, const Bytes &payload)
{
    put32(out, (uint32_t)payload.size());
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), payload.begin(), payload.end());
    out.insert(out.end(), typed.begin(), typed.end());
    put32(out, crc32(typed.data(), typed.size()));
}

// Picks the neighbour closest to a + b - c. Ties go to a, then b, and decoders depend on that
// order: 50, 60, 55 predicts 55 and returns c.
int paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc)
        return a;
    return pb <= pc ? b : c;
}

// Filters every row with the filter type whose output has the smallest sum
// of absolute values (the usual heuristic), then compresses; channels is the
// bytes of a pixel, 1 for a palette's indices.
Bytes encodeRows(const std::vector<Bytes> &rows, int width, int channels, uint8_t colourType,
                 const Bytes &palette, const Bytes &alphas)
{
    const int height = (int)rows.size();
    const int stride = width * channels;
    Bytes raw;
    const Bytes zero(stride, 0);
    for (int y = 0; y < height; ++y) {
        const Bytes &cur = rows[y];
        // Prediction uses the unfiltered row above; the first row sees zeros there.
        const Bytes &up = y ? rows[y - 1] : zero;
        Bytes best;
        long bestScore = -1;
        for (int f = 0; f < 5; ++f) {
            Bytes line(stride + 1);
            line[0] = (uint8_t)f;
            long score = 0;
            for (int i = 0; i < stride; ++i) {
                // The left neighbour is the same channel one pixel back, hence the step of
                // channels bytes.
                const int a = i >= channels ? cur[i - channels] : 0;
                const int b = up[i];
                const int c = i >= channels ? up[i - channels] : 0;
                int pred = 0;
                switch (f) {
                case 1: pred = a; break;
                case 2: pred = b; break;
                case 3: pred = (a + b) / 2; break;
                case 4: pred = paeth(a, b, c); break;
                default: pred = 0; break;
                }
                // Wraps modulo 256, which the decoder undoes by adding. A byte of 3 predicted as 5
                // stores 254 and scores 2.
                const uint8_t out = (uint8_t)(cur[i] - pred);
                line[i + 1] = out;
                score += out < 128 ? out : 256 - out;
            }
            if (bestScore < 0 || score < bestScore) {
                bestScore = score;
                best = line;
            }
        }
        raw.insert(raw.end(), best.begin(), best.end());
    }
    Bytes out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    Bytes ihdr;
    put32(ihdr, (uint32_t)width);
    put32(ihdr, (uint32_t)height);
    ihdr.push_back(8);                            // bit depth
    ihdr.push_back(colourType);
    ihdr.push_back(0);                            // deflate
    ihdr.push_back(0);                            // adaptive filtering
    ihdr.push_back(0);                            // not interlaced
    putChunk(out, "IHDR", ihdr);
    // PNG requires the palette before its alphas, and both before the image data.
    if (!palette.empty())
        putChunk(out, "PLTE", palette);
    if (!alphas.empty())
        putChunk(out, "tRNS", alphas);
    putChunk(out, "IDAT", zlibCompress(raw));
    putChunk(out, "IEND", Bytes());
    return out;
}

Bytes encodePng(const Image &image, int channels)
{
    std::vector<Bytes> rows(image.height, Bytes(image.width * channels));
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const Rgba p = image.at(x, y);
            const uint8_t v[4] = {p.r, p.g, p.b, p.a};
            for (int c = 0; c < channels; ++c)
                rows[y][x * channels + c] = v[c];
        }
    // Colour type 6 is RGBA and 2 is RGB; with three channels the alpha is dropped.
    return encodeRows(rows, image.width, channels, channels == 4 ? 6 : 2, Bytes(), Bytes());
}

void put16le(Bytes &out, uint32_t v)
{
    out.push_back((uint8_t)v);
    out.push_back((uint8_t)(v >> 8));
}

void put32le(Bytes &out, uint32_t v)
{
    put16le(out, v & 0xFFFF);
    put16le(out, v >> 16);
}

} // namespace

Bytes encodePngRgba(const Image &image) { return encodePng(image, 4); }
Bytes encodePngRgb(const Image &image) { return encodePng(image, 3); }

// Colours are numbered in order of first appearance. A 257th distinct colour no longer fits a byte
// index, so the whole image is encoded as RGBA instead.
Bytes encodePngIndexed(const Image &image)
{
    std::vector<Rgba> colours;
    std::vector<Bytes> rows(image.height, Bytes(image.width));
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const Rgba p = image.at(x, y);
            size_t k = std::find(colours.begin(), colours.end(), p) - colours.begin();
            if (k == colours.size()) {
                if (colours.size() == 256)
                    return encodePngRgba(image);
                colours.push_back(p);
            }
            rows[y][x] = (uint8_t)k;
        }
    Bytes palette, alphas;
    size_t translucent = 0; // the alphas after the last below 255 may be left out
    for (size_t k = 0; k < colours.size(); ++k) {
        palette.push_back(colours[k].r);
        palette.push_back(colours[k].g);
        palette.push_back(colours[k].b);
        alphas.push_back(colours[k].a);
        if (colours[k].a != 255)
            translucent = k + 1;
    }
    // Entries without an alpha count as opaque. Alphas 255, 0, 255 shrink to two; with all opaque
    // the list is empty and encodeRows omits the chunk.
    alphas.resize(translucent);
    return encodeRows(rows, image.width, 1, 3, palette, alphas);
}

Bytes encodeBmp24(const Image &image)
{
    // BMP rows are padded to a multiple of four bytes: width 50 needs 150 and takes 152.
    const uint32_t rowBytes = (uint32_t)((image.width * 3 + 3) & ~3);
    const uint32_t imageBytes = rowBytes * (uint32_t)image.height;
    Bytes out;
    out.push_back('B');
    out.push_back('M');
    put32le(out, 14 + 40 + imageBytes); // file size
    put32le(out, 0);                    // reserved
    put32le(out, 14 + 40);              // offset of the pixels
    put32le(out, 40);                   // BITMAPINFOHEADER
    put32le(out, (uint32_t)image.width);
    put32le(out, (uint32_t)image.height); // positive: bottom-up
    put16le(out, 1);                      // planes
    put16le(out, 24);                     // bits per pixel
    put32le(out, 0);                      // BI_RGB
    put32le(out, imageBytes);
    put32le(out, 2835); // 72 dpi
    put32le(out, 2835);
    put32le(out, 0); // colours used
    put32le(out, 0); // important colours
    // Bottom row first, to agree with the positive height, and each pixel as blue, green, red.
    for (int y = image.height - 1; y >= 0; --y) {
        uint32_t n = 0;
        for (int x = 0; x < image.width; ++x, n += 3) {
            const Rgba p = image.at(x, y);
            out.push_back(p.b);
            out.push_back(p.g);
            out.push_back(p.r);
        }
        for (; n < rowBytes; ++n)
            out.push_back(0);
    }
    return out;
}

bool writeFile(const std::string &path, const Bytes &bytes)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first so the file is closed even after a short write; it can also report
    // buffered data that failed to reach the disk.
    return std::fclose(f) == 0 && ok;
}

} // namespace artgen
