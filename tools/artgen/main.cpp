// artgen: draws the game's embedded art from the text sources in tools/art
// and the procedural patterns in this program, and writes
//   ASSETS/cardSheet.png   142 x 204, RGBA
//   ASSETS/background.png  320 x 240, RGB
//   ASSETS/logo.bmp        50 x 10, 24-bit BMP
//   PREVIEW                a zoomed sheet of all three (optional)
//   ICONS/klondike-handheld-N.png  the desktop's icon, N x N, for N of 16,
//                          24, 32, 48, 64, 128 and 256 (with --icons)
//   WEB/icon-192.png, icon-512.png, icon-maskable-512.png, favicon.png
//                          the page's icons, RGB (with --web)
// The output depends on nothing but the sources: same bytes on any machine.
//
// Usage: artgen [--art DIR] [--assets DIR] [--preview FILE | --no-preview] [--web DIR]
//               [--parts DIR] [--icons DIR]
#include <cstdio>
#include <cstring>
#include <string>

#include "art.h"
#include "encode.h"

using namespace artgen;

#ifndef ARTGEN_SOURCE_DIR
#define ARTGEN_SOURCE_DIR "."
#endif

static void write(const std::string &path, const Bytes &bytes)
{
    if (!writeFile(path, bytes))
        fail("cannot write " + path);
    std::printf("wrote %s (%zu bytes)\n", path.c_str(), bytes.size());
}

int main(int argc, char **argv)
{
    std::string artDir = ARTGEN_SOURCE_DIR "/tools/art";
    std::string assetsDir = ARTGEN_SOURCE_DIR "/assets";
    std::string preview = ARTGEN_SOURCE_DIR "/docs/art-preview.png";
    std::string webDir;
    std::string partsDir;
    std::string iconsDir;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--art" && hasValue)
            artDir = argv[++i];
        else if (a == "--assets" && hasValue)
            assetsDir = argv[++i];
        else if (a == "--preview" && hasValue)
            preview = argv[++i];
        else if (a == "--no-preview")
            preview.clear();
        else if (a == "--web" && hasValue)
            webDir = argv[++i];
        else if (a == "--parts" && hasValue)
            partsDir = argv[++i];
        else if (a == "--icons" && hasValue)
            iconsDir = argv[++i];
        else {
            std::fprintf(stderr,
                         "usage: artgen [--art DIR] [--assets DIR] [--preview FILE | --no-preview] "
                         "[--web DIR] [--parts DIR] [--icons DIR]\n");
            return 2;
        }
    }
    ArtBook book;
    std::string error;
    if (!book.load(artDir, error))
        fail(error);
    const Image sheet = buildCardSheet(book);
    const Image background = buildBackground(book);
    const Image logo = buildLogo(book);
    write(assetsDir + "/cardSheet.png", encodePngRgba(sheet));
    write(assetsDir + "/background.png", encodePngRgb(background));
    write(assetsDir + "/logo.bmp", encodeBmp24(logo));
    if (!webDir.empty()) {
        write(webDir + "/icon-192.png", encodePngIndexed(appIcon(sheet, 192)));
        write(webDir + "/icon-512.png", encodePngIndexed(appIcon(sheet, 512)));
        write(webDir + "/icon-maskable-512.png", encodePngIndexed(maskableIcon(sheet, 512)));
        write(webDir + "/favicon.png", encodePngIndexed(appIcon(sheet, 64)));
    }
    if (!preview.empty())
        write(preview, encodePngRgb(buildPreview(sheet, background, logo)));
    if (!iconsDir.empty())
        for (int size : {16, 24, 32, 48, 64, 128, 256})
            write(iconsDir + "/klondike-handheld-" + std::to_string(size) + ".png",
                  encodePngRgba(buildIcon(sheet, size)));
    if (!partsDir.empty()) {
        write(partsDir + "/sheet-x6.png", encodePngRgb(zoom(sheet, 6, true, true)));
        const Image table = mockTable(sheet, background, logo);
        const Image gallery = cardGallery(sheet);
        write(partsDir + "/cards-x3-top.png", encodePngRgb(zoom(gallery.crop(0, 0, gallery.width, 104), 3, false, false)));
        write(partsDir + "/cards-x3-bottom.png", encodePngRgb(zoom(gallery.crop(0, 102, gallery.width, 104), 3, false, false)));
        write(partsDir + "/table-x1.png", encodePngRgb(table));
        write(partsDir + "/table-x3.png", encodePngRgb(zoom(table, 3, false, false)));
        write(partsDir + "/watermark-x6.png", encodePngRgb(zoom(background.crop(90, 110, 150, 110), 6, false, false)));
        write(partsDir + "/background-x2.png", encodePngRgb(zoom(background, 2, false, false)));
        write(partsDir + "/courts-x8.png", encodePngRgb(zoom(sheet.crop(0, 41, 69, 163), 8, true, true)));
        write(partsDir + "/back-x8.png", encodePngRgb(zoom(sheet.crop(79, 0, 63, 49), 8, true, true)));
        write(partsDir + "/small-x10.png", encodePngRgb(zoom(sheet.crop(0, 0, 97, 40), 10, true, true)));
    }
    return 0;
}
