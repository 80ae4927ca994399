// The decoder of the embedded images. Emscripten's SDL layer hands
// IMG_Load_RW's bytes (and SDL_LoadBMP_RW's) to stb_image, whose library is
// linked whole, every format in it: its JPEG, GIF, PSD, HDR, PIC, PNM and TGA
// readers were two fifths of the page's wasm. The art is PNG and BMP, so this
// build of the same stb_image (emscripten's own header: the same decoding)
// reads those two alone: built as a libstb_image.a of the page's own, found
// first on the link's library path (cmake/web.cmake), it stands in for
// emscripten's.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#include <stb_image.h>

// The layer's path for a file name: the page has no image files.
extern "C" stbi_uc *stbi_load(char const *, int *, int *, int *, int)
{
    return 0;
}
